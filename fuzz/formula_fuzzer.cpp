// Any byte string as a formula must give a finite result or an error kind: never a crash, a
// hang, an escaping exception or a runaway recursion. The first byte picks the settings, the
// rest is the formula; the sources answer fixed values of every kind, a list and a table.

#include "engine/formula_evaluator.h"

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

ArgumentSource listAndTable() {
    ArgumentSource source = answering(std::string("-12.5.7e2"));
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
    return source;
}

void check(bool holds) {
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t setup = data[0];
    THIMathParse evaluator({std::string(reinterpret_cast<const char*>(data + 1), size - 1), 6,
                            (setup & 1) != 0 ? ResultKind::Integer : ResultKind::Real,
                            (setup & 2) != 0 ? 1.5 : 0.0,
                            (setup & 4) != 0 ? AngleUnit::Degrees : AngleUnit::Radians});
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
        check(kind == THIMathParse::kSyntaxError || kind == THIMathParse::kCalculationError);
    });
    // Twice, so the second evaluation reads "%0" after a success or after a failure.
    for (int round = 0; round < 2; ++round) {
        calls = 0;
        evaluator.evaluate();
        check(calls == 1);
        check(std::isfinite(evaluator.lastResult()));
    }
    return 0;
}
