/*
 * Converts the UTF-8 copy of a text resource to Windows-1251 in one pass, writing every line break
 * as CR LF and counting lines so that a fault can name its line. At each position a line break is
 * tested first; otherwise the character is decoded from UTF-8 and mapped to its code-page byte.
 * The first fault returns at once with no bytes.
 */
#include "resources/embed_text.h"

#include "common/cp1251.h"
#include "common/utf8.h"

#include <cstdio>

namespace vertix {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string codePointName(char32_t codePoint) {
    char name[16];
    // 16 chars hold "U+" and the hex digits of any 32-bit value; at least four digits are written.
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

EmbedResult failure(EmbedError::Kind kind, std::size_t line, std::string message) {
    return {{}, EmbedError{kind, line, std::move(message)}};
}

// A line break at `at`: 2 for CR LF, 1 for a lone CR or LF, 0 for anything else.
std::size_t lineBreakLength(std::string_view text, std::size_t at) {
    // CR LF counts as one break, so the line number rises only once for it.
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
            // Only the text's last break is dropped: "a\n\n" gives "a\r\n", because the first
            // break is followed by more text and the second ends it. The line count still rises
            // for both.
            if (at < utf8.size()) // the file's own final line break is not part of the text
                out += "\r\n";
            ++line;
            continue;
        }
        // NUL is checked before decoding so that it gets its own kind of error.
        if (utf8[at] == '\0')
            return failure(EmbedError::Kind::NulByte, line,
                           "NUL byte (it would end the resource early)");
        const Utf8Char decoded = decodeUtf8(utf8, at);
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
