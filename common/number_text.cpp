#include "common/number_text.h"

#include "common/ascii.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vertix {

namespace {

// 10^n for n >= 0 by repeated squaring: exact up to 10^22, infinity once out of range.
double powerOfTen(std::uint64_t n) {
    double base = 10.0;
    double result = 1.0;
    while (n != 0 && !std::isinf(result)) {
        if (n & 1)
            result *= base;
        n >>= 1;
        base *= base;
    }
    return result;
}

} // namespace

void appendNumberText(std::string& out, double value) {
    if (value == 0.0) {
        out += '0';
        return;
    }
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (value < 0)
        out += '-';
    if (std::isinf(value)) {
        out += "inf";
        return;
    }
    // Exactly 15 significant digits of the exact binary value, correctly rounded.
    char buf[40];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    // buf holds "d.ddddddddddddddde[+-]xx"
    char digits[15];
    int count = 0;
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (isAsciiDigit(*p))
            digits[count++] = *p;
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exponent);
    while (count > 1 && digits[count - 1] == '0')
        --count;

    if (exponent >= count - 1) {
        out.append(digits, count);
        out.append(static_cast<std::size_t>(exponent - (count - 1)), '0');
    } else if (exponent >= 0) {
        out.append(digits, exponent + 1);
        out += '.';
        out.append(digits + exponent + 1, count - exponent - 1);
    } else {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits, count);
    }
}

std::string numberToText(double value) {
    std::string out;
    appendNumberText(out, value);
    return out;
}

double textToNumber(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        i = 1;
    }
    double value = 0.0;
    double scale = 1.0;
    bool inFraction = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isAsciiDigit(c)) {
            const double d = c - '0';
            if (!inFraction) {
                value = value * 10.0 + d;
            } else {
                scale = scale * 0.1;
                value = value + d * scale;
            }
        } else if (c == '.') {
            if (inFraction)
                break;
            inFraction = true;
        } else if (c == 'E' || c == 'e') {
            // A negative power divides by the exact power of ten rather than multiplying by an
            // inexact 0.1^n, so "1.5e-2" is as close to 0.015 as a double gets.
            const std::int64_t power = textToInt64(text.substr(i + 1));
            if (value != 0.0) {
                value = power >= 0 ? value * powerOfTen(static_cast<std::uint64_t>(power))
                                   : value / powerOfTen(0 - static_cast<std::uint64_t>(power));
            }
            break;
        }
        // Anything else (comma, blank, "+", letters) is skipped: the point is always ".",
        // whatever the locale, which is why "0,5" reads as 5.
    }
    return negative ? -value : value;
}

std::optional<std::int64_t> textToExactInt64(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i) {
        const int d = text[i] - '0';
        if (value > (limit - d) / 10)
            return std::nullopt;
        value = value * 10 + d;
    }
    return negative ? -value : value;
}

std::int64_t textToInt64(std::string_view text) {
    if (const std::optional<std::int64_t> exact = textToExactInt64(text))
        return *exact;
    // Saturated: the digits beyond the range cannot matter.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max();
    return !text.empty() && text.front() == '-' ? -limit : limit;
}

std::int32_t textToInt(std::string_view text) {
    const std::int64_t value = textToInt64(text);
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < lo ? lo : (value > hi ? hi : value));
}

double roundHalfEven(double value) {
    // nearbyint follows the rounding mode, which the program never changes from
    // round-to-nearest-even.
    return std::nearbyint(value);
}

double roundToStep(double value, double step) {
    return step * roundHalfEven(value / step);
}

} // namespace vertix
