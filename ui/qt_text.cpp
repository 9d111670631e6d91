/*
 * Converts Windows-1251 engine text to QString through UTF-8, and converts paths through their
 * UTF-16 form.
 */
#include "ui/qt_text.h"

#include "common/cp1251.h"

namespace vertix {

QString toQString(std::string_view cp1251) {
    const std::string utf8 = cp1251ToUtf8(cp1251);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString pathText(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

} // namespace vertix
