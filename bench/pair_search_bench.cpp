// The full cross search (every ordered pair of the 16 maximal polynomials of
// width 8, every phase, mirrors folded: 32,648 configurations x 65,536 pairs
// of references, AND, "Less Than") against the plain bit-parallel count it is
// measured by: each reference's 255-cycle stream as four 64-bit words, and
// for each pair an AND and a popcount, on one core (run on every 64th of the
// 65,280 ordered configurations and scaled to all of them). Then what the
// search costs a configuration on one core, on each fused kernel, and what
// --cycles 65536, ranking by SCC and listing every configuration cost
// against the plain search. Each pair of commands alternates, round by
// round; the figures are medians.
//   bench/pair_search_bench [ROUNDS]
#include "model/analysis/analysis.h"
#include "model/analysis/streams.h"
#include "model/pairs/pair.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using TStream = std::array<std::uint64_t, 4>;  // 255 bits

std::vector<TRegister> Ring(TRegister Polynomial) {
    std::vector<TRegister> ring;
    TRegister value = 1;
    for (int t = 0; t < 255; ++t, value = StepRegister(value, Polynomial, HighestBitMask(Polynomial)))
        ring.push_back(value);
    return ring;
}

// The streams of every reference: bit t is 1 where the value at t is below it.
std::vector<TStream> Streams(const std::vector<TRegister>& Values) {
    std::vector<TStream> streams(256, TStream{});
    for (int a = 0; a < 256; ++a)
        for (int t = 0; t < 255; ++t)
            if (Values[static_cast<std::size_t>(t)] < a)
                streams[static_cast<std::size_t>(a)][static_cast<std::size_t>(t / 64)] |= std::uint64_t{1} << (t % 64);
    return streams;
}

__attribute__((target("popcnt"))) double PlainMae(const std::vector<TStream>& First,
                                                  const std::vector<TStream>& Second) {
    double sum = 0;
    for (int a = 0; a < 256; ++a) {
        const TStream& x = First[static_cast<std::size_t>(a)];
        const double pa = a / 256.0;
        for (int b = 0; b < 256; ++b) {
            const TStream& y = Second[static_cast<std::size_t>(b)];
            const int ones = std::popcount(x[0] & y[0]) + std::popcount(x[1] & y[1]) + std::popcount(x[2] & y[2]) +
                             std::popcount(x[3] & y[3]);
            sum += std::abs(ones / 255.0 - pa * (b / 256.0));
        }
    }
    return sum / 65536;
}

double Median(std::vector<double> Values) {
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
}

double Seconds(const std::function<void()>& Run) {
    const auto t0 = std::chrono::steady_clock::now();
    Run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct TVs {
    double A = 0, B = 0, Ratio = 0;  // medians: A's time, B's, and of A / B round by round
};

TVs Alternate(int Rounds, const std::function<void()>& A, const std::function<void()>& B) {
    std::vector<double> a, b, ratio;
    for (int round = 0; round < Rounds; ++round) {
        a.push_back(Seconds(A));
        b.push_back(Seconds(B));
        ratio.push_back(a.back() / b.back());
    }
    return {Median(a), Median(b), Median(ratio)};
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    std::vector<TRegister> maximal;
    for (TRegister p = 128; p < 256; ++p)
        if (IsMaximalLength(p)) maximal.push_back(p);
    std::vector<std::vector<TRegister>> rings;
    for (const TRegister p : maximal) rings.push_back(Ring(p));

    TSearchSetup setup;
    setup.Polynomials = TSearchPolynomials::Maximal;
    setup.Generator.Start = 1;
    setup.Width = 8;
    setup.Generator.CompareType = ctLessThan;
    setup.Gate = TGate::And;
    setup.Jobs = std::max(1u, std::thread::hardware_concurrency());
    const unsigned cores = setup.Jobs;
    const auto search = [](TSearchSetup s) { return [s] { (void)SearchPairs(s); }; };

    constexpr std::size_t Sample = 64;
    double best_plain = 1;
    const auto plain = [&] {
        std::size_t configuration = 0, counted = 0;
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& first : rings) {
            const std::vector<TStream> x = Streams(first);
            for (const auto& second : rings)
                for (std::size_t phase = 0; phase < 255; ++phase, ++configuration) {
                    if (configuration % Sample != 0) continue;
                    std::vector<TRegister> shifted(255);
                    for (std::size_t t = 0; t < 255; ++t) shifted[t] = second[(t + phase) % 255];
                    best_plain = std::min(best_plain, PlainMae(x, Streams(shifted)));
                    ++counted;
                }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return seconds * static_cast<double>(configuration) / static_cast<double>(counted);
    };
    std::vector<double> plain_times, search_times, ratios;
    for (int round = 0; round < rounds; ++round) {
        plain_times.push_back(plain());
        search_times.push_back(Seconds(search(setup)));
        ratios.push_back(search_times.back() / plain_times.back());
    }
    const TSearchOutcome outcome = SearchPairs(setup);
    std::printf(
        "full cross search, 32,648 configurations x 65,536 pairs, AND, Less Than; %d alternating rounds, %u cores\n",
        rounds, cores);
    std::printf("  plain bit-parallel count, one core (every %zuth of 65,280 configurations, scaled): %.2f s\n", Sample,
                Median(plain_times));
    std::printf("  the search, %u jobs: %.4f s (best MAE %.6f; the yardstick's sample best %.6f)\n", cores,
                Median(search_times), outcome.Results.front().Figures.Mae, best_plain);
    std::printf("  ratio: %.5f = 1/%.0f (target at most 1/200 = 0.005)\n", Median(ratios), 1 / Median(ratios));

    // A configuration's CPU: one job, each fused kernel.
    TSearchSetup one = setup;
    one.Jobs = 1;
    one.Top = 1;
    std::vector<TKernel> kernels = AvailableKernels();
    kernels.push_back(TKernel::Generic);
    for (const TKernel kernel : kernels) {
        one.Kernel = kernel;
        std::vector<double> times;
        for (int round = 0; round < rounds; ++round) times.push_back(Seconds(search(one)));
        std::printf("  one job, %-8s kernel: %.3f s, %.2f us a configuration (target at most 1.5 x 9.2 = 13.8)\n",
                    std::string(KernelName(kernel)).c_str(), Median(times),
                    Median(times) / static_cast<double>(outcome.Searched) * 1e6);
    }

    // What the other questions cost against the plain search, every core.
    TSearchSetup cycles = setup, scc = setup, every = setup, ten = setup;
    cycles.Cycles = 65536;
    scc.Order = TSearchOrder::Scc;
    every.Top = outcome.Searched;
    const TVs by_cycles = Alternate(rounds, search(cycles), search(setup));
    std::printf("  --cycles 65536 against the period: %.3f s against %.3f s, %.2f (target at most 3)\n", by_cycles.A,
                by_cycles.B, by_cycles.Ratio);
    const TVs by_scc = Alternate(rounds, search(scc), search(setup));
    std::printf("  ranked by mean |SCC| against by MAE: %.3f s against %.3f s, %.2f (target at most 2)\n", by_scc.A,
                by_scc.B, by_scc.Ratio);
    const TVs by_top = Alternate(rounds, search(every), search(ten));
    std::printf("  --top 32648 against --top 10: %.3f s against %.3f s, %.2f (target at most 2)\n", by_top.A, by_top.B,
                by_top.Ratio);
    return 0;
}
