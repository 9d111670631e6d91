#include "engine/formula_parser.h"

#include "common/number_text.h"

#include <optional>

namespace vertix {

namespace {

// An answer of an argument source as a number; nothing for an empty answer.
std::optional<double> answerNumber(const ArgumentValue& answer) {
    if (const auto* real = std::get_if<double>(&answer))
        return *real;
    if (const auto* integer = std::get_if<std::int64_t>(&answer))
        return static_cast<double>(*integer);
    if (const auto* text = std::get_if<std::string>(&answer))
        return textToNumber(*text);
    return std::nullopt;
}

// What a source answers as a number; nothing for an empty answer or an unconnected source.
std::optional<double> ask(const ArgumentSource& source, std::optional<double> parameter) {
    if (source.number)
        return source.number(source.numberContext, parameter);
    if (source.value)
        return answerNumber(source.value(parameter));
    return std::nullopt;
}

// The number of "%k": it only chooses a source, so it is read as an index; a number of more
// digits than any argument count has is simply too large.
[[gnu::always_inline]] inline std::size_t argumentNumber(std::string_view digits) {
    constexpr std::size_t kMostDigits = 12;
    constexpr std::size_t kTooLarge = std::size_t{1} << 40;
    if (digits.size() == 1) [[likely]]
        return static_cast<std::size_t>(digits[0] - '0');
    if (digits.size() > kMostDigits)
        return kTooLarge;
    std::size_t k = 0;
    for (const char digit : digits)
        k = k * 10 + static_cast<std::size_t>(digit - '0');
    return k;
}

// A table index: the nearest 32-bit integer, ties to even.
std::optional<std::int32_t> tableIndex(double v) {
    const double whole = roundHalfEven(v);
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0))
        return std::nullopt;
    return static_cast<std::int32_t>(whole);
}

[[gnu::always_inline]] inline bool isLetter(char c) {
    return detail::kByteClasses[static_cast<unsigned char>(c)] == detail::ByteClass::Letter;
}

} // namespace

bool FormulaParser::run(double& value) {
    if (!expression(value))
        return false;
    // Whatever follows a complete expression is surplus: "1 2", "pi()", or nothing at all read.
    if (m_scanner.peek() != kFormulaEndMark)
        return fail(FormulaError::Syntax);
    return true;
}

bool FormulaParser::fail(FormulaError error) {
    m_error = error;
    return false;
}

bool FormulaParser::enterNesting() {
    if (++m_nesting > kMaxFormulaNesting)
        return fail(FormulaError::Syntax);
    return true;
}

bool FormulaParser::take(char symbol) {
    if (m_scanner.peek() != symbol)
        return fail(FormulaError::Syntax);
    m_scanner.skip(1);
    return true;
}

// Levels 1 to 4: an operator waits on a small stack until the operator after its right operand
// does not bind tighter; then it applies to its two operands. Operands are still read left to
// right, every level stays left-associative ("2^3^2" is 64), and an operator fails exactly when
// a function per level would have applied it ("1/0 + %1" never asks source 1).
bool FormulaParser::expression(double& value) {
    struct Waiting {
        OperatorLevel level;
        BinaryOperator op;
        double left;
    };
    // The levels of the waiting operators rise strictly from the bottom, so four places do;
    // the bottom place holds a level below every operator's, so that the loop needs no count.
    Waiting waiting[static_cast<int>(OperatorLevel::Power) + 1];
    waiting[0].level = OperatorLevel::Bottom;
    Waiting* top = waiting;
    for (;;) {
        double right = 0.0;
        if (!signedOperand(right))
            return false;
        // An operator that cannot be read (an arithmetic one followed by a sign is an invalid
        // token) is None: the expression ends before it, after the waiting operators have been
        // applied, and the caller finds a token it cannot use.
        const BinaryOperator op = takeBinaryOperator();
        const OperatorLevel level = levelOf(op);
        for (; top->level >= level; --top)
            if (!finite(applyOperator(top->op, top->left, right), right))
                return false;
        if (op == BinaryOperator::None) {
            value = right;
            return true;
        }
        *++top = {level, op, right};
    }
}

BinaryOperator FormulaParser::takeBinaryOperator() {
    const char c = m_scanner.peek();
    const BinaryOperator op = oneByteOperator(c);
    if (isArithmetic(op)) [[likely]]
        return m_scanner.takeOperator() ? op : BinaryOperator::None;
    if (op != BinaryOperator::None)
        return takeComparison();
    if (isLetter(c))
        return takeNamedOperator(OperatorLevel::Product); // "div", "mod"
    return BinaryOperator::None;
}

BinaryOperator FormulaParser::takeComparison() {
    return findComparison(m_scanner.takeComparison());
}

BinaryOperator FormulaParser::takeNamedOperator(OperatorLevel level) {
    const std::string_view name = m_scanner.identifierAhead();
    const BinaryOperator op = findNamedOperator(name);
    if (levelOf(op) != level)
        return BinaryOperator::None;
    m_scanner.skip(name.size());
    return op;
}

// Level 5: one prefix sign at most. It binds looser than "and", "or", "xor" and tighter than
// "^", so "-2^2" is 4 and "-1 and 1" is -1.
bool FormulaParser::signedOperand(double& value) {
    const char sign = m_scanner.peek();
    if ((sign == '+' || sign == '-') && !m_scanner.takeOperator())
        return fail(FormulaError::Syntax); // "- -1"
    if (!logical(value))
        return false;
    if (sign == '-')
        value = -value;
    return true;
}

// Level 6: "and", "or", "xor". They are names, so only a letter after an operand can start one.
bool FormulaParser::logical(double& value) {
    if (!operand(value))
        return false;
    while (isLetter(m_scanner.peek())) {
        const BinaryOperator op = takeNamedOperator(OperatorLevel::Logical);
        if (op == BinaryOperator::None)
            break;
        double right = 0.0;
        if (!operand(right))
            return false;
        value = applyOperator(op, value, right);
    }
    return true;
}

// Level 7: numbers, constants, function calls, argument references and brackets.
bool FormulaParser::operand(double& value) {
    using detail::ByteClass;
    const char first = m_scanner.peek();
    if (first == '%')
        return argumentReference(value);
    if (first == '(')
        return bracketed(value);
    const ByteClass kind = detail::kByteClasses[static_cast<unsigned char>(first)];
    if (kind == ByteClass::Digit || kind == ByteClass::Zero || kind == ByteClass::Hex)
        return number(value);
    if (kind == ByteClass::Letter)
        return named(value);
    return fail(FormulaError::Syntax); // the end, an operator, a comparison, a stray byte
}

bool FormulaParser::bracketed(double& value) {
    if (!enterNesting())
        return false;
    m_scanner.skip(1);
    if (!expression(value) || !take(')'))
        return false;
    --m_nesting;
    return true;
}

bool FormulaParser::number(double& value) {
    std::string_view digits;
    if (m_scanner.takeIntegerNumber(digits))
        return finite(textToNumber(digits), value); // a few hundred digits overflow
    m_scanner.next();
    switch (m_scanner.token().kind) {
    case TokenKind::HexNumber:
        value = m_scanner.hexValue();
        return true;
    case TokenKind::IntegerNumber:
    case TokenKind::RealNumber:
        return finite(m_scanner.decimalValue(m_scratch), value); // "1e400" overflows
    default:
        return fail(FormulaError::Syntax); // ".", "2e", "$", "0x"
    }
}

bool FormulaParser::named(double& value) {
    m_scanner.next();
    const std::string_view name = m_scanner.text();
    if (const FormulaFunction* function = findFormulaFunction(name))
        return functionCall(*function, value);
    if (const auto constant = findFormulaConstant(name)) {
        value = *constant;
        return true;
    }
    return fail(FormulaError::Syntax);
}

// After the name. The arity is checked here for every function: a surplus argument is refused
// as soon as its "," is read, a missing one at ")". Functions of any number of arguments are
// folded pairwise, so no list of arguments is kept.
bool FormulaParser::functionCall(const FormulaFunction& function, double& value) {
    double arguments[2] = {0.0, 0.0};
    int count = 1;
    if (!enterNesting() || !take('(') || !expression(arguments[0]))
        return false;
    while (m_scanner.peek() == ',') {
        if (count == function.maxArguments)
            return fail(FormulaError::Syntax);
        m_scanner.skip(1);
        double next = 0.0;
        if (!expression(next))
            return false;
        if (function.maxArguments == kUnboundedArguments) {
            arguments[1] = next;
            arguments[0] = function.apply(arguments, 2, m_angleFactor);
        } else {
            arguments[count++] = next;
        }
    }
    if (count < function.minArguments || !take(')'))
        return fail(FormulaError::Syntax);
    --m_nesting;
    return finite(function.apply(arguments, count, m_angleFactor), value);
}

// At "%": "%0" is the last result; "%k" for 1 <= k <= N takes one of three forms chosen by the
// token after the number (blanks may stand before it, so "%1 (2)" is the call form).
bool FormulaParser::argumentReference(double& value) {
    m_scanner.skip(1);
    std::string_view digits;
    if (!m_scanner.takeIntegerNumber(digits))
        return fail(FormulaError::Syntax);
    const std::size_t k = argumentNumber(digits);
    if (k - 1 < m_arguments.sources.size()) { // k = 0 wraps around to the largest index
        const char form = m_scanner.peek();
        if (form == '(' || form == '[')
            return argumentForm(m_arguments.sources[k - 1], value);
        return plainArgument(k - 1, value);
    }
    if (k == 0) {
        value = m_arguments.lastResult;
        return true;
    }
    return fail(FormulaError::Syntax);
}

// A source is asked once per evaluation; later references use what it answered. A source that
// answers numbers through a plain function is asked here, the others out of line.
bool FormulaParser::plainArgument(std::size_t index, double& value) {
    if (m_arguments.readIn[index] == m_arguments.evaluation) {
        value = m_arguments.cache[index];
        return true;
    }
    const ArgumentSource& source = m_arguments.sources[index];
    // An empty answer, or no source connected, counts as 0.
    const double answer = source.number != nullptr ? source.number(source.numberContext, std::nullopt).value_or(0.0)
                                                   : askSource(source);
    if (!finite(answer, value))
        return false;
    m_arguments.cache[index] = value;
    m_arguments.readIn[index] = m_arguments.evaluation;
    return true;
}

double FormulaParser::askSource(const ArgumentSource& source) {
    return ask(source, std::nullopt).value_or(0.0);
}

bool FormulaParser::argumentForm(const ArgumentSource& source, double& value) {
    return m_scanner.peek() == '(' ? argumentCall(source, value) : argumentItem(source, value);
}

// At "(": "%k(x)" asks the source with x, bypassing the cache; an empty answer is an error.
bool FormulaParser::argumentCall(const ArgumentSource& source, double& value) {
    double parameter = 0.0;
    if (!enterNesting() || !take('(') || !expression(parameter) || !take(')'))
        return false;
    --m_nesting;
    const std::optional<double> answer = ask(source, parameter);
    if (!answer)
        return fail(FormulaError::Calculation);
    return finite(*answer, value);
}

// At "[": "%k[i]" is an item of the source's list, "%k[i, j]" a cell of its table. A source
// holding neither fails as soon as the first index is known.
bool FormulaParser::argumentItem(const ArgumentSource& source, double& value) {
    double first = 0.0;
    if (!enterNesting() || !take('[') || !expression(first))
        return false;
    if (!source.listItem && !source.tableCell)
        return fail(FormulaError::Calculation);
    std::optional<ArgumentValue> answer;
    if (m_scanner.peek() == ',') {
        m_scanner.skip(1);
        double second = 0.0;
        if (!expression(second) || !take(']'))
            return false;
        const auto row = tableIndex(first);
        const auto column = tableIndex(second);
        if (!source.tableCell || !row || !column)
            return fail(FormulaError::Calculation);
        answer = source.tableCell(*row, *column);
    } else {
        if (!take(']'))
            return false;
        if (!source.listItem)
            return fail(FormulaError::Calculation);
        answer = source.listItem(first);
    }
    --m_nesting;
    // A missing item and an empty cell alike are errors.
    const std::optional<double> number = answer ? answerNumber(*answer) : std::nullopt;
    if (!number)
        return fail(FormulaError::Calculation);
    return finite(*number, value);
}

} // namespace vertix
