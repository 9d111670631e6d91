// The estimate table's edits at 1 000, 10 000, 100 000 and 1 000 000 rows: add, delete of the
// first and of the last row, and a stage change, each as the program runs it (cost calculation,
// every publication, the amount in words). An add is set beside the least any add has to do:
// append one double to a vector and add it to a sum. Read the figures as a growth table across
// the four sizes (bench/growth_table.py prints one from --benchmark_format=json output).
//
// Each edit is timed alone with a steady clock; the work that brings the table back to its size
// (the delete after an add, the add after a delete) runs outside the clock.

#include "bench_statistics.h"
#include "common/cp1251.h"
#include "common/number_text.h"
#include "common/text_table.h"
#include "engine/estimate_table.h"
#include "engine/estimator.h"
#include "priced_estimate.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace vertix;

const std::string kItem("1.1. Газооборудование потребителей без ГРУ мощностью, мВт до 1,7"_w);

TextTable coefficients() {
    TextTable table('=');
    for (int c = 0; c < 36; ++c)
        table.addColumn("c", 150, Alignment::Left);
    table.addRowText("10.578=0=240.47=55.66");
    return table;
}

// The program's estimator; the results panel keeps the latest sum.
struct Program {
    TextTable matrix = coefficients();
    double latestSum = 0.0;
    Estimator estimator{matrix, {nullptr, [this](double sum) { latestSum = sum; }, nullptr}};

    explicit Program(std::size_t rows) {
        estimator.chooseItem(1, 0, kItem);
        estimator.setQuantity(2.0);
        estimator.replaceAll(
            bench::pricedEstimate(rows, kItem, "2", "с=(240.47+55.66х2)х3.27х1x1"_w));
        estimator.remove(std::nullopt); // numbers every row once, as the first delete would
    }
    std::size_t rowCount() const { return estimator.table().rowCount(); }
};

// One estimate per size, built on first use and shared by the benchmarks, each of which leaves
// it with the rows it found.
Program& programWith(std::size_t rows) {
    static std::map<std::size_t, std::unique_ptr<Program>> programs;
    std::unique_ptr<Program>& program = programs[rows];
    if (!program)
        program = std::make_unique<Program>(rows);
    return *program;
}

template <typename Edit> double timed(Edit edit) {
    const auto start = std::chrono::steady_clock::now();
    edit();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

std::size_t rowsOf(const benchmark::State& state) {
    return static_cast<std::size_t>(state.range(0));
}

void BM_Add(benchmark::State& state) {
    Program& program = programWith(rowsOf(state));
    for (auto _ : state) {
        state.SetIterationTime(timed([&] { program.estimator.add(); }));
        program.estimator.remove(program.rowCount() - 1);
    }
    benchmark::DoNotOptimize(program.estimator.amountInWords());
    benchmark::DoNotOptimize(program.latestSum);
}

// The floor of an add: one more cost kept and summed.
void BM_AddFloor(benchmark::State& state) {
    std::vector<double> costs(rowsOf(state), 12.34567);
    double sum = 0.0;
    for (auto _ : state) {
        state.SetIterationTime(timed([&] {
            costs.push_back(80.68254);
            sum = costs.back() + sum;
            benchmark::DoNotOptimize(sum);
        }));
        costs.pop_back();
    }
}

void BM_DeleteFirst(benchmark::State& state) {
    Program& program = programWith(rowsOf(state));
    for (auto _ : state) {
        state.SetIterationTime(timed([&] { program.estimator.remove(0); }));
        program.estimator.add();
    }
    benchmark::DoNotOptimize(program.estimator.amountInWords());
    benchmark::DoNotOptimize(program.latestSum);
}

void BM_DeleteLast(benchmark::State& state) {
    Program& program = programWith(rowsOf(state));
    for (auto _ : state) {
        state.SetIterationTime(timed([&] { program.estimator.remove(program.rowCount() - 1); }));
        program.estimator.add();
    }
    benchmark::DoNotOptimize(program.estimator.amountInWords());
    benchmark::DoNotOptimize(program.latestSum);
}

void BM_StageChange(benchmark::State& state) {
    Program& program = programWith(rowsOf(state));
    int stage = 0;
    for (auto _ : state) {
        stage = (stage + 1) % 3;
        state.SetIterationTime(timed([&] { program.estimator.changeStage(stage); }));
    }
    program.estimator.changeStage(0);
    benchmark::DoNotOptimize(program.estimator.amountInWords());
    benchmark::DoNotOptimize(program.latestSum);
}

// Every size, a few repetitions with their least, and a short minimum time so that the million-
// row runs stay a handful of iterations.
void growth(benchmark::internal::Benchmark* b) {
    for (const std::int64_t rows : bench::kGrowthSizes)
        b->Arg(rows);
    b->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.05)
        ->Repetitions(5)
        ->ComputeStatistics("min", bench::least);
}

BENCHMARK(BM_AddFloor)->Apply(growth);
BENCHMARK(BM_Add)->Apply(growth);
BENCHMARK(BM_DeleteFirst)->Apply(growth);
BENCHMARK(BM_DeleteLast)->Apply(growth);
BENCHMARK(BM_StageChange)->Apply(growth);

} // namespace
