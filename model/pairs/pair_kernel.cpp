// The fused grid kernel. Row a's joint counts are row a - 1's plus the cells
// of the buckets the row's threshold newly takes in (one, over a period of a
// maximal register), added as the row's errors are summed; the exact value
// of a cell is affine in its column, so it is stepped in a lane, not read.
// Every sum is a whole number, and every SCC is divided and added in the
// generic path's order, so the figures are the same to the last bit.
#include "model/pairs/pair_kernel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

// A new gate must say here how its 1s and its exact value come about.
#pragma GCC diagnostic error "-Wswitch"
#if defined(__GNUC__) && !defined(__clang__)
// Vectors pass between the kernel's pieces only inlined, never across an ABI.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace {

// What a call sums beyond |num|: a kernel each, so that a search pays only for what it ranks by.
enum class TFigureSet { Absolute, Squares, Largest, Scc, Full, SccEstimate };

// What stays the same from one configuration of a search to the next.
struct TKernelPlan {
    TCompareType Compare = ctLessThan;
    TGate Gate = TGate::And;
    int WidthA = 0, WidthB = 0;
    std::int64_t Length = 0;
    int RowsA = 0, Columns = 0;
    int BShift = 1;      // column b's threshold among the second's buckets is b + BShift
    bool Equal = false;  // "Equal To": row a and column b take bucket a + 1 and b + 1 alone
    int Reduce = 0;      // num = 2^Reduce x num', every num a multiple of 2^Reduce
    int OnesShift = 0;   // num' = ones x 2^OnesShift - EN'
    bool Narrow = false;
    int Chunk = 1;  // blocks a lane can sum before it could overflow
    // Row a: EN'(a, b) = Base[a] + Step[a] x b, and the exact value E(a, b) = Exact0[a] + ExactStep[a] x b.
    std::vector<std::int64_t> Base, Step, Exact0, ExactStep;

    bool Fits(TCompareType compare, TGate gate, int width_a, int width_b, std::uint64_t length) const {
        return Compare == compare && Gate == gate && WidthA == width_a && WidthB == width_b &&
               Length == static_cast<std::int64_t>(length) && RowsA != 0;
    }
};

int Log2(std::uint64_t PowerOfTwo) { return std::countr_zero(PowerOfTwo); }

TKernelPlan MakePlan(TCompareType Compare, TGate Gate, int WidthA, int WidthB, std::uint64_t Length,
                     const TFigureSet Set) {
    TKernelPlan plan;
    plan.Compare = Compare;
    plan.Gate = Gate;
    plan.WidthA = WidthA;
    plan.WidthB = WidthB;
    plan.Length = static_cast<std::int64_t>(Length);
    plan.RowsA = 1 << WidthA;
    plan.Columns = 1 << WidthB;
    plan.BShift = Threshold(Compare, 0);
    plan.Equal = Compare == ctEqualTo;
    const std::int64_t states_a = std::int64_t{1} << WidthA, states_b = std::int64_t{1} << WidthB;
    const std::int64_t scale = 2 * states_a * states_b;
    const int shift = Log2(static_cast<std::uint64_t>(scale));
    // Y(b) = y0 + slope x b: b under "Less Than", b + 1 under "Less Than or Equal", 1 under "Equal To"; E is
    // affine in Y.
    const std::int64_t y0 = Compare == ctLessThan ? 0 : 1, slope = Compare == ctEqualTo ? 0 : 1;
    int reduce = shift;
    for (int a = 0; a < plan.RowsA; ++a) {
        const auto x = static_cast<std::int64_t>(IntendedNumerator(Compare, a, WidthA));
        std::int64_t alpha = 0, beta = 0;
        switch (Gate) {
            case TGate::And: alpha = 0, beta = 2 * x; break;
            case TGate::Or: alpha = 2 * x * states_b, beta = 2 * (states_a - x); break;
            case TGate::Xor: alpha = 2 * x * states_b, beta = 2 * (states_a - 2 * x); break;
            case TGate::Xnor: alpha = scale - 2 * x * states_b, beta = -2 * (states_a - 2 * x); break;
            case TGate::Mux: alpha = x * states_b, beta = states_a; break;
        }
        const std::int64_t exact0 = alpha + beta * y0;
        plan.Exact0.push_back(exact0);
        plan.ExactStep.push_back(beta * slope);
        for (const std::int64_t v : {exact0, beta * slope})
            if (v != 0) reduce = std::min(reduce, std::countr_zero(static_cast<std::uint64_t>(v < 0 ? -v : v)));
    }
    const int length_zeros = Length == 0 ? shift : std::countr_zero(Length);
    plan.Reduce = std::min(shift, reduce + length_zeros);
    plan.OnesShift = shift - plan.Reduce;
    for (int a = 0; a < plan.RowsA; ++a) {
        plan.Base.push_back(plan.Length * plan.Exact0[static_cast<std::size_t>(a)] >> plan.Reduce);
        plan.Step.push_back(plan.Length * plan.ExactStep[static_cast<std::size_t>(a)] >> plan.Reduce);
    }

    // The bounds that decide the lanes' width: |num'| <= N x 2^OnesShift; 1s^2 <= N^2; 1s x E <= N x scale;
    // an SCC's terms <= N^2.
    const auto n = static_cast<TWideSum>(Length);
    const TWideSum magnitude = n << plan.OnesShift;
    const bool squares = Set == TFigureSet::Squares || Set == TFigureSet::Full;
    const bool scc = Set == TFigureSet::Scc || Set == TFigureSet::Full;
    const TWideSum narrow_lane = std::numeric_limits<std::uint32_t>::max();
    const auto wide_scale = static_cast<TWideSum>(scale);
    plan.Narrow = magnitude < (narrow_lane >> 1) &&
                  (!squares || (n * n <= narrow_lane && n * wide_scale <= narrow_lane)) &&
                  (!scc || n * n < (narrow_lane >> 1));
    const TWideSum lane = plan.Narrow ? narrow_lane : std::numeric_limits<std::uint64_t>::max();
    TWideSum term = std::max<TWideSum>(magnitude, 1);
    if (squares) term = std::max({term, n * n, n * wide_scale});
    plan.Chunk = static_cast<int>(std::min<TWideSum>(lane / term, static_cast<TWideSum>(plan.Columns)));
    return plan;
}

// One configuration's per-column inputs, in the lanes' type.
template <class T>
struct TColumns {
    std::vector<T> Both, OnesB, LengthOnesB, SecondHigh;
    std::vector<T> LargestRow;  // Both as it was in the row with the largest error
};

// A row's 1s at column b, cell by cell, for the largest error's column.
template <TGate Gate>
std::int64_t OnesOf(std::int64_t Both, std::int64_t OnesA, std::int64_t OnesB, std::int64_t Length,
                    std::int64_t FirstLow, std::int64_t SecondHigh) {
    switch (Gate) {
        case TGate::And: return Both;
        case TGate::Or: return OnesA + OnesB - Both;
        case TGate::Xor: return OnesA + OnesB - 2 * Both;
        case TGate::Xnor: return Length - (OnesA + OnesB - 2 * Both);
        case TGate::Mux: return FirstLow + SecondHigh;
    }
    return 0;
}

// Everything a call needs, ready for the kernels.
template <class T>
struct TCall {
    const TJointCounts* Counts = nullptr;
    const TKernelPlan* Plan = nullptr;
    TColumns<T>* Columns = nullptr;
    const std::vector<std::int64_t>* FirstLow = nullptr;
    std::uint64_t Varying = 0;
    TWideSum ExactSquared = 0;
    std::vector<std::uint64_t>* Errors = nullptr;
    TFigureSet Set = TFigureSet::Absolute;
    const TSumsWanted::TSccLimit* SccLimit = nullptr;
    TSumsWanted::TSccEstimate* Estimate = nullptr;
};

// The kernel once for each instruction set, each in its own namespace.
namespace kernel_portable {
constexpr int VectorBytes = 16;
#include "model/pairs/pair_kernel_lanes.h"
}  // namespace kernel_portable

#if defined(__x86_64__)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace kernel_avx2 {
constexpr int VectorBytes = 32;
#include "model/pairs/pair_kernel_lanes.h"
}  // namespace kernel_avx2
#if defined(__clang__)
#pragma clang attribute pop
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,avx512dq,avx512vl"))), apply_to = function)
#else
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512dq,avx512vl")
#endif
// (Clang checks a discarded branch's intrinsics against every copy's vectors.)
#define KAVREL_KERNEL_AVX512
namespace kernel_avx512 {
constexpr int VectorBytes = 64;
#include "model/pairs/pair_kernel_lanes.h"
}  // namespace kernel_avx512
#undef KAVREL_KERNEL_AVX512
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

// A configuration's columns in the lanes' type: 1s, N x 1s, and a multiplexer's second half.
template <class T>
void FillColumns(TColumns<T>& C, const TJointCounts& Counts, const TKernelPlan& Plan, std::uint64_t& Varying) {
    const auto columns = static_cast<std::size_t>(Plan.Columns);
    C.Both.resize(columns);
    C.OnesB.resize(columns);
    C.LengthOnesB.resize(columns);
    C.SecondHigh.resize(columns);
    std::int64_t below = 0;
    std::size_t v = 0;
    Varying = 0;
    // Column b takes the buckets below b + BShift, or bucket b + 1 alone.
    for (std::size_t b = 0; b < columns; ++b) {
        for (; v < b + static_cast<std::size_t>(Plan.BShift); ++v) below += Counts.Columns[v];
        if (Plan.Equal) below = Counts.Columns[b + 1];
        C.OnesB[b] = static_cast<T>(below);
        C.LengthOnesB[b] = static_cast<T>(below * Plan.Length);
        Varying += below != 0 && below != Plan.Length;
    }
    if (Plan.Gate == TGate::Mux) {
        std::int64_t high = 0;
        v = 0;
        for (std::size_t b = 0; b < columns; ++b) {
            for (; v < b + static_cast<std::size_t>(Plan.BShift); ++v) high += Counts.SecondWhereSelectHigh[v];
            C.SecondHigh[b] = static_cast<T>(Plan.Equal ? Counts.SecondWhereSelectHigh[b + 1] : high);
        }
    }
}

}  // namespace

std::string_view KernelName(TKernel Kernel) {
    switch (Kernel) {
        case TKernel::Best: return "best";
        case TKernel::Portable: return "portable";
        case TKernel::Avx2: return "AVX2";
        case TKernel::Avx512: return "AVX-512";
        case TKernel::Generic: return "generic";
    }
    return "";
}

std::vector<TKernel> AvailableKernels() {
    std::vector<TKernel> kernels{TKernel::Portable};
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) kernels.push_back(TKernel::Avx2);
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl"))
        kernels.push_back(TKernel::Avx512);
#endif
    return kernels;
}

std::optional<TPairSums> FusedSums(const TJointCounts& Counts, TCompareType Compare, TGate Gate, const TExactGrid& Grid,
                                   const TSumsWanted& Wanted) {
    if (Wanted.Kernel == TKernel::Generic || Wanted.Cells || Grid.WidthB == 0 || Grid.WidthB < 3 ||
        Counts.Length >= (std::uint64_t{1} << 31))
        return std::nullopt;
    static const std::vector<TKernel> available = AvailableKernels();
    const TKernel kernel = std::find(available.begin(), available.end(), Wanted.Kernel) != available.end()
                               ? Wanted.Kernel
                               : available.back();
    TFigureSet set = Wanted.Scc && (Wanted.Squared || Wanted.Largest) ? TFigureSet::Full
                     : Wanted.Scc                                     ? TFigureSet::Scc
                     : Wanted.Squared && Wanted.Largest               ? TFigureSet::Full
                     : Wanted.Squared                                 ? TFigureSet::Squares
                     : Wanted.Largest                                 ? TFigureSet::Largest
                                                                      : TFigureSet::Absolute;
    // The plan is the same for every configuration of a search: kept from the last call.
    thread_local TKernelPlan plans[5];
    TKernelPlan& plan = plans[static_cast<int>(set)];
    if (!plan.Fits(Compare, Gate, Grid.WidthA, Grid.WidthB, Counts.Length))
        plan = MakePlan(Compare, Gate, Grid.WidthA, Grid.WidthB, Counts.Length, set);

    // A multiplexer's first half by row.
    thread_local std::vector<std::int64_t> first_low;
    first_low.assign(static_cast<std::size_t>(plan.RowsA), 0);
    if (Gate == TGate::Mux) {
        std::int64_t low = 0;
        std::size_t u = 0;
        for (std::size_t a = 0; a < first_low.size(); ++a) {
            for (; u < a + static_cast<std::size_t>(plan.BShift); ++u) low += Counts.FirstWhereSelectLow[u];
            first_low[a] = plan.Equal ? Counts.FirstWhereSelectLow[a + 1] : low;
        }
    }
    if (Wanted.Errors)
        Wanted.Errors->resize(static_cast<std::size_t>(plan.RowsA) * static_cast<std::size_t>(plan.Columns));

    const TSumsWanted::TSccLimit* limit =
        set == TFigureSet::Scc && Wanted.SccLimit && !Wanted.Errors ? &*Wanted.SccLimit : nullptr;
    // The estimate is single precision in the 32-bit lanes: where they do not hold the grid, the sums are exact.
    TSumsWanted::TSccEstimate* estimate = nullptr;
    if (set == TFigureSet::Scc && Wanted.SccEstimate && !Wanted.Errors && plan.Narrow &&
        plan.Length < (std::int64_t{1} << 12)) {
        estimate = Wanted.SccEstimate;
        set = TFigureSet::SccEstimate;
    }
    thread_local TColumns<std::int32_t> narrow_columns;
    thread_local TColumns<std::int64_t> wide_columns;
    TCall<std::int32_t> narrow;
    TCall<std::int64_t> wide;
    if (plan.Narrow) {
        FillColumns(narrow_columns, Counts, plan, narrow.Varying);
        narrow = {&Counts,       &plan, &narrow_columns, &first_low, narrow.Varying, Grid.ExactSquared,
                  Wanted.Errors, set,   limit,           estimate};
    } else {
        FillColumns(wide_columns, Counts, plan, wide.Varying);
        wide = {&Counts, &plan, &wide_columns, &first_low, wide.Varying, Grid.ExactSquared, Wanted.Errors, set, limit};
    }
    // A 16-lane register wants 16 columns.
    TKernel chosen = kernel;
    if (chosen == TKernel::Avx512 && plan.Narrow && plan.Columns < 16)
        chosen = std::find(available.begin(), available.end(), TKernel::Avx2) != available.end() ? TKernel::Avx2
                                                                                                 : TKernel::Portable;
    TPairSums sums;
    switch (chosen) {
#if defined(__x86_64__)
        case TKernel::Avx2: sums = kernel_avx2::Run(narrow, wide); break;
        case TKernel::Avx512: sums = kernel_avx512::Run(narrow, wide); break;
#else
        case TKernel::Avx2:
        case TKernel::Avx512:
#endif
        case TKernel::Best:
        case TKernel::Generic:
        case TKernel::Portable: sums = kernel_portable::Run(narrow, wide); break;
    }
    sums.Length = Counts.Length;
    sums.Scale = Grid.Scale;
    sums.Pairs = static_cast<std::uint64_t>(plan.RowsA) * static_cast<std::uint64_t>(plan.Columns);
    return sums;
}
