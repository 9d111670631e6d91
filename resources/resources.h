#pragma once

#include <optional>
#include <string_view>

namespace vertix {

// The built-in text resource of the given name ("Str1" ... "Str16"), compared without regard to
// the case of A-Z: Windows-1251 bytes with CR LF line breaks, up to the first NUL byte. The bytes
// live as long as the program. No value when there is no resource of that name.
std::optional<std::string_view> findResource(std::string_view name);

} // namespace vertix
