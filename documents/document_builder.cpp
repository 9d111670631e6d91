#include "documents/document_builder.h"

#include "common/text_list.h"

#include <algorithm>
#include <new>

namespace vertix {

namespace {

// Every occurrence, left to right, case-sensitive; the inserted text is not searched again.
// A result beyond maxBytes is not made: errc::file_too_large is thrown instead.
void replaceAll(std::string& text, std::string_view name, std::string_view value,
                std::size_t maxBytes) {
    std::size_t found = name.empty() ? std::string::npos : text.find(name);
    if (found == std::string::npos)
        return;
    std::size_t count = 0;
    for (std::size_t at = found; at != std::string::npos; at = text.find(name, at + name.size()))
        ++count;
    if (value.size() > name.size() &&
        (value.size() - name.size()) > (maxBytes - std::min(maxBytes, text.size())) / count)
        throw std::system_error(std::make_error_code(std::errc::file_too_large));
    std::string result;
    result.reserve(text.size() - count * name.size() + count * value.size());
    std::size_t start = 0;
    for (; found != std::string::npos; found = text.find(name, start)) {
        result.append(text, start, found - start);
        result += value;
        start = found + name.size();
    }
    result.append(text, start, std::string::npos);
    text = std::move(result);
}

// The working document is a list of lines; setting it from a text and reading the text back
// turns lone CRs into CR LF and drops everything after a NUL. Values without CR or NUL leave
// an already normalised text as it is, so the costly round trip is only made when needed.
bool needsNormalising(std::string_view value) {
    return value.find_first_of(std::string_view("\r\0", 2)) != std::string_view::npos;
}

} // namespace

DocumentBuilder::DocumentBuilder(std::string templateText, DocumentTimer& timer,
                                 DocumentWriter& writer, DocumentOpener& opener)
    : m_template(std::move(templateText)), m_writer(writer), m_opener(opener),
      m_sequencer(timer, *this) {}

void DocumentBuilder::setSlotSource(int slot, SlotSource source) {
    if (slot >= 1 && slot <= kSlotCount)
        m_sources[static_cast<std::size_t>(slot - 1)] = std::move(source);
}

void DocumentBuilder::startDocument() {
    m_values.clear();
    m_names.clear();
    m_output.clear();
    m_document = joinLines(splitLines(m_template));
    m_sequencer.start();
}

void DocumentBuilder::tick() {
    try {
        m_sequencer.tick();
    } catch (const std::bad_alloc&) {
        abandonDocument(std::make_error_code(std::errc::not_enough_memory));
    } catch (const std::system_error& e) {
        abandonDocument(e.code());
    } catch (const std::exception&) {
        abandonDocument(std::make_error_code(std::errc::io_error));
    }
}

void DocumentBuilder::abandonDocument(std::error_code why) {
    m_sequencer.abandon();
    // The memory goes back before the message is shown.
    std::string().swap(m_document);
    std::string().swap(m_output);
    m_values.clear();
    m_names.clear();
    if (m_writeFailed)
        m_writeFailed(fileError(FileError::Kind::CannotWrite, m_writer.file(), why));
}

std::string DocumentBuilder::slotText(int slot) const {
    if (const SlotSource& source = m_sources[static_cast<std::size_t>(slot - 1)]) {
        std::optional<std::string> value = source();
        return value ? std::move(*value) : std::string();
    }
    return std::to_string(slot - 1);
}

void DocumentBuilder::collect(int step) {
    m_values.push_back(slotText(step + 1));
}

void DocumentBuilder::name(int tickOfRun) {
    m_names.push_back("[" + std::to_string(tickOfRun) + "]");
}

void DocumentBuilder::replace(int step) {
    const auto index = static_cast<std::size_t>(step);
    if (index < m_names.size() && index < m_values.size()) {
        const std::string& value = m_values[index];
        replaceAll(m_document, m_names[index], value, m_maxBytes);
        if (needsNormalising(value))
            m_document = joinLines(splitLines(m_document));
    }
    if (m_progress)
        m_progress(step);
    if (step == kSlotCount - 1)
        finish();
}

void DocumentBuilder::finish() {
    // The output list holds the whole document as one entry, so its text ends with the
    // document's own last CR LF and one more.
    m_output = m_document;
    m_output += "\r\n";
    if (std::optional<FileError> error = m_writer.write(m_output)) {
        // The file on disk is the previous document: opening it would pass it off as this one.
        if (m_writeFailed)
            m_writeFailed(*error);
        return;
    }
    m_opener.open(m_writer.file());
}

} // namespace vertix
