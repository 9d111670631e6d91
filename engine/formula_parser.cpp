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
    advance();
    if (!comparison(value))
        return false;
    // Whatever follows a complete expression is surplus: "1 2", "pi()", or nothing at all read.
    if (m_scanner.token().kind != TokenKind::End)
        return fail(FormulaError::Syntax);
    return true;
}

void FormulaParser::advance() {
    m_scanner.next();
    const Token& token = m_scanner.token();
    if (token.symbol != 0)
        m_operator = findSymbolOperator(token.symbol, token.length);
    else if (token.kind == TokenKind::Identifier && token.length <= 3)
        m_operator = findBinaryOperator(token.kind, m_scanner.text());
    else
        m_operator = nullptr;
    m_level = m_operator != nullptr ? m_operator->level : kNoLevel;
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

bool FormulaParser::enterNesting() {
    if (++m_nesting > kMaxFormulaNesting)
        return fail(FormulaError::Syntax);
    return true;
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
    while (m_level <= OperatorLevel::Power) {
        const BinaryOperator* op = m_operator;
        while (count > 0 && waiting[count - 1]->level >= op->level) {
            --count;
            if (!finite(waiting[count]->apply(operands[count], operands[count + 1]), operands[count]))
                return false;
        }
        waiting[count++] = op;
        advance();
        if (!signedOperand(operands[count]))
            return false;
    }
    while (count > 0) {
        --count;
        if (!finite(waiting[count]->apply(operands[count], operands[count + 1]), operands[count]))
            return false;
    }
    value = operands[0];
    return true;
}

// "and", "or", "xor" bind tighter than the prefix sign.
bool FormulaParser::logical(double& value) {
    if (!operand(value))
        return false;
    while (m_level == OperatorLevel::Logical) {
        const BinaryOperator& op = *m_operator;
        advance();
        double right = 0.0;
        if (!operand(right) || !finite(op.apply(value, right), value))
            return false;
    }
    return true;
}

// One prefix sign at most; it binds looser than "and", "or", "xor" and tighter than "^", so
// "-2^2" is 4 and "-1 and 1" is -1.
bool FormulaParser::signedOperand(double& value) {
    const Token& token = m_scanner.token();
    const bool isSign = token.kind == TokenKind::Operator && (token.symbol == '-' || token.symbol == '+');
    const bool negate = isSign && token.symbol == '-';
    if (isSign)
        advance();
    if (!logical(value))
        return false;
    if (negate)
        value = -value;
    return true;
}

bool FormulaParser::operand(double& value) {
    switch (m_scanner.token().kind) {
    case TokenKind::IntegerNumber:
    case TokenKind::RealNumber:
    case TokenKind::HexNumber:
        return number(value);
    case TokenKind::Identifier:
        return named(value);
    default:
        break;
    }
    if (m_scanner.isDelimiter('%'))
        return argumentReference(value);
    if (m_scanner.isDelimiter('('))
        return bracketed(value);
    return fail(FormulaError::Syntax);
}

bool FormulaParser::number(double& value) {
    const double read = m_scanner.token().kind == TokenKind::HexNumber ? double(m_scanner.hexValue())
                                                                       : m_scanner.decimalValue(m_scratch);
    advance();
    return finite(read, value); // "1e400" overflows
}

bool FormulaParser::named(double& value) {
    const std::string_view name = m_scanner.text();
    if (const FormulaFunction* function = findFormulaFunction(name)) {
        advance();
        if (!m_scanner.isDelimiter('('))
            return fail(FormulaError::Syntax);
        return functionCall(*function, value);
    }
    if (const auto constant = findFormulaConstant(name)) {
        value = *constant;
        advance();
        return true;
    }
    return fail(FormulaError::Syntax);
}

bool FormulaParser::bracketed(double& value) {
    if (!enterNesting())
        return false;
    advance();
    if (!comparison(value))
        return false;
    if (!m_scanner.isDelimiter(')'))
        return fail(FormulaError::Syntax);
    advance();
    --m_nesting;
    return true;
}

// At "(" after the name. The arity is checked here for every function: a surplus argument is
// refused as soon as its "," is read, a missing one at ")". Functions of any number of arguments
// are folded pairwise, so no list of arguments is kept.
bool FormulaParser::functionCall(const FormulaFunction& function, double& value) {
    if (!enterNesting())
        return false;
    double arguments[2] = {0.0, 0.0};
    int count = 1;
    advance();
    if (!comparison(arguments[0]))
        return false;
    while (m_scanner.isDelimiter(',')) {
        if (count == function.maxArguments)
            return fail(FormulaError::Syntax);
        advance();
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
    if (!m_scanner.isDelimiter(')') || count < function.minArguments)
        return fail(FormulaError::Syntax);
    advance();
    --m_nesting;
    return finite(function.apply(arguments, count, m_angleFactor), value);
}

// At "%": "%0" is the last result; "%k" for 1 <= k <= N takes one of three forms chosen by the
// token after the number (blanks may stand before it, so "%1 (2)" is the call form).
bool FormulaParser::argumentReference(double& value) {
    advance();
    if (m_scanner.token().kind != TokenKind::IntegerNumber)
        return fail(FormulaError::Syntax);
    const std::size_t k = argumentNumber(m_scanner.text());
    advance();
    if (k == 0) {
        value = m_arguments.lastResult;
        return true;
    }
    if (k > m_arguments.sources.size())
        return fail(FormulaError::Syntax);
    const std::size_t index = k - 1;
    if (m_scanner.isDelimiter('('))
        return argumentCall(m_arguments.sources[index], value);
    if (m_scanner.isDelimiter('['))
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
    const std::optional<double> answer = source.value ? answerNumber(source.value(std::nullopt)) : std::nullopt;
    if (!finite(answer.value_or(0.0), value)) // an empty answer counts as 0
        return false;
    m_arguments.cache[index] = value;
    m_arguments.isCached[index] = 1;
    return true;
}

// At "(": "%k(x)" asks the source with x, bypassing the cache; an empty answer is an error.
bool FormulaParser::argumentCall(const ArgumentSource& source, double& value) {
    if (!enterNesting())
        return false;
    advance();
    double parameter = 0.0;
    if (!comparison(parameter))
        return false;
    if (!m_scanner.isDelimiter(')'))
        return fail(FormulaError::Syntax);
    advance();
    --m_nesting;
    const std::optional<double> answer = source.value ? answerNumber(source.value(parameter)) : std::nullopt;
    if (!answer)
        return fail(FormulaError::Calculation);
    return finite(*answer, value);
}

// At "[": "%k[i]" is an item of the source's list, "%k[i, j]" a cell of its table. A source
// holding neither fails as soon as the first index is known.
bool FormulaParser::argumentItem(const ArgumentSource& source, double& value) {
    if (!enterNesting())
        return false;
    advance();
    double first = 0.0;
    if (!comparison(first))
        return false;
    if (!source.listItem && !source.tableCell)
        return fail(FormulaError::Calculation);
    std::optional<ArgumentValue> answer;
    if (m_scanner.isDelimiter(',')) {
        advance();
        double second = 0.0;
        if (!comparison(second))
            return false;
        if (!m_scanner.isDelimiter(']'))
            return fail(FormulaError::Syntax);
        advance();
        const auto row = tableIndex(first);
        const auto column = tableIndex(second);
        if (!source.tableCell || !row || !column)
            return fail(FormulaError::Calculation);
        answer = source.tableCell(*row, *column);
    } else {
        if (!m_scanner.isDelimiter(']'))
            return fail(FormulaError::Syntax);
        advance();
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
