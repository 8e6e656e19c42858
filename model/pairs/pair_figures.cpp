// The figures of one configuration: its exact sums turned into means, the
// percentiles of its errors, and what independent random streams give.
#include "model/pairs/pair.h"
#include "model/pairs/pair_counts.h"

#include "model/analysis/streams.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

double BinomialMeanAbsoluteError(std::uint64_t N, double P) {
    if (N == 0 || P <= 0 || P >= 1) return 0;
    // E|K - np| = 2 v C(n, v) p^v q^(n - v + 1), v = floor(np) + 1 (de Moivre).
    const double n = static_cast<double>(N);
    const double v = std::floor(n * P) + 1;
    if (v > n) return 0;
    const double log_term = std::log(2 * v) + std::lgamma(n + 1) - std::lgamma(v + 1) - std::lgamma(n - v + 1) +
                            v * std::log(P) + (n - v + 1) * std::log1p(-P);
    return std::exp(log_term) / n;
}

TPairFigures FiguresOfSums(const TPairSums& Sums, int WidthA, int WidthB) {
    TPairFigures figures;
    figures.Length = Sums.Length;
    figures.WidthA = WidthA;
    figures.WidthB = WidthB;
    figures.Sums = Sums;
    // An error is |num| / (N x Scale); long double keeps the whole sums' digits.
    const long double unit = static_cast<long double>(Sums.Length) * static_cast<long double>(Sums.Scale);
    const auto pairs = static_cast<long double>(Sums.Pairs);
    figures.Mae = static_cast<double>(static_cast<long double>(Sums.Absolute) / (unit * pairs));
    figures.Rmse = static_cast<double>(std::sqrt(static_cast<long double>(Sums.Squared) / pairs) / unit);
    figures.MaxError = static_cast<double>(static_cast<long double>(Sums.Largest) / unit);
    figures.MaxErrorA = Sums.LargestA;
    figures.MaxErrorB = Sums.LargestB;
    figures.SccDefined = Sums.SccDefined;
    if (Sums.SccDefined > 0) {
        figures.MeanScc = Sums.Scc / static_cast<double>(Sums.SccDefined);
        figures.MeanAbsScc =
            std::ldexp(static_cast<double>(Sums.AbsSccFixed), -SccFixedBits) / static_cast<double>(Sums.SccDefined);
    }
    return figures;
}

void AddBernoulli(TPairFigures& Figures, TCompareType Compare, TGate Gate, bool OneReference) {
    const int references_a = 1 << Figures.WidthA, references_b = OneReference ? 1 : 1 << Figures.WidthB;
    double absolute = 0, squared = 0;
    for (int a = 0; a < references_a; ++a)
        for (int b = 0; b < references_b; ++b) {
            const double x = IntendedProbability(Compare, a, Figures.WidthA);
            const double y = OneReference ? x : IntendedProbability(Compare, b, Figures.WidthB);
            const double p = GateValue(Gate, x, y);
            absolute += BinomialMeanAbsoluteError(Figures.Length, p);
            squared += p * (1 - p) / static_cast<double>(Figures.Length);
        }
    const double pairs = static_cast<double>(references_a) * references_b;
    Figures.BernoulliMae = absolute / pairs;
    Figures.BernoulliRmse = std::sqrt(squared / pairs);
}

namespace {

struct TPairGridOf {
    TJointCounts Counts;
    TExactGrid Grid;
    int WidthA = 0, WidthB = 0;  // WidthB 0: a alone
};

TPairGridOf Prepare(const TPairSetup& Setup) {
    TPairGridOf prepared;
    prepared.Counts = CountWindow(Setup);
    const TGridBits bits = GridBits(Setup);
    prepared.WidthA = bits.A;
    prepared.WidthB = bits.B;
    prepared.Grid = MakeExactGrid(Setup.Compare, Setup.Gate, prepared.WidthA, prepared.WidthB, prepared.Counts.Length);
    return prepared;
}

}  // namespace

namespace {

constexpr int BinBits = 11;  // a histogram of 2^11 bins of the errors' top bits

// The errors of each slot's bin, in their order. Eight bins at a time: a
// block with none of them, nearly every block, is passed by in a few vector
// instructions, and in one with some only those are taken. An unused slot's
// bin is one no error has.
void GatherBins(const std::vector<std::uint64_t>& Errors, const std::vector<std::uint16_t>& Keys,
                const std::uint16_t* Bins, std::vector<std::uint64_t>* Chosen) {
    const auto take = [&](std::size_t i) {
        for (int s = 0; s < 3; ++s)
            if (Keys[i] == Bins[s]) Chosen[s].push_back(Errors[i]);
    };
    const std::size_t n = Keys.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    // Two bits a bin in the byte mask: each taken bin's lowest.
    __m128i bins[3];
    for (int s = 0; s < 3; ++s) bins[s] = _mm_set1_epi16(static_cast<short>(Bins[s]));
    for (; i + 8 <= n; i += 8) {
        const __m128i keys = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Keys.data() + i));
        const __m128i in = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(keys, bins[0]), _mm_cmpeq_epi16(keys, bins[1])),
                                        _mm_cmpeq_epi16(keys, bins[2]));
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(in)); mask != 0; mask &= mask - 1)
            if ((std::countr_zero(mask) & 1) == 0) take(i + static_cast<std::size_t>(std::countr_zero(mask)) / 2);
    }
#else
    typedef std::uint16_t TKeys __attribute__((vector_size(16)));
    TKeys bins[3];
    for (int s = 0; s < 3; ++s)
        for (int l = 0; l < 8; ++l) bins[s][l] = Bins[s];
    for (; i + 8 <= n; i += 8) {
        TKeys keys;
        std::memcpy(&keys, Keys.data() + i, sizeof keys);
        const auto in = (keys == bins[0]) | (keys == bins[1]) | (keys == bins[2]);
        std::uint64_t halves[2];
        std::memcpy(halves, &in, sizeof halves);
        if (halves[0] | halves[1])
            for (std::size_t k = i; k < i + 8; ++k) take(k);
    }
#endif
    for (; i < n; ++i) take(i);
}

}  // namespace

TErrorPercentiles PercentilesOf(const std::vector<std::uint64_t>& Errors, std::uint64_t Largest, std::uint64_t Unit) {
    TErrorPercentiles percentiles;
    if (Errors.empty()) return percentiles;
    // Nearest rank: the error at rank ceil(p n / 100). A histogram of the
    // errors' top bits finds each rank's bin; the rank is then found among
    // that bin's errors alone.
    const std::uint64_t n = Errors.size();
    const int shift = std::max(0, static_cast<int>(std::bit_width(Largest)) - BinBits);
    thread_local std::vector<std::uint16_t> keys;
    keys.resize(n);
    // Four histograms, so that equal bins in a row do not wait on each other.
    thread_local std::vector<std::uint32_t> bins;
    bins.assign(std::size_t{4} << BinBits, 0);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (std::size_t k = 0; k < 4; ++k) {
            const auto key = static_cast<std::uint16_t>(Errors[i + k] >> shift);
            keys[i + k] = key;
            ++bins[(k << BinBits) + key];
        }
    for (; i < n; ++i) {
        keys[i] = static_cast<std::uint16_t>(Errors[i] >> shift);
        ++bins[keys[i]];
    }
    // The ranks rise, so one walk up the bins finds each one's.
    const std::uint64_t ranks[3] = {50, 95, 99};
    std::uint64_t bin_of[3] = {}, rank_in_bin[3] = {};
    {
        std::uint64_t below = 0, bin = 0,
                      in_bin = bins[0] + bins[1u << BinBits] + bins[2u << BinBits] + bins[3u << BinBits];
        for (int p = 0; p < 3; ++p) {
            const std::uint64_t rank = std::max<std::uint64_t>((ranks[p] * n + 99) / 100, 1);
            while (below + in_bin < rank) {
                below += in_bin, ++bin;
                in_bin =
                    bins[bin] + bins[(1u << BinBits) + bin] + bins[(2u << BinBits) + bin] + bins[(3u << BinBits) + bin];
            }
            bin_of[p] = bin, rank_in_bin[p] = rank - below;
        }
    }
    // Each distinct bin's errors, gathered once.
    std::uint16_t slot_bin[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    int slot_of[3] = {}, slots = 0;
    for (int p = 0; p < 3; ++p) {
        slot_of[p] = slots;
        for (int s = 0; s < slots; ++s)
            if (slot_bin[s] == bin_of[p]) slot_of[p] = s;
        if (slot_of[p] == slots) slot_bin[slots++] = static_cast<std::uint16_t>(bin_of[p]);
    }
    thread_local std::vector<std::uint64_t> chosen[3];
    for (std::vector<std::uint64_t>& values : chosen) values.clear();
    GatherBins(Errors, keys, slot_bin, chosen);
    double* figures[3] = {&percentiles.P50, &percentiles.P95, &percentiles.P99};
    for (int p = 0; p < 3; ++p) {
        std::vector<std::uint64_t>& values = chosen[slot_of[p]];
        const auto at = values.begin() + static_cast<std::ptrdiff_t>(rank_in_bin[p] - 1);
        std::nth_element(values.begin(), at, values.end());
        *figures[p] = static_cast<double>(static_cast<long double>(*at) / static_cast<long double>(Unit));
    }
    return percentiles;
}

TPairFigures PairFigures(const TPairSetup& Setup) {
    const TPairGridOf prepared = Prepare(Setup);
    std::vector<std::uint64_t> errors;
    TSumsWanted wanted;
    wanted.Squared = wanted.Largest = wanted.Scc = true;
    wanted.Errors = &errors;
    TPairFigures figures = FiguresOfSums(SumGrid(prepared.Counts, Setup.Compare, Setup.Gate, prepared.Grid, wanted),
                                         prepared.WidthA, prepared.WidthB);
    figures.Percentiles = PercentilesOf(errors, figures.Sums.Largest, prepared.Counts.Length * prepared.Grid.Scale);
    AddBernoulli(figures, Setup.Compare, Setup.Gate, OneReference(Setup));
    if (Setup.Gate == TGate::Mux && prepared.Counts.Length > 0)
        figures.SelectOnes =
            static_cast<double>(prepared.Counts.SelectOnes) / static_cast<double>(prepared.Counts.Length);
    return figures;
}

std::vector<TPairCell> PairGrid(const TPairSetup& Setup) {
    const TPairGridOf prepared = Prepare(Setup);
    std::vector<TPairCell> cells;
    cells.reserve(prepared.Grid.ExactTimesLength.size());
    TSumsWanted wanted;
    wanted.Cells = &cells;
    (void)SumGrid(prepared.Counts, Setup.Compare, Setup.Gate, prepared.Grid, wanted);
    return cells;
}
