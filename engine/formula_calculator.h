#pragma once

#include "engine/formula_evaluator.h"
#include "engine/formula_functions.h"
#include "engine/formula_operators.h"
#include "engine/formula_scanner.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vertix {

// Deepest nesting of brackets, function calls and argument forms that a formula may use; a
// deeper formula is a syntax error. It bounds the stacks of the parser, which need no growing.
inline constexpr int kMaxFormulaNesting = 256;

enum class FormulaError : std::int8_t {
    None = -1,
    Syntax = FormulaEvaluator::kSyntaxError,
    Calculation = FormulaEvaluator::kCalculationError,
};

// What the argument references of one evaluation read and fill.
struct FormulaArguments {
    const ArgumentSource* sources; // source k at k - 1
    FormulaArgumentSlot* slots;    // likewise
    std::size_t count;
    std::uint32_t evaluation;
    double lastResult; // "%0"
};

// What `source`, an ArgumentSource, answers to a plain "%k" through its `value` callable (an
// unconnected one answers empty); an empty answer gives 0. The function of a slot whose source
// is not a variable.
double readSourceValue(const void* source);

// What one evaluation gives: its value, or the error that ended it. Two words, so it comes back
// in registers.
struct FormulaOutcome {
    double value;
    FormulaError error;
};

// One evaluation reads the formula once from left to right and computes as it reads, with
// operator precedence: an operator waits on a stack, with its left operand, until an operator
// that binds no tighter or the end of its bracket shows that its right operand is complete.
// Operands, operators and their values are applied in exactly the order that the grammar's
// levels read them, so every source is asked, and every error met, where a level-by-level
// reading would ask or meet it; the first error ends the evaluation (with variables only, a
// failed calculation is noticed a little later, but before anything could observe the
// difference: see runWith).
//
// The formula is re-read on every evaluation, so the common bytes (digits, "%", brackets, the
// one-byte operators and blanks) are read in one loop with the value being computed in a
// register, and everything rare (names, comparisons, real and hexadecimal numbers, function
// calls, argument forms, errors) goes out of line, mostly through the scanner.
//
// Brackets, function calls and argument forms open a frame of their own; the stacks of waiting
// operators and of frames are allocated once, as deep as the formula could need: within a
// frame the waiting operators bind ever tighter, so a frame holds at most one per level.
class FormulaCalculator {
public:
    // For the formula `text`, which ends with kFormulaEndMark, and `count` argument sources and
    // their slots; all of them outlive the parser and stay where they are.
    FormulaCalculator(std::string_view text, const ArgumentSource* sources,
                      FormulaArgumentSlot* slots, std::size_t count, double angleFactor);
    FormulaCalculator(const FormulaCalculator&) = delete;
    FormulaCalculator& operator=(const FormulaCalculator&) = delete;

    // One evaluation: the sources are asked again in evaluation `evaluation` (a number that no
    // slot has been read in); "%0" is lastResult.
    FormulaOutcome run(std::uint32_t evaluation, double lastResult);
    // To be called whenever a slot changes.
    void sourcesChanged();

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

    // With every source a variable (or none), nothing else runs while an evaluation reads its
    // variables: no plain reference needs the answers kept in the slots, and a value that is
    // not finite may go on until it could turn finite or be seen, since nothing in between is
    // observable.
    // Aligned to a cache line, so that how its loop falls on lines does not change with where
    // a program happens to place it.
    template <bool kVariablesOnly>
    [[gnu::aligned(64)]] FormulaOutcome runWith(std::uint32_t evaluation, double lastResult);
    // Whether `value` or the left operand of an operator waiting at or below `top` is not finite.
    [[gnu::noinline, gnu::cold]] bool anyNotFinite(const Waiting* top, double value) const;

    static constexpr char kEmptyText = kFormulaEndMark;

    const char* m_text; // on its first byte
    FormulaArguments m_arguments;
    double m_angleFactor;
    bool m_variablesOnly = false;
    std::string m_numberScratch; // for numbers written with blanks, reused
    std::size_t m_deepest;       // frames beyond the whole formula's that can open
    std::unique_ptr<Waiting[]> m_waiting;
    std::unique_ptr<Frame[]> m_frames;
};

} // namespace vertix
