#include "engine/formula_operators.h"

#include "common/number_text.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace vertix {

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// x raised to a whole n >= 0; squares only while bits remain, so no step overflows that the
// result would not.
double raiseToWhole(double x, std::int64_t n) {
    double result = 1.0;
    while (n > 0) {
        while ((n & 1) == 0) {
            n >>= 1;
            x *= x;
        }
        --n;
        result *= x;
    }
    return result;
}

constexpr double kTwoTo63 = 9223372036854775808.0;

std::optional<std::int64_t> roundToInt64(double v) {
    const double whole = roundHalfEven(v);
    if (!(whole >= -kTwoTo63 && whole < kTwoTo63))
        return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

// Both operands as integers, or nothing when the operation is invalid: a divisor of 0, an
// operand beyond 64 bits, or the one quotient that does not fit (the lowest value div -1).
std::optional<std::pair<std::int64_t, std::int64_t>> integerOperands(double l, double r) {
    const auto dividend = roundToInt64(l);
    const auto divisor = roundToInt64(r);
    if (!dividend || !divisor || *divisor == 0)
        return std::nullopt;
    if (*dividend == std::numeric_limits<std::int64_t>::min() && *divisor == -1)
        return std::nullopt;
    return std::pair{*dividend, *divisor};
}

} // namespace

double formulaPower(double x, double y) {
    // Only exponents within 32 bits take the integral road.
    if (fitsInt32(y) && roundHalfEven(y) == y) {
        const auto n = static_cast<std::int64_t>(y);
        if (n > 0)
            return raiseToWhole(x, n);
        const double reciprocal = 1.0 / x;
        return std::isfinite(reciprocal) ? raiseToWhole(reciprocal, -n) : kNotANumber;
    }
    if (x == 0.0 && y > 0.0)
        return 0.0;
    if (x <= 0.0)
        return kNotANumber; // negative base, or 0 to a negative power (ln 0)
    const double exponent = y * std::log(x);
    return std::isfinite(exponent) ? std::exp(exponent) : kNotANumber;
}

double formulaDiv(double left, double right) {
    const auto operands = integerOperands(left, right);
    return operands ? static_cast<double>(operands->first / operands->second) : kNotANumber;
}

double formulaMod(double left, double right) {
    const auto operands = integerOperands(left, right);
    return operands ? static_cast<double>(operands->first % operands->second) : kNotANumber;
}

} // namespace vertix
