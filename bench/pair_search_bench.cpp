// The full cross search (every ordered pair of the 16 maximal polynomials of
// width 8, every phase: 65,280 configurations x 65,536 pairs of references,
// AND, "Less Than") against the plain bit-parallel count it is measured by:
// each reference's 255-cycle stream as four 64-bit words, and for each pair
// an AND and a popcount, on one core. The yardstick runs on every 64th
// configuration and is scaled to all of them; the two alternate, round by
// round, and the medians are compared.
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

double Seconds(std::chrono::steady_clock::duration Duration) { return std::chrono::duration<double>(Duration).count(); }

double Median(std::vector<double> Values) {
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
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

    constexpr std::size_t Sample = 64;
    std::vector<double> plain_times, search_times;
    double best_plain = 1, best_search = 1;
    for (int round = 0; round < rounds; ++round) {
        // The yardstick: every 64th configuration, one core.
        const auto t0 = std::chrono::steady_clock::now();
        std::size_t configuration = 0, counted = 0;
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
        const auto t1 = std::chrono::steady_clock::now();
        plain_times.push_back(Seconds(t1 - t0) * static_cast<double>(configuration) / static_cast<double>(counted));
        const TSearchOutcome outcome = SearchPairs(setup);
        const auto t2 = std::chrono::steady_clock::now();
        search_times.push_back(Seconds(t2 - t1));
        best_search = outcome.Results.front().Figures.Mae;
    }
    const double plain = Median(plain_times), search = Median(search_times);
    std::printf("full cross search, 65,280 configurations x 65,536 pairs, AND, Less Than; %d alternating rounds\n",
                rounds);
    std::printf("  plain bit-parallel count, one core (every %zuth configuration, scaled): %.2f s\n", Sample, plain);
    std::printf("  kavrel search, %u jobs: %.3f s (best MAE %.6f; the yardstick's sample best %.6f)\n", setup.Jobs,
                search, best_search, best_plain);
    std::printf("  ratio: %.4f (target at most 1/40 = 0.025)\n", search / plain);
    return 0;
}
