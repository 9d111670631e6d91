#include "engine/formula_parser.h"

#include "common/number_text.h"

#include <optional>

namespace vertix {

namespace {

// Where a failed parser reads on: the end, where no level finds an operator or delimiter to
// go on with, so every level returns without checking for the failure, and nothing after the
// error is read or asked.
constexpr char kStopped = kFormulaEndMark;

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

// For digits from `begin` to `digitsEnd`: where the integer number token they make ends (the
// blanks after it passed), or nullptr when they start another kind of token: a real number
// ("1.5", "1e2", "1 e2"), a hexadecimal one ("0x1") or an invalid one ("1e").
[[gnu::always_inline]] inline const char* integerTokenEnd(const char* begin, const char* digitsEnd) {
    const char* p = digitsEnd;
    // Mostly an operator, a bracket or the end follows, which one look settles.
    if (detail::kMayFollowIntegerDigits[static_cast<unsigned char>(*p)]) {
        if (*p == '.' || (*p == 'x' && *begin == '0' && p - begin == 1))
            return nullptr;
        while (isFormulaBlank(*p))
            ++p;
        if (*p == 'e' || *p == 'E')
            return nullptr;
    }
    return p;
}

// The parameter of a plain "%k". A copy of a constant: an optional built on the spot is
// written a byte at a time and read back whole to be passed in a register, which stalls.
constexpr std::optional<double> kNoParameter;

} // namespace

double FormulaParser::fail(FormulaError error) {
    if (!m_failed) { // the first error is the one reported
        m_failed = true;
        m_error = error;
    }
    m_cursor = &kStopped;
    return 0.0;
}

bool FormulaParser::enterNesting() {
    if (++m_nesting <= kMaxFormulaNesting) [[likely]]
        return true;
    fail(FormulaError::Syntax);
    return false;
}

bool FormulaParser::take(char symbol) {
    if (*m_cursor != symbol) {
        fail(FormulaError::Syntax);
        return false;
    }
    ++m_cursor;
    skipBlanks();
    return true;
}

bool FormulaParser::takeOperator() {
    const char* p = m_cursor + 1;
    while (isFormulaBlank(*p))
        ++p;
    if (*p == '+' || *p == '-')
        return false;
    m_cursor = p;
    return true;
}

// Every level keeps the operator that waits for its right operand and calls the level below
// at one place only, so that the levels inline into one function without copies. Operands are
// read and operators applied left to right, and a failure moves the cursor to the end, so
// nothing after an error is read ("1/0 + %1" never asks source 1): the levels need not check
// for it, only the paths that ask a source or apply a function after reading an expression.

// Level 1: "<", ">", "<=", ">=", "=".
double FormulaParser::comparison() {
    double value = 0.0;
    BinaryOperator op = BinaryOperator::None;
    for (;;) {
        const double right = sum();
        value = op == BinaryOperator::None ? right : applyNamedOrComparison(op, value, right);
        const char c = *m_cursor;
        if (c != '<' && c != '=' && c != '>') [[likely]]
            return value;
        op = takeComparison();
    }
}

// Level 2: infix "+" and "-".
double FormulaParser::sum() {
    // -0.0 + x is x for every x, -0.0 included, so the first operand needs no case of its own.
    double value = -0.0;
    char op = '+';
    for (;;) {
        const double right = product();
        value = finite(op == '+' ? value + right : value - right);
        op = *m_cursor;
        if ((op != '+' && op != '-') || !takeOperator())
            return value;
    }
}

// Level 3: "*", "/", "div", "mod".
double FormulaParser::product() {
    // 1.0 * x is x for every finite x.
    double value = 1.0;
    BinaryOperator op = BinaryOperator::Times;
    for (;;) {
        const double right = power();
        if (op == BinaryOperator::Times) [[likely]]
            value = finite(value * right);
        else if (op == BinaryOperator::Divide)
            value = finite(value / right);
        else
            value = finite(applyNamedOrComparison(op, value, right));
        const char c = *m_cursor;
        if (c == '*' || c == '/') {
            if (!takeOperator())
                return value;
            op = c == '*' ? BinaryOperator::Times : BinaryOperator::Divide;
        } else if (isLetter(c)) {
            op = takeNamedOperator(OperatorLevel::Product); // "div", "mod"
            if (op == BinaryOperator::None)
                return value;
        } else {
            return value;
        }
    }
}

// Level 4: "^", left-associative ("2^3^2" is 64).
double FormulaParser::power() {
    double value = 0.0;
    bool raise = false;
    for (;;) {
        const double right = signedOperand();
        value = raise ? finite(formulaPower(value, right)) : right;
        if (*m_cursor != '^' || !takeOperator())
            return value;
        raise = true;
    }
}

// Level 5: one prefix sign at most. It binds looser than "and", "or", "xor" and tighter than
// "^", so "-2^2" is 4 and "-1 and 1" is -1.
double FormulaParser::signedOperand() {
    const char sign = *m_cursor;
    if (sign == '+' || sign == '-') [[unlikely]] {
        if (!takeOperator())
            return fail(FormulaError::Syntax); // "- -1"
    }
    const double value = logical();
    return sign == '-' ? -value : value;
}

// Level 6: "and", "or", "xor". They are names, so only a letter after an operand can start one.
double FormulaParser::logical() {
    double value = 0.0;
    BinaryOperator op = BinaryOperator::None;
    for (;;) {
        const double right = operand();
        value = op == BinaryOperator::None ? right : applyNamedOrComparison(op, value, right);
        if (!isLetter(*m_cursor)) [[likely]]
            return value;
        op = takeNamedOperator(OperatorLevel::Logical);
        if (op == BinaryOperator::None)
            return value;
    }
}

// Level 7: argument references, brackets and integers here; real and hexadecimal numbers,
// constants, function calls and errors out of line.
double FormulaParser::operand() {
    const char first = *m_cursor;
    if (first == '%')
        return argumentReference();
    if (first == '(')
        return bracketed();
    if (isDecimalDigit(first)) {
        // The text-to-number rule for digits alone, step by step as it reads them.
        const char* p = m_cursor;
        double value = 0.0;
        do {
            value = value * 10.0 + static_cast<double>(*p - '0');
            ++p;
        } while (isDecimalDigit(*p));
        if (const char* end = integerTokenEnd(m_cursor, p)) [[likely]] {
            m_cursor = end;
            return finite(value); // a few hundred digits overflow
        }
    }
    return otherOperand();
}

BinaryOperator FormulaParser::takeComparison() {
    FormulaScanner scanner = FormulaScanner::resumingAt(m_cursor);
    scanner.next();
    m_cursor = scanner.position();
    return findComparison(scanner.text());
}

BinaryOperator FormulaParser::takeNamedOperator(OperatorLevel level) {
    const std::string_view name = FormulaScanner::resumingAt(m_cursor).identifierAhead();
    const BinaryOperator op = findNamedOperator(name);
    if (levelOf(op) != level)
        return BinaryOperator::None;
    m_cursor += name.size();
    skipBlanks();
    return op;
}

double FormulaParser::bracketed() {
    if (!enterNesting())
        return 0.0;
    ++m_cursor;
    skipBlanks();
    const double value = comparison();
    if (*m_cursor != ')') [[unlikely]]
        return fail(FormulaError::Syntax);
    ++m_cursor;
    skipBlanks();
    --m_nesting;
    return value;
}

double FormulaParser::otherOperand() {
    using detail::ByteClass;
    const ByteClass kind = detail::kByteClasses[static_cast<unsigned char>(*m_cursor)];
    if (kind == ByteClass::Digit || kind == ByteClass::Zero || kind == ByteClass::Hex)
        return number();
    if (kind == ByteClass::Letter)
        return named();
    return fail(FormulaError::Syntax); // the end, an operator, a comparison, a stray byte
}

double FormulaParser::number() {
    FormulaScanner scanner = FormulaScanner::resumingAt(m_cursor);
    scanner.next();
    m_cursor = scanner.position();
    switch (scanner.token().kind) {
    case TokenKind::HexNumber:
        return scanner.hexValue();
    case TokenKind::IntegerNumber:
    case TokenKind::RealNumber:
        return finite(scanner.decimalValue(m_scratch)); // "1e400" overflows
    default:
        return fail(FormulaError::Syntax); // ".", "2e", "$", "0x"
    }
}

double FormulaParser::named() {
    FormulaScanner scanner = FormulaScanner::resumingAt(m_cursor);
    scanner.next();
    m_cursor = scanner.position();
    const std::string_view name = scanner.text();
    if (const FormulaFunction* function = findFormulaFunction(name))
        return functionCall(*function);
    if (const auto constant = findFormulaConstant(name))
        return *constant;
    return fail(FormulaError::Syntax);
}

// After the name. The arity is checked here for every function: a surplus argument is refused
// as soon as its "," is read, a missing one at ")". Functions of any number of arguments are
// folded pairwise, so no list of arguments is kept.
double FormulaParser::functionCall(const FormulaFunction& function) {
    if (!enterNesting() || !take('('))
        return 0.0;
    double arguments[2] = {comparison(), 0.0};
    if (m_failed)
        return 0.0;
    int count = 1;
    while (*m_cursor == ',') {
        if (count == function.maxArguments)
            return fail(FormulaError::Syntax);
        ++m_cursor;
        skipBlanks();
        const double next = comparison();
        if (m_failed)
            return 0.0;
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
    return finite(function.apply(arguments, count, m_angleFactor));
}

// At "%": "%0" is the last result; "%k" for 1 <= k <= N takes one of three forms chosen by the
// token after the number (blanks may stand before it, so "%1 (2)" is the call form).
double FormulaParser::argumentReference() {
    const char* p = m_cursor + 1;
    while (isFormulaBlank(*p))
        ++p;
    std::size_t k = 0;
    if (isDecimalDigit(*p) && !isDecimalDigit(p[1])) [[likely]] {
        k = static_cast<std::size_t>(*p - '0');
        const char* end = integerTokenEnd(p, p + 1);
        if (end == nullptr)
            return fail(FormulaError::Syntax); // "%1.5", "%0x1", "%1e"
        p = end;
    } else {
        m_cursor = p;
        k = longArgumentNumber();
        if (m_failed)
            return 0.0;
        p = m_cursor;
    }
    m_cursor = p;
    if (k - 1 < m_arguments.count) { // k = 0 wraps around to the largest index
        if (*p == '(' || *p == '[') [[unlikely]]
            return argumentForm(m_arguments.sources[k - 1]);
        return plainArgument(k - 1);
    }
    if (k == 0)
        return m_arguments.lastResult;
    return fail(FormulaError::Syntax);
}

// The number of "%k" of more than one digit, or none. It only chooses a source, so it is read
// as an index; a number of more digits than any argument count has is simply too large.
std::size_t FormulaParser::longArgumentNumber() {
    constexpr std::ptrdiff_t kMostDigits = 12;
    constexpr std::size_t kTooLarge = std::size_t{1} << 40;
    const char* begin = m_cursor;
    const char* p = begin;
    while (isDecimalDigit(*p))
        ++p;
    const char* end = p == begin ? nullptr : integerTokenEnd(begin, p);
    if (end == nullptr) {
        fail(FormulaError::Syntax);
        return 0;
    }
    m_cursor = end;
    if (p - begin > kMostDigits)
        return kTooLarge;
    std::size_t k = 0;
    for (const char* digit = begin; digit < p; ++digit)
        k = k * 10 + static_cast<std::size_t>(*digit - '0');
    return k;
}

// A source is asked once per evaluation; later references use what it answered. A source that
// answers numbers through a plain function is asked here, the others out of line.
double FormulaParser::plainArgument(std::size_t index) {
    FormulaArgumentSlot& slot = m_arguments.slots[index];
    if (slot.readIn == m_arguments.evaluation)
        return slot.answer;
    // An empty answer, or no source connected, counts as 0.
    double answer = 0.0;
    if (slot.number != nullptr) [[likely]] {
        const std::optional<double> number = slot.number(slot.numberContext, kNoParameter);
        if (number)
            answer = *number;
    } else {
        answer = askSource(m_arguments.sources[index]);
    }
    if (!std::isfinite(answer)) [[unlikely]]
        return fail(FormulaError::Calculation);
    slot.answer = answer;
    slot.readIn = m_arguments.evaluation;
    return answer;
}

double FormulaParser::askSource(const ArgumentSource& source) {
    return ask(source, kNoParameter).value_or(0.0);
}

double FormulaParser::argumentForm(const ArgumentSource& source) {
    return *m_cursor == '(' ? argumentCall(source) : argumentItem(source);
}

// At "(": "%k(x)" asks the source with x, bypassing the cache; an empty answer is an error.
double FormulaParser::argumentCall(const ArgumentSource& source) {
    if (!enterNesting() || !take('('))
        return 0.0;
    const double parameter = comparison();
    if (m_failed || !take(')'))
        return 0.0;
    --m_nesting;
    const std::optional<double> answer = ask(source, parameter);
    if (!answer)
        return fail(FormulaError::Calculation);
    return finite(*answer);
}

// At "[": "%k[i]" is an item of the source's list, "%k[i, j]" a cell of its table. A source
// holding neither fails as soon as the first index is known.
double FormulaParser::argumentItem(const ArgumentSource& source) {
    if (!enterNesting() || !take('['))
        return 0.0;
    const double first = comparison();
    if (m_failed)
        return 0.0;
    if (!source.listItem && !source.tableCell)
        return fail(FormulaError::Calculation);
    std::optional<ArgumentValue> answer;
    if (*m_cursor == ',') {
        ++m_cursor;
        skipBlanks();
        const double second = comparison();
        if (m_failed || !take(']'))
            return 0.0;
        const auto row = tableIndex(first);
        const auto column = tableIndex(second);
        if (!source.tableCell || !row || !column)
            return fail(FormulaError::Calculation);
        answer = source.tableCell(*row, *column);
    } else {
        if (!take(']'))
            return 0.0;
        if (!source.listItem)
            return fail(FormulaError::Calculation);
        answer = source.listItem(first);
    }
    --m_nesting;
    // A missing item and an empty cell alike are errors.
    const std::optional<double> number = answer ? answerNumber(*answer) : std::nullopt;
    if (!number)
        return fail(FormulaError::Calculation);
    return finite(*number);
}

} // namespace vertix
