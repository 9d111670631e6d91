#include "engine/formula_text.h"

#include "common/number_text.h"

#include <string_view>

namespace vertix {

namespace {

// The exponent of a decimal number whose digits gave `mantissa`, at the byte after its mark.
FormulaNumber readExponent(double mantissa, const char* p) {
    p = skipFormulaBlanks(p);
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        p = skipFormulaBlanks(p + 1);
    const char* digits = p;
    while (isDecimalDigit(*p))
        ++p;
    if (p == digits) // "2e", "2e+", "2 exp(1)"
        return {0.0, p, NumberKind::Invalid};
    // The power saturates beyond 64 bits, where it no longer matters; a zero mantissa stays 0
    // even against an infinite power.
    const std::int64_t power = textToInt64({digits, static_cast<std::size_t>(p - digits)});
    const double value =
        mantissa != 0.0 ? mantissa * nearestPowerOfTen(negative ? -power : power) : mantissa;
    return {value, skipFormulaBlanks(p), NumberKind::Real};
}

// A hexadecimal number at its first digit.
FormulaNumber readHexNumber(const char* p) {
    std::uint32_t value = 0;
    const char* digits = p;
    for (; isHexDigit(*p); ++p) {
        const char c = *p;
        const unsigned digit = isDecimalDigit(c) ? unsigned(c - '0')
                               : (c >= 'a')      ? unsigned(c - 'a' + 10)
                                                 : unsigned(c - 'A' + 10);
        value = (value << 4) | digit; // older digits shift out of the 32 bits
    }
    if (p == digits) // "$", "0x"
        return {0.0, p, NumberKind::Invalid};
    return {static_cast<double>(static_cast<std::int32_t>(value)), skipFormulaBlanks(p),
            NumberKind::Hexadecimal};
}

} // namespace

FormulaNumber readFormulaNumber(const char* begin) {
    if (*begin == '$')
        return readHexNumber(begin + 1);
    const FormulaNumber digits = readDecimalDigits(begin);
    if (digits.kind != NumberKind::Unfinished)
        return digits;
    if (*digits.end == 'x')
        return readHexNumber(digits.end + 1);
    return readExponent(digits.value, digits.end + 1);
}

} // namespace vertix
