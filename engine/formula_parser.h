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
// deeper formula is a syntax error. It bounds the recursion of the parser (a few stack frames
// per level of nesting, much larger ones under AddressSanitizer).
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

// What a step of reading gives: its value and where the reading goes on. Two words, so it comes
// back in registers.
template <typename T>
struct FormulaRead {
    T value;
    const char* cursor;
};

// One evaluation of a formula text: recursive descent computing as it reads, one function per
// level, each giving its value. The first error ends the evaluation: it is kept in the parser,
// and the cursor moves to an end of its own, so that every level stops reading without a check
// of its own. The formula is re-read on every evaluation, so the common bytes (digits, "%",
// brackets, the one-byte operators and blanks) are read here byte by byte, and everything rare
// (names, comparisons, real and hexadecimal numbers, functions, argument forms, errors) is out
// of line, mostly through the scanner.
//
// The cursor is a local passed along, never a member: the compiler keeps it in a register
// through the inlined levels and across calls, instead of storing and reloading it around each
// one. The inlined functions take it by reference; the out-of-line ones take it by value and
// give it back with their value, so its address never escapes.
class FormulaParser {
public:
    // Built and run once per evaluation, so both are inline.
    FormulaParser(std::string_view textWithEndMark, const FormulaArguments& arguments, double angleFactor,
                  std::string& numberScratch)
        : m_start(!textWithEndMark.empty() && textWithEndMark.back() == kFormulaEndMark ? textWithEndMark.data()
                                                                                         : &kEndOnly),
          m_arguments(arguments), m_angleFactor(angleFactor), m_scratch(numberScratch) {}

    // The value of the whole formula; false with error() set when it fails.
    [[nodiscard]] bool run(double& value) {
        const FormulaRead<double> whole = comparison(skipBlanks(m_start));
        value = whole.value;
        // Whatever follows a complete expression is surplus: "1 2", "pi()", or nothing at all.
        if (!m_failed && *whole.cursor != kFormulaEndMark)
            noteError(FormulaError::Syntax);
        return !m_failed;
    }
    FormulaError error() const { return m_error; }

private:
    using Cursor = const char*;

    // What a parser given a text without its end mark reads: nothing.
    static constexpr char kEndOnly = kFormulaEndMark;

    // The levels from the loosest. Only comparison() is entered again (by brackets, function
    // calls and argument forms); each level below calls the next at one place only, so all of
    // them are inlined into it, and a bracket costs one stack frame. Comparisons, powers and
    // logical operators are rare: the levels see whether one follows and leave the rest to an
    // out-of-line continuation with out-of-line operands, so that a plain operand passes every
    // level without a loop, and only such a formula costs a few more frames per bracket.
    FormulaRead<double> comparison(Cursor p);
    [[gnu::always_inline]] inline double sum(Cursor& p);
    [[gnu::always_inline]] inline double product(Cursor& p);
    [[gnu::always_inline]] inline double power(Cursor& p);
    [[gnu::always_inline]] inline double signedOperand(Cursor& p);
    [[gnu::always_inline]] inline double logical(Cursor& p);
    [[gnu::always_inline]] inline double operand(Cursor& p);
    // The rare continuations of levels 1, 4 and 6, and their operands read out of line.
    [[gnu::noinline]] FormulaRead<double> compareFurther(Cursor p, double first);
    [[gnu::noinline]] FormulaRead<double> sumAt(Cursor p);
    [[gnu::noinline]] FormulaRead<double> raiseFurther(Cursor p, double base);
    [[gnu::noinline]] FormulaRead<double> combineFurther(Cursor p, double first);
    [[gnu::noinline]] FormulaRead<double> signedOperandAt(Cursor p);
    [[gnu::noinline]] FormulaRead<double> operandAt(Cursor p);

    // At an arithmetic operator: passes it and the blanks after it, unless a "+" or "-" follows
    // (an invalid token, left unread: the expression ends before it and the caller finds a
    // token it cannot use).
    [[nodiscard, gnu::always_inline]] static inline bool takeOperator(Cursor& p);
    [[gnu::noinline]] static FormulaRead<BinaryOperator> takeComparison(Cursor p);
    [[gnu::noinline]] static FormulaRead<BinaryOperator> takeNamedOperator(Cursor p, OperatorLevel level);

    [[gnu::always_inline]] inline double bracketed(Cursor& p);
    [[gnu::always_inline]] inline double argumentReference(Cursor& p);
    [[gnu::noinline]] FormulaRead<double> otherArgumentReference(Cursor p);
    [[gnu::always_inline]] inline double plainArgument(Cursor& p, std::size_t index);

    // The rare paths.
    [[gnu::noinline]] FormulaRead<double> otherOperand(Cursor p);
    FormulaRead<double> number(Cursor p);
    FormulaRead<double> named(Cursor p);
    FormulaRead<double> functionCall(Cursor p, const FormulaFunction& function);
    [[gnu::noinline]] FormulaRead<std::size_t> longArgumentNumber(Cursor p);
    [[gnu::noinline]] double askSource(const ArgumentSource& source);
    [[gnu::noinline]] FormulaRead<double> argumentForm(Cursor p, const ArgumentSource& source);
    FormulaRead<double> argumentCall(Cursor p, const ArgumentSource& source);
    FormulaRead<double> argumentItem(Cursor p, const ArgumentSource& source);

    [[gnu::always_inline]] static Cursor skipBlanks(Cursor p) {
        // Mostly no blank stands there, which the first comparison settles for every token
        // but the end mark.
        while (static_cast<unsigned char>(*p) <= ' ' && isFormulaBlank(*p))
            ++p;
        return p;
    }
    // Passes the one-byte delimiter `symbol`, or fails when another token stands there.
    [[nodiscard, gnu::always_inline]] bool take(Cursor& p, char symbol) {
        if (*p != symbol) [[unlikely]] {
            fail(p, FormulaError::Syntax);
            return false;
        }
        p = skipBlanks(p + 1);
        return true;
    }
    [[nodiscard, gnu::always_inline]] bool enterNesting(Cursor& p) {
        if (++m_nesting <= kMaxFormulaNesting) [[likely]]
            return true;
        fail(p, FormulaError::Syntax);
        return false;
    }
    // Ends the evaluation: keeps the first error and moves the cursor to an end mark of its
    // own, from where nothing more is read. The value it gives is never used.
    [[gnu::always_inline]] double fail(Cursor& p, FormulaError error) {
        p = &kEndOnly;
        noteError(error);
        return 0.0;
    }
    [[gnu::noinline, gnu::cold]] void noteError(FormulaError error);
    // Every operator and function result passes here: an infinity or NaN is an overflow, a
    // division by zero or an invalid operation; an underflow to 0 passes silently.
    [[gnu::always_inline]] double finite(Cursor& p, double result) {
        if (!std::isfinite(result)) [[unlikely]]
            return fail(p, FormulaError::Calculation);
        return result;
    }

    const Cursor m_start; // on the first byte of the formula
    bool m_failed = false;
    FormulaError m_error = FormulaError::Syntax;
    int m_nesting = 0;
    const FormulaArguments m_arguments;
    double m_angleFactor;
    std::string& m_scratch;
};

} // namespace vertix
