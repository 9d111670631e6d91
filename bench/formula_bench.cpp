// The cost formula evaluated by our re-scanning interpreter, side by side with two
// expression parsers (one pre-parsed, both parsing every time) and the same arithmetic compiled
// as plain C++, the floor no interpreter reaches.

#include "engine/formula_evaluator.h"

#include <benchmark/benchmark.h>
#include <fparser.hh>
#include <muParser.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Every heap allocation of the process, so a benchmark can show that an evaluation makes none.
std::atomic<long> g_allocations{0};

} // namespace

// Out of line, so the compiler never pairs an inlined free() with a new-expression.
[[gnu::noinline]] void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr const char* kCostFormula = "(%1 + %2 *%3) * %4 *%5 *%6";
constexpr const char* kPeerFormula = "(a + b *c) * d *e *f";
constexpr const char* kPeerVariables = "a,b,c,d,e,f";
// a, b, quantity, index coefficient, contract coefficient, thousands: a typical work item.
constexpr std::array<double, 6> kArguments = {10.578, 1.14, 25.0, 3.27, 1.0, 0.001};

void reportAllocations(benchmark::State& state, long before) {
    state.counters["allocs/eval"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                           static_cast<double>(state.iterations()));
}

// The two ways a source can answer: a std::function giving an ArgumentValue, which any source
// can use, and a pointer to a double the owner keeps, read in place like muParser's variables.
enum class Sources { Callables, Variables };

// The least of the repetitions besides their mean and median: on a shared machine the others
// carry whatever else ran at the time.
double least(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

void ourInterpreter(benchmark::State& state, Sources kind) {
    using namespace vertix;
    FormulaEvaluator evaluator({kCostFormula, 6, ResultKind::Real, 0.0, AngleUnit::Radians});
    std::array<double, 6> values = kArguments;
    for (int k = 1; k <= 6; ++k) {
        ArgumentSource source;
        double* value = &values[static_cast<std::size_t>(k - 1)];
        if (kind == Sources::Callables)
            source.value = [value](std::optional<double>) -> ArgumentValue { return *value; };
        else
            source.variable = value;
        evaluator.setArgumentSource(k, std::move(source));
    }
    double result = 0.0;
    evaluator.setResultReceiver([&result](double v) { result = v; });
    evaluator.setErrorReceiver([](int) { std::abort(); });
    const long before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(values.data());
        evaluator.evaluate();
        benchmark::DoNotOptimize(result);
    }
    reportAllocations(state, before);
}
BENCHMARK_CAPTURE(ourInterpreter, callableSources, Sources::Callables)
    ->ComputeStatistics("min", least);
// The like-for-like comparison with muParserEvaluateOnly: both read the arguments through
// pointers to doubles.
BENCHMARK_CAPTURE(ourInterpreter, variableSources, Sources::Variables)
    ->ComputeStatistics("min", least);

// a ... f of kPeerFormula, read from `values`.
void defineVariables(mu::Parser& parser, std::array<double, 6>& values) {
    const char* names[] = {"a", "b", "c", "d", "e", "f"};
    for (std::size_t i = 0; i < values.size(); ++i)
        parser.DefineVar(names[i], &values[i]);
}

void muParserEvaluateOnly(benchmark::State& state) {
    std::array<double, 6> values = kArguments;
    mu::Parser parser;
    defineVariables(parser, values);
    parser.SetExpr(kPeerFormula);
    parser.Eval(); // the first evaluation compiles the bytecode
    const long before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(values.data());
        double result = parser.Eval();
        benchmark::DoNotOptimize(result);
    }
    reportAllocations(state, before);
}
BENCHMARK(muParserEvaluateOnly)->ComputeStatistics("min", least);

void muParserParseAndEvaluate(benchmark::State& state) {
    std::array<double, 6> values = kArguments;
    mu::Parser parser;
    defineVariables(parser, values);
    const long before = g_allocations.load();
    for (auto _ : state) {
        parser.SetExpr(kPeerFormula);
        double result = parser.Eval();
        benchmark::DoNotOptimize(result);
    }
    reportAllocations(state, before);
}
BENCHMARK(muParserParseAndEvaluate)->ComputeStatistics("min", least);

void fparserParseAndEvaluate(benchmark::State& state) {
    const std::array<double, 6> values = kArguments;
    FunctionParser parser;
    const long before = g_allocations.load();
    for (auto _ : state) {
        if (parser.Parse(kPeerFormula, kPeerVariables) >= 0)
            std::abort();
        double result = parser.Eval(values.data());
        benchmark::DoNotOptimize(result);
    }
    reportAllocations(state, before);
}
BENCHMARK(fparserParseAndEvaluate)->ComputeStatistics("min", least);

void plainCpp(benchmark::State& state) {
    std::array<double, 6> v = kArguments;
    for (auto _ : state) {
        benchmark::DoNotOptimize(v.data());
        double result = (v[0] + v[1] * v[2]) * v[3] * v[4] * v[5];
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(plainCpp)->ComputeStatistics("min", least);

} // namespace
