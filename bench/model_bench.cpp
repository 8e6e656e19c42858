// The window's largest run, 256 cycles, from registers to memo lines.
#include "model/analysis.h"
#include "model/generator.h"

#include <benchmark/benchmark.h>

static void BM_RunAndFormat256(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t characters = 0;
        for (const TTraceRow& row : RunGenerator(0x01, 0xB8, 0x40, ctLessOrEqual, 256))
            characters += FormatTraceRow(row).size();
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * 256);
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(state.iterations()) * 256,
                                                   benchmark::Counter::kIsRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunAndFormat256);

// The whole summary of every 8-bit polynomial, for one start and seed.
static void BM_SummarizeAll256Polynomials(benchmark::State& state) {
    for (auto _ : state)
        for (TRegister polynomial = 0; polynomial < 256; ++polynomial)
            benchmark::DoNotOptimize(Summarize(0x01, polynomial, 0x40, ctLessThan));
    state.counters["per_summary"] = benchmark::Counter(static_cast<double>(state.iterations()) * 256,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SummarizeAll256Polynomials);
