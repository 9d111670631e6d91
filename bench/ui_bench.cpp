// The desktop program's costs that a user feels: start-up to the first painted frame, against an
// empty window, and adding a row to a long estimate through the window's button, against the
// engine's add alone. Runs offscreen.
//
// Start-up is measured as a user meets it: a fresh process (this program started again with
// --start-child=...) that builds and shows its window and leaves on the first paint event; its
// peak memory comes from the finished child. The same in a warm process, window after window,
// is reported beside it.
#include "bench_statistics.h"
#include "common/cp1251.h"
#include "common/text_table.h"
#include "engine/estimate_table.h"
#include "engine/estimator.h"
#include "pricebook/price_book.h"
#include "quiet_platform.h"
#include "ui/app_start.h"
#include "ui/input_panel.h"
#include "ui/main_window.h"
#include "ui/table_buttons_panel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <memory>

using namespace vertix;

namespace {

constexpr std::size_t kLongEstimate = 100000;

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Ends a local event loop when the watched window receives its first paint event; the frame
// being painted is finished before the loop returns.
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(QWidget* window) { window->installEventFilter(this); }
    void wait() { m_loop.exec(); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            m_loop.quit();
        return false;
    }

private:
    QEventLoop m_loop;
};

template <typename Make> void startUntilFirstPaint(benchmark::State& state, Make make) {
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto window = make();
        FirstPaint painted(window.get());
        window->show();
        painted.wait();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        window.reset();
        QCoreApplication::processEvents();
    }
    state.counters["peak_MiB"] = peakMiB();
}

std::unique_ptr<QWidget> emptyWindow() {
    auto w = std::make_unique<QWidget>();
    w->resize(1013, 582);
    return w;
}

void BM_FirstPaintWarm_EmptyWindow(benchmark::State& state) {
    startUntilFirstPaint(state, emptyWindow);
}

void BM_FirstPaintWarm_MainWindow(benchmark::State& state) {
    bench::QuietPlatform platform;
    startUntilFirstPaint(state, [&] { return std::make_unique<MainWindow>(platform); });
}

constexpr const char* kChildOption = "--start-child=";

// The child: start like the program does, build the window, leave on its first paint.
int startChild(int argc, char** argv, const std::string& which) {
    QApplication app(argc, argv);
    bench::QuietPlatform platform;
    std::unique_ptr<QWidget> window;
    if (which == "main") {
        applyLook(app); // as the program starts
        window = std::make_unique<MainWindow>(platform);
    } else {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        window = emptyWindow();
    }
    FirstPaint painted(window.get());
    window->show();
    painted.wait();
    std::fflush(nullptr);
    _exit(0); // leaving on the first paint: no teardown is measured
}

void startProcesses(benchmark::State& state, const char* which) {
    const std::string option = std::string(kChildOption) + which;
    char program[] = "/proc/self/exe";
    std::string optionText = option;
    char* arguments[] = {program, optionText.data(), nullptr};
    double peak = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        if (posix_spawn(&child, program, nullptr, nullptr, arguments, environ) != 0) {
            state.SkipWithError("cannot start the child");
            return;
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        peak = std::max(peak, static_cast<double>(usage.ru_maxrss) / 1024.0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child failed");
            return;
        }
    }
    state.counters["peak_MiB"] = peak;
}

void BM_StartUp_EmptyWindow(benchmark::State& state) {
    startProcesses(state, "empty");
}
void BM_StartUp_MainWindow(benchmark::State& state) {
    startProcesses(state, "main");
}

const std::string kItem("1.1. Газооборудование потребителей без ГРУ мощностью, мВт до 1,7"_w);
const std::string kFormula("с=(10.578+0х1)х3.27х1x1"_w);

// An estimate of n priced rows.
TextTable longEstimate(std::size_t rows) {
    TextTable table(';');
    for (const auto& column : EstimateTable::kColumns)
        table.addColumn(std::string(column.title), column.width, Alignment::Left);
    table.reserveRows(rows);
    for (std::size_t r = 0; r < rows; ++r)
        table.addRow({std::to_string(r + 1), kItem, "1", kFormula, "34.59006"});
    return table;
}

// One press of "Добавить в таблицу" on an estimate of state.range(0) rows, up to the repainted
// window the user sees: the clock stops when the queued paint events are done.
//
// The rows are built in memory and handed to the window's estimator as a load hands over the
// rows it read (a load does nothing else with them), so that an estimate larger than the load
// limits let a file hold is measured too. The window hands its estimator out read-only; the
// estimator itself is no constant object.
void BM_AddRow_ThroughWindow(benchmark::State& state) {
    QTemporaryDir folder;
    const QString start = QDir::currentPath();
    QDir::setCurrent(folder.path());
    const auto rows = static_cast<std::size_t>(state.range(0));
    bench::QuietPlatform platform;
    platform.failOnMessage = true;
    MainWindow window(platform);
    window.show();
    const_cast<Estimator&>(window.estimator()).replaceAll(longEstimate(rows));
    QPushButton* add = window.inputPanel()->buttonsPanel()->addButton();
    add->click(); // the first add renumbers the rows once
    QCoreApplication::processEvents();
    if (window.estimate().rowCount() != rows + 1) {
        state.SkipWithError("the estimate does not hold the rows to be measured");
        QDir::setCurrent(start);
        return;
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        add->click();
        QCoreApplication::processEvents();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["rows"] = static_cast<double>(window.estimate().rowCount());
    QDir::setCurrent(start);
}

// The program's estimator on its own, with fields that never change.
void BM_AddRow_EngineAlone(benchmark::State& state) {
    const PriceBook book;
    Estimator estimator(book.coefficientTable());
    estimator.chooseItem(0, 0, kItem);
    estimator.replaceAll(longEstimate(kLongEstimate));
    estimator.add();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        estimator.add();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["rows"] = static_cast<double>(estimator.table().rowCount());
}

} // namespace

BENCHMARK(BM_StartUp_EmptyWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StartUp_MainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_FirstPaintWarm_EmptyWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_FirstPaintWarm_MainWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_AddRow_EngineAlone)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_AddRow_ThroughWindow)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->Repetitions(3)
    ->ComputeStatistics("min", vertix::bench::least);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::strncmp(argv[1], kChildOption, std::strlen(kChildOption)) == 0)
        return startChild(argc, argv, argv[1] + std::strlen(kChildOption));
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
