#include "common/number_entry.h"

#include "common/ascii.h"
#include "common/number_text.h"

namespace vertix {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A small cursor over the text; each grammar piece is one method that consumes what it accepts.
class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_pos == m_text.size(); }
    bool take(char c) {
        if (atEnd() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }
    bool takeSign() { return take('+') || take('-'); }
    std::size_t takeDigits() {
        const std::size_t start = m_pos;
        while (!atEnd() && isAsciiDigit(m_text[m_pos]))
            ++m_pos;
        return m_pos - start;
    }
    void takeBlanks() {
        while (!atEnd() && isBlank(m_text[m_pos]))
            ++m_pos;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// "." or a digit, then digits, an optional "." and digits; "." alone is not a number.
bool takeMantissa(Scanner& s) {
    const bool leadingPoint = s.take('.');
    if (!leadingPoint && s.takeDigits() == 0)
        return false;
    const std::size_t digits = s.takeDigits();
    const bool point = s.take('.');
    const std::size_t fraction = s.takeDigits();
    return !(leadingPoint && digits == 0 && !point && fraction == 0);
}

bool isCompleteNumber(std::string_view lowered) {
    Scanner s(lowered);
    s.takeSign();
    if (!takeMantissa(s))
        return false;
    s.takeBlanks();
    if (s.atEnd())
        return true;
    if (!s.take('e'))
        return false;
    s.takeBlanks();
    s.takeSign();
    s.takeBlanks();
    return s.takeDigits() > 0 && s.atEnd();
}

} // namespace

EntryVerdict judgeEntry(std::string_view text) {
    const std::string lowered = lowerAscii(text);
    if (isCompleteNumber(lowered))
        return EntryVerdict::Complete;
    if (lowered.empty())
        return EntryVerdict::Empty;
    if (isCompleteNumber(lowered + "0"))
        return EntryVerdict::Unfinished;
    return EntryVerdict::Rejected;
}

std::optional<double> entryNumber(std::string_view text) {
    const std::string lowered = lowerAscii(text);
    if (!isCompleteNumber(lowered))
        return std::nullopt;
    return textToNumber(lowered);
}

NumberEntry::NumberEntry(std::string initialText)
    : m_text(std::move(initialText)), m_caret(static_cast<int>(m_text.size())) {
    keepAsValid();
}

EntryVerdict NumberEntry::change(std::string_view text, int caret) {
    const EntryVerdict verdict = judgeEntry(text);
    switch (verdict) {
    case EntryVerdict::Complete:
        m_text = text;
        m_caret = caret;
        keepAsValid();
        break;
    case EntryVerdict::Unfinished:
        m_text = text;
        m_caret = caret;
        break;
    case EntryVerdict::Empty:
        // The caret follows the "0", as it does after any text the field is given.
        m_text = "0";
        m_caret = 1;
        keepAsValid();
        break;
    case EntryVerdict::Rejected:
        m_text = m_lastValidText;
        m_caret = m_lastValidCaret;
        break;
    }
    return verdict;
}

void NumberEntry::keepAsValid() {
    m_lastValidText = m_text;
    m_lastValidCaret = m_caret;
}

} // namespace vertix
