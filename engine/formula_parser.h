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
// deeper formula is a syntax error. It bounds the recursion of the parser, whose every level
// of nesting costs about a dozen stack frames (much larger under AddressSanitizer).
inline constexpr int kMaxFormulaNesting = 256;

enum class FormulaError { Syntax = THIMathParse::kSyntaxError, Calculation = THIMathParse::kCalculationError };

// What the argument references of one evaluation read and fill.
struct FormulaArguments {
    std::span<const ArgumentSource> sources; // source k at k - 1
    std::span<double> cache;
    std::span<unsigned char> isCached; // cleared by the caller before the evaluation
    double lastResult = 0.0;           // "%0"
};

// One evaluation of a formula text: recursive descent with one function per level, computing
// as it reads. The first error ends it.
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
    // to 4 (and is where brackets, function calls and argument forms recurse); then the prefix
    // sign, the logical operators and the operands, inlined into it.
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
    [[nodiscard, gnu::noinline]] bool askSource(std::size_t index, double& value);
    [[nodiscard]] bool argumentCall(const ArgumentSource& source, double& value);
    [[nodiscard]] bool argumentItem(const ArgumentSource& source, double& value);

    [[gnu::always_inline]] inline void advance();
    [[nodiscard]] bool enterNesting();
    [[nodiscard]] bool fail(FormulaError error);
    [[nodiscard, gnu::always_inline]] inline bool finite(double result, double& value);

    FormulaScanner m_scanner;
    // The operator the current token spells, and its level (kNoLevel for none).
    static constexpr auto kNoLevel = static_cast<OperatorLevel>(0xFF);
    const BinaryOperator* m_operator = nullptr;
    OperatorLevel m_level = kNoLevel;
    const FormulaArguments m_arguments;
    double m_angleFactor;
    std::string& m_scratch;
    int m_nesting = 0;
    FormulaError m_error = FormulaError::Syntax;
};

} // namespace vertix
