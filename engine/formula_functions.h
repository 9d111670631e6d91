#pragma once

#include <optional>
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

// The function an identifier names (A-Z taken as a-z), or nullptr.
const FormulaFunction* findFormulaFunction(std::string_view identifier);

// Every function of the language.
std::span<const FormulaFunction> formulaFunctions();

// The value of the named constants "pi" and "e" (A-Z taken as a-z), or nothing.
std::optional<double> findFormulaConstant(std::string_view identifier);

} // namespace vertix
