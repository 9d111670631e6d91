#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vertix {

// How a number field treats the text that a change left in it.
enum class EntryVerdict {
    Complete,   // a whole number: the change stands and becomes the last valid state
    Unfinished, // a number once a digit follows ("-", ".", "1e-"): the change stands
    Empty,      // the field shows "0"
    Rejected,   // the last valid text and caret come back
};

// Complete: an optional sign; a "." or digit, digits, an optional "." and digits (not "."
// alone); blanks; then the end, or "e", blanks, an optional sign, blanks and digits that end the
// text. The text is read with A-Z lowered, so "1E2" is complete too. Unfinished: complete once
// a "0" is appended.
EntryVerdict judgeEntry(std::string_view text);

// The number of a complete entry, read by the text-to-number rule; none otherwise.
std::optional<double> entryNumber(std::string_view text);

// What a number field holds, without the widget: the text it shows with its caret (a
// character position), and the last valid text and caret that a rejected change brings back.
// Number text is ASCII, so a text holding any other byte is rejected.
class NumberEntry {
public:
    // The caret stands after the initial text, which counts as valid.
    explicit NumberEntry(std::string initialText);

    // Judges the text and caret that a change left; afterwards text() and caret() are what the
    // field is to show.
    EntryVerdict change(std::string_view text, int caret);

    const std::string& text() const { return m_text; }
    int caret() const { return m_caret; }
    const std::string& lastValidText() const { return m_lastValidText; }
    int lastValidCaret() const { return m_lastValidCaret; }
    // No number while the text is unfinished ("-", "1e").
    std::optional<double> number() const { return entryNumber(m_text); }

private:
    void keepAsValid();

    std::string m_text;
    int m_caret = 0;
    std::string m_lastValidText;
    int m_lastValidCaret = 0;
};

} // namespace vertix
