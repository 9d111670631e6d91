#include "resources/embed_text.h"

#include "common/cp1251.h"

#include <cstdio>

namespace vertix {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct DecodedChar {
    char32_t codePoint = 0;
    std::size_t length = 0; // 0 when the bytes are not well-formed UTF-8
};

DecodedChar decodeUtf8(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t extra = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        codePoint = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        codePoint = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        codePoint = lead & 0x07;
        smallest = 0x10000;
    } else {
        return {};
    }
    if (at + extra >= text.size())
        return {};
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return {};
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF)
        return {}; // overlong forms and values beyond Unicode
    return {codePoint, extra + 1};
}

std::string codePointName(char32_t codePoint) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

EmbedResult failure(EmbedError::Kind kind, std::size_t line, std::string message) {
    return {{}, EmbedError{kind, line, std::move(message)}};
}

// A line break at `at`: 2 for CR LF, 1 for a lone CR or LF, 0 for anything else.
std::size_t lineBreakLength(std::string_view text, std::size_t at) {
    if (text[at] == '\r')
        return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    return text[at] == '\n' ? 1 : 0;
}

} // namespace

EmbedResult embedText(std::string_view utf8) {
    if (utf8.starts_with(kByteOrderMark))
        utf8.remove_prefix(kByteOrderMark.size());

    std::string out;
    out.reserve(utf8.size());
    std::size_t line = 1;
    std::size_t at = 0;
    while (at < utf8.size()) {
        if (const std::size_t breakLength = lineBreakLength(utf8, at)) {
            at += breakLength;
            if (at < utf8.size()) // the file's own final line break is not part of the text
                out += "\r\n";
            ++line;
            continue;
        }
        if (utf8[at] == '\0')
            return failure(EmbedError::Kind::NulByte, line,
                           "NUL byte (it would end the resource early)");
        const DecodedChar decoded = decodeUtf8(utf8, at);
        if (decoded.length == 0)
            return failure(EmbedError::Kind::MalformedUtf8, line, "malformed UTF-8");
        const int byte = detail::cp1251ByteOf(decoded.codePoint);
        if (byte < 0)
            return failure(EmbedError::Kind::NotInCodePage, line,
                           "character " + codePointName(decoded.codePoint) +
                               " has no Windows-1251 byte");
        out += static_cast<char>(byte);
        at += decoded.length;
    }
    return {std::move(out), std::nullopt};
}

} // namespace vertix
