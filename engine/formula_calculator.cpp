#include "engine/formula_calculator.h"

#include "common/number_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace vertix {

namespace {

// The binding levels of the waiting stack, loosest first: a frame's mark, then the operator
// levels. A mark binds loosest of all, so no operator is ever applied across it; the end of an
// operand list (a bracket, a ",", the end of the formula or a token that no operator starts)
// binds looser than every operator, so it applies all of its frame's.
constexpr std::uint8_t stackLevel(OperatorLevel level) {
    return static_cast<std::uint8_t>(1 + static_cast<int>(level));
}
constexpr std::uint8_t kMarkLevel = 0;
constexpr std::uint8_t kEndLevel = stackLevel(OperatorLevel::None);
constexpr std::uint8_t kComparisonLevel = stackLevel(OperatorLevel::Comparison);
constexpr std::uint8_t kSignLevel = stackLevel(OperatorLevel::Sign);
// Beyond every level, only in the table below: what follows an operand needs a closer look.
constexpr std::uint8_t kBlankAhead = stackLevel(OperatorLevel::Logical) + 1;
constexpr std::uint8_t kComparisonAhead = kBlankAhead + 1;
constexpr std::uint8_t kNameAhead = kBlankAhead + 2;

// What the byte after an operand starts, derived from the operator table: a one-byte arithmetic
// operator with its level, a comparison or a name to be looked at closer, blanks before any of
// these, or the end of the operand list. One look for every operator of cost/ours.
struct FollowerEntry {
    BinaryOperator op = BinaryOperator::None;
    std::uint8_t level = kEndLevel;
};

constexpr std::array<FollowerEntry, 256> followers() {
    std::array<FollowerEntry, 256> table{};
    for (const OperatorSpelling& spelling : kOperators) {
        const auto first =
            static_cast<unsigned char>(spelling.symbol.empty() ? 0 : spelling.symbol[0]);
        if (spelling.symbol.size() == 1 && isArithmeticSymbol(spelling.symbol[0]))
            table[first] = {spelling.op, stackLevel(spelling.level)};
        else if (spelling.level == OperatorLevel::Comparison)
            table[first] = {BinaryOperator::None, kComparisonAhead};
    }
    for (std::size_t b = 0; b < table.size(); ++b) {
        if (detail::kIdentifierStarts[b]) // "div", "and", ...
            table[b] = {BinaryOperator::None, kNameAhead};
        if (isFormulaBlank(static_cast<char>(b)))
            table[b] = {BinaryOperator::None, kBlankAhead};
    }
    return table;
}
constexpr std::array<FollowerEntry, 256> kFollowers = followers();

[[gnu::always_inline]] inline const char* skipBlanks(const char* p) {
    return skipFormulaBlanks(p);
}

// Formulas are mostly written with single spaces between tokens, which this passes with one
// look; more blanks, or a TAB, are passed where they are found. A branch rather than arithmetic
// on the byte, so that where the reading goes on is predicted, not waited for (cost/ours).
[[gnu::always_inline]] inline const char* passSpace(const char* p) {
    if (*p == ' ')
        ++p;
    return p;
}

// With variables only, a value that is not finite is a calculation that has failed, and it goes
// on until the evaluation ends or asks anything: "*" and "+" keep it one, and so does this, for
// the operators that could turn it finite (1 / inf is 0, inf > 1 is 1). In line, like the
// operators themselves (decimalConstants, comparisonsAndLogic).
[[gnu::always_inline]] inline double applyOtherKeepingFailure(BinaryOperator op, double left,
                                                              double right) {
    if (!std::isfinite(left) || !std::isfinite(right))
        return std::numeric_limits<double>::quiet_NaN();
    return applyOperator(op, left, right);
}

// What the byte after the digit of "%k" says: the plain reference ends there for certain, blanks
// follow (and the byte after them decides), or a closer look is needed: more digits, a number
// of another kind, or the call or list form.
enum class AfterPlainReference : std::uint8_t { Other, End, Blank };

constexpr std::array<AfterPlainReference, 256> afterPlainReference() {
    std::array<AfterPlainReference, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b) {
        const char c = static_cast<char>(b);
        const bool ends =
            !isDecimalDigit(c) && !detail::kMayFollowIntegerDigits[b] && c != '(' && c != '[';
        table[b] = ends ? AfterPlainReference::End : AfterPlainReference::Other;
    }
    table[' '] = AfterPlainReference::Blank;
    table['\t'] = AfterPlainReference::Blank;
    return table;
}
constexpr std::array<AfterPlainReference, 256> kAfterPlainReference = afterPlainReference();

// An answer of an argument source as a number; nothing for an empty answer.
[[gnu::always_inline]] inline std::optional<double> answerNumber(const ArgumentValue& answer) {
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
    if (source.value)
        return answerNumber(source.value(parameter));
    return std::nullopt;
}

// A table index: the nearest 32-bit integer, ties to even.
std::optional<std::int32_t> tableIndex(double v) {
    const double whole = roundHalfEven(v);
    if (!fitsInt32(whole))
        return std::nullopt;
    return static_cast<std::int32_t>(whole);
}

// A plain "%k" read for the first time in an evaluation: a variable is read here, any other
// source asked through the slot's function. False for an answer that is not finite, which no
// operation could use; otherwise the answer is kept for the later references.
[[gnu::always_inline]] inline bool readArgument(FormulaArgumentSlot& slot,
                                                std::uint32_t evaluation) {
    double answer;
    if (slot.read != nullptr) [[unlikely]]
        answer = slot.read(slot.context);
    else
        answer = *static_cast<const double*>(slot.context);
    if (!std::isfinite(answer)) [[unlikely]]
        return false;
    slot.answer = answer;
    slot.readIn = evaluation;
    return true;
}

// What a step read out of line gives back to the loop.
enum class Next : std::uint8_t {
    Operand,       // a value: an operator or the end of the list follows
    Frame,         // a frame was filled in (not yet entered): an operand follows
    SignedOperand, // a frame goes on after a ",": a signed operand follows
    Sign,          // a "+" or "-" where an operand should stand
    SyntaxError,
    CalculationError,
};

struct Step {
    double value;
    const char* cursor;
    Next next;
};

constexpr Step syntaxError(const char* p) {
    return {0.0, p, Next::SyntaxError};
}
constexpr Step calculationError(const char* p) {
    return {0.0, p, Next::CalculationError};
}
// A result of an operation or a source: a value, or a calculation error when it is not finite.
constexpr Step checked(double value, const char* p) {
    return std::isfinite(value) ? Step{value, p, Next::Operand} : calculationError(p);
}

// The operator at a name after an operand: its level (kEndLevel when the name is not an
// operator) and where its right operand starts.
struct OperatorAhead {
    BinaryOperator op;
    std::uint8_t level;
    const char* cursor;
};

// The comparison spelt by a byte alone ([0]) and by it and "=" ([1]), from the operator table.
constexpr std::array<std::array<BinaryOperator, 2>, 256> comparisonsByBytes() {
    std::array<std::array<BinaryOperator, 2>, 256> table{};
    for (const OperatorSpelling& spelling : kOperators)
        if (spelling.level == OperatorLevel::Comparison)
            table[static_cast<unsigned char>(spelling.symbol[0])][spelling.symbol.size() - 1] =
                spelling.op;
    return table;
}
constexpr std::array<std::array<BinaryOperator, 2>, 256> kComparisonsByBytes = comparisonsByBytes();

// The identifier that starts at p: where it ends, and the name of the language it spells, or
// nullptr. Its bytes are folded into the name's key as they are read, with the bit that tells
// "a" from "A" set (see formulaNameOfKey), so that a name costs one pass over its bytes
// (functions, nestedFunctions, comparisonsAndLogic).
struct NameAt {
    const FormulaName* name;
    const char* end;
};

[[gnu::always_inline]] inline NameAt nameAt(const char* p) {
    constexpr int kKeyBits = 64;
    std::uint64_t key = 0;
    const char* end = p;
    for (int shift = 0; detail::kIdentifierBytes[static_cast<unsigned char>(*end)];
         shift += 8, ++end) {
        if (shift == kKeyBits) [[unlikely]] { // longer than any name
            while (detail::kIdentifierBytes[static_cast<unsigned char>(*end)])
                ++end;
            return {nullptr, end};
        }
        key |= std::uint64_t{static_cast<unsigned char>(*end) | 0x20u} << shift;
    }
    return {formulaNameOfKey(key), end};
}

// At a name after an operand: the operator it spells ("div", "mod", "and", "or", "xor"), or
// none, at kEndLevel.
[[gnu::noinline]] OperatorAhead namedOperatorAhead(const char* p) {
    const NameAt at = nameAt(p);
    if (at.name == nullptr || at.name->kind != FormulaName::Kind::Operator)
        return {BinaryOperator::None, kEndLevel, p};
    return {at.name->op, stackLevel(levelOf(at.name->op)), at.end};
}

// A number that the loop leaves out of line: one that starts with "." or "$", has an exponent,
// is hexadecimal or is invalid.
Step number(const char* p) {
    const FormulaNumber number = readFormulaNumber(p);
    if (number.kind == NumberKind::Invalid)
        return syntaxError(number.end);       // ".", "$", ".5e"
    return checked(number.value, number.end); // ".5e400" overflows
}

// At "%": "%0" is the last result; "%k" for 1 <= k <= N takes one of three forms chosen by the
// token after the number (blanks may stand before it, so "%1 (2)" is the call form).
Step argumentReference(const char* p, const FormulaArguments& arguments,
                       FormulaCalculator::Frame& frame) {
    // The number only chooses a source: its value is exact for every count of sources, and a
    // number of more digits is simply too large.
    const char* digits = skipBlanks(p + 1);
    if (!isDecimalDigit(*digits))
        return syntaxError(p); // "%", "%x"
    const FormulaNumber number = readFormulaNumber(digits);
    if (number.kind != NumberKind::Integer)
        return syntaxError(p); // "%1.5", "%0x1", "%1e2"
    p = number.end;
    const double k = number.value;
    if (k >= 1.0 && k <= static_cast<double>(arguments.count)) {
        const auto index = static_cast<std::size_t>(k) - 1;
        const ArgumentSource& source = arguments.sources[index];
        if (*p == '(') {
            frame = {FormulaCalculator::FrameKind::ArgumentCall, 0, nullptr, &source, {0.0, 0.0}};
            return {0.0, skipBlanks(p + 1), Next::Frame};
        }
        if (*p == '[') {
            frame = {FormulaCalculator::FrameKind::ArgumentItem, 0, nullptr, &source, {0.0, 0.0}};
            return {0.0, skipBlanks(p + 1), Next::Frame};
        }
        FormulaArgumentSlot& slot = arguments.slots[index];
        if (slot.readIn != arguments.evaluation && !readArgument(slot, arguments.evaluation))
            return calculationError(p);
        return {slot.answer, p, Next::Operand};
    }
    if (k == 0.0)
        return {arguments.lastResult, p, Next::Operand};
    return syntaxError(p);
}

// Every operand but a plain decimal number that starts with a digit, a bracket, a name and a
// plain "%k" of one digit: the other numbers, argument references, and whatever is not an
// operand at all.
[[gnu::noinline]] Step otherOperand(const char* p, const FormulaArguments& arguments,
                                    FormulaCalculator::Frame& frame) {
    if (*p == '%')
        return argumentReference(p, arguments, frame);
    if (isSign(*p))
        return {0.0, p, Next::Sign};
    if (isDecimalDigit(*p) || *p == '.' || *p == '$')
        return number(p);
    return syntaxError(p); // the end, an operator, a comparison, a stray byte
}

// At the end of the operand list of an argument form (ArgumentCall or ArgumentItem), all of its
// operators applied: `value` is its last index or parameter, p at the byte that ended it. A ","
// goes on with the next one; anything else closes the frame.
[[gnu::noinline]] Step endOfList(const char* p, double value, FormulaCalculator::Frame& frame) {
    if (frame.kind == FormulaCalculator::FrameKind::ArgumentCall) {
        // "%k(x)" asks the source with x, bypassing the cache; an empty answer is an error.
        if (*p != ')')
            return syntaxError(p);
        p = skipBlanks(p + 1);
        const std::optional<double> answer = ask(*frame.source, value);
        return answer ? checked(*answer, p) : calculationError(p);
    }
    // "%k[i]" is an item of the source's list, "%k[i, j]" a cell of its table. A source holding
    // neither fails as soon as the first index is known; a missing item and an empty cell alike
    // are errors.
    const ArgumentSource& source = *frame.source;
    std::optional<ArgumentValue> answer;
    if (frame.count == 0) {
        if (!source.listItem && !source.tableCell)
            return calculationError(p);
        if (*p == ',') {
            frame.arguments[0] = value;
            frame.count = 1;
            return {0.0, skipBlanks(p + 1), Next::SignedOperand};
        }
        if (*p != ']')
            return syntaxError(p);
        p = skipBlanks(p + 1);
        if (!source.listItem)
            return calculationError(p);
        answer = source.listItem(value);
    } else {
        if (*p != ']')
            return syntaxError(p);
        p = skipBlanks(p + 1);
        const auto row = tableIndex(frame.arguments[0]);
        const auto column = tableIndex(value);
        if (!source.tableCell || !row || !column)
            return calculationError(p);
        answer = source.tableCell(*row, *column);
    }
    const std::optional<double> number = answer ? answerNumber(*answer) : std::nullopt;
    return number ? checked(*number, p) : calculationError(p);
}

} // namespace

// A double rather than an optional: an optional built in memory a part at a time and read back
// whole stalls the read (cost/program).
// What `source`, an ArgumentSource, answers to a plain "%k" through its `value` callable (an
// unconnected one answers empty); an empty answer gives 0. The function of a slot whose source
// is not a variable.
double readSourceValue(const void* source) {
    const auto& kept = *static_cast<const ArgumentSource*>(source);
    if (!kept.value)
        return 0.0;
    return answerNumber(kept.value(std::nullopt)).value_or(0.0);
}

FormulaCalculator::FormulaCalculator(std::string_view formula, std::size_t count,
                                     double angleFactor)
    : m_text(std::string(formula) + kFormulaEndMark), m_sources(count),
      m_slots(count), m_arguments{m_sources.data(), m_slots.data(), count, 0, 0.0},
      m_angleFactor(angleFactor),
      // Every frame opens at a byte of its own, so a short formula needs few.
      m_deepest(std::min<std::size_t>(kMaxFormulaNesting, m_text.size())),
      m_waiting(new Waiting[(m_deepest + 1) * (kLevelsPerFrame + 1)]),
      m_frames(new Frame[m_deepest + 2]) {
    // The bottom of both stacks: the whole formula's mark and frame, never overwritten.
    m_waiting[0] = {0.0, BinaryOperator::None, kMarkLevel};
    m_frames[0] = {FrameKind::Whole, 0, nullptr, nullptr, {0.0, 0.0}};
    for (std::size_t index = 0; index < count; ++index)
        m_slots[index] = {readSourceValue, &m_sources[index], 0.0, 0};
    m_variablesOnly = count == 0;
}

void FormulaCalculator::setSource(std::size_t index, ArgumentSource source) {
    m_sources[index] = std::move(source);
    const ArgumentSource& kept = m_sources[index];
    m_slots[index] = kept.variable != nullptr ? FormulaArgumentSlot{nullptr, kept.variable, 0.0, 0}
                                              : FormulaArgumentSlot{readSourceValue, &kept, 0.0, 0};
    m_variablesOnly = std::none_of(m_slots.begin(), m_slots.end(),
                                   [](const auto& slot) { return slot.read != nullptr; });
}

bool FormulaCalculator::anyNotFinite(const Waiting* top, double value) const {
    if (!std::isfinite(value))
        return true;
    for (const Waiting* waiting = m_waiting.get() + 1; waiting <= top; ++waiting)
        if (!std::isfinite(waiting->left))
            return true;
    return false;
}

FormulaOutcome FormulaCalculator::run(double lastResult) {
    // A new count forgets every answer of the evaluations before; 0 is what no source has read
    // in, so after the count wraps around the marks start afresh.
    std::uint32_t evaluation = m_arguments.evaluation + 1;
    if (evaluation == 0) [[unlikely]] {
        for (FormulaArgumentSlot& slot : m_slots)
            slot.readIn = 0;
        evaluation = 1;
    }
    return m_variablesOnly ? runWith<true>(evaluation, lastResult)
                           : runWith<false>(evaluation, lastResult);
}

template <bool kVariablesOnly>
FormulaOutcome FormulaCalculator::runWith(std::uint32_t evaluation, double lastResult) {
    m_arguments.evaluation = evaluation;
    m_arguments.lastResult = lastResult;
    // The whole formula's mark and frame at the bottom of the stacks.
    Reading r{skipBlanks(m_text.data()),
              0.0,
              m_waiting.get(),
              m_frames.get(),
              m_frames.get() + m_deepest,
              m_arguments.slots,
              evaluation,
              std::min<std::size_t>(m_arguments.count, 9)};
    for (;;) {
        if (const FormulaError error = readOperand<kVariablesOnly>(r); error != FormulaError::None)
            [[unlikely]]
            return failure<kVariablesOnly>(error, r);
        for (;;) {
            const Follower next = readFollower(r);
            if (!applyWaiting<kVariablesOnly>(r, next.level)) [[unlikely]]
                return {0.0, FormulaError::Calculation};
            if (next.level != kEndLevel) [[likely]] {
                // The operator waits for its right operand.
                *++r.top = {r.value, next.op, next.level};
                r.p = passSpace(r.p + 1);
                break;
            }
            const Closed closed = closeFrame<kVariablesOnly>(r);
            if (closed == Closed::Operand) [[likely]]
                continue; // the frame's value: an operator or the end of a list follows
            if (closed == Closed::NextArgument)
                break;
            if (closed == Closed::Whole)
                return {r.value, FormulaError::None};
            return failure<kVariablesOnly>(
                closed == Closed::SyntaxError ? FormulaError::Syntax : FormulaError::Calculation,
                r);
        }
    }
}

// At "%": mostly a plain "%k" of one digit, with a source, followed by an operator, a bracket or
// the end (cost/ours, cost/program), settled here with a look or two into r.value and r.p;
// anything else is left to be read out of line. "%0" and a "%" without a digit wrap around to
// the largest index.
template <bool kVariablesOnly>
FormulaCalculator::Took FormulaCalculator::plainReference(Reading& r) {
    const char* p = r.p;
    const std::size_t index = std::size_t{static_cast<unsigned char>(p[1])} - '1';
    if (index >= r.plainReferenceLimit) [[unlikely]]
        return Took::Nothing;
    const char* after = passSpace(p + 2);
    auto following = kAfterPlainReference[static_cast<unsigned char>(*after)];
    if (following == AfterPlainReference::Blank) {
        after = skipBlanks(after + 1);
        following = kAfterPlainReference[static_cast<unsigned char>(*after)];
    }
    if (following != AfterPlainReference::End) [[unlikely]]
        return Took::Nothing;
    FormulaArgumentSlot& slot = r.slots[index];
    if constexpr (kVariablesOnly) {
        // Nothing else runs while an evaluation reads its variables, so every read of one gives
        // the same number: no answer needs keeping.
        r.value = *static_cast<const double*>(slot.context);
    } else {
        if (slot.readIn != r.evaluation && !readArgument(slot, r.evaluation)) [[unlikely]]
            return Took::Failed;
        r.value = slot.answer;
    }
    r.p = after;
    return Took::Operand;
}

// At a "+" or "-" where an operand should stand: the prefix sign where one may stand, at the
// start of an operand list, after a comparison, "div" or "mod" (FormulaError::None: an operand
// follows). "-x" is "-0.0 - x" for every x, 0 and -0 included, and binds tighter than "^"; "+x"
// is x.
template <bool kVariablesOnly> FormulaError FormulaCalculator::prefixSign(Reading& r) {
    if (r.top->level == kMarkLevel || signMayFollow(r.top->op)) {
        const char sign = *r.p;
        r.p = skipBlanks(r.p + 1);
        if (isSign(*r.p)) // "- -1"
            return FormulaError::Syntax;
        if (sign == '-')
            *++r.top = {-0.0, BinaryOperator::Minus, kSignLevel};
        return FormulaError::None;
    }
    if (levelOf(r.top->op) == OperatorLevel::Logical) // "1 and -1"
        return FormulaError::Syntax;
    return endBeforeOperator<kVariablesOnly>(r);
}

// At a letter where an operand should stand: a constant into r.value, or the name of a function
// with its "(", whose frame is opened (an operand follows); any other name is a syntax error.
// In line, like the call's end (functions, nestedFunctions).
FormulaCalculator::Named FormulaCalculator::namedOperand(Reading& r) {
    const NameAt at = nameAt(r.p);
    const FormulaName* name = at.name;
    const char* p = skipBlanks(at.end);
    if (name == nullptr) [[unlikely]]
        return Named::Invalid;
    if (name->kind == FormulaName::Kind::Function && *p == '(') [[likely]] {
        if (!openFrame(r)) [[unlikely]]
            return Named::Invalid;
        r.frame->kind = FrameKind::Function;
        r.frame->count = 0;
        r.frame->function = name->function;
        r.p = skipBlanks(p + 1);
        return Named::Call;
    }
    if (name->kind != FormulaName::Kind::Constant)
        return Named::Invalid;
    r.value = name->constant;
    r.p = p;
    return Named::Constant;
}

// An operand into r.value, with r.p after it and the blanks after it, once the frames of any
// brackets, calls and prefix signs before it are open.
template <bool kVariablesOnly> FormulaError FormulaCalculator::readOperand(Reading& r) {
    for (;;) {
        const char* p = r.p;
        if (*p == '%') {
            const Took took = plainReference<kVariablesOnly>(r);
            if (took == Took::Operand) [[likely]]
                return FormulaError::None;
            if (took == Took::Failed)
                return FormulaError::Calculation;
        } else if (*p == '(') {
            if (!openFrame(r)) [[unlikely]]
                return FormulaError::Syntax;
            r.frame->kind = FrameKind::Bracket;
            r.p = p + 1;
            continue;
        } else if (isFormulaBlank(*p)) {
            r.p = skipBlanks(p + 1);
            continue;
        } else if (isDecimalDigit(*p)) {
            const FormulaNumber number = readDecimalDigits(p);
            if (number.kind <= NumberKind::Real) [[likely]] {
                // With variables only, a number of a few hundred digits goes on like any failed
                // calculation (see runWith).
                if (!kVariablesOnly && !std::isfinite(number.value)) [[unlikely]]
                    return FormulaError::Calculation;
                r.value = number.value;
                r.p = number.end;
                return FormulaError::None;
            }
        } else if (detail::kIdentifierStarts[static_cast<unsigned char>(*p)]) {
            const Named named = namedOperand(r);
            if (named == Named::Call) [[likely]]
                continue;
            return named == Named::Constant ? FormulaError::None : FormulaError::Syntax;
        }

        // frame[1] is filled in only when a frame opens; there is one to spare beyond the
        // deepest.
        const Step step = otherOperand(p, m_arguments, r.frame[1]);
        r.p = step.cursor;
        switch (step.next) {
        case Next::Operand:
            r.value = step.value;
            return FormulaError::None;
        case Next::Frame:
            if (!openFrame(r))
                return FormulaError::Syntax;
            continue;
        case Next::Sign:
            if (const FormulaError error = prefixSign<kVariablesOnly>(r);
                error != FormulaError::None)
                return error;
            continue;
        case Next::CalculationError:
            return FormulaError::Calculation;
        case Next::SignedOperand: // only the end of a list gives it
        case Next::SyntaxError:
            break;
        }
        return FormulaError::Syntax;
    }
}

// An arithmetic operator followed by a sign ("2*-3") is no operator: the operand list ends
// before it, with the operator a token that no frame closes with, so closing the frame fails
// once the operators waiting before it are applied ("1e308 + 1e308 *-1" overflows first).
template <bool kVariablesOnly> FormulaError FormulaCalculator::endBeforeOperator(Reading r) {
    r.value = r.top->left;
    --r.top;
    do
        --r.p;
    while (isFormulaBlank(*r.p));
    if (!applyWaiting<kVariablesOnly>(r, kEndLevel))
        return FormulaError::Calculation;
    if (closeFrame<kVariablesOnly>(r) == Closed::CalculationError)
        return FormulaError::Calculation;
    return failure<kVariablesOnly>(FormulaError::Syntax, r).error;
}

// Opens the frame at r.frame[1], its mark on the waiting stack; false when that would nest
// deeper than a formula may.
bool FormulaCalculator::openFrame(Reading& r) {
    if (r.frame == r.deepest) [[unlikely]]
        return false;
    ++r.frame;
    *++r.top = {0.0, BinaryOperator::None, kMarkLevel};
    return true;
}

// After an operand: the operator that follows, with r.p on its last byte, or the end of the
// operand list, with r.p where it ends.
FormulaCalculator::Follower FormulaCalculator::readFollower(Reading& r) {
    for (;;) {
        // Two variables rather than one FollowerEntry, which the compiler would keep packed in
        // one register (cost/ours).
        const BinaryOperator op = kFollowers[static_cast<unsigned char>(*r.p)].op;
        const std::uint8_t level = kFollowers[static_cast<unsigned char>(*r.p)].level;
        if (level < kBlankAhead) [[likely]]
            return {op, level};
        if (level == kBlankAhead) {
            r.p = skipBlanks(r.p + 1);
            continue;
        }
        if (level == kComparisonAhead) {
            // "<=" and ">=" written together (comparisonsAndLogic).
            const auto byte = static_cast<unsigned char>(*r.p);
            const bool withEquals =
                r.p[1] == '=' && kComparisonsByBytes[byte][1] != BinaryOperator::None;
            r.p += withEquals;
            return {kComparisonsByBytes[byte][withEquals], kComparisonLevel};
        }
        // A name: the operator found there, out of line, so that the loop stays small
        // (cost/ours).
        const OperatorAhead ahead = namedOperatorAhead(r.p);
        if (ahead.level != kEndLevel)
            r.p = ahead.cursor - 1;
        return {ahead.op, ahead.level};
    }
}

// Applies every waiting operator that binds at least as tight as `level`: each has its right
// operand, r.value, now. False when a result is not finite.
template <bool kVariablesOnly>
bool FormulaCalculator::applyWaiting(Reading& r, std::uint8_t level) {
    while (r.top->level >= level) {
        const BinaryOperator waiting = r.top->op;
        const double left = r.top->left;
        // "*" and "+" by a comparison each, before the choice among the others (cost/ours).
        if (waiting == BinaryOperator::Times) [[likely]]
            r.value = left * r.value;
        else if (waiting == BinaryOperator::Plus)
            r.value = left + r.value;
        else if constexpr (kVariablesOnly)
            r.value = applyOtherKeepingFailure(waiting, left, r.value);
        else
            r.value = applyOperator(waiting, left, r.value);
        if (!kVariablesOnly && !std::isfinite(r.value)) [[unlikely]]
            return false;
        --r.top;
    }
    return true;
}

// At the end of a frame's operand list, its operators applied (r.top is its mark): a bracket
// gives its value, the whole formula ends, a function or an argument form goes on with its next
// argument or gives its value.
template <bool kVariablesOnly> FormulaCalculator::Closed FormulaCalculator::closeFrame(Reading& r) {
    if (r.frame->kind == FrameKind::Bracket) [[likely]] {
        if (*r.p != ')') [[unlikely]]
            return Closed::SyntaxError;
        r.p = passSpace(r.p + 1);
        --r.frame;
        --r.top;
        return Closed::Operand;
    }
    if (r.frame->kind == FrameKind::Whole) {
        // Whatever follows a complete expression is surplus: "1 2", "pi()", or nothing.
        if (*r.p != kFormulaEndMark)
            return Closed::SyntaxError;
        if (kVariablesOnly && !std::isfinite(r.value)) [[unlikely]]
            return Closed::CalculationError;
        return Closed::Whole;
    }
    // With variables only, a failed calculation must not be lost where it could turn finite
    // or be seen. A function could turn its argument finite (atan of an infinity); the
    // operators still waiting keep their failure until they are applied, and a function asks
    // nothing, so its argument alone is checked (nestedFunctions). A source asked must see
    // nothing left to fail before.
    if (r.frame->kind == FrameKind::Function) [[likely]] {
        if (kVariablesOnly && !std::isfinite(r.value)) [[unlikely]]
            return Closed::CalculationError;
        return endOfCall(r);
    }
    if constexpr (kVariablesOnly)
        if (anyNotFinite(r.top, r.value)) [[unlikely]]
            return Closed::CalculationError;
    const Step step = endOfList(r.p, r.value, *r.frame);
    r.p = step.cursor;
    switch (step.next) {
    case Next::Operand:
        r.value = step.value;
        --r.frame;
        --r.top;
        return Closed::Operand;
    case Next::SignedOperand:
        return Closed::NextArgument;
    case Next::CalculationError:
        return Closed::CalculationError;
    default:
        return Closed::SyntaxError;
    }
}

// At the end of an argument of a function call, its operators applied: a "," goes on with the
// next argument, a ")" calls the function. The arity is checked here: a surplus argument is
// refused as soon as its "," is read, a missing one at ")". Functions of any number of
// arguments are folded pairwise, so no list of arguments is kept. In line (functions,
// nestedFunctions).
FormulaCalculator::Closed FormulaCalculator::endOfCall(Reading& r) const {
    Frame& frame = *r.frame;
    const FormulaFunction& function = *frame.function;
    const bool more = *r.p == ',';
    if (more && frame.count + 1 == function.maxArguments) [[unlikely]]
        return Closed::SyntaxError;
    if (frame.count == 0) [[likely]] {
        frame.arguments[0] = r.value;
        frame.count = 1;
    } else if (function.maxArguments == kUnboundedArguments) {
        frame.arguments[1] = r.value;
        frame.arguments[0] = function.apply(frame.arguments, 2, m_angleFactor);
    } else {
        frame.arguments[frame.count++] = r.value;
    }
    if (more) {
        r.p = skipBlanks(r.p + 1);
        return Closed::NextArgument;
    }
    if (frame.count < function.minArguments || *r.p != ')') [[unlikely]]
        return Closed::SyntaxError;
    const double result = function.apply(frame.arguments, frame.count, m_angleFactor);
    if (!std::isfinite(result)) [[unlikely]]
        return Closed::CalculationError;
    r.value = result;
    r.p = skipBlanks(r.p + 1);
    --r.frame;
    --r.top;
    return Closed::Operand;
}

// The outcome of an evaluation that met `error`. With variables only, a calculation that failed
// before a syntax error still shows in a value waiting or at hand, and comes first.
template <bool kVariablesOnly>
FormulaOutcome FormulaCalculator::failure(FormulaError error, const Reading& r) const {
    if constexpr (kVariablesOnly)
        if (error == FormulaError::Syntax && anyNotFinite(r.top, r.value))
            return {0.0, FormulaError::Calculation};
    return {0.0, error};
}

} // namespace vertix
