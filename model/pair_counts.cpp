// The joint counts of two streams over a window and the exact sums over the
// reference grid: the vector kernel every figure and the search stand on.
#include "model/pair_counts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Gives the numerator over 2^Width of the probability a reference stands for, as a whole number so
// that MakeExactGrid stays exact. At width 8, reference 100 gives 100 under ctLessThan, 101 under
// ctLessOrEqual and 1 under ctEqualTo. A negative reference counts as 0, and the cap at 2^Width
// keeps the probability from passing 1.
std::uint64_t IntendedNumerator(TCompareType Type, int Reference, int Width) {
    const std::uint64_t states = std::uint64_t{1} << Width, r = static_cast<std::uint64_t>(std::max(Reference, 0));
    const std::uint64_t numerator = Type == ctEqualTo ? 1 : Type == ctLessOrEqual ? r + 1 : r;
    return std::min(numerator, states);
}

// Sorts the points by first bucket with a counting sort: histogram, running totals, then
// placement. Points (2,5), (1,7), (2,3) give RowStart[2] = 1 and RowStart[3] = 3, with cells 7, 5,
// 3. Each point becomes a cell of its own with count 1, so a repeated pair stays as several cells
// and readers have to add them up. The multiplexer's two histograms are left untouched.
void TJointCounts::Group(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& Points) {
    std::fill(Rows.begin(), Rows.end(), 0);
    std::fill(Columns.begin(), Columns.end(), 0);
    for (const auto& [u, v] : Points) ++Rows[u], ++Columns[v];
    RowStart[0] = 0;
    for (std::size_t u = 0; u < Buckets; ++u) RowStart[u + 1] = RowStart[u] + static_cast<std::uint32_t>(Rows[u]);
    Cells.resize(Points.size());
    // A cursor for each row, starting at the row's first cell; RowStart itself has to stay intact
    // for the readers.
    std::vector<std::uint32_t> at(RowStart.begin(), RowStart.end() - 1);
    for (const auto& [u, v] : Points) Cells[at[u]++] = {v, 1};
    Length = Points.size();
}

// Plays the streams once over the window and keeps only how often each pair of buckets occurs.
// SumGrid then gets every reference's counts from that table, so the streams need not be replayed
// for each cell of the grid.
TJointCounts CountWindow(const TPairSetup& Setup) {
    const TPairWindow window = PairWindow(Setup);
    const bool mux = Setup.Gate == TGate::Mux;
    TSourceValues first(Setup.First, Setup.First, 1, window.From);
    // The second stream: its own source, or the first's values Delay cycles
    // earlier (around the ring over a period; before cycle Delay, a 0 bit).
    std::uint64_t copy_from = window.From;
    // Over a whole period, reading Delay cycles earlier is the same as reading period - Delay
    // cycles later. From cycle 3 with period 255 and delay 10, the copy starts at 3 + 245 = 248.
    // The outer remainder turns a delay that is a multiple of the period into no shift at all.
    if (Setup.Delay && !Setup.Cycles) {
        const std::uint64_t period = window.Length, delay = *Setup.Delay % period;
        copy_from = window.From + (period - delay) % period;
    }
    TSourceValues second(Setup.Delay ? Setup.First : Setup.Second, Setup.First, 2, copy_from);
    TSourceValues select(Setup.Select, Setup.First, 3, window.From);
    const int select_width = mux ? SourceWidth(Setup.Select, Setup.First) : 0;
    // Half the select's range, 128 at width 8; the max keeps the shift count from going negative
    // at width 0.
    const TRegister select_reference = mux ? TRegister{1} << std::max(select_width - 1, 0) : 0;

    TJointCounts counts;
    counts.Length = window.Length;
    if (mux) {
        counts.FirstWhereSelectLow.assign(Buckets, 0);
        counts.SecondWhereSelectHigh.assign(Buckets, 0);
    }
    // A long window repeats its pairs of buckets: count them, then group.
    std::vector<std::uint32_t> cells(Buckets * Buckets, 0);
    for (std::uint64_t t = 0; t < window.Length; ++t) {
        const std::uint16_t u = BucketOf(first.Next());
        // While t is below Delay the second source is not advanced, because the conditional skips
        // Next(). At t = Delay it therefore yields the window's first value, and from there on it
        // trails the first stream by exactly Delay cycles.
        const std::uint16_t v = Setup.Delay && Setup.Cycles && t < *Setup.Delay ? NeverOne : BucketOf(second.Next());
        ++cells[static_cast<std::size_t>(u) * Buckets + v];
        if (mux) {
            // Each cycle goes into just one of the two histograms, the one for the stream the
            // multiplexer passes on, so together they hold Length cycles.
            if (Compare(Setup.Compare, select.Next(), select_reference)) {
                ++counts.SecondWhereSelectHigh[v];
                ++counts.SelectOnes;
            } else {
                ++counts.FirstWhereSelectLow[u];
            }
        }
    }
    // Walking u before v lays the cells out row by row, as RowStart needs, with each pair of
    // buckets at most once and the empty ones left out. The row and column totals come from the
    // same pass.
    for (std::size_t u = 0; u < Buckets; ++u) {
        for (std::size_t v = 0; v < Buckets; ++v)
            if (const std::uint32_t n = cells[u * Buckets + v]) {
                counts.Cells.push_back({static_cast<std::uint16_t>(v), n});
                counts.Rows[u] += static_cast<std::int32_t>(n);
                counts.Columns[v] += static_cast<std::int32_t>(n);
            }
        counts.RowStart[u + 1] = static_cast<std::uint32_t>(counts.Cells.size());
    }
    return counts;
}

// Tabulates the gate's exact value for every cell, multiplied by Scale and Length so that SumGrid
// can subtract whole numbers. With WidthB 0 the second input has the first's width and reference,
// which leaves one cell for each a.
TExactGrid MakeExactGrid(TCompareType Compare, TGate Gate, int WidthA, int WidthB, std::uint64_t Length) {
    TExactGrid grid;
    grid.WidthA = WidthA;
    grid.WidthB = WidthB;
    grid.Length = Length;
    const int width_b = WidthB == 0 ? WidthA : WidthB;
    const std::uint64_t states_a = std::uint64_t{1} << WidthA, states_b = std::uint64_t{1} << width_b;
    // The factor 2 is there for the multiplexer, whose value (x / A + y / B) / 2 is whole only
    // over 2AB; the other gates double their numerators to match. At widths 8 and 8 the scale is
    // 2^17, and AND of 128 and 64 gives 2 x 8192 = 16384, which is 0.125.
    grid.Scale = 2 * states_a * states_b;
    const auto exact = [&](std::uint64_t x, std::uint64_t y) -> std::uint64_t {
        // IntendedNumerator's cap keeps x and y within their state counts, so `both` exceeds
        // neither x_b nor y_a and the unsigned subtractions below cannot wrap.
        const std::uint64_t both = x * y, x_b = x * states_b, y_a = y * states_a;
        switch (Gate) {
        case TGate::And: return 2 * both;
        case TGate::Or: return 2 * (x_b + y_a - both);
        case TGate::Xor: return 2 * (x_b + y_a - 2 * both);
        case TGate::Xnor: return grid.Scale - 2 * (x_b + y_a - 2 * both);
        case TGate::Mux: return x_b + y_a;
        }
        return 0;
    };
    const int references_a = 1 << WidthA, references_b = grid.ReferencesB();
    grid.ExactTimesLength.resize(static_cast<std::size_t>(references_a) * static_cast<std::size_t>(references_b));
    for (int a = 0; a < references_a; ++a)
        for (int b = 0; b < references_b; ++b) {
            const int reference_b = WidthB == 0 ? a : b;
            grid.ExactTimesLength[static_cast<std::size_t>(a * references_b + b)] = static_cast<std::int64_t>(
                exact(IntendedNumerator(Compare, a, WidthA), IntendedNumerator(Compare, reference_b, width_b)) * Length);
        }
    return grid;
}

namespace {

// The gate's 1s from the two streams' 1s and the cycles where both are 1.
template <TGate Gate>
std::int64_t GateOnes(std::int64_t Both, std::int64_t OnesA, std::int64_t OnesB, std::int64_t Length) {
    // XOR takes the shared cycles away twice, since they are in both OnesA and OnesB and give 0.
    // The last branch is XNOR, the complement of XOR over Length.
    if constexpr (Gate == TGate::And) return Both;
    else if constexpr (Gate == TGate::Or) return OnesA + OnesB - Both;
    else if constexpr (Gate == TGate::Xor) return OnesA + OnesB - 2 * Both;
    else return Length - (OnesA + OnesB - 2 * Both);
}

// One row of the grid: the sum of |num| = |ones x Scale - E x N| over its
// cells, and each |num| into `Errors` where asked. Built for AVX2 too where
// the compiler can choose at run time.
template <TGate Gate>
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
std::uint64_t RowAbsolute(const std::int32_t* Both, const std::int32_t* OnesB, std::int32_t OnesA, std::int32_t Length,
                          const std::int64_t* Exact, int Shift, int Count, std::uint64_t* Errors) {
    std::uint64_t sum = 0;
    if (Errors) {
        // Scale is a power of two, so the shift multiplies by it. With Length 256 and scale 2^17,
        // 30 ones against an exact 0.125 give 3932160 - 4194304 = -262144; divided by 256 x 2^17
        // that is an error of 2/256.
        for (int b = 0; b < Count; ++b) {
            const std::int64_t num = (GateOnes<Gate>(Both[b], OnesA, OnesB[b], Length) << Shift) - Exact[b];
            const auto magnitude = static_cast<std::uint64_t>(num < 0 ? -num : num);
            Errors[b] = magnitude;
            sum += magnitude;
        }
        return sum;
    }
    for (int b = 0; b < Count; ++b) {
        const std::int64_t num = (GateOnes<Gate>(Both[b], OnesA, OnesB[b], Length) << Shift) - Exact[b];
        sum += static_cast<std::uint64_t>(num < 0 ? -num : num);
    }
    return sum;
}

// A multiplexer's row: its 1s are the first's where the select is 0 and the
// second's where it is 1, each counted on its own.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
std::uint64_t MuxRowAbsolute(std::int64_t FirstLowTimesScale, const std::int64_t* SecondHighTimesScale,
                             const std::int64_t* Exact, int Count, std::uint64_t* Errors) {
    std::uint64_t sum = 0;
    for (int b = 0; b < Count; ++b) {
        // Both halves arrive already multiplied by the scale, so one addition per cell gives the
        // multiplexer's 1s without any joint counts.
        const std::int64_t num = FirstLowTimesScale + SecondHighTimesScale[b] - Exact[b];
        const auto magnitude = static_cast<std::uint64_t>(num < 0 ? -num : num);
        if (Errors) Errors[b] = magnitude;
        sum += magnitude;
    }
    return sum;
}

// The exponent is exact only for a power of two, which Scale is by construction: 2^17 gives 17 and
// 1 gives 0.
int Log2(std::uint64_t PowerOfTwo) {
    int log = 0;
    while ((std::uint64_t{1} << log) < PowerOfTwo) ++log;
    return log;
}

// Sweeps the references a upwards, keeping for each row the 1s both streams share at every b, and
// compares the gate's 1s with the exact grid. The counts and the grid have to describe the same
// Length and compare type, because the grid's values already contain both.
template <TGate Gate>
TPairSums SumGridOf(const TJointCounts& Counts, TCompareType Compare, const TExactGrid& Grid, const TSumsWanted& Wanted) {
    const int references_a = 1 << Grid.WidthA, references_b = 1 << (Grid.WidthB == 0 ? Grid.WidthA : Grid.WidthB);
    const bool diagonal = Grid.WidthB == 0;
    const int row_cells = diagonal ? 1 : references_b;
    const int shift = Log2(Grid.Scale);
    // The kernels count in signed 32 bits, so the window's length has to fit there.
    const auto length = static_cast<std::int32_t>(Counts.Length);
    const int b_shift = Threshold(Compare, 0);  // b's threshold is b + b_shift

    TPairSums sums;
    sums.Length = Counts.Length;
    sums.Scale = Grid.Scale;
    sums.Pairs = static_cast<std::uint64_t>(references_a) * static_cast<std::uint64_t>(row_cells);
    if (Wanted.Errors) Wanted.Errors->assign(sums.Pairs, 0);
    // Without any of these, the kernels return only the row's sum and store no single errors.
    // Largest is updated whenever one of them is set.
    const bool per_cell = Wanted.Squared || Wanted.Largest || Wanted.Errors || Wanted.Cells;
    std::vector<std::uint64_t> errors(static_cast<std::size_t>(references_b));

    // The second stream's 1s for each reference b.
    std::vector<std::int32_t> ones_b(static_cast<std::size_t>(references_b));
    {
        // Running totals of the second's histogram: below_bucket[j] is the number of cycles whose
        // bucket is under j. Under ctEqualTo a reference b instead reads the single bucket b + 1.
        std::vector<std::int32_t> below_bucket(Buckets + 1, 0);
        for (std::size_t v = 0; v < Buckets; ++v) below_bucket[v + 1] = below_bucket[v] + Counts.Columns[v];
        for (int b = 0; b < references_b; ++b)
            ones_b[static_cast<std::size_t>(b)] = Compare == ctEqualTo ? Counts.Columns[static_cast<std::size_t>(b + 1)]
                                                                       : below_bucket[static_cast<std::size_t>(b + b_shift)];
    }
    // A multiplexer's halves, times the scale.
    std::vector<std::int64_t> first_low(static_cast<std::size_t>(references_a)), second_high(static_cast<std::size_t>(references_b));
    if constexpr (Gate == TGate::Mux) {
        // The same running totals for each half of the multiplexer, already shifted by the scale
        // so that MuxRowAbsolute only adds.
        const auto by_reference = [&](const std::vector<std::int32_t>& histogram, std::vector<std::int64_t>& out) {
            std::vector<std::int64_t> below(Buckets + 1, 0);
            for (std::size_t v = 0; v < Buckets; ++v) below[v + 1] = below[v] + histogram[v];
            for (std::size_t r = 0; r < out.size(); ++r)
                out[r] = (Compare == ctEqualTo ? histogram[r + 1] : below[r + static_cast<std::size_t>(b_shift)]) << shift;
        };
        by_reference(Counts.FirstWhereSelectLow, first_low);
        by_reference(Counts.SecondWhereSelectHigh, second_high);
    }

    // below[j]: cycles with the first's bucket below the row's threshold and the second's below j.
    std::vector<std::int32_t> below(Buckets + 1, 0), equal_row(Buckets + 1, 0);
    int next_row = 0;
    std::int32_t ones_below = 0;
    const std::int64_t* exact = Grid.ExactTimesLength.data();
    for (int a = 0; a < references_a; ++a) {
        const std::int32_t* both = nullptr;
        std::int32_t ones_a = 0;
        // The joint counts are needed for every gate but the multiplexer, and for SCC.
        if (Gate != TGate::Mux || Wanted.Scc || Wanted.Cells) {
            if (Compare == ctEqualTo) {
                const auto u = static_cast<std::size_t>(a + 1);
                std::fill(equal_row.begin(), equal_row.end(), 0);
                // Adds rather than assigns, because Group may leave several cells with the same
                // second bucket.
                for (std::uint32_t i = Counts.RowStart[u]; i < Counts.RowStart[u + 1]; ++i)
                    equal_row[Counts.Cells[i].first] += static_cast<std::int32_t>(Counts.Cells[i].second);
                ones_a = Counts.Rows[u];
                // Moves the pointer by one so that both[b] is bucket b + 1, the one that equals
                // reference b.
                both = equal_row.data() + 1;
            } else {
                // Only the buckets newly under the threshold are added, so each cell is taken in
                // once over the whole grid and not again for every a.
                for (const int threshold = Threshold(Compare, a); next_row < threshold; ++next_row) {
                    const auto row = static_cast<std::size_t>(next_row);
                    for (std::uint32_t i = Counts.RowStart[row]; i < Counts.RowStart[row + 1]; ++i) {
                        const auto [v, cycles] = Counts.Cells[i];
                        // A cell whose second bucket is v lies under every threshold above v: v =
                        // 4 with 3 cycles adds 3 to below[5] and all later entries.
                        for (std::size_t j = v + 1u; j <= Buckets; ++j) below[j] += static_cast<std::int32_t>(cycles);
                    }
                    ones_below += Counts.Rows[row];
                }
                ones_a = ones_below;
                // With the pointer moved by b_shift, both[b] reads the total under b's own
                // threshold.
                both = below.data() + b_shift;
            }
        }
        const std::int64_t* exact_row = exact + static_cast<std::ptrdiff_t>(a) * row_cells;
        // The diagonal takes the cell b = a alone.
        const int first_b = diagonal ? a : 0;
        std::uint64_t* row_errors = per_cell ? errors.data() : nullptr;
        std::uint64_t row_sum = 0;
        if constexpr (Gate == TGate::Mux)
            row_sum = MuxRowAbsolute(first_low[static_cast<std::size_t>(a)], second_high.data() + first_b, exact_row,
                                     row_cells, row_errors);
        else
            row_sum = RowAbsolute<Gate>(both + first_b, ones_b.data() + first_b, ones_a, length, exact_row, shift,
                                        row_cells, row_errors);
        sums.Absolute += row_sum;
        if (per_cell) {
            for (int c = 0; c < row_cells; ++c) {
                const std::uint64_t e = errors[static_cast<std::size_t>(c)];
                // Widened before multiplying, since the product of two 64-bit errors may need more
                // than 64 bits.
                if (Wanted.Squared) sums.Squared += static_cast<TWideSum>(e) * e;
                // The strict comparison keeps the first cell among equals; if every error is 0,
                // the position stays (0, 0).
                if (e > sums.Largest) sums.Largest = e, sums.LargestA = a, sums.LargestB = diagonal ? a : c;
                if (Wanted.Errors) (*Wanted.Errors)[static_cast<std::size_t>(a * row_cells + c)] = e;
            }
        }
        if (Wanted.Scc || Wanted.Cells) {
            for (int c = 0; c < row_cells; ++c) {
                const auto b = static_cast<std::size_t>(first_b + c);
                const std::optional<double> scc =
                    SccOfCounts(static_cast<std::uint64_t>(both[b]), static_cast<std::uint64_t>(ones_a),
                                static_cast<std::uint64_t>(ones_b[b]), Counts.Length);
                // Cells without an SCC add nothing, and SccDefined counts the rest as the divisor
                // for the means.
                if (scc) {
                    sums.Scc += *scc;
                    // Rounded to a whole number before summing, because a sum of doubles can
                    // change with the order of its terms.
                    sums.AbsSccFixed += static_cast<std::uint64_t>(std::llround(std::ldexp(std::abs(*scc), SccFixedBits)));
                    ++sums.SccDefined;
                }
                if (Wanted.Cells) {
                    // Both halves are multiples of the scale, so shifting back loses nothing. The
                    // template argument swaps Mux for And merely to keep GateOnes on a gate it has
                    // a formula for; that arm is not taken for a multiplexer.
                    const std::int64_t ones = Gate == TGate::Mux
                                                  ? (first_low[static_cast<std::size_t>(a)] + second_high[b]) >> shift
                                                  : GateOnes<Gate == TGate::Mux ? TGate::And : Gate>(both[b], ones_a, ones_b[b], length);
                    const double scale = static_cast<double>(Grid.Scale);
                    // The grid's entry holds the exact value times Length and Scale, so both are
                    // divided out again.
                    const double exact_value = static_cast<double>(exact_row[c]) / static_cast<double>(Counts.Length) / scale;
                    const double estimate = static_cast<double>(ones) / static_cast<double>(Counts.Length);
                    Wanted.Cells->push_back({a, static_cast<int>(b), static_cast<std::uint64_t>(ones), estimate, exact_value,
                                             static_cast<double>(errors[static_cast<std::size_t>(c)]) /
                                                 (static_cast<double>(Counts.Length) * scale),
                                             scc});
                }
            }
        }
    }
    return sums;
}

}  // namespace

TPairSums SumGrid(const TJointCounts& Counts, TCompareType Compare, TGate Gate, const TExactGrid& Grid,
                  const TSumsWanted& Wanted) {
    // Turns the run-time gate into a template argument, which settles the gate's formula before
    // the inner loops run. A value outside the enum falls through to empty sums.
    switch (Gate) {
    case TGate::And: return SumGridOf<TGate::And>(Counts, Compare, Grid, Wanted);
    case TGate::Or: return SumGridOf<TGate::Or>(Counts, Compare, Grid, Wanted);
    case TGate::Xor: return SumGridOf<TGate::Xor>(Counts, Compare, Grid, Wanted);
    case TGate::Xnor: return SumGridOf<TGate::Xnor>(Counts, Compare, Grid, Wanted);
    case TGate::Mux: return SumGridOf<TGate::Mux>(Counts, Compare, Grid, Wanted);
    }
    return {};
}
