#include "engine/formula_operators.h"

#include "common/number_text.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace vertix {

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

double truth(bool holds) { return holds ? 1.0 : 0.0; }

double less(double l, double r) { return truth(l < r); }
double greater(double l, double r) { return truth(l > r); }
double lessOrEqual(double l, double r) { return truth(l <= r); }
double greaterOrEqual(double l, double r) { return truth(l >= r); }
double equal(double l, double r) { return truth(l == r); }
double add(double l, double r) { return l + r; }
double subtract(double l, double r) { return l - r; }
double multiply(double l, double r) { return l * r; }
double divide(double l, double r) { return l / r; }
double logicalAnd(double l, double r) { return truth(l != 0.0 && r != 0.0); }
double logicalOr(double l, double r) { return truth(l != 0.0 || r != 0.0); }
double logicalXor(double l, double r) { return truth((l != 0.0) != (r != 0.0)); }

constexpr std::array kOperators = {
    BinaryOperator{"<", TokenKind::Delimiter, OperatorLevel::Comparison, less},
    BinaryOperator{">", TokenKind::Delimiter, OperatorLevel::Comparison, greater},
    BinaryOperator{"<=", TokenKind::Delimiter, OperatorLevel::Comparison, lessOrEqual},
    BinaryOperator{">=", TokenKind::Delimiter, OperatorLevel::Comparison, greaterOrEqual},
    BinaryOperator{"=", TokenKind::Delimiter, OperatorLevel::Comparison, equal},
    BinaryOperator{"+", TokenKind::Operator, OperatorLevel::Sum, add},
    BinaryOperator{"-", TokenKind::Operator, OperatorLevel::Sum, subtract},
    BinaryOperator{"*", TokenKind::Operator, OperatorLevel::Product, multiply},
    BinaryOperator{"/", TokenKind::Operator, OperatorLevel::Product, divide},
    BinaryOperator{"div", TokenKind::Identifier, OperatorLevel::Product, formulaDiv},
    BinaryOperator{"mod", TokenKind::Identifier, OperatorLevel::Product, formulaMod},
    BinaryOperator{"^", TokenKind::Operator, OperatorLevel::Power, formulaPower},
    BinaryOperator{"and", TokenKind::Identifier, OperatorLevel::Logical, logicalAnd},
    BinaryOperator{"or", TokenKind::Identifier, OperatorLevel::Logical, logicalOr},
    BinaryOperator{"xor", TokenKind::Identifier, OperatorLevel::Logical, logicalXor},
};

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

const BinaryOperator* findBinaryOperator(TokenKind kind, std::string_view text) {
    if (kind != TokenKind::Operator && kind != TokenKind::Delimiter && kind != TokenKind::Identifier)
        return nullptr;
    if (text.size() > 3)
        return nullptr;
    for (const BinaryOperator& op : kOperators)
        if (op.kind == kind && identifierIs(text, op.symbol))
            return &op;
    return nullptr;
}

double formulaPower(double x, double y) {
    // Only exponents within 32 bits take the integral road.
    if (y >= -2147483648.0 && y <= 2147483647.0 && roundHalfEven(y) == y) {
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
