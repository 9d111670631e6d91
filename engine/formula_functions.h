#pragma once

#include "engine/formula_operators.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vertix {

// A named function of the formula language. Arguments are checked against the arity in one
// place (the parser); `apply` receives between minArguments and maxArguments values.
// A result that is not finite (NaN or an infinity) means a calculation error: an invalid
// operation, a division by zero or an overflow, in the result or in any step towards it.
struct FormulaFunction {
    std::string_view name; // lowered
    int minArguments;
    int maxArguments; // kUnboundedArguments: `apply` is folded over pairs (min, max)
    double (*apply)(const double* arguments, int count, double angleFactor);
};

inline constexpr int kUnboundedArguments = -1;

// Every function of the language.
std::span<const FormulaFunction> formulaFunctions();

// What a name of the language stands for: one of the functions, the constants "pi" and "e",
// or the named operators "div", "mod", "and", "or", "xor".
struct FormulaName {
    enum class Kind : std::uint8_t { None, Function, Constant, Operator };
    std::string_view name; // lowered
    Kind kind = Kind::None;
    const FormulaFunction* function = nullptr;
    double constant = 0.0;
    BinaryOperator op = BinaryOperator::None;
};

namespace detail {

// A line of its own, so that finding a slot is a shift (functions, nestedFunctions).
struct alignas(64) FormulaNameSlot {
    std::uint64_t key = 0; // 0 for an empty slot: no name is empty
    FormulaName name;
};
inline constexpr int kNameSlotBits = 7;
extern const std::array<FormulaNameSlot, std::size_t{1} << kNameSlotBits> kFormulaNameTable;
extern const std::uint64_t kFormulaNameMultiplier;

} // namespace detail

// The name whose key is `key`, or nullptr: one multiplication to find its slot, one comparison,
// however many names there are. A key is an identifier's bytes with A-Z lowered, packed into one
// word, the first byte lowest (names are at most eight bytes long), but any fold that takes A-Z and
// a-z to a-z and no other byte to a-z finds the same names, every name being spelt with a-z alone.
// In line, for the evaluation loop, which builds the key as it reads the identifier (functions,
// nestedFunctions).
[[gnu::always_inline]] inline const FormulaName* formulaNameOfKey(std::uint64_t key) {
    const detail::FormulaNameSlot& slot = detail::kFormulaNameTable[static_cast<std::size_t>(
        (key * detail::kFormulaNameMultiplier) >> (64 - detail::kNameSlotBits))];
    return slot.key == key && key != 0 ? &slot.name : nullptr;
}

} // namespace vertix
