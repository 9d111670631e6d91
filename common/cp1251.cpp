#include "common/cp1251.h"

#include "common/utf8.h"

namespace vertix {

std::string cp1251ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            const char16_t cp = detail::kCp1251High[b - 0x80];
            appendUtf8(out, cp != 0 ? cp : u'\uFFFD');
        }
    }
    return out;
}

std::string utf8ToCp1251(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = decodeUtf8(text, i);
        const int byte = c.length == 0 ? -1 : detail::cp1251ByteOf(c.codePoint);
        out += byte < 0 ? '?' : static_cast<char>(byte);
        // Malformed bytes are passed one at a time, each becoming one "?".
        i += c.length == 0 ? 1 : c.length;
    }
    return out;
}

} // namespace vertix
