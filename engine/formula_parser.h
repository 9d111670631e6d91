#pragma once

#include "engine/formula_evaluator.h"
#include "engine/formula_functions.h"
#include "engine/formula_operators.h"
#include "engine/formula_scanner.h"

#include <span>
#include <string>
#include <string_view>

namespace vertix {

// Deepest nesting of brackets, function calls and argument forms that a formula may use; a
// deeper formula is a syntax error. It bounds the recursion of the parser (two stack frames per
// level of nesting, much larger ones under AddressSanitizer).
inline constexpr int kMaxFormulaNesting = 256;

enum class FormulaError { Syntax = THIMathParse::kSyntaxError, Calculation = THIMathParse::kCalculationError };

// What the argument references of one evaluation read and fill.
struct FormulaArguments {
    std::span<const ArgumentSource> sources; // source k at k - 1
    std::span<double> cache;
    std::span<unsigned char> isCached; // cleared by the caller before the evaluation
    double lastResult = 0.0;           // "%0"
};

// One evaluation of a formula text: recursive descent computing as it reads; the first error
// ends it. The formula is re-read on every evaluation, so the parser looks ahead at bytes for
// delimiters and operators and builds tokens only for numbers and names.
class FormulaParser {
public:
    FormulaParser(std::string_view textWithEndMark, const FormulaArguments& arguments, double angleFactor,
                  std::string& numberScratch)
        : m_scanner(textWithEndMark), m_arguments(arguments), m_angleFactor(angleFactor), m_scratch(numberScratch) {}

    // The value of the whole formula; false with error() set when it fails.
    [[nodiscard]] bool run(double& value);
    FormulaError error() const { return m_error; }

private:
    // The levels from the loosest to the operands: comparison() takes the two-operand levels 1
    // to 4 (and is where brackets, function calls and argument forms recurse); the prefix sign,
    // the logical operators and the operands are inlined into it.
    [[nodiscard]] bool comparison(double& value);
    [[nodiscard, gnu::always_inline]] inline bool signedOperand(double& value);
    [[nodiscard, gnu::always_inline]] inline bool logical(double& value);
    [[nodiscard, gnu::always_inline]] inline bool operand(double& value);

    [[nodiscard]] bool number(double& value);
    [[nodiscard]] bool named(double& value);
    [[nodiscard]] bool bracketed(double& value);
    [[nodiscard]] bool functionCall(const FormulaFunction& function, double& value);
    [[nodiscard, gnu::always_inline]] inline bool argumentReference(double& value);
    [[nodiscard, gnu::always_inline]] inline bool plainArgument(std::size_t index, double& value);
    [[nodiscard]] bool askSource(std::size_t index, double& value);
    [[nodiscard]] bool argumentCall(const ArgumentSource& source, double& value);
    [[nodiscard]] bool argumentItem(const ArgumentSource& source, double& value);

    // The operator that the next token spells, or nullptr (also for an arithmetic operator
    // followed by a sign: that token is invalid, so the expression ends before it).
    [[gnu::always_inline]] inline const BinaryOperator* operatorAhead();
    // Reads the next token when it is the one-byte delimiter `symbol`.
    [[nodiscard]] bool take(char symbol);
    [[nodiscard]] bool enterNesting();
    [[nodiscard]] bool fail(FormulaError error);
    [[nodiscard, gnu::always_inline]] inline bool finite(double result, double& value);
    // left := left op right.
    [[nodiscard, gnu::always_inline]] inline bool apply(const BinaryOperator& op, double& left, double right);

    FormulaScanner m_scanner;
    const FormulaArguments m_arguments;
    double m_angleFactor;
    std::string& m_scratch;
    int m_nesting = 0;
    FormulaError m_error = FormulaError::Syntax;
};

} // namespace vertix
