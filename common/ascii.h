#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vertix {

// The ASCII rules of the program's texts. Only "0" ... "9" are digits, whatever the locale.
constexpr bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Names are compared with A-Z taken as a-z; every other byte, the Windows-1251 Cyrillic letters
// included, counts as it is.
constexpr char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string lowerAscii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        c = lowerAscii(c);
    return lowered;
}

constexpr bool equalsIgnoringAsciiCase(std::string_view left, std::string_view right) {
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (lowerAscii(left[i]) != lowerAscii(right[i]))
            return false;
    return true;
}

} // namespace vertix
