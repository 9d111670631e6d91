// Windows-1251 and UTF-8. Any Windows-1251 bytes become well-formed UTF-8 that converts back to
// the same bytes (the one unused byte, 0x98, aside); any bytes given as UTF-8 convert without
// a crash into no more bytes than they had, and converting that result to UTF-8 and back again
// changes nothing.

#include "common/cp1251.h"
#include "common/utf8.h"
#include "fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Well-formed UTF-8: shortest forms, no surrogates, nothing above U+10FFFF.
bool isWellFormedUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = vertix::decodeUtf8(text, i).length;
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string utf8 = vertix::cp1251ToUtf8(bytes);
    check(isWellFormedUtf8(utf8));
    std::string expected(bytes);
    for (char& c : expected)
        if (static_cast<unsigned char>(c) == 0x98)
            c = '?';
    check(vertix::utf8ToCp1251(utf8) == expected);

    const std::string cp1251 = vertix::utf8ToCp1251(bytes);
    check(cp1251.size() <= bytes.size());
    const std::string again = vertix::cp1251ToUtf8(cp1251);
    check(vertix::utf8ToCp1251(again) == cp1251);
    return 0;
}
