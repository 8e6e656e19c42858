// The joint counts of two streams over a window and the exact sums over the
// reference grid: the vector kernel every figure and the search stand on.
#include "model/pairs/pair_counts.h"

#include "model/pairs/pair_kernel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// The reference is clamped at 0 from below and the result at 2^Width from above, so it stays a
// probability. At width 8 and reference 255, "Less Than or Equal" gives 256, which is probability
// 1, while "Less Than" gives 255.
std::uint64_t IntendedNumerator(TCompareType Type, int Reference, int Width) {
    const std::uint64_t states = std::uint64_t{1} << Width, r = static_cast<std::uint64_t>(std::max(Reference, 0));
    const std::uint64_t numerator = Type == ctEqualTo ? 1 : Type == ctLessOrEqual ? r + 1 : r;
    return std::min(numerator, states);
}

// A counting sort by u: row sizes first, then row starts, then each point dropped into its row.
// Repeated points are not merged; each becomes its own cell of one cycle, and a row keeps the
// points' order rather than sorting by v. Readers therefore have to add cells up. The tables must
// hold Buckets entries, and u and v must be below that.
void TJointCounts::Group(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& Points) {
    std::fill(Rows.begin(), Rows.end(), 0);
    std::fill(Columns.begin(), Columns.end(), 0);
    for (const auto& [u, v] : Points) ++Rows[u], ++Columns[v];
    RowStart[0] = 0;
    for (std::size_t u = 0; u < Buckets; ++u) RowStart[u + 1] = RowStart[u] + static_cast<std::uint32_t>(Rows[u]);
    Cells.resize(Points.size());
    // A moving copy of the row starts: the placing below advances it, and RowStart itself must
    // stay as it is for the readers.
    std::vector<std::uint32_t> at(RowStart.begin(), RowStart.end() - 1);
    for (const auto& [u, v] : Points) Cells[at[u]++] = {v, 1};
    Length = Points.size();
}

// Walks the window once, turning both streams into buckets, and leaves cells in rising u and,
// within a row, rising v. Up to 8 bits it tallies into a full table; for wider registers it
// collects pairs and sorts them. Both ways merge repeats into one cell with its cycle count.
TJointCounts CountWindow(const TPairSetup& Setup) {
    const TPairWindow window = PairWindow(Setup);
    const bool mux = Setup.Gate == TGate::Mux;
    TSourceValues first(Setup.First, Setup.First, 1, window.From);
    // The second stream: its own source, or the first's values Delay cycles
    // earlier (around the ring over a period; before cycle Delay, a 0 bit,
    // unless the window starts once the delay line is filled).
    std::uint64_t copy_from = window.From;
    // Without a cycle count the window is a whole period, so a delay wraps round it. With period
    // 255 and delay 3 the copy starts 252 cycles on, which is 3 back. Reducing the delay first
    // keeps the unsigned subtraction from wrapping, and the last remainder turns delay 0 into no
    // offset.
    if (Setup.Delay && !Setup.Cycles) {
        const std::uint64_t period = window.Length, delay = *Setup.Delay % period;
        copy_from = window.From + (period - delay) % period;
    }
    if (Setup.Delay && Setup.Cycles && Setup.Filled) copy_from = 0;
    // Here the copy starts from the same cycle as the first stream, and the counting loop holds it
    // back for the first Delay cycles.
    const bool zero_before_delay = Setup.Delay && Setup.Cycles && !Setup.Filled;
    TSourceValues second(Setup.Delay ? Setup.First : Setup.Second, Setup.First, 2, copy_from);
    TSourceValues select(Setup.Select, Setup.First, 3, window.From);
    const int select_width = mux ? SourceWidth(Setup.Select, Setup.First) : 0;
    // Half of the select's range, 2^(w-1), the reference its values are compared with. The max
    // keeps the shift from going negative at width 0.
    const TRegister select_reference = mux ? TRegister{1} << std::max(select_width - 1, 0) : 0;

    TJointCounts counts;
    counts.Length = window.Length;
    // A delayed copy has the first stream's width, so it adds nothing to the maximum. Both axes
    // share one bucket count, taken from the wider stream.
    const int widest =
        std::max(SourceWidth(Setup.First, Setup.First), Setup.Delay ? 0 : SourceWidth(Setup.Second, Setup.First));
    const int count = BucketCount(widest);
    const auto buckets = static_cast<std::size_t>(count);
    const std::uint32_t never_one = static_cast<std::uint32_t>(count - 1);
    // The tables start out sized for 258 buckets, so they are resized just for wider registers: at
    // 10 bits there are 1026 buckets and 1027 row starts.
    if (count != Buckets) {
        counts.BucketCount = count;
        counts.RowStart.assign(buckets + 1, 0);
        counts.Rows.assign(buckets, 0);
        counts.Columns.assign(buckets, 0);
    }
    // These two stay empty for the other gates; the multiplexer's sums index them by bucket and
    // need them at full size.
    if (mux) {
        counts.FirstWhereSelectLow.assign(buckets, 0);
        counts.SecondWhereSelectHigh.assign(buckets, 0);
    }
    // A long window repeats its pairs of buckets: count them, then group; past
    // 8 bits the grid of pairs is too large to hold, and the pairs are sorted.
    const bool dense = count == Buckets;
    // 258 x 258 is 66564 counters; at 10 bits it would already be more than a million, and each
    // further bit about quadruples it.
    std::vector<std::uint32_t> cells(dense ? buckets * buckets : 0, 0);
    std::vector<std::uint64_t> pairs;
    if (!dense) pairs.reserve(window.Length);
    for (std::uint64_t t = 0; t < window.Length; ++t) {
        const std::uint32_t u = BucketOf(first.Next(), count);
        // While the bit is held at 0, second.Next() is not called, so the copy does not advance.
        // With a delay of 3, cycles 0 to 2 land in the top bucket and cycle 3 takes the first
        // stream's value from cycle 0 of the window.
        const std::uint32_t v = zero_before_delay && t < *Setup.Delay ? never_one : BucketOf(second.Next(), count);
        if (dense) ++cells[u * buckets + v];
        else pairs.push_back(std::uint64_t{u} << 32 | v);
        if (mux) {
            // The select is read once a cycle, in step with the streams. A 1 passes the second
            // stream and a 0 the first, so a cycle adds to one of the two histograms.
            if (Compare(Setup.Compare, select.Next(), select_reference)) {
                ++counts.SecondWhereSelectHigh[v];
                ++counts.SelectOnes;
            } else {
                ++counts.FirstWhereSelectLow[u];
            }
        }
    }
    // Appends one cell and keeps the row and column totals in step with it. It does not touch
    // RowStart, so callers must add cells in rising u and set the row starts themselves.
    const auto add = [&](std::size_t u, std::uint32_t v, std::uint32_t n) {
        counts.Cells.push_back({v, n});
        counts.Rows[u] += static_cast<std::int32_t>(n);
        counts.Columns[v] += static_cast<std::int32_t>(n);
    };
    if (dense) {
        for (std::size_t u = 0; u < buckets; ++u) {
            for (std::uint32_t v = 0; v < buckets; ++v)
                if (const std::uint32_t n = cells[u * buckets + v]) add(u, v, n);
            // The end of row u is the start of row u + 1; an empty row gets two equal starts.
            // RowStart[0] is still 0 from its initial value.
            counts.RowStart[u + 1] = static_cast<std::uint32_t>(counts.Cells.size());
        }
        return counts;
    }
    std::sort(pairs.begin(), pairs.end());
    std::size_t next_row = 0;
    // Each pass takes one run of equal pairs. For (2,5), (2,5), (4,1) it sets row starts 0 to 2 to
    // 0 and adds cell (5, 2 cycles), then sets starts 3 and 4 to 1 and adds cell (1, 1 cycle).
    for (std::size_t i = 0; i < pairs.size();) {
        std::size_t j = i;
        while (j < pairs.size() && pairs[j] == pairs[i]) ++j;
        const auto u = static_cast<std::size_t>(pairs[i] >> 32);
        // Starts are also filled for the empty rows skipped since the last run, and before the
        // cell is added, so that row u begins at this cell.
        for (; next_row <= u; ++next_row) counts.RowStart[next_row] = static_cast<std::uint32_t>(counts.Cells.size());
        add(u, static_cast<std::uint32_t>(pairs[i]), static_cast<std::uint32_t>(j - i));
        i = j;
    }
    // The rows after the last one with cells, and the closing entry RowStart[buckets], all point
    // at the end of Cells. An empty window leaves every start at 0.
    for (; next_row <= buckets; ++next_row) counts.RowStart[next_row] = static_cast<std::uint32_t>(counts.Cells.size());
    return counts;
}

// Works out E for each cell as if the two inputs were independent. On the diagonal both inputs
// take reference a, so an AND cell is p squared rather than p. Length is built into the products,
// so the grid suits just counts over a window of that same length.
TExactGrid MakeExactGrid(TCompareType Compare, TGate Gate, int WidthA, int WidthB, std::uint64_t Length) {
    TExactGrid grid;
    grid.WidthA = WidthA;
    grid.WidthB = WidthB;
    grid.Length = Length;
    const int width_b = WidthB == 0 ? WidthA : WidthB;
    const std::uint64_t states_a = std::uint64_t{1} << WidthA, states_b = std::uint64_t{1} << width_b;
    // The extra factor 2 keeps the multiplexer's average of its two inputs whole. The scale is a
    // power of two, which lets the sums multiply by it with a shift.
    grid.Scale = 2 * states_a * states_b;
    // For widths 2 and 2 with x = 1 and y = 2, Scale is 32, both is 2, x_b is 4 and y_a is 8. AND
    // gives 4/32 = 1/4 x 1/2, OR 20/32, XOR and XNOR 16/32, and the multiplexer 12/32, the mean of
    // 1/4 and 1/2.
    const auto exact = [&](std::uint64_t x, std::uint64_t y) -> std::uint64_t {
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
    const std::size_t cells = static_cast<std::size_t>(references_a) * static_cast<std::size_t>(references_b);
    grid.Exact.resize(cells);
    grid.ExactTimesLength.resize(cells);
    for (int a = 0; a < references_a; ++a)
        for (int b = 0; b < references_b; ++b) {
            const int reference_b = WidthB == 0 ? a : b;
            const auto e = static_cast<std::int64_t>(
                exact(IntendedNumerator(Compare, a, WidthA), IntendedNumerator(Compare, reference_b, width_b)));
            // Row by row, a first; SumGridOf finds its rows by the same rule, so the two must
            // change together.
            const auto i = static_cast<std::size_t>(a * references_b + b);
            grid.Exact[i] = e;
            grid.ExactTimesLength[i] = e * static_cast<std::int64_t>(Length);
            grid.ExactSquared += static_cast<TWideSum>(e) * static_cast<TWideSum>(e);
        }
    return grid;
}

namespace {

// The gate's 1s from the two streams' 1s and the cycles where both are 1.
template <TGate Gate>
std::int64_t GateOnes(std::int64_t Both, std::int64_t OnesA, std::int64_t OnesB, std::int64_t Length) {
    // With 8 cycles, 5 and 4 ones and 2 cycles where both are 1, AND gives 2, OR 7, XOR 5 and XNOR
    // 3. The multiplexer cannot be had from these counts, as it depends on the select.
    if constexpr (Gate == TGate::And) return Both;
    else if constexpr (Gate == TGate::Or) return OnesA + OnesB - Both;
    else if constexpr (Gate == TGate::Xor) return OnesA + OnesB - 2 * Both;
    else if constexpr (Gate == TGate::Xnor) return Length - (OnesA + OnesB - 2 * Both);
    else static_assert(Gate == TGate::Xnor, "each gate but the multiplexer counts its 1s here");
}

constexpr double SccFixedOne = static_cast<double>(std::uint64_t{1} << SccFixedBits);

// SCC from whole counts, each product exact in a double (counts below 2^24):
// the same for a pair of streams and its mirror.
inline double CountScc(double Both, double OnesA, double OnesB, double Length) {
    // The covariance times N^2. Dividing by the largest value it could take with the same counts
    // of ones gives a result from -1 to 1. For N = 8, 4 and 4 ones and 3 shared, it is 24 - 16 = 8
    // over 32 - 16 = 16, so 0.5; with 1 shared it is -0.5.
    const double product = OnesA * OnesB, covariance = Length * Both - product;
    // A constant stream also ends here, since its covariance is 0. Past this point the bound is at
    // least as large as the covariance in size, so the division is never by 0.
    if (covariance == 0) return 0;
    // Shared ones can be at most the smaller count, and at least what the two counts overlap by
    // when they exceed the length; the sign picks which limit applies.
    const double bound = covariance > 0 ? Length * std::min(OnesA, OnesB) - product
                                        : product - Length * std::max(OnesA + OnesB - Length, 0.0);
    return covariance / bound;
}

// One row's sums. Squares come from sum(ones^2) and sum(ones x E), which
// stay within 64 bits where num^2 would not: sum(num^2) = D^2 sum(ones^2) -
// 2 D N sum(ones E) + N^2 sum(E^2).
struct TRowSums {
    std::uint64_t Absolute = 0, OnesSquared = 0, OnesTimesExact = 0, Largest = 0;
    std::uint64_t AbsSccFixed = 0, SccDefined = 0;
    double Scc = 0;
};

// Where a row is, for its kernel: the joint 1s (or a multiplexer's halves),
// each column's 1s, and each cell's E and E x N.
struct TRowInput {
    // The pointers are borrowed from SumGridOf's tables for one row and are already moved to its
    // first column. Both is null when a multiplexer's row needs no joint counts.
    const std::int32_t* Both = nullptr;
    const std::int32_t* OnesB = nullptr;
    std::int32_t OnesA = 0;
    std::int64_t FirstLow = 0;                 // Mux
    const std::int64_t* SecondHigh = nullptr;  // Mux
    const std::int64_t* Exact = nullptr;       // E
    const std::int64_t* ExactTimesLength = nullptr;
    std::int32_t Length = 0;
    int Shift = 0;
    int Count = 0;
    std::uint64_t VaryingColumns = 0;  // the columns whose stream is not constant
};

// Four doubles and four counts: two vector registers on any x86-64, one with AVX2.
typedef double TQuad __attribute__((vector_size(32)));
typedef std::int32_t TQuadCount __attribute__((vector_size(16)));
// Comparing two TQuads gives lanes of all ones or all zeros, so masks can be joined with & and
// used to pick values lane by lane.
typedef std::int64_t TQuadMask __attribute__((vector_size(32)));

// The SCCs of four cells of a row, added to `Sum`, and their |SCC| rounded
// to whole multiples of 2^-44 (integers below 2^53, so that their double sums
// are exact in any order) added to `Fixed`.
__attribute__((always_inline)) inline void SccQuad(const TRowInput& In, int At, TQuad& Sum, TQuad& Fixed) {
    const double n = In.Length, oa = In.OnesA, magic_value = 4503599627370496.0;  // 2^52: rounds to a whole number
    const TQuad length = {n, n, n, n}, ones_a = {oa, oa, oa, oa}, zero = {0, 0, 0, 0}, one = {1, 1, 1, 1};
    const TQuad fixed_one = {SccFixedOne, SccFixedOne, SccFixedOne, SccFixedOne};
    const TQuad magic = {magic_value, magic_value, magic_value, magic_value};
    TQuadCount both_counts, ones_counts;
    // Copied rather than read through a vector pointer, because the row starts one or two entries
    // into its table and need not be aligned.
    std::memcpy(&both_counts, In.Both + At, sizeof both_counts);
    std::memcpy(&ones_counts, In.OnesB + At, sizeof ones_counts);
    const TQuad both = __builtin_convertvector(both_counts, TQuad),
                ones_b = __builtin_convertvector(ones_counts, TQuad);
    const TQuad product = ones_a * ones_b, covariance = length * both - product;
    const TQuad smaller = ones_a < ones_b ? ones_a : ones_b;
    const TQuad overlap = ones_a + ones_b - length;
    const TQuad bound =
        covariance > zero ? length * smaller - product : product - length * (overlap > zero ? overlap : zero);
    // Tests the column's stream for being constant but not the row's: RowSums skips constant rows
    // before coming here.
    const TQuadMask ok = (ones_b != zero) & (ones_b != length) & (covariance != zero);
    // Lanes that are not ok divide 0 by 1. Left alone they would be 0/0, and one NaN would spoil
    // the whole sum.
    const TQuad scc = (ok ? covariance : zero) / (ok ? bound : one);
    const TQuad magnitude = scc < zero ? -scc : scc;
    Sum += scc;
    // Between 2^52 and 2^53 doubles are 1 apart, so the addition rounds to a whole number and the
    // subtraction takes the offset away. The two steps must stay in this order and must not be
    // simplified by relaxed floating-point options.
    Fixed += (magnitude * fixed_one + magic) - magic;
}

// A row's SCCs, four cells a step: the signed sum, the sum of |SCC| rounded
// to whole multiples of 2^-44 (integers below 2^53, so their double sums
// are exact in any order), and how many are defined (neither input constant;
// the row's own input is not).
__attribute__((always_inline)) inline void RowScc(const TRowInput& In, double& Sum, std::uint64_t& Fixed,
                                                  std::uint64_t& Defined, std::uint64_t Varying) {
    const double magic_value = 4503599627370496.0;  // 2^52: adding and taking it away rounds to a whole number
    const TQuad zero = {0, 0, 0, 0};
    // Two chains of sums, so that each add waits for the one two steps back.
    TQuad sum0 = zero, sum1 = zero, fixed0 = zero, fixed1 = zero;
    int b = 0;
    for (; b + 8 <= In.Count; b += 8) {
        SccQuad(In, b, sum0, fixed0);
        SccQuad(In, b + 4, sum1, fixed1);
    }
    for (; b + 4 <= In.Count; b += 4) SccQuad(In, b, sum0, fixed0);
    // With 256 columns a lane has added 32 values of at most 2^44, so it holds at most 2^49 and
    // converts to an integer exactly.
    for (int lane = 0; lane < 4; ++lane) {
        Sum += sum0[lane] + sum1[lane];
        Fixed += static_cast<std::uint64_t>(fixed0[lane]) + static_cast<std::uint64_t>(fixed1[lane]);
    }
    // The last one to three columns, or the lone cell of a diagonal row. It must skip and round
    // just as the vector path does, so that a column's share does not depend on where it falls.
    for (; b < In.Count; ++b) {
        const std::int32_t ones_b = In.OnesB[b];
        if (ones_b == 0 || ones_b == In.Length) continue;
        const double scc = CountScc(In.Both[b], In.OnesA, ones_b, In.Length);
        Sum += scc;
        Fixed += static_cast<std::uint64_t>(((std::abs(scc) * SccFixedOne + magic_value) - magic_value));
    }
    // Whether a column is constant does not depend on the row, so the caller counts the varying
    // columns once and they are added here whole.
    Defined += Varying;
}

// The flags are template parameters, so sums nobody asked for cost nothing in the loop. GCC on
// x86-64 builds an AVX2 and a default version and picks one at run time; the SCC helpers are
// forced inline so that they are compiled for the same target.
template <TGate Gate, bool Squares, bool Largest, bool Scc>
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
TRowSums
RowSums(const TRowInput& In) {
    TRowSums sums;
    std::uint64_t absolute = 0, squared = 0, times_exact = 0, largest = 0, scc_fixed = 0, scc_defined = 0;
    double scc_sum = 0;
    // A row whose stream is constant has no defined SCC in any column, so it adds nothing to the
    // SCC sums or their count.
    const bool row_varies = In.OnesA != 0 && In.OnesA != In.Length;
    for (int b = 0; b < In.Count; ++b) {
        std::int64_t ones;
        if constexpr (Gate == TGate::Mux) ones = In.FirstLow + In.SecondHigh[b];
        else ones = GateOnes<Gate>(In.Both[b], In.OnesA, In.OnesB[b], In.Length);
        // The error times N x Scale, as a whole number. With 3 ones in 16 cycles, Scale 32 and E =
        // 4, it is 96 - 64 = 32, and 32 / 512 is 3/16 - 4/32.
        const std::int64_t num = (ones << In.Shift) - In.ExactTimesLength[b];
        const auto magnitude = static_cast<std::uint64_t>(num < 0 ? -num : num);
        absolute += magnitude;
        if constexpr (Squares) {
            squared += static_cast<std::uint64_t>(ones * ones);
            times_exact += static_cast<std::uint64_t>(ones * In.Exact[b]);
        }
        if constexpr (Largest) largest = magnitude > largest ? magnitude : largest;
    }
    if constexpr (Scc) {
        if (row_varies) RowScc(In, scc_sum, scc_fixed, scc_defined, In.VaryingColumns);
    }
    sums.Absolute = absolute;
    sums.OnesSquared = squared;
    sums.OnesTimesExact = times_exact;
    sums.Largest = largest;
    sums.AbsSccFixed = scc_fixed;
    sums.SccDefined = scc_defined;
    sums.Scc = scc_sum;
    return sums;
}

template <TGate Gate>
using TRowKernel = TRowSums (*)(const TRowInput&);

template <TGate Gate>
TRowKernel<Gate> KernelFor(bool Squares, bool Largest, bool Scc) {
    // One bit for each flag: squares and SCC without the largest make 4 + 1 = 5. The cases below
    // must keep the same order.
    const int choice = (Squares ? 4 : 0) | (Largest ? 2 : 0) | (Scc ? 1 : 0);
    switch (choice) {
        case 0: return RowSums<Gate, false, false, false>;
        case 1: return RowSums<Gate, false, false, true>;
        case 2: return RowSums<Gate, false, true, false>;
        case 3: return RowSums<Gate, false, true, true>;
        case 4: return RowSums<Gate, true, false, false>;
        case 5: return RowSums<Gate, true, false, true>;
        case 6: return RowSums<Gate, true, true, false>;
        default: return RowSums<Gate, true, true, true>;
    }
}

// Exact for powers of two, which the grid's scale is: 2^17 for two 8-bit inputs gives 17. Anything
// else would round up.
int Log2(std::uint64_t PowerOfTwo) {
    int log = 0;
    while ((std::uint64_t{1} << log) < PowerOfTwo) ++log;
    return log;
}

// Goes through the references a in rising order, keeps the joint counts for the current one up to
// date, and hands a row to the kernel. Largest's position, the error list and whole cells are
// worked out afterwards from the same counts.
template <TGate Gate>
TPairSums SumGridOf(const TJointCounts& Counts, TCompareType Compare, const TExactGrid& Grid,
                    const TSumsWanted& Wanted) {
    const int references_a = 1 << Grid.WidthA, references_b = 1 << (Grid.WidthB == 0 ? Grid.WidthA : Grid.WidthB);
    const bool diagonal = Grid.WidthB == 0;
    const int row_cells = diagonal ? 1 : references_b;
    const int shift = Log2(Grid.Scale);
    const auto length = static_cast<std::int32_t>(Counts.Length);
    const int b_shift = Threshold(Compare, 0);  // b's threshold is b + b_shift
    const bool every_cell = Wanted.Errors || Wanted.Cells;
    // A multiplexer's ones come from its two halves, so its joint counts are built just when an
    // SCC is wanted.
    const bool joint = Gate != TGate::Mux || Wanted.Scc || Wanted.Cells;

    const auto buckets = static_cast<std::size_t>(Counts.BucketCount);
    TPairSums sums;
    sums.Length = Counts.Length;
    sums.Scale = Grid.Scale;
    sums.Pairs = static_cast<std::uint64_t>(references_a) * static_cast<std::uint64_t>(row_cells);
    // The error list is resized and overwritten, whereas Cells is appended to and keeps whatever
    // it held.
    if (Wanted.Errors) Wanted.Errors->assign(sums.Pairs, 0);

    // The second stream's 1s for each reference b.
    std::vector<std::int32_t> ones_b(static_cast<std::size_t>(references_b));
    {
        std::vector<std::int32_t> below_bucket(buckets + 1, 0);
        // below_bucket[j] is the cycles in buckets 0 to j - 1. "Less Than" with reference 5 reads
        // entry 6, which covers buckets 0 to 5 and so the values below 5. The top bucket is not
        // reached even by the highest reference, so it counts as 0 throughout.
        for (std::size_t v = 0; v < buckets; ++v) below_bucket[v + 1] = below_bucket[v] + Counts.Columns[v];
        for (int b = 0; b < references_b; ++b)
            ones_b[static_cast<std::size_t>(b)] = Compare == ctEqualTo
                                                      ? Counts.Columns[static_cast<std::size_t>(b + 1)]
                                                      : below_bucket[static_cast<std::size_t>(b + b_shift)];
    }
    // A multiplexer's halves: the first's 1s where the select is 0, the second's where it is 1.
    std::vector<std::int64_t> first_low(static_cast<std::size_t>(references_a)),
        second_high(static_cast<std::size_t>(references_b));
    if constexpr (Gate == TGate::Mux) {
        const auto by_reference = [&](const std::vector<std::int32_t>& histogram, std::vector<std::int64_t>& out) {
            std::vector<std::int64_t> below(buckets + 1, 0);
            for (std::size_t v = 0; v < buckets; ++v) below[v + 1] = below[v] + histogram[v];
            for (std::size_t r = 0; r < out.size(); ++r)
                out[r] = Compare == ctEqualTo ? histogram[r + 1] : below[r + static_cast<std::size_t>(b_shift)];
        };
        by_reference(Counts.FirstWhereSelectLow, first_low);
        by_reference(Counts.SecondWhereSelectHigh, second_high);
    }
    const TRowKernel<Gate> kernel = KernelFor<Gate>(Wanted.Squared, Wanted.Largest, Wanted.Scc);
    std::uint64_t varying = 0;
    for (int c = 0; c < row_cells; ++c)
        varying += ones_b[static_cast<std::size_t>(c)] != 0 && ones_b[static_cast<std::size_t>(c)] != length;
    TWideSum ones_squared = 0, ones_times_exact = 0;

    // below[j]: cycles with the first's bucket below the row's threshold and the second's below j,
    // kept only as far as a column reads it (a first register wider than the second has more buckets).
    std::vector<std::int32_t> below(buckets + 1, 0), equal_row(buckets + 1, 0);
    const std::size_t below_read = std::min(buckets, static_cast<std::size_t>(references_b + b_shift));
    // Both carry over from row to row: as the threshold rises, each row of cells is added once for
    // the whole grid. "Less Than or Equal" takes bucket rows 0 and 1 at a = 0, then one more for
    // each a. Going through a in another order would break this.
    int next_row = 0;
    std::int32_t ones_below = 0;
    for (int a = 0; a < references_a; ++a) {
        const std::int32_t* both = nullptr;
        std::int32_t ones_a = 0;
        if (joint) {
            if (Compare == ctEqualTo) {
                const auto u = static_cast<std::size_t>(a + 1);
                // The last row's cells go and this row's come: a row holds few of its columns.
                if (a > 0)
                    for (std::uint32_t i = Counts.RowStart[u - 1]; i < Counts.RowStart[u]; ++i)
                        equal_row[Counts.Cells[i].first] = 0;
                // Added rather than assigned, because Group can list the same v several times in a
                // row.
                for (std::uint32_t i = Counts.RowStart[u]; i < Counts.RowStart[u + 1]; ++i)
                    equal_row[Counts.Cells[i].first] += static_cast<std::int32_t>(Counts.Cells[i].second);
                ones_a = Counts.Rows[u];
                both = equal_row.data() + 1;
            } else {
                for (const int threshold = Threshold(Compare, a); next_row < threshold; ++next_row) {
                    const auto row = static_cast<std::size_t>(next_row);
                    for (std::uint32_t i = Counts.RowStart[row]; i < Counts.RowStart[row + 1]; ++i) {
                        const auto [v, cycles] = Counts.Cells[i];
                        // A cell in column v counts for every limit above v. A cell with v = 4
                        // adds its cycles from below[5] on, which "Less Than" reads for references
                        // 4 and up: bucket 4 is value 3.
                        for (std::size_t j = v + 1u; j <= below_read; ++j)
                            below[j] += static_cast<std::int32_t>(cycles);
                    }
                    ones_below += Counts.Rows[row];
                }
                ones_a = ones_below;
                both = below.data() + b_shift;
            }
        }
        // The diagonal takes the cell b = a alone.
        const int first_b = diagonal ? a : 0;
        const std::size_t row_at = static_cast<std::size_t>(a) * static_cast<std::size_t>(row_cells);
        TRowInput in;
        in.Both = both ? both + first_b : nullptr;
        in.OnesB = ones_b.data() + first_b;
        in.OnesA = ones_a;
        in.FirstLow = first_low[static_cast<std::size_t>(a)];
        in.SecondHigh = second_high.data() + first_b;
        in.Exact = Grid.Exact.data() + row_at;
        in.ExactTimesLength = Grid.ExactTimesLength.data() + row_at;
        in.Length = length;
        in.Shift = shift;
        in.Count = row_cells;
        // On the diagonal the one column changes with the row, so the count made beforehand does
        // not apply.
        in.VaryingColumns =
            diagonal ? (ones_b[static_cast<std::size_t>(a)] != 0 && ones_b[static_cast<std::size_t>(a)] != length)
                     : varying;
        const TRowSums row = kernel(in);
        sums.Absolute += row.Absolute;
        ones_squared += row.OnesSquared;
        ones_times_exact += row.OnesTimesExact;
        // Strictly greater, so on a tie the earlier cell stays. If Largest was not asked for, the
        // kernel returns 0 and this is skipped.
        if (row.Largest > sums.Largest) {
            // The first cell of the row that has it: a row better than all before it is rare.
            for (int c = 0; c < row_cells; ++c) {
                const auto b = static_cast<std::size_t>(first_b + c);
                // The AND in the multiplexer's branch is there to make the template compile; its
                // result is not used. Here b is the full reference, since both and ones_b are not
                // moved to the row's first column as the kernel's pointers are.
                const std::int64_t ones = Gate == TGate::Mux ? first_low[static_cast<std::size_t>(a)] + second_high[b]
                                          : GateOnes < Gate == TGate::Mux ? TGate::And
                                                                          : Gate > (both[b], ones_a, ones_b[b], length);
                const std::int64_t num = (ones << shift) - Grid.ExactTimesLength[row_at + static_cast<std::size_t>(c)];
                if (static_cast<std::uint64_t>(num < 0 ? -num : num) == row.Largest) {
                    sums.Largest = row.Largest, sums.LargestA = a, sums.LargestB = static_cast<int>(b);
                    break;
                }
            }
        }
        sums.AbsSccFixed += row.AbsSccFixed;
        sums.SccDefined += row.SccDefined;
        sums.Scc += row.Scc;

        if (every_cell) {
            for (int c = 0; c < row_cells; ++c) {
                const auto b = static_cast<std::size_t>(first_b + c);
                const std::int64_t ones = Gate == TGate::Mux ? first_low[static_cast<std::size_t>(a)] + second_high[b]
                                          : GateOnes < Gate == TGate::Mux ? TGate::And
                                                                          : Gate > (both[b], ones_a, ones_b[b], length);
                const std::int64_t num = (ones << shift) - Grid.ExactTimesLength[row_at + static_cast<std::size_t>(c)];
                const auto magnitude = static_cast<std::uint64_t>(num < 0 ? -num : num);
                if (Wanted.Errors) (*Wanted.Errors)[row_at + static_cast<std::size_t>(c)] = magnitude;
                if (Wanted.Cells) {
                    std::optional<double> scc;
                    // Left empty when either stream is constant, which tells an undefined SCC from
                    // one that is 0. The joint counts exist here because asking for Cells sets
                    // joint.
                    if (ones_a != 0 && ones_a != length && ones_b[b] != 0 && ones_b[b] != length)
                        scc = CountScc(both[b], ones_a, ones_b[b], length);
                    const double unit = static_cast<double>(Counts.Length) * static_cast<double>(Grid.Scale);
                    Wanted.Cells->push_back(
                        {a, static_cast<int>(b), static_cast<std::uint64_t>(ones),
                         static_cast<double>(ones) / static_cast<double>(Counts.Length),
                         static_cast<double>(Grid.ExactTimesLength[row_at + static_cast<std::size_t>(c)]) / unit,
                         static_cast<double>(magnitude) / unit, scc});
                }
            }
        }
    }
    if (Wanted.Squared) {
        // Widened before multiplying, since the terms can outgrow 64 bits. For the single cell
        // with 3 ones, D = 32, N = 16 and E = 4: 9216 - 12288 + 4096 = 1024, which is 32 squared.
        const TWideSum d = Grid.Scale, n = Counts.Length;
        sums.Squared = d * d * ones_squared - 2 * d * n * ones_times_exact + n * n * Grid.ExactSquared;
    }
    return sums;
}

}  // namespace

// Unlike CountScc, this separates the undefined case, a constant stream, from two varying streams
// with no covariance, which give 0.
std::optional<double> SccOfCounts(std::uint64_t Both, std::uint64_t Ones1, std::uint64_t Ones2, std::uint64_t Length) {
    if (Ones1 == 0 || Ones2 == 0 || Ones1 == Length || Ones2 == Length) return std::nullopt;
    return CountScc(static_cast<double>(Both), static_cast<double>(Ones1), static_cast<double>(Ones2),
                    static_cast<double>(Length));
}

TPairSums SumGrid(const TJointCounts& Counts, TCompareType Compare, TGate Gate, const TExactGrid& Grid,
                  const TSumsWanted& Wanted) {
    // The fused kernel gets the first try and its result is final. If it declines, the row kernels
    // do the work; they do not look at SccLimit or SccEstimate, so they neither stop early nor set
    // Done.
    if (const std::optional<TPairSums> fused = FusedSums(Counts, Compare, Gate, Grid, Wanted)) return *fused;
    // Turns the run-time gate into a template argument, so the inner loops hold no branch on it.
    switch (Gate) {
        case TGate::And: return SumGridOf<TGate::And>(Counts, Compare, Grid, Wanted);
        case TGate::Or: return SumGridOf<TGate::Or>(Counts, Compare, Grid, Wanted);
        case TGate::Xor: return SumGridOf<TGate::Xor>(Counts, Compare, Grid, Wanted);
        case TGate::Xnor: return SumGridOf<TGate::Xnor>(Counts, Compare, Grid, Wanted);
        case TGate::Mux: return SumGridOf<TGate::Mux>(Counts, Compare, Grid, Wanted);
    }
    return {};
}
