// Number-to-text and text-to-number: every cost cell, total and formula line goes through them.
#include "common/number_text.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Numbers of very different sizes and digit counts, taken in turn one per iteration so that no
// single shape decides the result.
const double kValues[] = {34.59006, 40816.270000000004, 1180, 0.000004, 123456789.125, 1e15};

void numberToTextBench(benchmark::State& state) {
    std::string out;
    std::size_t i = 0;
    for (auto _ : state) {
        // Clearing keeps the string's capacity, so after the first iterations the append measures
        // the formatting rather than the buffer's growth.
        out.clear();
        vertix::appendNumberText(out, kValues[i++ % std::size(kValues)]);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(numberToTextBench);

void textToNumberBench(benchmark::State& state) {
    const char* texts[] = {"34.59006", "40816.27", "1180", "0.5", "12,5", "1.5e3"};
    std::size_t i = 0;
    // The texts are taken in turn by the counter modulo their count, like the numbers above.
    for (auto _ : state)
        benchmark::DoNotOptimize(vertix::textToNumber(texts[i++ % std::size(texts)]));
}
BENCHMARK(textToNumberBench);

} // namespace
