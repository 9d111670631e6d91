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
    if (source.variable)
        return *source.variable;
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

void FormulaParser::noteError(FormulaError error) {
    if (!m_failed) { // the first error is the one reported
        m_failed = true;
        m_error = error;
    }
}

bool FormulaParser::takeOperator(Cursor& p) {
    const Cursor next = skipBlanks(p + 1);
    if (*next == '+' || *next == '-')
        return false;
    p = next;
    return true;
}

// Every level keeps the operator that waits for its right operand and calls the level below
// at one place only, so that the levels inline into one function without copies. Operands are
// read and operators applied left to right, and a failure moves the cursor to an end of its
// own (fail()), where no level finds an operator or delimiter to go on with, so nothing after
// an error is read ("1/0 + %1" never asks source 1): the levels need not check for it, only
// the paths that ask a source or apply a function after reading an expression.

// Level 1: "<", ">", "<=", ">=", "=". Comparisons are rare: they go on out of line.
FormulaRead<double> FormulaParser::comparison(Cursor p) {
    const double value = sum(p);
    const char c = *p;
    if (c != '<' && c != '=' && c != '>') [[likely]]
        return {value, p};
    return compareFurther(p, value);
}

// At a comparison after the operand `first`.
FormulaRead<double> FormulaParser::compareFurther(Cursor p, double first) {
    double value = first;
    for (;;) {
        const FormulaRead<BinaryOperator> taken = takeComparison(p);
        const FormulaRead<double> right = sumAt(taken.cursor);
        p = right.cursor;
        value = applyNamedOrComparison(taken.value, value, right.value);
        const char c = *p;
        if (c != '<' && c != '=' && c != '>')
            return {value, p};
    }
}

FormulaRead<double> FormulaParser::sumAt(Cursor p) {
    const double value = sum(p);
    return {value, p};
}

// Level 2: infix "+" and "-".
double FormulaParser::sum(Cursor& p) {
    // -0.0 + x is x for every x, -0.0 included, so the first operand needs no case of its own.
    double value = -0.0;
    char op = '+';
    for (;;) {
        const double right = product(p);
        value = finite(p, op == '+' ? value + right : value - right);
        op = *p;
        if ((op != '+' && op != '-') || !takeOperator(p))
            return value;
    }
}

// Level 3: "*", "/", "div", "mod".
double FormulaParser::product(Cursor& p) {
    // 1.0 * x is x for every finite x.
    double value = 1.0;
    BinaryOperator op = BinaryOperator::Times;
    for (;;) {
        const double right = power(p);
        if (op == BinaryOperator::Times) [[likely]]
            value = finite(p, value * right);
        else if (op == BinaryOperator::Divide)
            value = finite(p, value / right);
        else
            value = finite(p, applyNamedOrComparison(op, value, right));
        const char c = *p;
        if (c == '*' || c == '/') {
            if (!takeOperator(p))
                return value;
            op = c == '*' ? BinaryOperator::Times : BinaryOperator::Divide;
        } else if (isLetter(c)) {
            const FormulaRead<BinaryOperator> taken = takeNamedOperator(p, OperatorLevel::Product); // "div", "mod"
            if (taken.value == BinaryOperator::None)
                return value;
            op = taken.value;
            p = taken.cursor;
        } else {
            return value;
        }
    }
}

// Level 4: "^", left-associative ("2^3^2" is 64). Most operands have no "^" after them, so
// they pass this level without a loop; the rare powers go on out of line.
double FormulaParser::power(Cursor& p) {
    const double value = signedOperand(p);
    if (*p != '^') [[likely]]
        return value;
    const FormulaRead<double> raised = raiseFurther(p, value);
    p = raised.cursor;
    return raised.value;
}

// At "^" after `base`.
FormulaRead<double> FormulaParser::raiseFurther(Cursor p, double base) {
    double value = base;
    while (*p == '^' && takeOperator(p)) {
        const FormulaRead<double> exponent = signedOperandAt(p);
        p = exponent.cursor;
        value = finite(p, formulaPower(value, exponent.value));
    }
    return {value, p};
}

FormulaRead<double> FormulaParser::signedOperandAt(Cursor p) {
    const double value = signedOperand(p);
    return {value, p};
}

// Level 5: one prefix sign at most. It binds looser than "and", "or", "xor" and tighter than
// "^", so "-2^2" is 4 and "-1 and 1" is -1.
double FormulaParser::signedOperand(Cursor& p) {
    const char sign = *p;
    if (sign == '+' || sign == '-') [[unlikely]] {
        if (!takeOperator(p))
            return fail(p, FormulaError::Syntax); // "- -1"
    }
    const double value = logical(p);
    return sign == '-' ? -value : value;
}

// Level 6: "and", "or", "xor". They are names, so only a letter after an operand can start
// one; the rare ones go on out of line.
double FormulaParser::logical(Cursor& p) {
    const double value = operand(p);
    if (!isLetter(*p)) [[likely]]
        return value;
    const FormulaRead<double> combined = combineFurther(p, value);
    p = combined.cursor;
    return combined.value;
}

// At a letter after the operand `first`: an operator of this level, or a name for a level
// above to read.
FormulaRead<double> FormulaParser::combineFurther(Cursor p, double first) {
    double value = first;
    for (;;) {
        const FormulaRead<BinaryOperator> taken = takeNamedOperator(p, OperatorLevel::Logical);
        if (taken.value == BinaryOperator::None)
            return {value, p};
        const FormulaRead<double> right = operandAt(taken.cursor);
        p = right.cursor;
        value = applyNamedOrComparison(taken.value, value, right.value);
        if (!isLetter(*p))
            return {value, p};
    }
}

FormulaRead<double> FormulaParser::operandAt(Cursor p) {
    const double value = operand(p);
    return {value, p};
}

// Level 7: argument references, brackets and integers here; real and hexadecimal numbers,
// constants, function calls and errors out of line.
double FormulaParser::operand(Cursor& p) {
    const char first = *p;
    if (first == '%')
        return argumentReference(p);
    if (first == '(')
        return bracketed(p);
    if (isDecimalDigit(first)) {
        // The text-to-number rule for digits alone, step by step as it reads them.
        Cursor digit = p;
        double value = 0.0;
        do {
            value = value * 10.0 + static_cast<double>(*digit - '0');
            ++digit;
        } while (isDecimalDigit(*digit));
        if (const char* end = integerTokenEnd(p, digit)) [[likely]] {
            p = end;
            return finite(p, value); // a few hundred digits overflow
        }
    }
    const FormulaRead<double> other = otherOperand(p);
    p = other.cursor;
    return other.value;
}

FormulaRead<BinaryOperator> FormulaParser::takeComparison(Cursor p) {
    FormulaScanner scanner = FormulaScanner::resumingAt(p);
    scanner.next();
    return {findComparison(scanner.text()), scanner.position()};
}

FormulaRead<BinaryOperator> FormulaParser::takeNamedOperator(Cursor p, OperatorLevel level) {
    const std::string_view name = FormulaScanner::resumingAt(p).identifierAhead();
    const BinaryOperator op = findNamedOperator(name);
    if (levelOf(op) != level)
        return {BinaryOperator::None, p};
    return {op, skipBlanks(p + name.size())};
}

double FormulaParser::bracketed(Cursor& p) {
    if (!enterNesting(p))
        return 0.0;
    const FormulaRead<double> inner = comparison(skipBlanks(p + 1));
    p = inner.cursor;
    if (*p != ')') [[unlikely]]
        return fail(p, FormulaError::Syntax);
    p = skipBlanks(p + 1);
    --m_nesting;
    return inner.value;
}

FormulaRead<double> FormulaParser::otherOperand(Cursor p) {
    using detail::ByteClass;
    const ByteClass kind = detail::kByteClasses[static_cast<unsigned char>(*p)];
    if (kind == ByteClass::Digit || kind == ByteClass::Zero || kind == ByteClass::Hex)
        return number(p);
    if (kind == ByteClass::Letter)
        return named(p);
    return {fail(p, FormulaError::Syntax), p}; // the end, an operator, a comparison, a stray byte
}

FormulaRead<double> FormulaParser::number(Cursor p) {
    FormulaScanner scanner = FormulaScanner::resumingAt(p);
    scanner.next();
    p = scanner.position();
    switch (scanner.token().kind) {
    case TokenKind::HexNumber:
        return {static_cast<double>(scanner.hexValue()), p};
    case TokenKind::IntegerNumber:
    case TokenKind::RealNumber: {
        const double value = finite(p, scanner.decimalValue(m_scratch)); // "1e400" overflows
        return {value, p};
    }
    default:
        return {fail(p, FormulaError::Syntax), p}; // ".", "2e", "$", "0x"
    }
}

FormulaRead<double> FormulaParser::named(Cursor p) {
    FormulaScanner scanner = FormulaScanner::resumingAt(p);
    scanner.next();
    p = scanner.position();
    const std::string_view name = scanner.text();
    if (const FormulaFunction* function = findFormulaFunction(name))
        return functionCall(p, *function);
    if (const auto constant = findFormulaConstant(name))
        return {*constant, p};
    return {fail(p, FormulaError::Syntax), p};
}

// After the name. The arity is checked here for every function: a surplus argument is refused
// as soon as its "," is read, a missing one at ")". Functions of any number of arguments are
// folded pairwise, so no list of arguments is kept.
FormulaRead<double> FormulaParser::functionCall(Cursor p, const FormulaFunction& function) {
    if (!enterNesting(p) || !take(p, '('))
        return {0.0, p};
    FormulaRead<double> read = comparison(p);
    p = read.cursor;
    double arguments[2] = {read.value, 0.0};
    if (m_failed)
        return {0.0, p};
    int count = 1;
    while (*p == ',') {
        if (count == function.maxArguments)
            return {fail(p, FormulaError::Syntax), p};
        read = comparison(skipBlanks(p + 1));
        p = read.cursor;
        if (m_failed)
            return {0.0, p};
        if (function.maxArguments == kUnboundedArguments) {
            arguments[1] = read.value;
            arguments[0] = function.apply(arguments, 2, m_angleFactor);
        } else {
            arguments[count++] = read.value;
        }
    }
    if (count < function.minArguments)
        return {fail(p, FormulaError::Syntax), p};
    if (!take(p, ')'))
        return {0.0, p};
    --m_nesting;
    const double value = finite(p, function.apply(arguments, count, m_angleFactor));
    return {value, p};
}

// At "%". Mostly a plain "%k" of one digit, with a source, followed by an operator, a bracket
// or the end; that is settled here with two looks, everything else out of line.
double FormulaParser::argumentReference(Cursor& p) {
    const Cursor q = skipBlanks(p + 1);
    if (isDecimalDigit(*q)) [[likely]] {
        const auto index = static_cast<std::size_t>(*q - '1'); // "%0" wraps around to the largest
        const Cursor after = skipBlanks(q + 1);
        if (detail::kEndsPlainReference[static_cast<unsigned char>(*after)] && index < m_arguments.count)
            [[likely]] {
            p = after;
            return plainArgument(p, index);
        }
    }
    const FormulaRead<double> other = otherArgumentReference(p);
    p = other.cursor;
    return other.value;
}

// At "%": "%0" is the last result; "%k" for 1 <= k <= N takes one of three forms chosen by the
// token after the number (blanks may stand before it, so "%1 (2)" is the call form).
FormulaRead<double> FormulaParser::otherArgumentReference(Cursor p) {
    Cursor q = skipBlanks(p + 1);
    std::size_t k = 0;
    if (isDecimalDigit(*q) && !isDecimalDigit(q[1])) {
        k = static_cast<std::size_t>(*q - '0');
        const char* end = integerTokenEnd(q, q + 1);
        if (end == nullptr)
            return {fail(p, FormulaError::Syntax), p}; // "%1.5", "%0x1", "%1e"
        q = end;
    } else {
        const FormulaRead<std::size_t> number = longArgumentNumber(q);
        q = number.cursor;
        k = number.value;
        if (m_failed)
            return {0.0, q};
    }
    p = q;
    if (k - 1 < m_arguments.count) { // k = 0 wraps around to the largest index
        if (*p == '(' || *p == '[')
            return argumentForm(p, m_arguments.sources[k - 1]);
        const double value = plainArgument(p, k - 1);
        return {value, p};
    }
    if (k == 0)
        return {m_arguments.lastResult, p};
    return {fail(p, FormulaError::Syntax), p};
}

// The number of "%k" of more than one digit, or none. It only chooses a source, so it is read
// as an index; a number of more digits than any argument count has is simply too large.
FormulaRead<std::size_t> FormulaParser::longArgumentNumber(Cursor p) {
    constexpr std::ptrdiff_t kMostDigits = 12;
    constexpr std::size_t kTooLarge = std::size_t{1} << 40;
    const char* begin = p;
    const char* digitsEnd = begin;
    while (isDecimalDigit(*digitsEnd))
        ++digitsEnd;
    const char* end = digitsEnd == begin ? nullptr : integerTokenEnd(begin, digitsEnd);
    if (end == nullptr) {
        fail(p, FormulaError::Syntax);
        return {0, p};
    }
    if (digitsEnd - begin > kMostDigits)
        return {kTooLarge, end};
    std::size_t k = 0;
    for (const char* digit = begin; digit < digitsEnd; ++digit)
        k = k * 10 + static_cast<std::size_t>(*digit - '0');
    return {k, end};
}

// A source is asked once per evaluation; later references use what it answered. A variable is
// read and a source that answers numbers through a plain function asked here, the others out
// of line.
double FormulaParser::plainArgument(Cursor& p, std::size_t index) {
    FormulaArgumentSlot& slot = m_arguments.slots[index];
    if (slot.readIn == m_arguments.evaluation)
        return slot.answer;
    // An empty answer, or no source connected, counts as 0.
    double answer = 0.0;
    if (slot.number != nullptr) [[likely]] {
        const std::optional<double> number = slot.number(slot.context, kNoParameter);
        if (number)
            answer = *number;
    } else if (slot.context != nullptr) [[likely]] {
        answer = *static_cast<const double*>(slot.context); // a variable
    } else {
        answer = askSource(m_arguments.sources[index]);
    }
    if (!std::isfinite(answer)) [[unlikely]]
        return fail(p, FormulaError::Calculation);
    slot.answer = answer;
    slot.readIn = m_arguments.evaluation;
    return answer;
}

double FormulaParser::askSource(const ArgumentSource& source) {
    return ask(source, kNoParameter).value_or(0.0);
}

FormulaRead<double> FormulaParser::argumentForm(Cursor p, const ArgumentSource& source) {
    return *p == '(' ? argumentCall(p, source) : argumentItem(p, source);
}

// At "(": "%k(x)" asks the source with x, bypassing the cache; an empty answer is an error.
FormulaRead<double> FormulaParser::argumentCall(Cursor p, const ArgumentSource& source) {
    if (!enterNesting(p) || !take(p, '('))
        return {0.0, p};
    const FormulaRead<double> parameter = comparison(p);
    p = parameter.cursor;
    if (m_failed || !take(p, ')'))
        return {0.0, p};
    --m_nesting;
    const std::optional<double> answer = ask(source, parameter.value);
    if (!answer)
        return {fail(p, FormulaError::Calculation), p};
    const double value = finite(p, *answer);
    return {value, p};
}

// At "[": "%k[i]" is an item of the source's list, "%k[i, j]" a cell of its table. A source
// holding neither fails as soon as the first index is known.
FormulaRead<double> FormulaParser::argumentItem(Cursor p, const ArgumentSource& source) {
    if (!enterNesting(p) || !take(p, '['))
        return {0.0, p};
    const FormulaRead<double> first = comparison(p);
    p = first.cursor;
    if (m_failed)
        return {0.0, p};
    if (!source.listItem && !source.tableCell)
        return {fail(p, FormulaError::Calculation), p};
    std::optional<ArgumentValue> answer;
    if (*p == ',') {
        const FormulaRead<double> second = comparison(skipBlanks(p + 1));
        p = second.cursor;
        if (m_failed || !take(p, ']'))
            return {0.0, p};
        const auto row = tableIndex(first.value);
        const auto column = tableIndex(second.value);
        if (!source.tableCell || !row || !column)
            return {fail(p, FormulaError::Calculation), p};
        answer = source.tableCell(*row, *column);
    } else {
        if (!take(p, ']'))
            return {0.0, p};
        if (!source.listItem)
            return {fail(p, FormulaError::Calculation), p};
        answer = source.listItem(first.value);
    }
    --m_nesting;
    // A missing item and an empty cell alike are errors.
    const std::optional<double> number = answer ? answerNumber(*answer) : std::nullopt;
    if (!number)
        return {fail(p, FormulaError::Calculation), p};
    const double value = finite(p, *number);
    return {value, p};
}

} // namespace vertix
