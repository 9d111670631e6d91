#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vertix {

// Every stored formula carries this byte at its end; a formula ends at its first byte of code 1,
// so no read needs the length of the text to stop.
inline constexpr char kFormulaEndMark = '\x01';

// Blanks are TAB and space only; a line break is no blank.
constexpr bool isFormulaBlank(char c) {
    return c == ' ' || c == '\t';
}
constexpr bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isHexDigit(char c) {
    return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Latin letters, "_" and the bytes 192-255 (the Cyrillic letters of code page 1251; not "ё").
constexpr bool isIdentifierStart(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || byte >= 192;
}

namespace detail {

// One table lookup per byte instead of a chain of comparisons.
template <bool (*kIs)(char)> constexpr std::array<bool, 256> byteTable() {
    std::array<bool, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b)
        table[b] = kIs(static_cast<char>(b));
    return table;
}
constexpr bool isIdentifierByte(char c) {
    return isIdentifierStart(c) || isDecimalDigit(c);
}
// The bytes that, after the digits of an integer, may make it something else: a point, an
// exponent mark (also after blanks) or the "x" of "0x".
constexpr bool mayFollowIntegerDigits(char c) {
    return isFormulaBlank(c) || c == '.' || c == 'e' || c == 'E' || c == 'x';
}

inline constexpr std::array<bool, 256> kIdentifierStarts = byteTable<isIdentifierStart>();
inline constexpr std::array<bool, 256> kIdentifierBytes = byteTable<isIdentifierByte>();
inline constexpr std::array<bool, 256> kMayFollowIntegerDigits =
    byteTable<mayFollowIntegerDigits>();

} // namespace detail

[[gnu::always_inline]] inline const char* skipFormulaBlanks(const char* p) {
    // Mostly no blank stands there, which the first comparison settles for every byte but the
    // end mark (functions, whose formula has no blank).
    while (static_cast<unsigned char>(*p) <= ' ' && isFormulaBlank(*p))
        ++p;
    return p;
}

// What a number token is. An integer is digits alone; a real number has a point or an exponent.
// Unfinished: only the digits were read, and an exponent or the digits of "0x" follow.
enum class NumberKind : std::uint8_t { Integer, Real, Hexadecimal, Invalid, Unfinished };

struct FormulaNumber {
    double value;
    const char* end; // after the number and the blanks after it; for Invalid, where it failed
    NumberKind kind;
};

// The number token at `begin` (a digit, "." or "$"):
//   decimal     = ( digits [ "." { digit } ] | "." digits ) [ ( "e" | "E" ) [ "+" | "-" ] digits ]
//   hexadecimal = ( "$" | "0x" ) hexdigits              the last 8 digits, a signed 32-bit integer
// Blanks may stand before and after the exponent mark and its sign ("1.5 e 3" is 1500), so an
// "e" after a number is always its exponent ("2 exp(1)" is an invalid number).
// A decimal number is computed as the text-to-number rule reads it, digit by digit, and then
// multiplied once by the double nearest to its power of ten.
FormulaNumber readFormulaNumber(const char* begin);

// The first part of readFormulaNumber, in line for the evaluation loop, which mostly meets plain
// integers and decimals (cost/ours, decimalConstants): the digits and point of a decimal number
// at `begin` (a digit or "."). It calls nothing, so the loop keeps its registers: when an
// exponent mark or the "x" of "0x" follows the digits, it stops there, Unfinished, with the
// digits' value.
[[gnu::always_inline]] inline FormulaNumber readDecimalDigits(const char* begin) {
    const char* p = begin;
    double value = 0.0;
    while (isDecimalDigit(*p)) {
        value = value * 10.0 + static_cast<double>(*p - '0');
        ++p;
    }
    NumberKind kind = NumberKind::Integer;
    if (*p == '.') {
        kind = NumberKind::Real;
        double scale = 1.0;
        for (++p; isDecimalDigit(*p); ++p) {
            scale = scale * 0.1;
            value = value + static_cast<double>(*p - '0') * scale;
        }
        if (p - begin == 1) // "."
            return {0.0, p, NumberKind::Invalid};
    } else if (!detail::kMayFollowIntegerDigits[static_cast<unsigned char>(*p)]) [[likely]] {
        // Mostly an operator, a bracket or the end follows (comparisonsAndLogic).
        return {value, p, kind};
    } else if (*p == 'x' && *begin == '0' && p - begin == 1) {
        return {value, p, NumberKind::Unfinished};
    }
    p = skipFormulaBlanks(p);
    if (*p == 'e' || *p == 'E') [[unlikely]]
        return {value, p, NumberKind::Unfinished};
    return {value, p, kind};
}

} // namespace vertix
