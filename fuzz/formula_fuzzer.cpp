// Any byte string as a formula must give a finite result or an error kind: never a crash, a
// hang, an escaping exception or a runaway recursion. The first byte picks the settings, the
// rest is the formula; the sources answer fixed values of every kind, a list and a table.
// The fast evaluator must agree to the bit with the plain reference evaluator: value, error
// kind, last result and every question asked of a source, in order, over two evaluations (the
// second reads "%0" after a success or after a failure). It must do so with callable sources
// and with variables holding the same numbers, which take different paths through it.

#include "engine/formula_evaluator.h"
#include "fuzz/fuzz_check.h"
#include "tests/reference/differential.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace vertix;
using reference::SourceSetup;

void checkAgreement(const FormulaEvaluator::Settings& settings,
                    const std::vector<SourceSetup>& sources) {
    const std::string fast = reference::fastTranscript(settings, sources, 2);
    const std::string plain = reference::referenceTranscript(settings, sources, 2);
    if (fast != plain) {
        std::fprintf(stderr, "fast:\n%s\nreference:\n%s\n", fast.c_str(), plain.c_str());
        std::abort();
    }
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

    // Answers of every kind; every outcome is a finite result or an error kind.
    const std::vector<SourceSetup> kinds = {
        {2.5},
        {std::int64_t{-3}},
        {std::string("0,5")},
        {std::monostate{}},
        {1e300},
        {std::string("-12.5.7e2"), false, true},
    };
    int calls = 0;
    FormulaEvaluator evaluator(settings);
    for (int k = 1; k <= 6; ++k) {
        const ArgumentValue answer = kinds[static_cast<std::size_t>(k - 1)].answer;
        evaluator.setArgumentSource(k,
                                    {[answer](std::optional<double>) { return answer; }, {}, {}});
    }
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
    for (int round = 0; round < 2; ++round) {
        calls = 0;
        evaluator.evaluate();
        check(calls == 1);
        check(std::isfinite(evaluator.lastResult()));
    }
    checkAgreement(settings, kinds);

    // The same numbers as callables and as variables, an infinity among them at times.
    const double numbers[6] = {2.5, -3.0, 0.0, -0.0, (setup & 8) != 0 ? HUGE_VAL : 1e300, -12.5};
    for (const bool variables : {false, true}) {
        std::vector<SourceSetup> sources;
        for (int k = 1; k <= 6; ++k)
            sources.push_back({numbers[k - 1], variables, k == 6});
        checkAgreement(settings, sources);
    }
    return 0;
}
