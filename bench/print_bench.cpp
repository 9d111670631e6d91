// The typeset estimate: exporting 1 000 and 10 000 rows to PDF as "Экспорт в PDF…" does (typeset,
// draw, write through a temporary file, progress dialog included), and the typesetting alone.
// The export should grow with the rows: 10 000 rows well under 20 times 1 000; and with the
// length of a long word in a cell, not with its square. Runs offscreen.
#include "common/cp1251.h"
#include "documents/estimate_sheet.h"
#include "documents/estimate_typesetting.h"
#include "priced_estimate.h"
#include "quiet_platform.h"
#include "ui/estimate_painter.h"
#include "ui/estimate_printing.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdlib>

using namespace vertix;

namespace {

// Rows whose item texts take two or three lines and whose formulas wrap, as real ones do.
EstimateSheet longSheet(std::size_t rows) {
    EstimateSheet sheet;
    sheet.bookName = kReferenceBookName;
    sheet.rows = bench::pricedEstimate(
        rows, "2.3. Автономные источники тепла (АИТ) теплопроизводительностью, мВт св. 10 до 20"_w,
        "1234.5678", "с=(52.140+0.390х1234.5678)х3.27х1x0.87654321"_w);
    sheet.total = groupedAmount(2233999.91);
    sheet.stageCode = "(П)"_w;
    sheet.stageTotal = groupedAmount(1116999.96);
    sheet.amountInWords = "18% 1318059 руб.95 коп.(один миллион триста восемнадцать тысяч "
                          "пятьдесят девять рублей  95 коп.)"_w;
    return sheet;
}

void BM_ExportPdf(benchmark::State& state) {
    const EstimateSheet sheet = longSheet(static_cast<std::size_t>(state.range(0)));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Смета.pdf"));
    bench::QuietPlatform platform; // an export that fails stops the benchmark
    platform.failOnMessage = true;
    EstimatePrinting printing(platform, nullptr, [&sheet] { return sheet; });
    for (auto _ : state)
        if (!printing.exportPdfTo(file))
            state.SkipWithError("export failed");
    state.counters["bytes"] = static_cast<double>(QFile(file).size());
    state.SetComplexityN(state.range(0));
}

void BM_TypesetOnly(benchmark::State& state) {
    const EstimateSheet sheet = longSheet(static_cast<std::size_t>(state.range(0)));
    QPdfWriter device(QStringLiteral("/dev/null"));
    device.setResolution(1200);
    const PaintDeviceMeasurer measurer(&device);
    std::size_t pages = 0;
    for (auto _ : state) {
        const auto typeset = typesetEstimate(sheet, measurer);
        pages = typeset->pages.size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.SetComplexityN(state.range(0));
}

// A loaded cell may hold one word of up to 1 MiB; cutting it into lines must take time linear
// in its length: 16 000 characters about twice 8 000, 1 MiB about 130 times 8 000.
void BM_ExportPdfLongWord(benchmark::State& state) {
    EstimateSheet sheet = longSheet(1);
    sheet.rows.addRow(
        {"2", std::string(static_cast<std::size_t>(state.range(0)), 'w'), "1", "f", "1"});
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Смета.pdf"));
    bench::QuietPlatform platform;
    platform.failOnMessage = true;
    EstimatePrinting printing(platform, nullptr, [&sheet] { return sheet; });
    for (auto _ : state)
        if (!printing.exportPdfTo(file))
            state.SkipWithError("export failed");
    state.counters["bytes"] = static_cast<double>(QFile(file).size());
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ExportPdfLongWord)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity();
BENCHMARK(BM_ExportPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_TypesetOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
