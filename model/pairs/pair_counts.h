// Inside the pair figures and the search: the streams' values cycle by
// cycle, their joint counts over a window, and the exact sums over every
// cell of the reference grid that the figures are made from.
#pragma once

#include "model/analysis/analysis.h"
#include "model/pairs/pair.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// A value as the comparator sees it against references 0..255: below them
// all (negative), one of them, or above them all; bucket = value + 1. The
// top bucket also stands for a bit that is 0 whatever the reference (a
// delayed copy before its first bit).
inline constexpr int Buckets = 258;
inline constexpr std::uint16_t NeverOne = Buckets - 1;

constexpr std::uint16_t BucketOf(TRegister Value) {
    return static_cast<std::uint16_t>(Value < 0 ? 0 : Value > 255 ? Buckets - 1 : Value + 1);
}

// Past 8 bits the buckets are as many as the widest references need: 2^w + 2.
// Up to 8 bits they are the 258 above, so that every 8-bit count stays as it was.
constexpr int BucketCount(int Width) { return Width <= 8 ? Buckets : (1 << Width) + 2; }
constexpr std::uint32_t BucketOf(TRegister Value, int Count) {
    return Value < 0           ? 0
           : Value > Count - 3 ? static_cast<std::uint32_t>(Count - 1)
                               : static_cast<std::uint32_t>(Value + 1);
}

// Where a comparator of `Type` against reference r puts its threshold among
// the buckets: the stream bit is 1 for a bucket below it ("Less Than": value
// < r; "Less Than or Equal": value < r + 1). "Equal To" takes bucket r + 1 alone.
constexpr int Threshold(TCompareType Type, int Reference) { return Reference + (Type == ctLessOrEqual ? 2 : 1); }

// The numerator of the probability reference r stands for at width w, over 2^w.
std::uint64_t IntendedNumerator(TCompareType Type, int Reference, int Width);

// A transient and a period, for any source (a Rotated or Reversed one has the first's).
TSequenceCycle SourceCycle(const TSource& Source, const TSource& First);

// One source's values from cycle From, one at a time. Sobol takes `Dimension`.
class TSourceValues {
public:
    TSourceValues(const TSource& Source, const TSource& First, int Dimension, std::uint64_t From);
    TRegister Next();

private:
    TSource source_, first_;
    int dimension_ = 1;
    std::uint64_t index_ = 0;
    TRegister polynomial_ = 0, mask_ = 0, value_ = 0;
    int width_ = 0;
};

// Two streams over a window, counted: the cycles that show each pair of
// buckets (u the first's, v the second's), grouped by u; for a multiplexer
// also the first's buckets where the select is 0 and the second's where it is 1.
struct TJointCounts {
    std::uint64_t Length = 0;
    int BucketCount = Buckets;                                                         // of u and of v
    std::vector<std::uint32_t> RowStart = std::vector<std::uint32_t>(Buckets + 1, 0);  // into Cells
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Cells;                        // (v, cycles)
    std::vector<std::int32_t> Rows = std::vector<std::int32_t>(Buckets, 0);            // cycles by u
    std::vector<std::int32_t> Columns = std::vector<std::int32_t>(Buckets, 0);         // cycles by v
    std::vector<std::int32_t> FirstWhereSelectLow, SecondWhereSelectHigh;              // by bucket
    std::uint64_t SelectOnes = 0;

    // From cycles given as (u, v) pairs, one each.
    void Group(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& Points);
};

// Every cycle of the setup's window, counted.
TJointCounts CountWindow(const TPairSetup& Setup);

// The cells' exact values times the length: E x N, where E / Scale is the
// gate's function of the two probabilities; a grid of a over b, or of a
// alone (WidthB 0: both inputs take a).
struct TExactGrid {
    int WidthA = 0, WidthB = 0;
    std::uint64_t Scale = 1, Length = 0;
    std::vector<std::int64_t> Exact, ExactTimesLength;
    TWideSum ExactSquared = 0;  // the sum of E^2
    int ReferencesB() const { return WidthB == 0 ? 1 : 1 << WidthB; }
};
TExactGrid MakeExactGrid(TCompareType Compare, TGate Gate, int WidthA, int WidthB, std::uint64_t Length);

// What to sum beyond |num|; each costs time, so a search asks only for what it ranks by.
struct TSumsWanted {
    bool Squared = false, Largest = false, Scc = false;
    std::vector<std::uint64_t>* Errors = nullptr;  // every |num|, cell by cell
    std::vector<TPairCell>* Cells = nullptr;       // every cell, whole
    TKernel Kernel = TKernel::Best;
    // Ranking by mean |SCC|: the fused kernel may stop (Stopped) once the
    // grid's mean |SCC| must come out above Fixed / Defined.
    struct TSccLimit {
        std::uint64_t Fixed = 0, Defined = 0;
    };
    std::optional<TSccLimit> SccLimit;
    // Ranking by mean |SCC|: instead of the sums, the fused kernel's bounds
    // on the grid's |SCC| sum (in units of 1, not 2^-44), worked out in
    // single precision; Done says it took the grid. With SccLimit it stops
    // (Stopped) once the grid's mean |SCC| must come out above the limit's.
    struct TSccEstimate {
        bool Done = false, Stopped = false;
        double Low = 0, High = 0;
        std::uint64_t Defined = 0;
    };
    TSccEstimate* SccEstimate = nullptr;
};

TPairSums SumGrid(const TJointCounts& Counts, TCompareType Compare, TGate Gate, const TExactGrid& Grid,
                  const TSumsWanted& Wanted);

// Nearest-rank percentiles of the errors |num|, each over `Unit` (N x Scale);
// Largest, the largest of them.
TErrorPercentiles PercentilesOf(const std::vector<std::uint64_t>& Errors, std::uint64_t Largest, std::uint64_t Unit);

// |SCC| as the fixed-point whole number the sums hold (2^44 stands for 1).
inline constexpr int SccFixedBits = 44;
