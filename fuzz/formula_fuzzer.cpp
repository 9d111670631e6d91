// Any byte string as a formula must give a finite result or an error kind: never a crash, a
// hang, an escaping exception or a runaway recursion. The first byte picks the settings, the
// rest is the formula; the sources answer fixed values of every kind, a list and a table.
// The same formula must also come out the same, to the bit, whether its sources are callables
// or variables holding the same numbers: the two take different paths through the evaluator.

#include "engine/formula_evaluator.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace vertix;

ArgumentSource answering(ArgumentValue answer) {
    return {[answer](std::optional<double>) { return answer; }, {}, {}};
}

void addListAndTable(ArgumentSource& source) {
    source.listItem = [](double index) -> std::optional<ArgumentValue> {
        if (index == 1.0)
            return std::nullopt;
        return index < 0.0 ? ArgumentValue(std::string("0,5")) : ArgumentValue(index * 2.0);
    };
    source.tableCell = [](std::int32_t row, std::int32_t column) -> std::optional<ArgumentValue> {
        if (row == column)
            return ArgumentValue();
        return ArgumentValue(std::int64_t{row} * 1000 + column);
    };
}

ArgumentSource listAndTable() {
    ArgumentSource source = answering(std::string("-12.5.7e2"));
    addListAndTable(source);
    return source;
}

// What one evaluation delivered, as bits, so that -0 and 0 differ.
struct Outcome {
    std::uint64_t bits = 0;
    int kind = -1;
    bool operator==(const Outcome&) const = default;
};

void check(bool holds) {
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t setup = data[0];
    const FormulaEvaluator::Settings settings{
        std::string(reinterpret_cast<const char*>(data + 1), size - 1), 6,
        (setup & 1) != 0 ? ResultKind::Integer : ResultKind::Real, (setup & 2) != 0 ? 1.5 : 0.0,
        (setup & 4) != 0 ? AngleUnit::Degrees : AngleUnit::Radians};
    FormulaEvaluator evaluator(settings);
    evaluator.setArgumentSource(1, answering(2.5));
    evaluator.setArgumentSource(2, answering(std::int64_t{-3}));
    evaluator.setArgumentSource(3, answering(std::string("0,5")));
    evaluator.setArgumentSource(4, answering(std::monostate{}));
    evaluator.setArgumentSource(5, answering(1e300));
    evaluator.setArgumentSource(6, listAndTable());

    int calls = 0;
    evaluator.setResultReceiver([&](double value) {
        ++calls;
        check(std::isfinite(value));
    });
    evaluator.setIntegerResultReceiver([&](std::int32_t) { ++calls; });
    evaluator.setErrorReceiver([&](int kind) {
        ++calls;
        check(kind == FormulaEvaluator::kSyntaxError ||
              kind == FormulaEvaluator::kCalculationError);
    });
    // Twice, so the second evaluation reads "%0" after a success or after a failure.
    for (int round = 0; round < 2; ++round) {
        calls = 0;
        evaluator.evaluate();
        check(calls == 1);
        check(std::isfinite(evaluator.lastResult()));
    }

    // Callables and variables answering the same numbers, an infinity among them at times.
    double numbers[6] = {2.5, -3.0, 0.0, -0.0, (setup & 8) != 0 ? HUGE_VAL : 1e300, -12.5};
    FormulaEvaluator callables(settings);
    FormulaEvaluator variables(settings);
    Outcome outcomes[2];
    FormulaEvaluator* const pair[2] = {&callables, &variables};
    for (int which = 0; which < 2; ++which) {
        FormulaEvaluator& e = *pair[which];
        for (int k = 1; k <= 6; ++k) {
            ArgumentSource source;
            if (which == 0)
                source = answering(numbers[k - 1]);
            else
                source.variable = &numbers[k - 1];
            if (k == 6)
                addListAndTable(source);
            e.setArgumentSource(k, std::move(source));
        }
        Outcome& outcome = outcomes[which];
        e.setResultReceiver(
            [&](double value) { outcome.bits = std::bit_cast<std::uint64_t>(value); });
        e.setIntegerResultReceiver(
            [&](std::int32_t value) { outcome.bits = static_cast<std::uint32_t>(value); });
        e.setErrorReceiver([&](int kind) { outcome.kind = kind; });
    }
    for (int round = 0; round < 2; ++round) {
        outcomes[0] = outcomes[1] = Outcome{};
        callables.evaluate();
        variables.evaluate();
        check(outcomes[0] == outcomes[1]);
    }
    return 0;
}
