#pragma once

#include "documents/document_platform.h"
#include "documents/document_steps.h"
#include "documents/file_error.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vertix {

// Fills the document template's placeholders "[1]" ... "[30]" with the value slots, one step
// per timer tick, then writes "Отчет.doc" and asks the desktop to open it.
class DocumentBuilder : private DocumentSteps::Steps {
public:
    static constexpr int kSlotCount = 30;

    // A slot's source, read when the slot is collected; no value gives the empty text.
    using SlotSource = std::function<std::optional<std::string>()>;
    using Progress = std::function<void(int step)>; // 0 ... 29 while replacing
    using WriteFailed = std::function<void(const FileError&)>;

    // templateText: the Windows-1251 template, lines ended by CR LF or CR.
    DocumentBuilder(std::string templateText, DocumentTimer& timer, DocumentWriter& writer,
                    DocumentOpener& opener);

    // The template of the documents started after this call; one being made keeps its own.
    void setTemplate(std::string templateText) { m_template = std::move(templateText); }
    const std::string& templateText() const { return m_template; }

    // Slots 1 ... 30. A slot without a source carries the number text of slot - 1.
    void setSlotSource(int slot, SlotSource source);
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // Told when the document could not be written; the stale file is then not opened.
    void setWriteFailed(WriteFailed writeFailed) { m_writeFailed = std::move(writeFailed); }

    // Starts a document (from its beginning, also while one is being made). Returns at once;
    // the work is done by the following ticks.
    void startDocument();
    // One step. Whatever a step throws (no memory, a document beyond the size limit) abandons
    // the document and is told to the write-failed receiver, naming the document's file; the
    // estimate is not touched and the next document starts afresh. Nothing is thrown.
    void tick();
    bool isBusy() const { return m_sequencer.isRunning(); }
    // Gives up the document in the making and tells why, as a failed step does.
    void abandonDocument(std::error_code why);

    // The document grows by its values (a cell holding "[5]" gets the whole amount-in-words
    // line in its place); one that would pass this many bytes is abandoned as too large
    // (errc::file_too_large) instead of taking the memory.
    static constexpr std::size_t kMaxDocumentBytes = std::size_t{256} << 20;
    void setMaxDocumentBytes(std::size_t bytes) { m_maxBytes = bytes; }

    // The bytes of the last finished document (empty before the first).
    const std::string& output() const { return m_output; }

private:
    void collect(int step) override;
    void name(int tickOfRun) override;
    void replace(int step) override;
    void finish();
    std::string slotText(int slot) const;

    std::string m_template;
    DocumentWriter& m_writer;
    DocumentOpener& m_opener;
    std::array<SlotSource, kSlotCount> m_sources;
    Progress m_progress;
    WriteFailed m_writeFailed;

    std::vector<std::string> m_values;
    std::vector<std::string> m_names;
    // The working document is kept as its text (lines each ended by CR LF) rather than as a
    // list of lines: every replacement works on the whole text anyway.
    std::string m_document;
    std::string m_output;
    std::size_t m_maxBytes = kMaxDocumentBytes;

    DocumentSteps m_sequencer;
};

// The system's name of the document builder.
using TClassMultiElementEx_1FFD730 = DocumentBuilder;

} // namespace vertix
