#pragma once

#include "engine/formula_evaluator.h"
#include "engine/formula_functions.h"
#include "engine/formula_operators.h"
#include "engine/formula_text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vertix {

// Deepest nesting of brackets, function calls and argument forms that a formula may use; a
// deeper formula is a syntax error. It bounds the stacks of the parser, which need no growing.
inline constexpr int kMaxFormulaNesting = 256;

enum class FormulaError : std::int8_t {
    None = -1,
    Syntax = FormulaEvaluator::kSyntaxError,
    Calculation = FormulaEvaluator::kCalculationError,
};

// What an evaluation needs at hand for each "%k": how source k answers a plain "%k" (a function
// given `context`, or without one the variable that `context` points to), what it answered,
// and in which evaluation (a source is asked again once the count moves on, so nothing needs
// clearing before an evaluation). 32 bytes, so that finding one is a shift (cost/program).
struct FormulaArgumentSlot {
    double (*read)(const void* context) = nullptr; // an empty answer gives 0
    const void* context = nullptr;
    double answer = 0.0;
    std::uint32_t readIn = 0;
};

// What the argument references of one evaluation read and fill.
struct FormulaArguments {
    const ArgumentSource* sources; // source k at k - 1
    FormulaArgumentSlot* slots;    // likewise
    std::size_t count;
    std::uint32_t evaluation;
    double lastResult; // "%0"
};

// What one evaluation gives: its value, or the error that ended it. Two words, so it comes back
// in registers.
struct FormulaOutcome {
    double value;
    FormulaError error;
};

// One evaluation reads the formula once from left to right and computes as it reads, with
// operator precedence: an operator waits on a stack, with its left operand, until an operator
// that binds no tighter or the end of its operand list shows that its right operand is
// complete. Operands, operators and their values are applied in exactly the order that the
// grammar's levels read them (see formula_evaluator.h), so every source is asked, and every
// error met, where a level-by-level reading would ask or meet it; the first error ends the
// evaluation (with variables only, a failed calculation is noticed a little later, but before
// anything could observe the difference: see runWith). The tests and the fuzz target hold it
// to a plain recursive-descent evaluator, to the bit.
//
// The loop alternates two steps: read an operand (opening the frames of any brackets, calls
// and signs before it), then read what follows it: an operator, which waits once the waiting
// operators that bind at least as tight are applied, or the end of the operand list, which
// applies them all and closes the frame, whose value is the next operand.
//
// The formula is re-read on every evaluation, so the common bytes (digits, "%", brackets, the
// one-byte operators, comparisons, names of functions and constants, the ends of calls and
// blanks) are read in the loop with the value being computed in a register, and everything
// rare (named operators, exponents and hexadecimal numbers, argument forms, errors) goes out of
// line.
//
// Brackets, function calls and argument forms open a frame of their own; the stacks of waiting
// operators and of frames are allocated once, as deep as the formula could need: within a
// frame the waiting operators bind ever tighter, so a frame holds at most one per level.
class FormulaCalculator {
public:
    // For `formula` (up to its first byte of code 1, if any) with `count` argument sources, each
    // unconnected until set.
    FormulaCalculator(std::string_view formula, std::size_t count, double angleFactor);
    FormulaCalculator(const FormulaCalculator&) = delete;
    FormulaCalculator& operator=(const FormulaCalculator&) = delete;

    // Source k at index k - 1 (< count).
    void setSource(std::size_t index, ArgumentSource source);

    // One evaluation, in which every source is asked again; "%0" is lastResult.
    FormulaOutcome run(double lastResult);

    // Where a frame was opened: its kind and what closing it needs.
    enum class FrameKind : std::uint8_t { Whole, Bracket, Function, ArgumentCall, ArgumentItem };
    struct Frame {
        FrameKind kind;
        int count;                       // arguments or indices before the one being read
        const FormulaFunction* function; // Function
        const ArgumentSource* source;    // ArgumentCall, ArgumentItem
        double arguments[2];             // the first arguments of a function; the row of a cell
    };

    // An operator waiting for its right operand: its left operand, or the mark of a frame
    // (level 0), the bottom of the frame's operators.
    struct Waiting {
        double left;
        BinaryOperator op;
        std::uint8_t level;
    };

private:
    static constexpr std::size_t kLevelsPerFrame = 6;

    // Where one evaluation stands, shared by its steps: the byte being read, the operand at
    // hand, and the tops of the two stacks. The steps are inlined into the loop, so all of it
    // stays in registers.
    // What does not change while it runs is kept here too: the waiting operators are stored
    // through bytes, which for all the compiler knows could change any member.
    struct Reading {
        const char* p;
        double value;
        Waiting* top;
        Frame* frame;
        Frame* const deepest;
        FormulaArgumentSlot* const slots;
        const std::uint32_t evaluation;
        const std::size_t plainReferenceLimit; // the indices of "%1" ... "%9" with a source
    };
    // What follows an operand: an operator and its level, or the end of the operand list.
    struct Follower {
        BinaryOperator op;
        std::uint8_t level;
    };
    // What closing a frame gave: an operand, the start of its next argument, the whole
    // formula's value, or an error.
    enum class Closed : std::uint8_t {
        Operand,
        NextArgument,
        Whole,
        SyntaxError,
        CalculationError
    };

    // With every source a variable (or none), nothing else runs while an evaluation reads its
    // variables: no plain reference needs the answers kept in the slots, and a value that is
    // not finite may go on until it could turn finite or be seen, since nothing in between is
    // observable (cost/ours, whose sources are variables).
    // Aligned to a cache line, so that how its loop falls on lines does not change with where
    // a program happens to place it (cost/ours moved by a few nanoseconds with unrelated code).
    template <bool kVariablesOnly>
    [[gnu::aligned(64)]] FormulaOutcome runWith(std::uint32_t evaluation, double lastResult);

    // What reading a name where an operand should stand gave.
    enum class Named : std::uint8_t { Constant, Call, Invalid };

    // What reading a plain "%k" in the loop gave.
    enum class Took : std::uint8_t { Nothing, Operand, Failed };

    // The steps of runWith.
    template <bool kVariablesOnly>
    [[gnu::always_inline]] inline FormulaError readOperand(Reading& r);
    template <bool kVariablesOnly> [[gnu::always_inline]] inline Took plainReference(Reading& r);
    template <bool kVariablesOnly>
    [[gnu::always_inline]] inline FormulaError prefixSign(Reading& r);
    [[gnu::always_inline]] static inline Named namedOperand(Reading& r);
    [[gnu::always_inline]] static inline bool openFrame(Reading& r);
    [[gnu::always_inline]] static inline Follower readFollower(Reading& r);
    template <bool kVariablesOnly>
    [[gnu::always_inline]] static inline bool applyWaiting(Reading& r, std::uint8_t level);
    template <bool kVariablesOnly> [[gnu::always_inline]] inline Closed closeFrame(Reading& r);
    [[gnu::always_inline]] inline Closed endOfCall(Reading& r) const;
    // A copy: a Reading whose address escapes would be kept in memory rather than registers.
    template <bool kVariablesOnly>
    [[gnu::noinline, gnu::cold]] FormulaError endBeforeOperator(Reading r);
    template <bool kVariablesOnly>
    [[gnu::always_inline]] inline FormulaOutcome failure(FormulaError error,
                                                         const Reading& r) const;

    // Whether `value` or the left operand of an operator waiting at or below `top` is not finite.
    [[gnu::noinline, gnu::cold]] bool anyNotFinite(const Waiting* top, double value) const;

    const std::string m_text;                 // the formula and the end mark
    std::vector<ArgumentSource> m_sources;    // source k at k - 1; never resized, so the slots
    std::vector<FormulaArgumentSlot> m_slots; // can point into it
    FormulaArguments m_arguments;             // over the two
    double m_angleFactor;
    bool m_variablesOnly = true;
    std::size_t m_deepest; // frames beyond the whole formula's that can open
    std::unique_ptr<Waiting[]> m_waiting;
    std::unique_ptr<Frame[]> m_frames;
};

} // namespace vertix
