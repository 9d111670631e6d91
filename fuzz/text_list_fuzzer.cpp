// Text lists. Any text split into lines gives lines without CR or NUL, one per CR before the
// first NUL (and one more for a non-empty rest); joining them and splitting again gives the
// same lines, and the joined text is a fixed point of split-and-join.

#include "common/text_list.h"
#include "fuzz/fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = vertix::splitLines(text);

    const std::string_view before = text.substr(0, text.find('\0'));
    const std::size_t crs =
        static_cast<std::size_t>(std::count(before.begin(), before.end(), '\r'));
    // rfind gives npos without a CR, and npos + 1 is 0: then the whole text is the rest. An LF
    // right after the last CR belongs to its line break.
    std::string_view rest = before.substr(before.rfind('\r') + 1);
    if (crs > 0 && rest.starts_with('\n'))
        rest.remove_prefix(1);
    check(lines.size() == crs + (rest.empty() ? 0 : 1));
    for (const std::string& line : lines)
        check(line.find('\r') == std::string::npos && line.find('\0') == std::string::npos);

    const std::string joined = vertix::joinLines(lines);
    check(vertix::splitLines(joined) == lines);
    check(vertix::joinLines(vertix::splitLines(joined)) == joined);
    return 0;
}
