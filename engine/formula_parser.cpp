#include "engine/formula_parser.h"

#include "common/number_text.h"

#include <cmath>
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

// The number of "%k": it only chooses a source, so it is read as an index; any number beyond
// the range of an argument count is simply too large.
std::size_t argumentNumber(std::string_view digits) {
    constexpr std::size_t kTooLarge = std::size_t{1} << 40;
    std::size_t k = 0;
    for (const char digit : digits) {
        k = k * 10 + static_cast<std::size_t>(digit - '0');
        if (k >= kTooLarge)
            return kTooLarge;
    }
    return k;
}

// A table index: the nearest 32-bit integer, ties to even.
std::optional<std::int32_t> tableIndex(double v) {
    const double whole = roundHalfEven(v);
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0))
        return std::nullopt;
    return static_cast<std::int32_t>(whole);
}

} // namespace

bool FormulaParser::run(double& value) {
    if (!comparison(value))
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

// Every operator and function result passes here: an infinity or NaN is an overflow, a division
// by zero or an invalid operation, all calculation errors; an underflow to 0 passes silently.
bool FormulaParser::finite(double result, double& value) {
    if (!std::isfinite(result))
        return fail(FormulaError::Calculation);
    value = result;
    return true;
}

bool FormulaParser::apply(const BinaryOperator& op, double& left, double right) {
    return finite(op.apply(left, right), left);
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

// Comparisons of the byte class rather than a switch: a jump table is an indirect branch that
// the processor predicts poorly when every token differs from the one before.
const BinaryOperator* FormulaParser::operatorAhead() {
    using detail::ByteClass;
    const char first = m_scanner.peek();
    const ByteClass kind = detail::kByteClasses[static_cast<unsigned char>(first)];
    if (kind == ByteClass::Operator)
        return m_scanner.signAfter(1) ? nullptr : findSymbolOperator(first, 1);
    if (kind == ByteClass::Comparison)
        return findSymbolOperator(first, first != '=' && m_scanner.peekSecond() == '=' ? 2 : 1);
    if (kind == ByteClass::Letter) {
        const std::string_view name = m_scanner.identifierAhead();
        return findNamedOperator(name);
    }
    return nullptr;
}

// Levels 1 to 4 of the operator table in one loop: an operator waits on a small stack until
// the next one does not bind tighter, then applies to its two operands. Operands are still read
// left to right, every level stays left-associative ("2^3^2" is 64), and an operator fails as
// soon as the recursive form would have applied it ("1/0 + %1" never asks source 1). One loop
// instead of a function per level matters because every evaluation re-reads the whole formula.
bool FormulaParser::comparison(double& value) {
    constexpr int kLevels = static_cast<int>(OperatorLevel::Power) + 1;
    double operands[kLevels + 1];
    const BinaryOperator* waiting[kLevels];
    int count = 0; // operators waiting; their levels rise strictly from the bottom
    if (!signedOperand(operands[0]))
        return false;
    for (;;) {
        const BinaryOperator* op = operatorAhead();
        if (op == nullptr || op->level > OperatorLevel::Power)
            break;
        for (; count > 0 && waiting[count - 1]->level >= op->level; --count)
            if (!apply(*waiting[count - 1], operands[count - 1], operands[count]))
                return false;
        waiting[count++] = op;
        m_scanner.skip(op->symbol.size());
        if (!signedOperand(operands[count]))
            return false;
    }
    for (; count > 0; --count)
        if (!apply(*waiting[count - 1], operands[count - 1], operands[count]))
            return false;
    value = operands[0];
    return true;
}

// One prefix sign at most; it binds looser than "and", "or", "xor" and tighter than "^", so
// "-2^2" is 4 and "-1 and 1" is -1.
bool FormulaParser::signedOperand(double& value) {
    const char sign = m_scanner.peek();
    const bool isSign = sign == '+' || sign == '-';
    if (isSign) {
        if (m_scanner.signAfter(1)) // "- -1": a sign after an operator is an invalid token
            return fail(FormulaError::Syntax);
        m_scanner.skip(1);
    }
    if (!logical(value))
        return false;
    if (sign == '-')
        value = -value;
    return true;
}

// "and", "or", "xor" are names, so only a letter after an operand can start one.
bool FormulaParser::logical(double& value) {
    if (!operand(value))
        return false;
    while (detail::kByteClasses[static_cast<unsigned char>(m_scanner.peek())] == detail::ByteClass::Letter) {
        const BinaryOperator* op = operatorAhead();
        if (op == nullptr || op->level != OperatorLevel::Logical)
            break;
        m_scanner.skip(op->symbol.size());
        double right = 0.0;
        if (!operand(right) || !apply(*op, value, right))
            return false;
    }
    return true;
}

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

bool FormulaParser::number(double& value) {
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

bool FormulaParser::bracketed(double& value) {
    if (!enterNesting() || !take('(') || !comparison(value) || !take(')'))
        return false;
    --m_nesting;
    return true;
}

// After the name. The arity is checked here for every function: a surplus argument is refused
// as soon as its "," is read, a missing one at ")". Functions of any number of arguments are
// folded pairwise, so no list of arguments is kept.
bool FormulaParser::functionCall(const FormulaFunction& function, double& value) {
    double arguments[2] = {0.0, 0.0};
    int count = 1;
    if (!enterNesting() || !take('(') || !comparison(arguments[0]))
        return false;
    while (m_scanner.peek() == ',') {
        if (count == function.maxArguments)
            return fail(FormulaError::Syntax);
        m_scanner.skip(1);
        double next = 0.0;
        if (!comparison(next))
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
    m_scanner.next();
    if (m_scanner.token().kind != TokenKind::IntegerNumber)
        return fail(FormulaError::Syntax);
    const std::size_t k = argumentNumber(m_scanner.text());
    if (k == 0) {
        value = m_arguments.lastResult;
        return true;
    }
    if (k > m_arguments.sources.size())
        return fail(FormulaError::Syntax);
    const std::size_t index = k - 1;
    const char form = m_scanner.peek();
    if (form == '(')
        return argumentCall(m_arguments.sources[index], value);
    if (form == '[')
        return argumentItem(m_arguments.sources[index], value);
    return plainArgument(index, value);
}

// A source is asked once per evaluation; later references use what it answered.
bool FormulaParser::plainArgument(std::size_t index, double& value) {
    if (m_arguments.isCached[index]) {
        value = m_arguments.cache[index];
        return true;
    }
    return askSource(index, value);
}

bool FormulaParser::askSource(std::size_t index, double& value) {
    const ArgumentSource& source = m_arguments.sources[index];
    double number = 0.0; // an empty answer, or no source connected, counts as 0
    if (source.value) {
        const ArgumentValue answer = source.value(std::nullopt);
        if (const auto* real = std::get_if<double>(&answer))
            number = *real;
        else if (answer.index() != 0)
            number = *answerNumber(answer);
    }
    if (!finite(number, value))
        return false;
    m_arguments.cache[index] = value;
    m_arguments.isCached[index] = 1;
    return true;
}

// At "(": "%k(x)" asks the source with x, bypassing the cache; an empty answer is an error.
bool FormulaParser::argumentCall(const ArgumentSource& source, double& value) {
    double parameter = 0.0;
    if (!enterNesting() || !take('(') || !comparison(parameter) || !take(')'))
        return false;
    --m_nesting;
    const std::optional<double> answer = source.value ? answerNumber(source.value(parameter)) : std::nullopt;
    if (!answer)
        return fail(FormulaError::Calculation);
    return finite(*answer, value);
}

// At "[": "%k[i]" is an item of the source's list, "%k[i, j]" a cell of its table. A source
// holding neither fails as soon as the first index is known.
bool FormulaParser::argumentItem(const ArgumentSource& source, double& value) {
    double first = 0.0;
    if (!enterNesting() || !take('[') || !comparison(first))
        return false;
    if (!source.listItem && !source.tableCell)
        return fail(FormulaError::Calculation);
    std::optional<ArgumentValue> answer;
    if (m_scanner.peek() == ',') {
        m_scanner.skip(1);
        double second = 0.0;
        if (!comparison(second) || !take(']'))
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
