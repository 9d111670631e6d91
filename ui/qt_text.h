#pragma once

#include <QString>

#include <string_view>

namespace vertix {

// The engine keeps every text as Windows-1251 bytes; Qt wants Unicode. Engine texts reach the
// widgets through this one crossing point.
QString toQString(std::string_view cp1251);

} // namespace vertix
