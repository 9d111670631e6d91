// Our re-scanning interpreter on a suite of formulas, each side by side with two expression
// parsers on the same formula: muParser evaluating its pre-compiled bytecode, and fparser parsing
// every time, as we do. The cost formula is also run the way the program runs it (the cost
// calculation with its own sources), with a generic callable source, parsed every time by
// muParser, and compiled as plain C++, the floor no interpreter reaches.
//
// Names are <case>/<who>: ours, muParserEvaluateOnly, fparserParseAndEvaluate; compare each of
// ours with the muParserEvaluateOnly of the same case.

#include "bench_statistics.h"
#include "common/text_table.h"
#include "engine/cost_calculation.h"
#include "engine/estimator.h"
#include "engine/formula_evaluator.h"

#include <benchmark/benchmark.h>
#include <fparser.hh>
#include <muParser.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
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
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace vertix;

// One formula of the suite as each of the three reads it, over six arguments: "%1" ... "%6" for
// us, a ... f for the peers. fparser's min and max take two arguments.
struct SuiteCase {
    const char* name;
    const char* ours;
    const char* muParser;
    const char* fparser;
};

// Brackets make the comparisons and logic compute the same in all three: "and" binds tightest
// in our language and loosest in theirs.
const SuiteCase kSuite[] = {
    {"cost", "(%1 + %2 *%3) * %4 *%5 *%6", "(a + b *c) * d *e *f", "(a + b *c) * d *e *f"},
    {"functions", "sqrt(%1*%1+%2*%2)*sin(%3)+max(%4,%5,%6)", "sqrt(a*a+b*b)*sin(c)+max(d,e,f)",
     "sqrt(a*a+b*b)*sin(c)+max(d,max(e,f))"},
    {"nestedFunctions", "exp(ln(sqrt(abs(sin(cos(%1))*%2) + max(%3, min(%4, %5)))))*%6",
     "exp(ln(sqrt(abs(sin(cos(a))*b) + max(c, min(d, e)))))*f",
     "exp(log(sqrt(abs(sin(cos(a))*b) + max(c, min(d, e)))))*f"},
    {"decimalConstants", "(%1 * 1.18 + %2 * 0.565) * 1000.25 / 3.1415 - 0.001 * %3 + 2.5 * %6",
     "(a * 1.18 + b * 0.565) * 1000.25 / 3.1415 - 0.001 * c + 2.5 * f",
     "(a * 1.18 + b * 0.565) * 1000.25 / 3.1415 - 0.001 * c + 2.5 * f"},
    {"comparisonsAndLogic",
     "(%1 > %2) * %3 + ((%4 <= %5) and (%6 >= 0.0005)) * 2 + ((%1 = %1) or (%2 < 0))",
     "(a > b) * c + ((d <= e) && (f >= 0.0005)) * 2 + ((a == a) || (b < 0))",
     "(a > b) * c + ((d <= e) & (f >= 0.0005)) * 2 + ((a = a) | (b < 0))"},
};
constexpr const char* kPeerVariables = "a,b,c,d,e,f";
// a, b, quantity, index coefficient, contract coefficient, thousands: a typical work item.
constexpr std::array<double, 6> kArguments = {10.578, 1.14, 25.0, 3.27, 1.0, 0.001};

void reportAllocations(benchmark::State& state, long before) {
    state.counters["allocs/eval"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                           static_cast<double>(state.iterations()));
}

// The two ways an owner can connect a source besides the program's own: a std::function giving
// an ArgumentValue, and a pointer to a double the owner keeps, read in place like muParser's
// variables.
enum class Sources { Callables, Variables };

void ours(benchmark::State& state, const char* formula, Sources kind) {
    FormulaEvaluator evaluator({formula, 6, ResultKind::Real, 0.0, AngleUnit::Radians});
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

// The cost calculation as the program runs it: a and b are texts of the coefficient table, the
// program's input fields answer numbers, and the result is rounded to the cost step.
void ourProgramPath(benchmark::State& state) {
    TextTable coefficients('=');
    for (int c = 0; c < 36; ++c)
        coefficients.addColumn("c", 150, Alignment::Left);
    coefficients.addRowText("10.578=1.140");
    EstimateInputs fields;
    fields.setQuantity(kArguments[2]);
    fields.setIndexCoefficient(kArguments[3]);
    fields.setContractCoefficient(kArguments[5]);
    CostCalculation cost(coefficients, fields,
                         [](std::string_view, std::string_view) { std::abort(); });
    cost.lookUp(0, 0);
    const long before = g_allocations.load();
    for (auto _ : state) {
        cost.calculate();
        benchmark::DoNotOptimize(cost.pendingCost());
    }
    reportAllocations(state, before);
}

// a ... f of the peer formulas, read from `values`.
void defineVariables(mu::Parser& parser, std::array<double, 6>& values) {
    const char* names[] = {"a", "b", "c", "d", "e", "f"};
    for (std::size_t i = 0; i < values.size(); ++i)
        parser.DefineVar(names[i], &values[i]);
}

void muParserEvaluateOnly(benchmark::State& state, const char* formula) {
    std::array<double, 6> values = kArguments;
    mu::Parser parser;
    defineVariables(parser, values);
    parser.SetExpr(formula);
    parser.Eval(); // the first evaluation compiles the bytecode
    const long before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(values.data());
        double result = parser.Eval();
        benchmark::DoNotOptimize(result);
    }
    reportAllocations(state, before);
}

void muParserParseAndEvaluate(benchmark::State& state, const char* formula) {
    std::array<double, 6> values = kArguments;
    mu::Parser parser;
    defineVariables(parser, values);
    const long before = g_allocations.load();
    for (auto _ : state) {
        parser.SetExpr(formula);
        double result = parser.Eval();
        benchmark::DoNotOptimize(result);
    }
    reportAllocations(state, before);
}

void fparserParseAndEvaluate(benchmark::State& state, const char* formula) {
    const std::array<double, 6> values = kArguments;
    FunctionParser parser;
    const long before = g_allocations.load();
    for (auto _ : state) {
        if (parser.Parse(formula, kPeerVariables) >= 0)
            std::abort();
        double result = parser.Eval(values.data());
        benchmark::DoNotOptimize(result);
    }
    reportAllocations(state, before);
}

void plainCpp(benchmark::State& state) {
    std::array<double, 6> v = kArguments;
    for (auto _ : state) {
        benchmark::DoNotOptimize(v.data());
        double result = (v[0] + v[1] * v[2]) * v[3] * v[4] * v[5];
        benchmark::DoNotOptimize(result);
    }
}

template <typename Function, typename... Arguments>
void add(const std::string& name, Function function, Arguments... arguments) {
    benchmark::RegisterBenchmark(name.c_str(), function, arguments...)
        ->ComputeStatistics("min", bench::least);
}

const bool kRegistered = [] {
    const SuiteCase& cost = kSuite[0];
    add("cost/program", ourProgramPath);
    add("cost/callables", ours, cost.ours, Sources::Callables);
    for (const SuiteCase& c : kSuite) {
        const std::string name = c.name;
        // The like-for-like comparison with muParser: both read the arguments through pointers
        // to doubles.
        add(name + "/ours", ours, c.ours, Sources::Variables);
        add(name + "/muParserEvaluateOnly", muParserEvaluateOnly, c.muParser);
        add(name + "/fparserParseAndEvaluate", fparserParseAndEvaluate, c.fparser);
    }
    add("cost/muParserParseAndEvaluate", muParserParseAndEvaluate, cost.muParser);
    add("cost/plainCpp", plainCpp);
    return true;
}();

} // namespace
