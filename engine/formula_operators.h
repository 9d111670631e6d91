#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace vertix {

// The binding levels, loosest first: those of the two-operand operators, and the prefix sign's
// between Power and Logical. None is the level of no operator.
enum class OperatorLevel : std::uint8_t { None, Comparison, Sum, Product, Power, Sign, Logical };

enum class BinaryOperator : std::uint8_t {
    None,
    Plus,
    Minus,
    Times,
    Divide,
    Power,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Equal,
    Div,
    Mod,
    And,
    Or,
    Xor,
};

struct OperatorSpelling {
    BinaryOperator op;
    std::string_view symbol; // lowered; "div" and the like are read as names
    OperatorLevel level;
};

// Every two-operand operator of the language with its symbol and level, in the order of the
// enumeration. Comparisons give 1.0 when they hold, else 0.0 (exact comparison); the logical
// operators give 1.0 or 0.0, an operand other than 0 counting as true.
inline constexpr std::array kOperators = {
    OperatorSpelling{BinaryOperator::None, "", OperatorLevel::None},
    OperatorSpelling{BinaryOperator::Plus, "+", OperatorLevel::Sum},
    OperatorSpelling{BinaryOperator::Minus, "-", OperatorLevel::Sum},
    OperatorSpelling{BinaryOperator::Times, "*", OperatorLevel::Product},
    OperatorSpelling{BinaryOperator::Divide, "/", OperatorLevel::Product},
    OperatorSpelling{BinaryOperator::Power, "^", OperatorLevel::Power},
    OperatorSpelling{BinaryOperator::Less, "<", OperatorLevel::Comparison},
    OperatorSpelling{BinaryOperator::LessOrEqual, "<=", OperatorLevel::Comparison},
    OperatorSpelling{BinaryOperator::Greater, ">", OperatorLevel::Comparison},
    OperatorSpelling{BinaryOperator::GreaterOrEqual, ">=", OperatorLevel::Comparison},
    OperatorSpelling{BinaryOperator::Equal, "=", OperatorLevel::Comparison},
    OperatorSpelling{BinaryOperator::Div, "div", OperatorLevel::Product},
    OperatorSpelling{BinaryOperator::Mod, "mod", OperatorLevel::Product},
    OperatorSpelling{BinaryOperator::And, "and", OperatorLevel::Logical},
    OperatorSpelling{BinaryOperator::Or, "or", OperatorLevel::Logical},
    OperatorSpelling{BinaryOperator::Xor, "xor", OperatorLevel::Logical},
};

namespace detail {

constexpr bool operatorsInEnumerationOrder() {
    for (std::size_t i = 0; i < kOperators.size(); ++i)
        if (static_cast<std::size_t>(kOperators[i].op) != i)
            return false;
    return true;
}
static_assert(operatorsInEnumerationOrder());

// The levels alone, so that finding one is a byte read (comparisonsAndLogic).
constexpr std::array<OperatorLevel, kOperators.size()> operatorLevels() {
    std::array<OperatorLevel, kOperators.size()> levels{};
    for (std::size_t i = 0; i < kOperators.size(); ++i)
        levels[i] = kOperators[i].level;
    return levels;
}
inline constexpr std::array<OperatorLevel, kOperators.size()> kOperatorLevels = operatorLevels();
} // namespace detail

constexpr OperatorLevel levelOf(BinaryOperator op) {
    return detail::kOperatorLevels[static_cast<std::size_t>(op)];
}
constexpr std::string_view symbolOf(BinaryOperator op) {
    return kOperators[static_cast<std::size_t>(op)].symbol;
}

// Whether `c` alone spells an arithmetic operator ("+", "-", "*", "/", "^"), which a sign after
// it makes an invalid token.
constexpr bool isArithmeticSymbol(char c) {
    for (const OperatorSpelling& spelling : kOperators)
        if (spelling.level >= OperatorLevel::Sum && spelling.level <= OperatorLevel::Power &&
            spelling.symbol.size() == 1 && spelling.symbol[0] == c)
            return true;
    return false;
}
// The prefix signs are spelt like the infix "+" and "-".
constexpr bool isSign(char c) {
    return c == symbolOf(BinaryOperator::Plus)[0] || c == symbolOf(BinaryOperator::Minus)[0];
}
// Whether a prefix sign may stand right after `op`: where its right operand is read at a level
// looser than the sign's, unless `op` is spelt by an arithmetic byte, which a sign after it
// makes an invalid token ("2*-3"). So after a comparison, "div" and "mod", never after "and".
constexpr bool signMayFollow(BinaryOperator op) {
    const std::string_view symbol = symbolOf(op);
    return levelOf(op) < OperatorLevel::Sign &&
           !(symbol.size() == 1 && isArithmeticSymbol(symbol[0]));
}

// x ^ y: an integral y (within 32 bits) by repeated squaring, where x^0 is 1/x raised to 0, so
// 0^0 divides by zero; otherwise 0 for x = 0 and y > 0, else exp(y * ln x).
double formulaPower(double x, double y);

// Both operands rounded to 64-bit integers (ties to even); the quotient truncated toward zero,
// the remainder with the sign of the dividend. NaN for a divisor of 0 or an operand beyond the
// 64-bit range.
double formulaDiv(double left, double right);
double formulaMod(double left, double right);

// left op right, for every operator. In line, with the operators of more than an instruction or
// two out of line, so that the evaluation loop applies the others itself (decimalConstants,
// comparisonsAndLogic).
[[gnu::always_inline]] inline double applyOperator(BinaryOperator op, double left, double right) {
    const auto truth = [](bool holds) { return holds ? 1.0 : 0.0; };
    switch (op) {
    case BinaryOperator::Plus:
        return left + right;
    case BinaryOperator::Minus:
        return left - right;
    case BinaryOperator::Times:
        return left * right;
    case BinaryOperator::Divide:
        return left / right;
    case BinaryOperator::Power:
        return formulaPower(left, right);
    case BinaryOperator::Less:
        return truth(left < right);
    case BinaryOperator::LessOrEqual:
        return truth(left <= right);
    case BinaryOperator::Greater:
        return truth(left > right);
    case BinaryOperator::GreaterOrEqual:
        return truth(left >= right);
    case BinaryOperator::Equal:
        return truth(left == right);
    case BinaryOperator::Div:
        return formulaDiv(left, right);
    case BinaryOperator::Mod:
        return formulaMod(left, right);
    case BinaryOperator::And:
        return truth(left != 0.0 && right != 0.0);
    case BinaryOperator::Or:
        return truth(left != 0.0 || right != 0.0);
    case BinaryOperator::Xor:
        return truth((left != 0.0) != (right != 0.0));
    case BinaryOperator::None:
        break;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

} // namespace vertix
