/*
 * Evaluates a formula by recursive descent straight from its text. Scanner splits the text into
 * tokens. Evaluation parses and computes in one pass, with one method per precedence level, each
 * starting on its first token. ReferenceEvaluator::evaluate runs one Evaluation per call and turns
 * its value, or the first Failure thrown by fail(), into an Outcome, so no method checks return
 * codes. The last result survives between calls and is read in a formula as %0. Plain argument
 * answers are kept for one Evaluation, while calls, list items and table cells ask their source
 * every time.
 */
#include "tests/reference/reference_evaluator.h"

#include "common/ascii.h"
#include "common/number_text.h"
#include "engine/formula_functions.h"
#include "engine/formula_operators.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace vertix::reference {

namespace {

constexpr int kSyntax = FormulaEvaluator::kSyntaxError;
constexpr int kCalculation = FormulaEvaluator::kCalculationError;
// Bracket, call and item depths above this are a syntax error, which bounds the recursion on
// deeply nested input.
constexpr int kMostNesting = 256;

// Thrown by whatever meets the first error; evaluate() catches it.
struct Failure {
    int kind;
};

[[noreturn]] void fail(int kind) {
    throw Failure{kind};
}

// Every arithmetic step passes its result through here. An infinity or NaN anywhere therefore ends
// the evaluation with a calculation error instead of spreading.
double finite(double value) {
    if (!std::isfinite(value))
        fail(kCalculation);
    return value;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Every byte of code 192 or more counts as a letter, as do the underscore and the ASCII letters,
// so such bytes may start and continue names.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           static_cast<unsigned char>(c) >= 192;
}
// Precondition: c is a hex digit. For example, 'b' gives 11 and 'F' gives 15.
std::uint32_t hexDigitValue(char c) {
    if (isDigit(c))
        return static_cast<std::uint32_t>(c - '0');
    return static_cast<std::uint32_t>((c >= 'a' ? c - 'a' : c - 'A') + 10);
}

// Invalid carries no text. Returning it makes the next operand() or whole() fail with a syntax
// error.
enum class Kind { End, Identifier, Integer, Real, Hex, Delimiter, Operator, Invalid };

struct Token {
    Kind kind = Kind::Invalid;
    std::string text; // identifiers lowered; numbers without their blanks; hex without prefix
};

// The scanner: one token at a time, blanks skipped before each.
class Scanner {
public:
    explicit Scanner(std::string text) : m_text(std::move(text)) {}

    // "$" and "0x" are tested before digits, so "0x1F" scans as hex rather than the integer 0
    // followed by a name.
    Token next() {
        skipBlanks();
        const char c = at(m_position);
        // Byte 1 is the end, whether it is present in the text or read past the last byte.
        if (c == '\x01')
            return {Kind::End, ""};
        if (c == '$')
            return hex(1);
        if (c == '0' && at(m_position + 1) == 'x')
            return hex(2);
        // A leading "." also starts a number, so ".5" scans as a real.
        if (isDigit(c) || c == '.')
            return decimal();
        if (std::string_view("%(),[]").find(c) != std::string_view::npos) {
            ++m_position;
            return {Kind::Delimiter, std::string(1, c)};
        }
        // After an operator, blanks are skipped, and a following sign makes the operator invalid.
        // So "2*-3" is a syntax error, while "2*(-3)" is not.
        if (std::string_view("*+-/^").find(c) != std::string_view::npos) {
            ++m_position;
            skipBlanks();
            if (at(m_position) == '+' || at(m_position) == '-')
                return {Kind::Invalid, ""}; // an operator followed by a sign; the sign stays
            return {Kind::Operator, std::string(1, c)};
        }
        // Only "<=" and ">=" join into one token. "==" scans as two "=", and the second fails as
        // an operand.
        if (c == '<' || c == '>' || c == '=') {
            ++m_position;
            if (c != '=' && at(m_position) == '=') {
                ++m_position;
                return {Kind::Delimiter, std::string(1, c) + "="};
            }
            return {Kind::Delimiter, std::string(1, c)};
        }
        // Digits may continue a name but cannot start one, because a leading digit is taken by
        // decimal() above.
        if (isLetter(c)) {
            std::string name;
            while (isLetter(at(m_position)) || isDigit(at(m_position)))
                name += at(m_position++);
            return {Kind::Identifier, lowerAscii(name)};
        }
        return {Kind::Invalid, ""};
    }

private:
    // The text ends at its first byte of code 1; beyond the text reads as that end too.
    char at(std::size_t position) const {
        return position < m_text.size() ? m_text[position] : '\x01';
    }
    void skipBlanks() {
        while (isBlank(at(m_position)))
            ++m_position;
    }
    // The prefix is skipped. With no digits after it the token is invalid, so a lone "$" or "0x"
    // fails.
    Token hex(std::size_t prefix) {
        m_position += prefix;
        std::string digits;
        while (isHexDigit(at(m_position)))
            digits += at(m_position++);
        return {digits.empty() ? Kind::Invalid : Kind::Hex, digits};
    }
    // Blanks are allowed before the exponent mark and around its sign, so "1 e 5" and "1e - 5"
    // each scan as one real with the blanks dropped. An "e" after a number always starts an
    // exponent, so "2 e" with no digits is invalid rather than 2 followed by the constant e.
    Token decimal() {
        std::string text;
        while (isDigit(at(m_position)))
            text += at(m_position++);
        bool real = false;
        if (at(m_position) == '.') {
            real = true;
            text += at(m_position++);
            while (isDigit(at(m_position)))
                text += at(m_position++);
        }
        // Only a lone "." is refused; "5." and ".5" both scan as reals.
        if (text == ".")
            return {Kind::Invalid, ""};
        skipBlanks();
        if (at(m_position) == 'e' || at(m_position) == 'E') {
            text += at(m_position++);
            skipBlanks();
            if (at(m_position) == '+' || at(m_position) == '-')
                text += at(m_position++);
            skipBlanks();
            if (!isDigit(at(m_position)))
                return {Kind::Invalid, ""};
            while (isDigit(at(m_position)))
                text += at(m_position++);
            real = true;
        }
        return {real ? Kind::Real : Kind::Integer, text};
    }

    std::string m_text;
    std::size_t m_position = 0;
};

// Doubles pass through, 64-bit integers are converted, and text goes through the engine's
// textToNumber. Any other alternative gives no number.
std::optional<double> answerNumber(const ArgumentValue& answer) {
    if (const auto* real = std::get_if<double>(&answer))
        return *real;
    if (const auto* integer = std::get_if<std::int64_t>(&answer))
        return static_cast<double>(*integer);
    if (const auto* text = std::get_if<std::string>(&answer))
        return textToNumber(*text);
    return std::nullopt;
}

double truth(bool holds) {
    return holds ? 1.0 : 0.0;
}

// One evaluation: the grammar's levels, loosest first, each a function.
class Evaluation {
public:
    // The first token is read here, so every level method starts with m_token holding its first
    // token.
    Evaluation(const std::string& formula, std::vector<ArgumentSource>& sources, double lastResult,
               double angleFactor)
        : m_scanner(formula), m_sources(sources), m_answers(sources.size()),
          m_lastResult(lastResult), m_angleFactor(angleFactor) {
        advance();
    }

    double whole() {
        const double value = comparison();
        if (m_token.kind != Kind::End)
            fail(kSyntax); // "1 2", "pi()", or nothing at all
        return value;
    }

private:
    void advance() { m_token = m_scanner.next(); }
    bool is(Kind kind, std::string_view text) const {
        return m_token.kind == kind && m_token.text == text;
    }
    bool isDelimiter(std::string_view text) const { return is(Kind::Delimiter, text); }
    void expectDelimiter(std::string_view text) {
        if (!isDelimiter(text))
            fail(kSyntax);
        advance();
    }
    // Each caller undoes its entry after its closing delimiter. On failure the count is dropped
    // along with the Evaluation.
    void enterNesting() {
        if (++m_nesting > kMostNesting)
            fail(kSyntax);
    }

    // Level 1: "<", ">", "<=", ">=", "=".
    double comparison() {
        // Comparisons chain left to right on 0/1 results: "1 < 2 < 0" is (1 < 2) = 1, then 1 < 0 =
        // 0.
        double value = sum();
        for (;;) {
            const std::string op = m_token.text;
            if (m_token.kind != Kind::Delimiter ||
                (op != "<" && op != ">" && op != "<=" && op != ">=" && op != "="))
                return value;
            advance();
            const double right = sum();
            value = op == "<"    ? truth(value < right)
                    : op == ">"  ? truth(value > right)
                    : op == "<=" ? truth(value <= right)
                    : op == ">=" ? truth(value >= right)
                                 : truth(value == right);
        }
    }

    // Level 2: infix "+" and "-".
    double sum() {
        double value = product();
        while (is(Kind::Operator, "+") || is(Kind::Operator, "-")) {
            const bool plus = m_token.text == "+";
            advance();
            const double right = product();
            // An overflow such as 1e308 + 1e308 becomes a calculation error here.
            value = finite(plus ? value + right : value - right);
        }
        return value;
    }

    // Level 3: "*", "/", "div", "mod".
    double product() {
        double value = power();
        for (;;) {
            const std::string op = m_token.text;
            const bool arithmetic = m_token.kind == Kind::Operator && (op == "*" || op == "/");
            // "div" and "mod" arrive as identifiers but bind like "*"; the engine's formulaDiv and
            // formulaMod do the arithmetic.
            const bool named = m_token.kind == Kind::Identifier && (op == "div" || op == "mod");
            if (!arithmetic && !named)
                return value;
            advance();
            const double right = power();
            // Division by zero gives an infinity or NaN, which finite() turns into a calculation
            // error.
            value = finite(op == "*"     ? value * right
                           : op == "/"   ? value / right
                           : op == "div" ? formulaDiv(value, right)
                                         : formulaMod(value, right));
        }
    }

    // Level 4: "^", left-associative.
    double power() {
        // Left-associative: "2^3^2" is (2^3)^2 = 64, not 2^9 = 512.
        double value = signedOperand();
        while (is(Kind::Operator, "^")) {
            advance();
            const double right = signedOperand();
            value = finite(formulaPower(value, right));
        }
        return value;
    }

    // Level 5: at most one prefix sign, over a level-6 value.
    double signedOperand() {
        // The sign applies to a level-6 value, so "-2^2" raises -2, not 2, to the power 2. A
        // second sign, as in "--2", reaches operand() as an operator and fails.
        const bool minus = is(Kind::Operator, "-");
        if (minus || is(Kind::Operator, "+"))
            advance();
        const double value = logical();
        return minus ? -value : value;
    }

    // Level 6: "and", "or", "xor".
    double logical() {
        // These bind tighter than the sign and all arithmetic: "1 + 2 and 0" is 1 + (2 and 0) = 1.
        double value = operand();
        for (;;) {
            const std::string op = m_token.text;
            if (m_token.kind != Kind::Identifier || (op != "and" && op != "or" && op != "xor"))
                return value;
            advance();
            const double right = operand();
            // Any nonzero operand counts as true, and the result is always 1 or 0.
            const bool l = value != 0.0;
            const bool r = right != 0.0;
            value = truth(op == "and" ? l && r : op == "or" ? l || r : l != r);
        }
    }

    // Level 7.
    double operand() {
        switch (m_token.kind) {
        case Kind::Integer:
        case Kind::Real: {
            const double value = finite(textToNumber(m_token.text)); // "1e400" overflows
            advance();
            return value;
        }
        case Kind::Hex: {
            // A 32-bit two's-complement integer: older digits shift out.
            std::uint32_t bits = 0;
            // For example, "$FFFFFFFF" gives -1, and "$1FFFFFFFF" keeps only its last eight
            // digits, also -1.
            for (const char c : m_token.text)
                bits = (bits << 4) | hexDigitValue(c);
            advance();
            return static_cast<double>(static_cast<std::int32_t>(bits));
        }
        case Kind::Identifier:
            return named();
        case Kind::Delimiter:
            if (isDelimiter("("))
                return bracketed();
            if (isDelimiter("%"))
                return argumentReference();
            break;
        default:
            break;
        }
        // Any other token, including End and Invalid, is a syntax error here. fail() never
        // returns, so no return value is needed after it.
        fail(kSyntax);
    }

    double bracketed() {
        enterNesting();
        advance();
        const double value = comparison();
        expectDelimiter(")");
        --m_nesting;
        return value;
    }

    double named() {
        const std::string name = m_token.text;
        advance();
        // Function names are tried before the constants pi and e. A function name not followed by
        // "(" fails in call().
        for (const FormulaFunction& function : formulaFunctions())
            if (function.name == name)
                return call(function);
        if (name == "pi")
            return 3.141592653589793;
        if (name == "e")
            return 2.718281828459045;
        fail(kSyntax);
    }

    // A surplus argument is refused at its ",", before it is read; a missing one at ")".
    // Functions of any number of arguments fold them pairwise.
    double call(const FormulaFunction& function) {
        if (!isDelimiter("("))
            fail(kSyntax);
        enterNesting();
        advance();
        // For an unbounded function with arguments a, b and c, slot 0 becomes f(a, b), then f(f(a,
        // b), c). The final apply then sees count 1 and that folded value, and an unbounded call's
        // minimum is checked against that count of 1.
        double arguments[2] = {comparison(), 0.0};
        int count = 1;
        while (isDelimiter(",")) {
            if (count == function.maxArguments)
                fail(kSyntax);
            advance();
            const double next = comparison();
            if (function.maxArguments == kUnboundedArguments) {
                arguments[1] = next;
                arguments[0] = function.apply(arguments, 2, m_angleFactor);
            } else {
                arguments[count++] = next;
            }
        }
        if (count < function.minArguments)
            fail(kSyntax);
        expectDelimiter(")");
        --m_nesting;
        return finite(function.apply(arguments, count, m_angleFactor));
    }

    double argumentReference() {
        advance();
        // The argument number must be a plain integer token, so "%1.0" and "%$1" are syntax
        // errors.
        if (m_token.kind != Kind::Integer)
            fail(kSyntax);
        const double k = textToNumber(m_token.text);
        advance();
        // %0 reads this evaluator's last result and asks no source.
        if (k == 0.0)
            return m_lastResult;
        // A number above the source count is a syntax error found before any source is asked; with
        // two sources, "%3" fails.
        if (k > static_cast<double>(m_sources.size()))
            fail(kSyntax);
        const auto index = static_cast<std::size_t>(k) - 1;
        if (isDelimiter("("))
            return argumentCall(m_sources[index]);
        if (isDelimiter("["))
            return argumentItem(m_sources[index]);
        return plainArgument(index);
    }

    // Asked once per evaluation; an empty answer or none at all is 0.
    double plainArgument(std::size_t index) {
        // The first read stores the number, so "%1 + %1" asks the source once. A variable is also
        // read only once per evaluation. An answer with no number becomes 0 here, but a non-finite
        // one still fails.
        if (!m_answers[index]) {
            const ArgumentSource& source = m_sources[index];
            std::optional<double> answer;
            if (source.variable)
                answer = *source.variable;
            else if (source.value)
                answer = answerNumber(source.value(std::nullopt));
            m_answers[index] = finite(answer.value_or(0.0));
        }
        return *m_answers[index];
    }

    // "%k(x)": asked with x every time; an empty answer is an error.
    double argumentCall(const ArgumentSource& source) {
        enterNesting();
        advance();
        const double parameter = comparison();
        expectDelimiter(")");
        --m_nesting;
        // The parameter is fully evaluated first, so any questions inside it come before this one.
        // A variable source answers its value and ignores the parameter.
        std::optional<double> answer;
        if (source.variable)
            answer = *source.variable;
        else if (source.value)
            answer = answerNumber(source.value(parameter));
        if (!answer)
            fail(kCalculation);
        return finite(*answer);
    }

    // "%k[i]" and "%k[i, j]"; a source with neither a list nor a table fails once i is read.
    double argumentItem(const ArgumentSource& source) {
        enterNesting();
        advance();
        const double first = comparison();
        if (!source.listItem && !source.tableCell)
            fail(kCalculation);
        std::optional<ArgumentValue> answer;
        // The second index and the closing "]" are read before the table is asked, so "%1[1,2"
        // fails as a syntax error without a question.
        if (isDelimiter(",")) {
            advance();
            const double second = comparison();
            expectDelimiter("]");
            // Both indexes go through roundHalfEven and fitsInt32. An index that leaves no 32-bit
            // whole number, such as 3e9, fails before the table is asked.
            const std::optional<std::int32_t> row = tableIndex(first);
            const std::optional<std::int32_t> column = tableIndex(second);
            if (!source.tableCell || !row || !column)
                fail(kCalculation);
            answer = source.tableCell(*row, *column);
        } else {
            expectDelimiter("]");
            if (!source.listItem)
                fail(kCalculation);
            answer = source.listItem(first);
        }
        --m_nesting;
        // An item or cell that gives no value, or a value with no number, is a calculation error,
        // unlike a plain argument, which reads it as 0.
        const std::optional<double> number = answer ? answerNumber(*answer) : std::nullopt;
        if (!number)
            fail(kCalculation);
        return finite(*number);
    }

    static std::optional<std::int32_t> tableIndex(double v) {
        const double whole = roundHalfEven(v);
        if (!fitsInt32(whole))
            return std::nullopt;
        return static_cast<std::int32_t>(whole);
    }

    Scanner m_scanner;
    Token m_token;
    std::vector<ArgumentSource>& m_sources;
    std::vector<std::optional<double>> m_answers;
    double m_lastResult;
    double m_angleFactor;
    int m_nesting = 0;
};

} // namespace

ReferenceEvaluator::ReferenceEvaluator(FormulaEvaluator::Settings settings)
    : m_settings(std::move(settings)), m_lastResult(m_settings.defaultValue) {
    // A negative argument count gives no sources, so every %k with k of 1 or more is a syntax
    // error.
    m_sources.resize(static_cast<std::size_t>(std::max(m_settings.argumentCount, 0)));
}

void ReferenceEvaluator::setArgumentSource(int k, ArgumentSource source) {
    if (k >= 1 && static_cast<std::size_t>(k) <= m_sources.size())
        m_sources[static_cast<std::size_t>(k) - 1] = std::move(source);
}

ReferenceEvaluator::Outcome ReferenceEvaluator::evaluate() {
    // The last result is reset only when the next evaluation starts, so lastResult() still reports
    // the old value right after a failure.
    if (m_lastFailed)
        m_lastResult = m_settings.defaultValue;
    const double angleFactor =
        m_settings.angleUnit == AngleUnit::Degrees ? 0.017453292519943295 : 1.0; // pi / 180
    Outcome outcome;
    try {
        Evaluation evaluation(m_settings.formula, m_sources, m_lastResult, angleFactor);
        const double value = evaluation.whole();
        // In integer mode the value is rounded and must fit 32 bits. Otherwise the whole
        // evaluation fails, and the last result keeps its earlier value.
        if (m_settings.resultKind == ResultKind::Integer) {
            const double whole = roundHalfEven(value);
            if (!fitsInt32(whole))
                fail(kCalculation); // no 32-bit value
            outcome.integer = static_cast<std::int32_t>(whole);
        } else {
            outcome.value = value;
        }
        // The stored last result is the unrounded value, even in integer mode.
        m_lastResult = value;
        m_lastFailed = false;
    } catch (const Failure& failure) {
        outcome.error = failure.kind;
    } catch (...) {
        outcome.error = kCalculation; // a source that throws gives no number
    }
    if (outcome.error)
        m_lastFailed = true;
    return outcome;
}

} // namespace vertix::reference
