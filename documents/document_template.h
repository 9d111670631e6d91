#pragma once

#include <string>
#include <string_view>

namespace vertix {

// The built-in document template "Str15": Windows-1251 Word-style HTML with the placeholders
// "[2]" ... "[6]". Its title line names the 2006 book, "... СТРОИТЕЛЬСТВА». СБЦ 2006".
std::string documentTemplate();

// The built-in template whose title line names `bookName` (Windows-1251) as the book the
// estimate is priced by.
std::string documentTemplate(std::string_view bookName);

// `templateText` with the book named on its title line replaced by `bookName`; a text without
// that title line is returned as it is.
std::string nameBookInTemplate(std::string templateText, std::string_view bookName);

} // namespace vertix
