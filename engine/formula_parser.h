#pragma once

#include "engine/formula_evaluator.h"
#include "engine/formula_functions.h"
#include "engine/formula_operators.h"
#include "engine/formula_scanner.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vertix {

// Deepest nesting of brackets, function calls and argument forms that a formula may use; a
// deeper formula is a syntax error. It bounds the recursion of the parser (one or two stack
// frames per level of nesting, much larger ones under AddressSanitizer).
inline constexpr int kMaxFormulaNesting = 256;

enum class FormulaError { Syntax = THIMathParse::kSyntaxError, Calculation = THIMathParse::kCalculationError };

// What the argument references of one evaluation read and fill.
struct FormulaArguments {
    std::span<const ArgumentSource> sources; // source k at k - 1
    std::span<double> cache;
    std::span<std::uint32_t> readIn; // source k answered in this evaluation when readIn[k - 1] == evaluation
    std::uint32_t evaluation = 0;
    double lastResult = 0.0; // "%0"
};

// One evaluation of a formula text: recursive descent computing as it reads; the first error
// ends it. The formula is re-read on every evaluation, so the common path (numbers, "%k",
// brackets and the one-byte operators) reads bytes and builds no tokens, and everything else
// (names, comparisons, functions, argument forms, errors) is out of line.
class FormulaParser {
public:
    FormulaParser(std::string_view textWithEndMark, const FormulaArguments& arguments, double angleFactor,
                  std::string& numberScratch)
        : m_scanner(textWithEndMark), m_arguments(arguments), m_angleFactor(angleFactor), m_scratch(numberScratch) {}

    // The value of the whole formula; false with error() set when it fails.
    [[nodiscard]] bool run(double& value);
    FormulaError error() const { return m_error; }

private:
    // The levels from the loosest: expression() takes the two-operand levels 1 to 4 by
    // precedence climbing over the operator table, so an operand costs one look at the byte
    // after it rather than a pass through four functions; signedOperand(), logical() and
    // operand() are the levels 5 to 7. expression() is where brackets, function calls and
    // argument forms recurse; the levels below it are inlined into it, so a bracket costs one
    // stack frame and an operand no call at all.
    [[nodiscard]] bool expression(double& value);
    [[nodiscard, gnu::always_inline]] inline bool signedOperand(double& value);
    [[nodiscard, gnu::always_inline]] inline bool logical(double& value);
    [[nodiscard, gnu::always_inline]] inline bool operand(double& value);

    // Reads the next token when it is an operator of the levels 1 to 4 and gives it; otherwise
    // reads nothing and gives None.
    [[gnu::always_inline]] inline BinaryOperator takeBinaryOperator();
    [[gnu::noinline]] BinaryOperator takeComparison();
    [[gnu::noinline]] BinaryOperator takeNamedOperator(OperatorLevel level);

    [[nodiscard, gnu::always_inline]] inline bool bracketed(double& value);
    [[nodiscard, gnu::always_inline]] inline bool argumentReference(double& value);
    [[nodiscard, gnu::always_inline]] inline bool plainArgument(std::size_t index, double& value);
    [[nodiscard]] bool number(double& value);

    // The rare paths.
    [[nodiscard, gnu::noinline]] bool named(double& value);
    [[nodiscard]] bool functionCall(const FormulaFunction& function, double& value);
    // What a source without a plain function answers to a plain "%k", as a number.
    [[gnu::noinline]] double askSource(const ArgumentSource& source);
    [[nodiscard, gnu::noinline]] bool argumentForm(const ArgumentSource& source, double& value);
    [[nodiscard]] bool argumentCall(const ArgumentSource& source, double& value);
    [[nodiscard]] bool argumentItem(const ArgumentSource& source, double& value);

    // Reads the next token when it is the one-byte delimiter `symbol`.
    [[nodiscard]] bool take(char symbol);
    [[nodiscard]] bool enterNesting();
    [[nodiscard, gnu::noinline, gnu::cold]] bool fail(FormulaError error);
    // Every operator and function result passes here: an infinity or NaN is an overflow, a
    // division by zero or an invalid operation; an underflow to 0 passes silently.
    [[nodiscard, gnu::always_inline]] bool finite(double result, double& value) {
        if (!std::isfinite(result)) [[unlikely]]
            return fail(FormulaError::Calculation);
        value = result;
        return true;
    }

    FormulaScanner m_scanner;
    const FormulaArguments m_arguments;
    double m_angleFactor;
    std::string& m_scratch;
    int m_nesting = 0;
    FormulaError m_error = FormulaError::Syntax;
};

} // namespace vertix
