#pragma once

#include "engine/formula_scanner.h"

#include <cstdint>
#include <string_view>

namespace vertix {

// The binding levels of the two-operand operators, loosest first. The prefix sign (between
// Power and Logical) and the operands are levels of their own in the parser.
enum class OperatorLevel : std::uint8_t { Comparison, Sum, Product, Power, Logical };

// A two-operand operator: its symbol, the kind of token that carries it ("div" is an
// identifier, "<=" a delimiter), its level and its value. A result that is not finite means a
// calculation error.
struct BinaryOperator {
    std::string_view symbol; // lowered
    TokenKind kind;
    OperatorLevel level;
    double (*apply)(double left, double right);
};

// The operator that the token `text` of kind `kind` spells, or nullptr.
const BinaryOperator* findBinaryOperator(TokenKind kind, std::string_view text);

// x ^ y: an integral y (within 32 bits) by repeated squaring, where x^0 is 1/x raised to 0, so
// 0^0 divides by zero; otherwise 0 for x = 0 and y > 0, else exp(y * ln x).
double formulaPower(double x, double y);

// Both operands rounded to 64-bit integers (ties to even); the quotient truncated toward zero,
// the remainder with the sign of the dividend. NaN for a divisor of 0 or an operand beyond the
// 64-bit range.
double formulaDiv(double left, double right);
double formulaMod(double left, double right);

} // namespace vertix
