#pragma once

#include <QString>

#include <filesystem>
#include <string_view>

namespace vertix {

// The engine keeps every text as Windows-1251 bytes; Qt wants Unicode. Engine texts reach the
// widgets through this one crossing point.
QString toQString(std::string_view cp1251);

// A file name for the user: UTF-16 on every system, so a Cyrillic name shows the same on
// Windows (wide names) and Linux (UTF-8 names) whatever the narrow code page.
QString pathText(const std::filesystem::path& path);

} // namespace vertix
