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

// The text with the ASCII capitals lowered, as the field reads it.
std::string lowerAscii(std::string_view text);

// An optional sign; a "." or digit, digits, an optional "." and digits (not "." alone); blanks;
// then the end, or "e", blanks, an optional sign, blanks and digits that end the text.
bool isCompleteNumber(std::string_view lowered);

EntryVerdict judgeEntry(std::string_view text);

// The field's number: its lowered text read by the text-to-number rule when complete.
std::optional<double> entryNumber(std::string_view text);

} // namespace vertix
