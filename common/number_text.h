#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vertix {

// A double as text: 15 significant digits of the exact binary value (ties to even), plain
// positional notation with "." and never an exponent, trailing zeros and a bare point dropped,
// "-" before a negative value, "0" for zero. Non-finite values (never produced by the
// estimate) are written "inf", "-inf" and "nan".
std::string numberToText(double value);

// Appends numberToText(value) to out without building a temporary string.
void appendNumberText(std::string& out, double value);

// Reads a number the way the formula evaluator does, step by step in doubles: the point is
// always "."; a leading "-" negates; every other character that is not a digit, the first "."
// or an exponent mark is skipped ("0,5" reads 5, "1 234" reads 1234); a second "." ends the
// reading; "E"/"e" reads the rest as an integer e and multiplies the value by
// nearestPowerOfTen(e).
double textToNumber(std::string_view text);

// The double nearest to 10^exponent: infinity above 10^308, a denormal from 10^-308 down to
// 10^-323, 0 below that.
double nearestPowerOfTen(std::int64_t exponent);

// An optional "-" or "+", then decimal digits up to the first other character; no digits give
// 0. The value saturates at the 32-bit range.
std::int32_t textToInt(std::string_view text);
// The same reading into 64 bits (saturating), for amounts beyond the 32-bit range.
std::int64_t textToInt64(std::string_view text);
// The same reading into 64 bits, with no value when the digits do not fit.
std::optional<std::int64_t> textToExactInt64(std::string_view text);

// The nearest integer, a tie going to the even one; -0.0 for a negative value that rounds to 0.
// In line, without a library call, because the cost rounds through it on every calculation
// (cost/program).
inline double roundHalfEven(double value) {
    // Below 2^52 the sum with 2^52 has no fraction bits, so the addition itself rounds, to
    // nearest with ties to even (the mode the program never changes); from 2^52 up, and for
    // infinities and NaN, the value is its own.
    constexpr double kTwoTo52 = 4503599627370496.0;
    const double magnitude = std::fabs(value);
    if (!(magnitude < kTwoTo52))
        return value;
    return std::copysign((magnitude + kTwoTo52) - kTwoTo52, value);
}

// Whether a value lies within the 32-bit integer range, so that a whole one converts to
// std::int32_t exactly; NaN does not.
constexpr bool fitsInt32(double value) {
    return value >= -2147483648.0 && value <= 2147483647.0;
}

// step times the quotient value / step brought to the nearest integer (ties to even).
inline double roundToStep(double value, double step) {
    return step * roundHalfEven(value / step);
}

} // namespace vertix
