#pragma once

#include "engine/formula_evaluator.h"
#include "engine/formula_functions.h"
#include "engine/formula_operators.h"
#include "engine/formula_scanner.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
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
    const ArgumentSource* sources; // source k at k - 1
    FormulaArgumentSlot* slots;    // likewise
    std::size_t count;
    std::uint32_t evaluation;
    double lastResult; // "%0"
};

// One evaluation of a formula text: recursive descent computing as it reads, one function per
// level, each giving its value. The first error ends the evaluation: it is kept in the parser,
// and the cursor moves to an end of its own, so that every level stops reading without a check
// of its own. The formula is re-read on every evaluation, so the common bytes (digits, "%",
// brackets, the one-byte operators and blanks) are read here byte by byte, and everything rare
// (names, comparisons, real and hexadecimal numbers, functions, argument forms, errors) is out
// of line, mostly through the scanner.
class FormulaParser {
public:
    // Built and run once per evaluation, so both are inline.
    FormulaParser(std::string_view textWithEndMark, const FormulaArguments& arguments, double angleFactor,
                  std::string& numberScratch)
        : m_cursor(!textWithEndMark.empty() && textWithEndMark.back() == kFormulaEndMark ? textWithEndMark.data()
                                                                                          : &kEndOnly),
          m_arguments(arguments), m_angleFactor(angleFactor), m_scratch(numberScratch) {
        skipBlanks();
    }

    // The value of the whole formula; false with error() set when it fails.
    [[nodiscard]] bool run(double& value) {
        value = comparison();
        // Whatever follows a complete expression is surplus: "1 2", "pi()", or nothing at all.
        if (!m_failed && *m_cursor != kFormulaEndMark)
            fail(FormulaError::Syntax);
        return !m_failed;
    }
    FormulaError error() const { return m_error; }

private:
    // What a parser given a text without its end mark reads: nothing.
    static constexpr char kEndOnly = kFormulaEndMark;

    // The levels from the loosest. Only comparison() is entered again (by brackets, function
    // calls and argument forms); each level below calls the next at one place only, so all of
    // them are inlined into it, and a bracket costs one stack frame.
    double comparison();
    [[gnu::always_inline]] inline double sum();
    [[gnu::always_inline]] inline double product();
    [[gnu::always_inline]] inline double power();
    [[gnu::always_inline]] inline double signedOperand();
    [[gnu::always_inline]] inline double logical();
    [[gnu::always_inline]] inline double operand();

    // At an arithmetic operator: passes it and the blanks after it, unless a "+" or "-" follows
    // (an invalid token, left unread: the expression ends before it and the caller finds a
    // token it cannot use).
    [[nodiscard, gnu::always_inline]] inline bool takeOperator();
    [[gnu::noinline]] BinaryOperator takeComparison();
    [[gnu::noinline]] BinaryOperator takeNamedOperator(OperatorLevel level);

    [[gnu::always_inline]] inline double bracketed();
    [[gnu::always_inline]] inline double argumentReference();
    [[gnu::always_inline]] inline double plainArgument(std::size_t index);

    // The rare paths.
    [[gnu::noinline]] double otherOperand();
    double number();
    double named();
    double functionCall(const FormulaFunction& function);
    [[gnu::noinline]] std::size_t longArgumentNumber();
    [[gnu::noinline]] double askSource(const ArgumentSource& source);
    [[gnu::noinline]] double argumentForm(const ArgumentSource& source);
    double argumentCall(const ArgumentSource& source);
    double argumentItem(const ArgumentSource& source);

    [[gnu::always_inline]] void skipBlanks() {
        const char* p = m_cursor;
        while (isFormulaBlank(*p))
            ++p;
        m_cursor = p;
    }
    // Passes the one-byte delimiter `symbol`, or fails when another token stands there.
    [[nodiscard]] bool take(char symbol);
    [[nodiscard]] bool enterNesting();
    // Ends the evaluation: keeps the first error and moves the cursor to an end mark of its
    // own, from where nothing more is read. The value it gives is never used.
    [[gnu::noinline, gnu::cold]] double fail(FormulaError error);
    // Every operator and function result passes here: an infinity or NaN is an overflow, a
    // division by zero or an invalid operation; an underflow to 0 passes silently.
    [[gnu::always_inline]] double finite(double result) {
        if (!std::isfinite(result)) [[unlikely]]
            return fail(FormulaError::Calculation);
        return result;
    }

    const char* m_cursor; // on the next token: blanks are passed after every token
    bool m_failed = false;
    FormulaError m_error = FormulaError::Syntax;
    int m_nesting = 0;
    const FormulaArguments m_arguments;
    double m_angleFactor;
    std::string& m_scratch;
};

} // namespace vertix
