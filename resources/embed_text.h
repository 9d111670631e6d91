#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vertix {

// Why a resource file could not be embedded: the kind of fault, its 1-based line and a message
// for the person who edited the file.
struct EmbedError {
    enum class Kind { MalformedUtf8, NotInCodePage, NulByte };
    Kind kind = Kind::MalformedUtf8;
    std::size_t line = 0;
    std::string message;
};

struct EmbedResult {
    std::string bytes; // Windows-1251 with CR LF line breaks; empty when error is set
    std::optional<EmbedError> error;
};

// Turns the readable UTF-8 copy of a text resource into the bytes the program reads: Windows-1251,
// every line break (CR LF, lone CR or lone LF, as any editor may leave them) written CR LF, a
// leading byte-order mark dropped. One final line break of the file is dropped too, so a
// resource ends exactly where its last line ends: the document template must end with
// "</html>" and nothing after it, and a list loses nothing because its last line break would
// make no line anyway. A character Windows-1251 cannot hold, malformed UTF-8 or a NUL byte is
// an error rather than a silent "?" or a cut text, so a mistyped edit fails the build.
EmbedResult embedText(std::string_view utf8);

} // namespace vertix
