#pragma once

#include "engine/formula_scanner.h"

#include <array>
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

// x ^ y: an integral y (within 32 bits) by repeated squaring, where x^0 is 1/x raised to 0, so
// 0^0 divides by zero; otherwise 0 for x = 0 and y > 0, else exp(y * ln x).
double formulaPower(double x, double y);

// Both operands rounded to 64-bit integers (ties to even); the quotient truncated toward zero,
// the remainder with the sign of the dividend. NaN for a divisor of 0 or an operand beyond the
// 64-bit range.
double formulaDiv(double left, double right);
double formulaMod(double left, double right);

namespace detail {
constexpr double truth(bool holds) { return holds ? 1.0 : 0.0; }
} // namespace detail

// Every operator of the language. Symbols with the same first byte stay next to each other:
// the lookup starts at the first of them.
inline constexpr std::array kBinaryOperators = {
    BinaryOperator{"<", TokenKind::Delimiter, OperatorLevel::Comparison,
                   [](double l, double r) { return detail::truth(l < r); }},
    BinaryOperator{"<=", TokenKind::Delimiter, OperatorLevel::Comparison,
                   [](double l, double r) { return detail::truth(l <= r); }},
    BinaryOperator{">", TokenKind::Delimiter, OperatorLevel::Comparison,
                   [](double l, double r) { return detail::truth(l > r); }},
    BinaryOperator{">=", TokenKind::Delimiter, OperatorLevel::Comparison,
                   [](double l, double r) { return detail::truth(l >= r); }},
    BinaryOperator{"=", TokenKind::Delimiter, OperatorLevel::Comparison,
                   [](double l, double r) { return detail::truth(l == r); }},
    BinaryOperator{"+", TokenKind::Operator, OperatorLevel::Sum, [](double l, double r) { return l + r; }},
    BinaryOperator{"-", TokenKind::Operator, OperatorLevel::Sum, [](double l, double r) { return l - r; }},
    BinaryOperator{"*", TokenKind::Operator, OperatorLevel::Product, [](double l, double r) { return l * r; }},
    BinaryOperator{"/", TokenKind::Operator, OperatorLevel::Product, [](double l, double r) { return l / r; }},
    BinaryOperator{"div", TokenKind::Identifier, OperatorLevel::Product, formulaDiv},
    BinaryOperator{"mod", TokenKind::Identifier, OperatorLevel::Product, formulaMod},
    BinaryOperator{"^", TokenKind::Operator, OperatorLevel::Power, formulaPower},
    BinaryOperator{"and", TokenKind::Identifier, OperatorLevel::Logical,
                   [](double l, double r) { return detail::truth(l != 0.0 && r != 0.0); }},
    BinaryOperator{"or", TokenKind::Identifier, OperatorLevel::Logical,
                   [](double l, double r) { return detail::truth(l != 0.0 || r != 0.0); }},
    BinaryOperator{"xor", TokenKind::Identifier, OperatorLevel::Logical,
                   [](double l, double r) { return detail::truth((l != 0.0) != (r != 0.0)); }},
};

namespace detail {
// Index of the first operator whose symbol starts with a byte, or -1.
constexpr std::array<std::int8_t, 128> firstOperatorByByte() {
    std::array<std::int8_t, 128> first{};
    first.fill(-1);
    for (std::size_t i = kBinaryOperators.size(); i-- > 0;)
        first[static_cast<unsigned char>(kBinaryOperators[i].symbol[0])] = static_cast<std::int8_t>(i);
    return first;
}
inline constexpr auto kFirstOperatorByByte = firstOperatorByByte();

// A symbol of two bytes follows its one-byte prefix, which is what findSymbolOperator relies on.
constexpr bool twoByteSymbolsFollowTheirPrefix() {
    for (std::size_t i = 0; i < kBinaryOperators.size(); ++i) {
        const BinaryOperator& op = kBinaryOperators[i];
        if (op.kind == TokenKind::Identifier || op.symbol.size() == 1)
            continue;
        if (op.symbol.size() != 2 || i == 0 || kBinaryOperators[i - 1].symbol != op.symbol.substr(0, 1))
            return false;
    }
    return true;
}
static_assert(twoByteSymbolsFollowTheirPrefix());
} // namespace detail

// The operator that a name spells ("div", "MOD", "and", ...: A-Z taken as a-z), or nullptr.
inline const BinaryOperator* findNamedOperator(std::string_view name) {
    if (name.empty() || name.size() > 3)
        return nullptr;
    char first = name[0];
    if (first >= 'A' && first <= 'Z')
        first = static_cast<char>(first - 'A' + 'a');
    const auto byte = static_cast<unsigned char>(first);
    if (byte >= detail::kFirstOperatorByByte.size() || detail::kFirstOperatorByByte[byte] < 0)
        return nullptr;
    for (auto i = static_cast<std::size_t>(detail::kFirstOperatorByByte[byte]);
         i < kBinaryOperators.size() && kBinaryOperators[i].symbol[0] == first; ++i)
        if (kBinaryOperators[i].kind == TokenKind::Identifier && identifierIs(name, kBinaryOperators[i].symbol))
            return &kBinaryOperators[i];
    return nullptr;
}

namespace detail {
// The one-byte operators and comparisons by their byte ("<" and ">" stand for "<=" and ">=" too).
constexpr std::array<const BinaryOperator*, 256> symbolOperators() {
    std::array<const BinaryOperator*, 256> byByte{};
    for (const BinaryOperator& op : kBinaryOperators)
        if (op.kind != TokenKind::Identifier && op.symbol.size() == 1)
            byByte[static_cast<unsigned char>(op.symbol[0])] = &op;
    return byByte;
}
inline constexpr auto kSymbolOperators = symbolOperators();
} // namespace detail

// The operator of a delimiter or operator token by its first byte and length ("<" and "<="
// stand next to each other in the table), or nullptr.
inline const BinaryOperator* findSymbolOperator(char symbol, std::size_t length) {
    const BinaryOperator* op = detail::kSymbolOperators[static_cast<unsigned char>(symbol)];
    return op != nullptr && length == 2 ? op + 1 : op;
}

} // namespace vertix
