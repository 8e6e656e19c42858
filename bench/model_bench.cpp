// The model's hot paths: the window's largest run, the long listing's
// formatter, and every analysis of an 8-bit input.
#include "model/analysis/analysis.h"
#include "model/analysis/polynomials.h"
#include "model/analysis/streams.h"
#include "model/generator.h"
#include "model/listing.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Turns a count of items into the time one item takes. The iterations times the items of one
// iteration give the total, kIsRate divides that by the elapsed time, and kInvert flips it: 1000
// iterations of 256 rows in 0.0256 s are 10,000,000 rows a second, shown as 100 ns. Call it after
// the timing loop, when the iteration count is complete.
benchmark::Counter PerItem(benchmark::State& state, double items_per_iteration) {
    return benchmark::Counter(static_cast<double>(state.iterations()) * items_per_iteration,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RunAndFormat256(benchmark::State& state) {
    for (auto _ : state) {
        // Adding up the lengths gives each formatted row a use, and handing the sum to
        // DoNotOptimize keeps the compiler from dropping the work as dead.
        std::size_t characters = 0;
        for (const TTraceRow& row : RunGenerator(0x01, 0xB8, 0x40, ctLessOrEqual, 256))
            characters += FormatTraceRow(row).size();
        benchmark::DoNotOptimize(characters);
    }
    state.counters["per_row"] = PerItem(state, 256);
}
BENCHMARK(BM_RunAndFormat256);

constexpr std::size_t LinesPerBatch = 1820;  // one 64 KB write of kavrel-trace

// The formatter alone, from rows already stepped.
void BM_FormatLines(benchmark::State& state) {
    std::vector<TTraceRow> rows = RunGenerator(0x40, 0xB8, 0x40, ctLessThan, LinesPerBatch);
    // Room for a full batch with each row at its longest plus one character, and TraceLineRoom on
    // top at the end. It is allocated before the loop, so its cost is not timed.
    std::vector<char> buffer(LinesPerBatch * (MaxTraceRowLength + 1) + TraceLineRoom);
    TCycleText cycle(1000000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(WriteTraceRows(buffer.data(), cycle, rows));
        // Makes the compiler treat the buffer as read by someone else, so the characters must
        // really be stored in every iteration.
        benchmark::ClobberMemory();
    }
    state.counters["per_row"] = PerItem(state, LinesPerBatch);
}
BENCHMARK(BM_FormatLines);

// Step plus format, as kavrel-trace runs it.
void BM_StepAndFormatLines(benchmark::State& state) {
    // The benchmark's argument, 0, 1 or 2, is cast straight to the compare type, so the Arg list
    // below must change along with the enumeration's values.
    const TGenerator generator = MakeGenerator(0xB8, 0x40, static_cast<TCompareType>(state.range(0)));
    std::vector<char> buffer(LinesPerBatch * (MaxTraceRowLength + 1) + TraceLineRoom);
    TGeneratorState position = StartState(0x40);
    TCycleText cycle;
    for (auto _ : state) {
        benchmark::DoNotOptimize(WriteTraceLines(buffer.data(), generator, position, cycle, LinesPerBatch));
        benchmark::ClobberMemory();
    }
    state.counters["per_row"] = PerItem(state, LinesPerBatch);
}
BENCHMARK(BM_StepAndFormatLines)->Arg(0)->Arg(1)->Arg(2)->ArgName("compare");

// The whole summary of every 8-bit polynomial, for one start and seed.
void BM_SummarizeAll256Polynomials(benchmark::State& state) {
    // One iteration is 256 summaries, polynomial 0 included, hence the 256 given to PerItem.
    for (auto _ : state)
        for (TRegister polynomial = 0; polynomial < 256; ++polynomial)
            benchmark::DoNotOptimize(Summarize({0x01, polynomial, 0x40, ctLessThan}));
    state.counters["per_summary"] = PerItem(state, 256);
}
BENCHMARK(BM_SummarizeAll256Polynomials);

void BM_SummarizeMaximal(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Summarize({0x01, 0xB8, 0x40, ctLessThan}));
}
// The unit changes how the time is shown, not how it is measured.
BENCHMARK(BM_SummarizeMaximal)->Unit(benchmark::kMicrosecond);

void BM_PolynomialTable(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PolynomialTable(0, false));
}
BENCHMARK(BM_PolynomialTable)->Unit(benchmark::kMicrosecond);

void BM_StreamAccuracy(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(StreamAccuracy({0x01, 0xB8, 0x40, ctLessThan}, std::nullopt, std::nullopt));
}
BENCHMARK(BM_StreamAccuracy)->Unit(benchmark::kMicrosecond);

void BM_CorrelateStreams(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(CorrelateStreams({0x01, 0xB8, 0x40, ctLessThan}, {0xA0, ctLessThan, true}));
}
BENCHMARK(BM_CorrelateStreams)->Unit(benchmark::kMicrosecond);

}  // namespace
