#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vertix {

// Splits a text into lines at every CR; an LF right after a CR belongs to that line break, a
// lone LF stays in its line, and the text after the last CR is a line only when it is not
// empty. A NUL byte ends the text.
std::vector<std::string> splitLines(std::string_view text);

// Joins lines, every one of them followed by CR LF.
std::string joinLines(const std::vector<std::string>& lines);

} // namespace vertix
