// Saving and loading the estimate file and making the printed document at 1 000, 10 000,
// 100 000 and 1 000 000 rows, against plainly writing and reading the same bytes. The saved and
// printed rows are the estimator's, as the program saves and prints them. The estimates are
// built in memory; a load reads at most as many rows as the load limits let a file hold
// (kMostLoadedRows), since a file of a million rows is refused.

#include "bench_statistics.h"
#include "common/cp1251.h"
#include "common/number_text.h"
#include "common/text_table.h"
#include "documents/document_builder.h"
#include "documents/document_template.h"
#include "documents/estimate_document.h"
#include "documents/estimate_file.h"
#include "engine/estimator.h"
#include "priced_estimate.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace vertix;

// An estimate of priced rows with the standard five columns.
TextTable estimate(std::size_t rows) {
    return bench::pricedEstimate(
        rows, "1.1. Газооборудование потребителей без ГРУ мощностью, мВт до 1,7"_w, "1",
        "с=(10.578+0х1)х3.27х1x1"_w);
}

// The program's estimator, whose table a load replaces and recomputes.
struct Engine {
    TextTable matrix{'='};
    Estimator estimator{matrix};

    Engine() = default;
    explicit Engine(std::size_t rows) { estimator.replaceAll(estimate(rows)); }
};

class Folder {
public:
    Folder() : m_path(std::filesystem::temp_directory_path() / "vertix-documents-bench") {
        std::filesystem::create_directories(m_path);
    }
    ~Folder() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

void plainWrite(const std::filesystem::path& file, const std::string& bytes) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}

std::string plainRead(const std::filesystem::path& file) {
    std::string bytes(std::filesystem::file_size(file), '\0');
    std::FILE* in = std::fopen(file.c_str(), "rb");
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
    return bytes;
}

// The most rows of the benchmarks' estimate that a file may hold within the load limits: their
// cells, and their bytes (about 110 a row), well below kMaxEstimateCells and
// kMaxEstimateFileBytes.
constexpr std::int64_t kMostLoadedRows = 400000;
static_assert((kMostLoadedRows + 1) * 5 <= static_cast<std::int64_t>(kMaxEstimateCells));
static_assert(kMostLoadedRows * 160 <= static_cast<std::int64_t>(kMaxEstimateFileBytes));

// False, with the benchmark stopped and marked as failed, when the file did not load: a
// benchmark never reports a refused load as a measurement.
bool loadIntoEngine(const Folder& folder, Engine& engine, benchmark::State& state) {
    LoadResult result = loadEstimate(folder.path());
    if (result.status != LoadResult::Status::Loaded) {
        state.SkipWithError("load failed");
        return false;
    }
    engine.estimator.replaceAll(std::move(result.contents->table));
    return true;
}

// The floor: the same bytes written and read back with nothing in between.
void BM_PlainWriteRead(benchmark::State& state) {
    Folder folder;
    const std::string bytes = estimateFileText(estimate(static_cast<std::size_t>(state.range(0))));
    const auto file = folder.path() / "plain.bin";
    for (auto _ : state) {
        plainWrite(file, bytes);
        benchmark::DoNotOptimize(plainRead(file));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_Save(benchmark::State& state) {
    Folder folder;
    const Engine engine(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(saveEstimate(folder.path(), engine.estimator.table().table()));
}

void BM_LoadAndRecompute(benchmark::State& state) {
    Folder folder;
    saveEstimate(folder.path(), estimate(static_cast<std::size_t>(state.range(0))));
    Engine engine;
    for (auto _ : state)
        if (!loadIntoEngine(folder, engine, state))
            break;
    state.counters["rows"] = static_cast<double>(engine.estimator.table().rowCount());
}

void BM_SaveThenLoad(benchmark::State& state) {
    Folder folder;
    const TextTable table = estimate(static_cast<std::size_t>(state.range(0)));
    Engine engine;
    for (auto _ : state) {
        saveEstimate(folder.path(), table);
        if (!loadIntoEngine(folder, engine, state))
            break;
    }
}

struct NullTimer : DocumentTimer {
    bool running = false;
    void start() override { running = true; }
    void stop() override { running = false; }
};

struct NullOpener : DocumentOpener {
    void open(const std::filesystem::path&) override {}
};

// A print request: the print table, then all 120 ticks of the document, written to disk.
void BM_Document(benchmark::State& state) {
    Folder folder;
    Engine engine(static_cast<std::size_t>(state.range(0)));
    NullTimer timer;
    FolderDocumentWriter writer([&folder] { return folder.path(); });
    NullOpener opener;
    DocumentBuilder builder(documentTemplate(), timer, writer, opener);
    connectDocumentSlots(builder, engine.estimator);
    for (auto _ : state) {
        printEstimate(engine.estimator, builder);
        while (timer.running)
            builder.tick();
    }
    state.counters["bytes"] = static_cast<double>(builder.output().size());
}

} // namespace

namespace {

// Up to 100 000 rows as many iterations as a short minimum time gives; a million rows once
// per repetition, so that the run stays quick.
void growth(benchmark::internal::Benchmark* b) {
    for (const std::int64_t rows : bench::kGrowthSizes)
        if (rows < 1000000)
            b->Arg(rows);
    b->Unit(benchmark::kMillisecond)
        ->MinTime(0.1)
        ->Repetitions(3)
        ->ComputeStatistics("min", bench::least);
}
void once(benchmark::internal::Benchmark* b, std::int64_t rows) {
    b->Arg(rows)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ComputeStatistics("min", bench::least);
}
void million(benchmark::internal::Benchmark* b) {
    once(b, 1000000);
}
void mostLoaded(benchmark::internal::Benchmark* b) {
    once(b, kMostLoadedRows);
}

} // namespace

BENCHMARK(BM_PlainWriteRead)->Apply(growth);
BENCHMARK(BM_PlainWriteRead)->Apply(million);
BENCHMARK(BM_Save)->Apply(growth);
BENCHMARK(BM_Save)->Apply(million);
BENCHMARK(BM_LoadAndRecompute)->Apply(growth);
BENCHMARK(BM_LoadAndRecompute)->Apply(mostLoaded);
BENCHMARK(BM_SaveThenLoad)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Document)->Apply(growth);
BENCHMARK(BM_Document)->Apply(million);
