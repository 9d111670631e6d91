#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace vertix {

// The engine keeps every text as Windows-1251 bytes; Qt wants Unicode. These two are the only
// crossing points between them.
QString toQString(std::string_view cp1251);
std::string toCp1251(const QString& text);

} // namespace vertix
