// The cost formula evaluated by our re-scanning interpreter, side by side with two
// expression parsers (one pre-parsed, both parsing every time) and the same arithmetic compiled
// as plain C++, the floor no interpreter reaches.

#include "engine/formula_evaluator.h"

#include <benchmark/benchmark.h>
#include <fparser.hh>
#include <muParser.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <optional>
#include <utility>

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
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr const char* kCostFormula = "(%1 + %2 *%3) * %4 *%5 *%6";
constexpr const char* kPeerFormula = "(a + b *c) * d *e *f";
constexpr const char* kPeerVariables = "a,b,c,d,e,f";
// a, b, quantity, index coefficient, contract coefficient, thousands: a typical work item.
constexpr std::array<double, 6> kArguments = {10.578, 1.14, 25.0, 3.27, 1.0, 0.001};

void reportAllocations(benchmark::State& state, long before) {
    state.counters["allocs/eval"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}

// The three ways a source can answer: a std::function giving an ArgumentValue, which any
// source can use; a plain function giving a number, for sources that only answer numbers; and a
// pointer to a double the owner keeps, read in place like muParser's variables.
enum class Sources { Callables, NumberFunctions, Variables };

void ourInterpreter(benchmark::State& state, Sources kind) {
    using namespace vertix;
    THIMathParse evaluator({kCostFormula, 6, ResultKind::Real, 0.0, AngleUnit::Radians});
    std::array<double, 6> values = kArguments;
    for (int k = 1; k <= 6; ++k) {
        ArgumentSource source;
        double* value = &values[static_cast<std::size_t>(k - 1)];
        if (kind == Sources::Callables) {
            source.value = [value](std::optional<double>) -> ArgumentValue { return *value; };
        } else if (kind == Sources::Variables) {
            source.variable = value;
        } else {
            source.number = [](const void* context, std::optional<double>) -> std::optional<double> {
                return *static_cast<const double*>(context);
            };
            source.numberContext = value;
        }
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
BENCHMARK_CAPTURE(ourInterpreter, callableSources, Sources::Callables);
BENCHMARK_CAPTURE(ourInterpreter, numberSources, Sources::NumberFunctions);
// The like-for-like comparison with muParserEvaluateOnly: both read the arguments through
// pointers to doubles.
BENCHMARK_CAPTURE(ourInterpreter, variableSources, Sources::Variables);

void muParserEvaluateOnly(benchmark::State& state) {
    std::array<double, 6> values = kArguments;
    mu::Parser parser;
    const char* names[] = {"a", "b", "c", "d", "e", "f"};
    for (int i = 0; i < 6; ++i)
        parser.DefineVar(names[i], &values[static_cast<std::size_t>(i)]);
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
BENCHMARK(muParserEvaluateOnly);

void muParserParseAndEvaluate(benchmark::State& state) {
    std::array<double, 6> values = kArguments;
    mu::Parser parser;
    const char* names[] = {"a", "b", "c", "d", "e", "f"};
    for (int i = 0; i < 6; ++i)
        parser.DefineVar(names[i], &values[static_cast<std::size_t>(i)]);
    const long before = g_allocations.load();
    for (auto _ : state) {
        parser.SetExpr(kPeerFormula);
        double result = parser.Eval();
        benchmark::DoNotOptimize(result);
    }
    reportAllocations(state, before);
}
BENCHMARK(muParserParseAndEvaluate);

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
BENCHMARK(fparserParseAndEvaluate);

void plainCpp(benchmark::State& state) {
    std::array<double, 6> v = kArguments;
    for (auto _ : state) {
        benchmark::DoNotOptimize(v.data());
        double result = (v[0] + v[1] * v[2]) * v[3] * v[4] * v[5];
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(plainCpp);

} // namespace
