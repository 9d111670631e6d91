#pragma once

// The formula language, in EBNF; {...} repeats, [...] is optional, names are case-insensitive
// for A-Z, blanks (space, TAB) may stand between any two tokens:
//
//   formula    = comparison END ;                         END: the text's end, or a byte of code 1
//   comparison = sum { ( "<" | ">" | "<=" | ">=" | "=" ) sum } ;       1.0 or 0.0; "1<2<3" is 1
//   sum        = product { ( "+" | "-" ) product } ;
//   product    = power { ( "*" | "/" | "div" | "mod" ) power } ;
//   power      = signed { "^" signed } ;                  left-associative: "2^3^2" is 64
//   signed     = [ "+" | "-" ] logical ;                  "-2^2" is 4, "-1 and 1" is -1
//   logical    = operand { ( "and" | "or" | "xor" ) operand } ;   "1 + 2 and 0" is 1
//   operand    = number | "pi" | "e" | "(" comparison ")"
//              | function "(" comparison { "," comparison } ")"   as many as it takes
//              | "%" integer [ "(" comparison ")"                call form: asks with a parameter
//                            | "[" comparison [ "," comparison ] "]" ] ;  list item, table cell
//   number     = ( digits [ "." { digit } ] | "." digits ) [ ( "e" | "E" ) [ "+" | "-" ] digits ]
//              | ( "$" | "0x" ) hexdigits ;            hexadecimal: the last 8 digits, signed
//
// The quirks: every level binds tighter than the one above it, so the prefix sign binds looser
// than "and", "or", "xor" and tighter than "^". An arithmetic operator ("+", "-", "*", "/",
// "^") followed by a sign is not an operator but an invalid token, where the expression before
// it ends: "2*-3" fails, "2*(-3)" is -6, "- -1" fails; after a comparison, "div" or "mod" a sign
// is the prefix sign ("1 < -2", "5 div -2"); after "and", "or", "xor" there is none. The token
// after "%k" chooses its form, blanks before it allowed ("%1 (2)" is the call form); "%0" is
// the last result. Blanks inside a number stand before and after its exponent mark only
// ("1.5 e 3" is 1500), so an "e" after a number is always its exponent ("2 exp(1)" fails).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vertix {

// What an argument source answers: empty, an integer, a real or a text.
using ArgumentValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// Argument source k of "%k". `value` answers a plain "%k" (no parameter) and the call form
// "%k(x)" (parameter x). A source may also hold a list ("%k[i]") or a table ("%k[i, j]"); an
// unset callable means the source holds none. A missing item or cell answers std::nullopt.
//
// A source that is just a number kept by its owner may set `variable` instead of `value`: "%k"
// reads the double it points to (once per evaluation, like any source), and so does "%k(x)",
// which has no use for x. It costs no call at all, and an evaluator whose sources are all
// variables needs to keep nothing per source.
struct ArgumentSource {
    std::function<ArgumentValue(std::optional<double> parameter)> value;
    std::function<std::optional<ArgumentValue>(double index)> listItem;
    std::function<std::optional<ArgumentValue>(std::int32_t row, std::int32_t column)> tableCell;
    const double* variable = nullptr;
};

class FormulaCalculator;

enum class ResultKind { Real, Integer };
enum class AngleUnit { Radians, Degrees };

// The formula evaluator: an interpreter that re-scans its formula text on every evaluation.
// Nothing survives from one evaluation to the next but the last result and whether the last
// evaluation failed.
class FormulaEvaluator {
public:
    static constexpr int kSyntaxError = 0;
    static constexpr int kCalculationError = 1;

    struct Settings {
        std::string formula; // Windows-1251
        int argumentCount = 0;
        ResultKind resultKind = ResultKind::Real;
        double defaultValue = 0.0;
        AngleUnit angleUnit = AngleUnit::Radians;
    };

    explicit FormulaEvaluator(Settings settings);
    ~FormulaEvaluator();
    FormulaEvaluator(const FormulaEvaluator&) = delete;
    FormulaEvaluator& operator=(const FormulaEvaluator&) = delete;

    // k in 1 ... argumentCount; other k are ignored.
    void setArgumentSource(int k, ArgumentSource source);
    void setResultReceiver(std::function<void(double)> receiver);              // real results
    void setIntegerResultReceiver(std::function<void(std::int32_t)> receiver); // integer results
    void setErrorReceiver(std::function<void(int kind)> receiver);

    // Runs one evaluation; exactly one receiver is called before it returns. Never throws.
    void evaluate();

    double lastResult() const { return m_lastResult; }
    bool lastFailed() const { return m_lastFailed; }

private:
    void fail(int kind);
    void deliverInteger(double value);

    Settings m_settings;
    double m_lastResult;
    bool m_lastFailed = false;

    int m_sourceCount;
    std::unique_ptr<FormulaCalculator> m_parser; // the formula and its sources
    std::function<void(double)> m_resultReceiver;
    std::function<void(std::int32_t)> m_integerResultReceiver;
    std::function<void(int)> m_errorReceiver;
};

// The system's name of the formula evaluator.
using THIMathParse = FormulaEvaluator;

} // namespace vertix
