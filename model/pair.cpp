#include "model/pair.h"

#include "model/analysis.h"
#include "model/streams.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <numeric>
#include <thread>

namespace {

// A value as the comparator sees it against references 0..255: below them
// all (negative), one of them, or above them all; bucket = value + 1.
constexpr int Buckets = 258;

int BucketOf(TRegister Value) { return Value < 0 ? 0 : Value > 255 ? Buckets - 1 : Value + 1; }

std::uint64_t Lcm(std::uint64_t A, std::uint64_t B) { return A / std::gcd(A, B) * B; }

TSequenceCycle CycleOf(const TSource& Source) {
    if (Source.Kind != TSourceKind::Lfsr) return {0, 256, 0};
    return FindCycle(Source.Start, Source.Polynomial);
}

// The values of one source over a window, one at a time.
class TValues {
public:
    TValues(const TSource& Source, bool Second, std::uint64_t From)
        : source_(Source), second_(Second), index_(From), mask_(HighestBitMask(Source.Polynomial)),
          value_(Source.Start) {
        if (source_.Kind == TSourceKind::Lfsr)
            for (std::uint64_t i = 0; i < From; ++i) value_ = StepRegister(value_, source_.Polynomial, mask_);
    }
    TRegister Next() {
        if (source_.Kind != TSourceKind::Lfsr) return SourceValueAt(index_++);
        const TRegister value = value_;
        value_ = StepRegister(value_, source_.Polynomial, mask_);
        return value;
    }

private:
    TRegister SourceValueAt(std::uint64_t Index) const {
        return static_cast<TRegister>(SobolValue(source_.Kind == TSourceKind::Sobol && second_ ? 2 : 1, Index, 8));
    }
    TSource source_;
    bool second_;
    std::uint64_t index_;
    TRegister mask_;
    TRegister value_;
};

// Where a comparator of `Type` against reference r puts its threshold among
// the buckets: the stream bit is 1 for a value whose bucket is below it
// ("Less Than": value < r; "Less Than or Equal": value < r + 1).
int Threshold(TCompareType Type, int Reference) { return Reference + (Type == ctLessOrEqual ? 2 : 1); }

// The two streams of a window, counted: the cycles that show each pair of
// buckets (u the first's, v the second's), grouped by u.
struct TJointCounts {
    std::uint64_t Length = 0;
    std::vector<std::uint32_t> RowStart = std::vector<std::uint32_t>(Buckets + 1, 0);  // into Cells
    std::vector<std::pair<std::uint16_t, std::uint32_t>> Cells;                          // (v, cycles)
    std::vector<std::int32_t> Rows = std::vector<std::int32_t>(Buckets, 0);              // cycles by u
    std::vector<std::int32_t> Columns = std::vector<std::int32_t>(Buckets, 0);           // cycles by v

    // From cycles given as (u, v) pairs, one each.
    void Group(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& Points) {
        std::fill(Rows.begin(), Rows.end(), 0);
        std::fill(Columns.begin(), Columns.end(), 0);
        for (const auto& [u, v] : Points) ++Rows[u], ++Columns[v];
        RowStart[0] = 0;
        for (int u = 0; u < Buckets; ++u) RowStart[static_cast<std::size_t>(u + 1)] = RowStart[static_cast<std::size_t>(u)] + static_cast<std::uint32_t>(Rows[static_cast<std::size_t>(u)]);
        Cells.resize(Points.size());
        std::vector<std::uint32_t> at(RowStart.begin(), RowStart.end() - 1);
        for (const auto& [u, v] : Points) Cells[at[u]++] = {v, 1};
        Length = Points.size();
    }
};

// The probabilities the references stand for.
std::vector<double> Probabilities(TCompareType Compare, int Width) {
    std::vector<double> probabilities(std::size_t{1} << Width);
    for (std::size_t r = 0; r < probabilities.size(); ++r)
        probabilities[r] = IntendedProbability(Compare, static_cast<TRegister>(r), Width);
    return probabilities;
}

struct TSums {
    double Error = 0, Squared = 0, Max = -1;
    int MaxA = 0, MaxB = 0;
    double Scc = 0, AbsScc = 0;
    std::uint64_t SccDefined = 0;
};

// The gate's 1s from the two streams' 1s and the cycles where both are 1, on
// counts and on vectors of them alike.
template <TGate Gate, class TCount>
TCount GateOnes(TCount Both, TCount OnesA, TCount OnesB) {
    if constexpr (Gate == TGate::And) return Both;
    else if constexpr (Gate == TGate::Or) return OnesA + OnesB - Both;
    else return OnesA + OnesB - Both - Both;
}

// What the gate stands for, given the two probabilities.
template <TGate Gate>
double GateOf(double X, double Y) {
    if constexpr (Gate == TGate::And) return X * Y;
    else if constexpr (Gate == TGate::Or) return X + Y - X * Y;
    else return X + Y - 2 * X * Y;
}

// Four doubles: two vector registers on any x86-64, one with AVX2.
typedef double TQuad __attribute__((vector_size(32)));
typedef std::int32_t TQuadCount __attribute__((vector_size(16)));
typedef std::int64_t TQuadBits __attribute__((vector_size(32)));

// One row of references: the sum of the errors and of their squares, eight
// pairs a step in two chains (and so in one order wherever it runs), and
// each error into `Errors` where asked. Built for AVX2 too where the compiler
// can choose at run time.
template <TGate Gate>
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void RowSums(const std::int32_t* Both, const std::int32_t* OnesB, std::int32_t OnesA, const double* Y, double Xa,
             double Reciprocal, int Count, double* Errors, double& Error, double& Squared) {
    const TQuadBits magnitude = {INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX};
    const TQuadCount ones_a = {OnesA, OnesA, OnesA, OnesA};
    TQuad error[2] = {}, squared[2] = {};
    int b = 0;
    for (; b + 8 <= Count; b += 8)
        for (int half = 0; half < 2; ++half) {
            const int at = b + 4 * half;
            TQuadCount both, ones_b;
            TQuad y;
            std::memcpy(&both, Both + at, sizeof both);
            std::memcpy(&ones_b, OnesB + at, sizeof ones_b);
            std::memcpy(&y, Y + at, sizeof y);
            // GateOf's four at once, written out: a function returning four
            // doubles would have an ABI of its own without AVX.
            const TQuad exact = Gate == TGate::And  ? Xa * y
                                : Gate == TGate::Or ? Xa + y - Xa * y
                                                    : Xa + y - 2 * Xa * y;
            const TQuad difference = __builtin_convertvector(GateOnes<Gate>(both, ones_a, ones_b), TQuad) * Reciprocal - exact;
            const TQuad e = (TQuad)((TQuadBits)difference & magnitude);
            error[half] += e;
            squared[half] += e * e;
            if (Errors) std::memcpy(Errors + at, &e, sizeof e);
        }
    double error_sum = 0, squared_sum = 0;
    for (int lane = 0; lane < 4; ++lane) {
        error_sum += error[0][lane] + error[1][lane];
        squared_sum += squared[0][lane] + squared[1][lane];
    }
    for (; b < Count; ++b) {
        const std::int32_t ones = GateOnes<Gate>(Both[b], OnesA, OnesB[b]);
        const double e = std::abs(static_cast<double>(ones) * Reciprocal - GateOf<Gate>(Xa, Y[b]));
        error_sum += e;
        squared_sum += e * e;
        if (Errors) Errors[b] = e;
    }
    Error = error_sum;
    Squared = squared_sum;
}

// Every pair of references over the joint counts: the sums the figures come
// from, and each cell if `Cells` is given. A row a of references takes the
// cycles where both streams are 1 from a running count over the second's
// buckets of the cycles whose first bucket lies below a's threshold.
template <bool WithMax, bool WithScc, TGate Gate>
TSums SumOverPairs(const TJointCounts& Counts, TCompareType Compare, const std::vector<double>& X,
                   const std::vector<double>& Y, std::vector<TPairCell>* Cells) {
    std::vector<double> errors(Y.size());
    const int references_a = static_cast<int>(X.size()), references_b = static_cast<int>(Y.size());
    const double reciprocal = 1.0 / static_cast<double>(Counts.Length);
    const auto length = static_cast<std::int32_t>(Counts.Length);
    const int shift = Threshold(Compare, 0);  // b's threshold is b + shift

    // The second stream's 1s for each reference b.
    std::vector<std::int32_t> ones_b(static_cast<std::size_t>(references_b));
    {
        std::int32_t below = 0;
        std::vector<std::int32_t> below_bucket(Buckets + 1, 0);
        for (int v = 0; v < Buckets; ++v) below_bucket[static_cast<std::size_t>(v + 1)] = below += Counts.Columns[static_cast<std::size_t>(v)];
        for (int b = 0; b < references_b; ++b)
            ones_b[static_cast<std::size_t>(b)] = Compare == ctEqualTo ? Counts.Columns[static_cast<std::size_t>(b + 1)]
                                                                       : below_bucket[static_cast<std::size_t>(b + shift)];
    }

    TSums sums;
    // below[j]: cycles with the first's bucket below the row's threshold and the second's below j.
    std::vector<std::int32_t> below(Buckets + 1, 0);
    std::vector<std::int32_t> equal_row(Buckets + 1, 0);
    int next_row = 0;
    std::int32_t ones_below = 0;
    for (int a = 0; a < references_a; ++a) {
        const std::int32_t* both = nullptr;
        std::int32_t ones_a = 0;
        if (Compare == ctEqualTo) {
            const std::size_t u = static_cast<std::size_t>(a + 1);
            std::fill(equal_row.begin(), equal_row.end(), 0);
            for (std::uint32_t i = Counts.RowStart[u]; i < Counts.RowStart[u + 1]; ++i)
                equal_row[Counts.Cells[i].first] += static_cast<std::int32_t>(Counts.Cells[i].second);
            ones_a = Counts.Rows[u];
            both = equal_row.data() + 1;
        } else {
            for (const int threshold = Threshold(Compare, a); next_row < threshold; ++next_row) {
                for (std::uint32_t i = Counts.RowStart[static_cast<std::size_t>(next_row)];
                     i < Counts.RowStart[static_cast<std::size_t>(next_row) + 1]; ++i) {
                    const auto [v, cycles] = Counts.Cells[i];
                    for (int j = v + 1; j <= Buckets; ++j) below[static_cast<std::size_t>(j)] += static_cast<std::int32_t>(cycles);
                }
                ones_below += Counts.Rows[static_cast<std::size_t>(next_row)];
            }
            ones_a = ones_below;
            both = below.data() + shift;
        }
        const double xa = X[static_cast<std::size_t>(a)];
        double row_error = 0, row_squared = 0;
        RowSums<Gate>(both, ones_b.data(), ones_a, Y.data(), xa, reciprocal, references_b,
                      WithMax || WithScc ? errors.data() : nullptr, row_error, row_squared);
        sums.Error += row_error;
        sums.Squared += row_squared;
        if constexpr (WithMax) {
            for (int c = 0; c < references_b; ++c)
                if (errors[static_cast<std::size_t>(c)] > sums.Max) {
                    sums.Max = errors[static_cast<std::size_t>(c)];
                    sums.MaxA = a;
                    sums.MaxB = c;
                }
        }
        if constexpr (WithScc) {
            for (int c = 0; c < references_b; ++c) {
                const std::size_t ci = static_cast<std::size_t>(c);
                const std::optional<double> scc =
                    SccOfCounts(static_cast<std::uint64_t>(both[ci]), static_cast<std::uint64_t>(ones_a),
                                static_cast<std::uint64_t>(ones_b[ci]), static_cast<std::uint64_t>(length));
                if (scc) {
                    sums.Scc += *scc;
                    sums.AbsScc += std::abs(*scc);
                    ++sums.SccDefined;
                }
                if (Cells) {
                    const std::int32_t ones = GateOnes<Gate>(both[ci], ones_a, ones_b[ci]);
                    const double exact = GateOf<Gate>(xa, Y[ci]);
                    Cells->push_back({a, c, static_cast<std::uint64_t>(ones), static_cast<double>(ones) * reciprocal,
                                      exact, errors[ci], scc});
                }
            }
        }
    }
    return sums;
}

// The largest error and the SCC only where they are asked for: a search
// ranked by the mean error needs neither.
template <bool WithMax, bool WithScc>
TSums SumOverPairs(const TJointCounts& Counts, TCompareType Compare, TGate Gate, const std::vector<double>& X,
                   const std::vector<double>& Y, std::vector<TPairCell>* Cells) {
    switch (Gate) {
    case TGate::And: return SumOverPairs<WithMax, WithScc, TGate::And>(Counts, Compare, X, Y, Cells);
    case TGate::Or: return SumOverPairs<WithMax, WithScc, TGate::Or>(Counts, Compare, X, Y, Cells);
    case TGate::Xor: return SumOverPairs<WithMax, WithScc, TGate::Xor>(Counts, Compare, X, Y, Cells);
    }
    return {};
}

TJointCounts CountWindow(const TPairSetup& Setup) {
    const TPairWindow window = PairWindow(Setup);
    TValues first(Setup.First, false, window.From), second(Setup.Second, true, window.From);
    // A long window repeats its pairs of buckets: count them, then group.
    std::vector<std::uint32_t> cells(Buckets * Buckets, 0);
    for (std::uint64_t t = 0; t < window.Length; ++t)
        ++cells[static_cast<std::size_t>(BucketOf(first.Next()) * Buckets + BucketOf(second.Next()))];
    TJointCounts counts;
    counts.Length = window.Length;
    for (int u = 0; u < Buckets; ++u) {
        for (int v = 0; v < Buckets; ++v)
            if (const std::uint32_t n = cells[static_cast<std::size_t>(u * Buckets + v)]) {
                counts.Cells.push_back({static_cast<std::uint16_t>(v), n});
                counts.Rows[static_cast<std::size_t>(u)] += static_cast<std::int32_t>(n);
                counts.Columns[static_cast<std::size_t>(v)] += static_cast<std::int32_t>(n);
            }
        counts.RowStart[static_cast<std::size_t>(u + 1)] = static_cast<std::uint32_t>(counts.Cells.size());
    }
    return counts;
}

TPairFigures FiguresOf(const TSums& Sums, std::uint64_t Length, int WidthA, int WidthB) {
    const double pairs = std::ldexp(1.0, WidthA + WidthB);
    TPairFigures figures;
    figures.Length = Length;
    figures.WidthA = WidthA;
    figures.WidthB = WidthB;
    figures.Mae = Sums.Error / pairs;
    figures.Rmse = std::sqrt(Sums.Squared / pairs);
    figures.MaxError = Sums.Max;
    figures.MaxErrorA = Sums.MaxA;
    figures.MaxErrorB = Sums.MaxB;
    figures.SccDefined = Sums.SccDefined;
    if (Sums.SccDefined > 0) {
        figures.MeanScc = Sums.Scc / static_cast<double>(Sums.SccDefined);
        figures.MeanAbsScc = Sums.AbsScc / static_cast<double>(Sums.SccDefined);
    }
    return figures;
}

// What independent Bernoulli streams of `Length` give, averaged over the pairs.
void AddBernoulli(TPairFigures& Figures, TCompareType Compare, TGate Gate) {
    const int references_a = 1 << Figures.WidthA, references_b = 1 << Figures.WidthB;
    double absolute = 0, squared = 0;
    for (int a = 0; a < references_a; ++a)
        for (int b = 0; b < references_b; ++b) {
            const double p = GateValue(Gate, IntendedProbability(Compare, a, Figures.WidthA),
                                       IntendedProbability(Compare, b, Figures.WidthB));
            absolute += BinomialMeanAbsoluteError(Figures.Length, p);
            squared += p * (1 - p) / static_cast<double>(Figures.Length);
        }
    const double pairs = static_cast<double>(references_a) * references_b;
    Figures.BernoulliMae = absolute / pairs;
    Figures.BernoulliRmse = std::sqrt(squared / pairs);
}

}  // namespace

int SourceWidth(const TSource& Source) {
    return Source.Kind == TSourceKind::Lfsr ? RegisterWidth(Source.Polynomial) : 8;
}

std::uint32_t SobolValue(int Dimension, std::uint64_t Index, int Bits) {
    static constexpr std::uint32_t Second[] = {1, 3, 5, 15, 17, 51, 85, 255, 257, 771, 1285, 3855, 4369, 13107, 21845, 65535};
    std::uint32_t value = 0;
    for (int k = 1; k <= Bits; ++k)
        if ((Index >> (k - 1)) & 1u) {
            const std::uint32_t m = Dimension == 1 ? 1u : Second[k - 1];
            value ^= m << (Bits - k);
        }
    return value & ((std::uint32_t{1} << Bits) - 1);
}

TPairWindow PairWindow(const TPairSetup& Setup) {
    if (Setup.Cycles) return {0, *Setup.Cycles};
    const TSequenceCycle first = CycleOf(Setup.First), second = CycleOf(Setup.Second);
    return {std::max(first.Transient, second.Transient), Lcm(first.Period, second.Period)};
}

double GateValue(TGate Gate, double X, double Y) {
    switch (Gate) {
    case TGate::And: return GateOf<TGate::And>(X, Y);
    case TGate::Or: return GateOf<TGate::Or>(X, Y);
    case TGate::Xor: return GateOf<TGate::Xor>(X, Y);
    }
    return 0;
}

std::optional<double> SccOfCounts(std::uint64_t Both, std::uint64_t Ones1, std::uint64_t Ones2, std::uint64_t Length) {
    return StochasticCrossCorrelation(Both, Ones1 - Both, Ones2 - Both, Length - Ones1 - Ones2 + Both);
}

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

TPairFigures PairFigures(const TPairSetup& Setup) {
    const TJointCounts counts = CountWindow(Setup);
    const int width_a = SourceWidth(Setup.First), width_b = SourceWidth(Setup.Second);
    TPairFigures figures = FiguresOf(SumOverPairs<true, true>(counts, Setup.Compare, Setup.Gate, Probabilities(Setup.Compare, width_a),
                                                        Probabilities(Setup.Compare, width_b), nullptr),
                                     counts.Length, width_a, width_b);
    AddBernoulli(figures, Setup.Compare, Setup.Gate);
    return figures;
}

std::vector<TPairCell> PairGrid(const TPairSetup& Setup) {
    const TJointCounts counts = CountWindow(Setup);
    std::vector<TPairCell> cells;
    const int width_a = SourceWidth(Setup.First), width_b = SourceWidth(Setup.Second);
    cells.reserve(std::size_t{1} << (width_a + width_b));
    (void)SumOverPairs<true, true>(counts, Setup.Compare, Setup.Gate, Probabilities(Setup.Compare, width_a),
                             Probabilities(Setup.Compare, width_b), &cells);
    return cells;
}

// --- The search ---------------------------------------------------------------------

namespace {

// A polynomial's ring from the start: its values from the entry on.
struct TRing {
    TRegister Polynomial = 0;
    TRegister Entry = 0;
    std::uint64_t Transient = 0;
    std::vector<TRegister> Values;
};

TRing RingOf(TRegister Polynomial, TRegister Start) {
    const TSequenceCycle cycle = FindCycle(Start, Polynomial);
    TRing ring{Polynomial, cycle.Entry, cycle.Transient, {}};
    const TRegister mask = HighestBitMask(Polynomial);
    for (TRegister value = cycle.Entry; ring.Values.size() < cycle.Period; value = StepRegister(value, Polynomial, mask))
        ring.Values.push_back(value);
    return ring;
}

struct TConfiguration {
    std::size_t First = 0, Second = 0;  // rings
    std::uint64_t Offset = 0;
};

double Criterion(const TPairFigures& Figures, TSearchOrder Order) {
    switch (Order) {
    case TSearchOrder::Mae: return Figures.Mae;
    case TSearchOrder::Rmse: return Figures.Rmse;
    case TSearchOrder::Max: return Figures.MaxError;
    case TSearchOrder::Scc: return Figures.MeanAbsScc.value_or(2.0);  // undefined ranks last
    }
    return 0;
}

}  // namespace

TSearchOutcome SearchPairs(const TSearchSetup& Setup,
                           const std::function<void(std::uint64_t Done, std::uint64_t Total)>& Progress) {
    std::vector<TRegister> polynomials;
    if (Setup.Polynomials == TSearchPolynomials::Given) {
        polynomials.push_back(Setup.Polynomial);
    } else {
        for (TRegister p = 1 << (Setup.Width - 1); p < (1 << Setup.Width); ++p)
            if (IsMaximalLength(p)) polynomials.push_back(p);
    }
    std::vector<TRing> rings;
    for (const TRegister p : polynomials) rings.push_back(RingOf(p, Setup.Start));

    std::vector<TConfiguration> configurations;
    for (std::size_t i = 0; i < rings.size(); ++i)
        for (std::size_t j = 0; j < rings.size(); ++j) {
            if (Setup.Polynomials != TSearchPolynomials::Maximal && i != j) continue;
            for (std::uint64_t k = 0; k < rings[j].Values.size(); ++k) configurations.push_back({i, j, k});
        }

    const int width = RegisterWidth(polynomials.empty() ? 0 : polynomials.front());
    const std::vector<double> probabilities = Probabilities(Setup.Compare, width);
    std::vector<double> criteria(configurations.size());
    std::atomic<std::size_t> next{0}, done{0};
    const auto work = [&] {
        TJointCounts counts;
        std::vector<std::pair<std::uint16_t, std::uint16_t>> points;
        for (std::size_t c; (c = next.fetch_add(1)) < configurations.size();) {
            const TConfiguration& configuration = configurations[c];
            const TRing& first = rings[configuration.First];
            const TRing& second = rings[configuration.Second];
            const std::uint64_t p1 = first.Values.size(), p2 = second.Values.size();
            points.clear();
            for (std::uint64_t t = 0, n = Lcm(p1, p2); t < n; ++t)
                points.push_back({static_cast<std::uint16_t>(BucketOf(first.Values[t % p1])),
                                  static_cast<std::uint16_t>(BucketOf(second.Values[(t + configuration.Offset) % p2]))});
            counts.Group(points);
            const TSums sums =
                Setup.Order == TSearchOrder::Scc   ? SumOverPairs<false, true>(counts, Setup.Compare, Setup.Gate, probabilities, probabilities, nullptr)
                : Setup.Order == TSearchOrder::Max ? SumOverPairs<true, false>(counts, Setup.Compare, Setup.Gate, probabilities, probabilities, nullptr)
                                                   : SumOverPairs<false, false>(counts, Setup.Compare, Setup.Gate, probabilities, probabilities, nullptr);
            criteria[c] = Criterion(FiguresOf(sums, counts.Length, width, width), Setup.Order);
            done.fetch_add(1);
        }
    };
    const unsigned jobs = std::max(1u, Setup.Jobs);
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < jobs; ++i) workers.emplace_back(work);
    if (Progress && jobs > 1) {
        while (done.load() < configurations.size()) {
            Progress(done.load(), configurations.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    } else {
        work();
    }
    for (std::thread& worker : workers) worker.join();
    if (Progress) Progress(configurations.size(), configurations.size());

    // Best first; ties keep the order the configurations were made in.
    std::vector<std::size_t> order(configurations.size());
    std::iota(order.begin(), order.end(), 0);
    const std::size_t top = std::min(Setup.Top, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<long>(top), order.end(), [&](std::size_t a, std::size_t b) {
        return criteria[a] != criteria[b] ? criteria[a] < criteria[b] : a < b;
    });

    TSearchOutcome outcome;
    outcome.Searched = configurations.size();
    for (std::size_t i = 0; i < top; ++i) {
        const TConfiguration& configuration = configurations[order[i]];
        const TRing& first = rings[configuration.First];
        const TRing& second = rings[configuration.Second];
        TSearchResult result;
        result.Polynomial = first.Polynomial;
        result.Start = Setup.Start;
        result.Polynomial2 = second.Polynomial;
        // Started together at cycle 0: the second is `Offset` along its ring
        // when the first enters its own.
        const std::uint64_t p2 = second.Values.size();
        result.Start2 = second.Values[(configuration.Offset + p2 - first.Transient % p2) % p2];
        result.Offset = configuration.Offset;
        // The figures over the same window: the second register started on
        // its ring, the first from the start, read after its transient.
        TPairSetup pair{{TSourceKind::Lfsr, first.Polynomial, Setup.Start},
                        {TSourceKind::Lfsr, second.Polynomial, result.Start2},
                        Setup.Compare,
                        Setup.Gate,
                        std::nullopt};
        result.Figures = PairFigures(pair);
        outcome.Results.push_back(result);
    }
    return outcome;
}
