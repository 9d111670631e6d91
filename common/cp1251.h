#pragma once

#include "common/utf8.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vertix {

// Windows-1251 text is the program's own; UTF-8 appears only at the UI boundary and in the
// readable copies of the resources kept in the repository.
std::string cp1251ToUtf8(std::string_view text);
// Characters that Windows-1251 cannot hold, and malformed UTF-8, become "?".
std::string utf8ToCp1251(std::string_view text);

namespace detail {

// Unicode code points of the bytes 0x80 ... 0xFF (0 where the code page leaves a byte unused).
inline constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

constexpr int cp1251ByteOf(char32_t codePoint) {
    if (codePoint < 0x80)
        return static_cast<int>(codePoint);
    for (std::size_t i = 0; i < kCp1251High.size(); ++i)
        if (kCp1251High[i] == codePoint)
            return static_cast<int>(0x80 + i);
    return -1;
}

template <std::size_t N> struct Utf8Literal {
    char bytes[N]{};
    consteval Utf8Literal(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i)
            bytes[i] = text[i];
    }
};

template <Utf8Literal L> struct Cp1251Literal {
    static consteval std::size_t length() {
        std::size_t count = 0;
        for (std::size_t i = 0; i + 1 < sizeof(L.bytes); ++i)
            if ((static_cast<unsigned char>(L.bytes[i]) & 0xC0) != 0x80)
                ++count;
        return count;
    }
    static constexpr std::array<char, length() + 1> convert() {
        constexpr std::string_view text(L.bytes, sizeof(L.bytes) - 1);
        std::array<char, length() + 1> out{};
        std::size_t o = 0;
        for (std::size_t i = 0; i < text.size();) {
            const Utf8Char c = decodeUtf8(text, i);
            if (c.length == 0)
                throw "malformed UTF-8"; // fails the compilation
            const int byte = cp1251ByteOf(c.codePoint);
            if (byte < 0)
                throw "character outside Windows-1251"; // fails the compilation
            out[o++] = static_cast<char>(byte);
            i += c.length;
        }
        return out;
    }
    static constexpr std::array<char, length() + 1> value = convert();
};

} // namespace detail

inline namespace literals {
// "ИТОГО"_w is the Windows-1251 text of a UTF-8 literal, converted at compile time, so the
// sources stay readable UTF-8 while the program works in the code page it is defined in.
template <detail::Utf8Literal L> constexpr std::string_view operator""_w() {
    return {detail::Cp1251Literal<L>::value.data(), detail::Cp1251Literal<L>::value.size() - 1};
}
} // namespace literals

} // namespace vertix
