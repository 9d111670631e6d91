// Adding one row to a large estimate, against the least any recompute has to do: read every
// cost text once and sum it.

#include "common/cp1251.h"
#include "common/number_text.h"
#include "common/shared_values.h"
#include "common/text_table.h"
#include "engine/estimate_table.h"
#include "engine/estimator.h"
#include "priced_estimate.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace {

using namespace vertix;

constexpr std::size_t kRows = 100000;

const std::string kItem("1.1. Газооборудование потребителей без ГРУ мощностью, мВт до 1,7"_w);

TextTable coefficients() {
    TextTable table('=');
    for (int c = 0; c < 36; ++c)
        table.addColumn("c", 150, Alignment::Left);
    table.addRowText("10.578=0=240.47=55.66");
    return table;
}

// An estimate as a loaded file gives it: five columns, kRows priced rows.
TextTable loadedEstimate() {
    return bench::pricedEstimate(kRows, kItem, "2", "с=(240.47+55.66х2)х3.27х1x1"_w);
}

// The program's estimator; the results panel keeps the latest sum.
struct Program {
    TextTable matrix = coefficients();
    double latestSum = 0.0;
    Estimator estimator{matrix, {nullptr, [this](double sum) { latestSum = sum; }, nullptr}};

    Program() {
        estimator.chooseItem(1, 0, kItem);
        estimator.setQuantity(2.0);
        estimator.replaceAll(loadedEstimate());
        estimator.remove(std::nullopt); // numbers every row once, as the first delete would
    }
    const EstimateTable& table() const { return estimator.table(); }
};

void BM_AddRowTo100kEstimate(benchmark::State& state) {
    Program program;
    for (auto _ : state) {
        program.estimator.add();
        state.PauseTiming();
        program.estimator.remove(program.table().rowCount() - 1); // back to kRows rows
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(program.estimator.amountInWords());
    benchmark::DoNotOptimize(program.latestSum);
    state.counters["rows"] = static_cast<double>(program.table().rowCount());
}
BENCHMARK(BM_AddRowTo100kEstimate)->Unit(benchmark::kMicrosecond);

void BM_SumCostTextsOf100kRows(benchmark::State& state) {
    Program program;
    const TextTable& table = program.table().table();
    for (auto _ : state) {
        double sum = 0.0;
        for (const TextTable::Row& row : table.rows())
            sum = textToNumber(row[EstimateTable::kCostColumn]) + sum;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SumCostTextsOf100kRows)->Unit(benchmark::kMicrosecond);

} // namespace
