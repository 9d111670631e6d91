// Adding one row to a large estimate, against the least any recompute has to do: read every
// cost text once and sum it.

#include "common/cp1251.h"
#include "common/number_text.h"
#include "common/shared_values.h"
#include "common/text_table.h"
#include "engine/amount_in_words.h"
#include "engine/cost_calculation.h"
#include "engine/estimate_table.h"
#include "priced_estimate.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace {

using namespace vertix;

constexpr std::size_t kRows = 100000;

struct Fields : InputFields {
    std::optional<double> quantity() const override { return 2.0; }
    std::optional<double> indexCoefficient() const override { return 3.27; }
    std::optional<double> contractCoefficient() const override { return 1.0; }
    std::string selectedItemText() const override {
        return std::string("1.1. Газооборудование потребителей без ГРУ мощностью, мВт до 1,7"_w);
    }
};

TextTable coefficients() {
    TextTable table('=');
    for (int c = 0; c < 36; ++c)
        table.addColumn("c", 150, Alignment::Left);
    table.addRowText("10.578=0=240.47=55.66");
    return table;
}

// An estimate as a loaded file gives it: five columns, kRows priced rows.
TextTable loadedEstimate() {
    return bench::pricedEstimate(kRows, Fields().selectedItemText(), "2",
                                 "с=(240.47+55.66х2)х3.27х1x1"_w);
}

// The parts as the program wires them: the results panel keeps the latest line and sum.
struct Program {
    TextTable matrix = coefficients();
    Fields fields;
    SharedValues shared;
    std::string latestLine;
    double latestSum = 0.0;
    CostCalculation cost{matrix, fields, nullptr};
    AmountInWords amount{[this](const std::string& line) { latestLine = line; }};
    EstimateTable table{cost,
                        shared,
                        {[this](double vat) { amount.receiveAmount(vat); },
                         [this](double sum) { latestSum = sum; }}};

    Program() {
        cost.lookUp(1, 0);
        table.replaceAll(loadedEstimate());
        table.remove(std::nullopt); // numbers every row once, as the first delete would
    }
};

void BM_AddRowTo100kEstimate(benchmark::State& state) {
    Program program;
    for (auto _ : state) {
        program.table.add();
        state.PauseTiming();
        program.table.remove(program.table.rowCount() - 1); // back to kRows rows
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(program.latestLine);
    state.counters["rows"] = static_cast<double>(program.table.rowCount());
}
BENCHMARK(BM_AddRowTo100kEstimate)->Unit(benchmark::kMicrosecond);

void BM_SumCostTextsOf100kRows(benchmark::State& state) {
    Program program;
    const TextTable& table = program.table.table();
    for (auto _ : state) {
        double sum = 0.0;
        for (const TextTable::Row& row : table.rows())
            sum = textToNumber(row[EstimateTable::kCostColumn]) + sum;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SumCostTextsOf100kRows)->Unit(benchmark::kMicrosecond);

} // namespace
