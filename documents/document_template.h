#pragma once

#include <string>

namespace vertix {

// The built-in document template "Str15": Windows-1251 Word-style HTML with the placeholders
// "[2]" ... "[6]".
std::string documentTemplate();

} // namespace vertix
