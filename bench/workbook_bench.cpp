// The Excel export: 1 000 and 10 000 rows written as "Экспорт в Excel…" writes them (requisites,
// numbers, the cost, running-sum and total formulas with their values, the file renamed into
// place). The aim is 10 000 rows in under a second; the time should grow with the rows.
#include "common/cp1251.h"
#include "documents/estimate_workbook.h"
#include "priced_estimate.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace vertix;

namespace {

void BM_ExportExcel(benchmark::State& state) {
    const auto rows = static_cast<std::size_t>(state.range(0));
    EstimateSheet sheet;
    sheet.bookName = kReferenceBookName;
    sheet.rows = bench::pricedEstimate(
        rows, "2.3. Автономные источники тепла (АИТ) теплопроизводительностью, мВт св. 10 до 20"_w,
        "1234.5678", "с=(52.140+0.390х1234.5678)х3.27х1x0.87654321"_w);
    sheet.justifications.assign(rows, std::string("СБЦ 2006, разд. 2, п. 2.3"_w));
    sheet.requisites.designer = "ООО «Газпроект»"_w;
    sheet.amountInWords = "18% 1318059 руб.95 коп.(...)"_w;
    WorkbookFigures figures;
    figures.stageCode = "(П)"_w;
    figures.total = 2233999.91;
    figures.stageTotal = 1116999.96;
    figures.vatTotal = 1318059.95;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "vertix-workbook-bench.xlsx";
    for (auto _ : state)
        if (const auto error = writeEstimateWorkbook(file, sheet, figures))
            state.SkipWithError(error->c_str());
    std::error_code ec;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file, ec));
    std::filesystem::remove(file, ec);
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ExportExcel)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
