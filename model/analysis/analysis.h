// What a generator's sequence does over its whole life: how long before it
// repeats, how often each bit and each comparator verdict comes up, and the
// classic properties of its output bit.
#pragma once

#include "model/generator.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

struct TComparatorCount {
    std::uint64_t Ones = 0;  // cycles of one period whose comparator gives 1
};

// Where the register's sequence enters its cycle, and how long the cycle is.
struct TSequenceCycle {
    std::uint64_t Transient = 0;  // cycles before the register first enters its cycle
    std::uint64_t Period = 0;     // length of that cycle
    TRegister Entry = 0;          // the register at cycle `Transient`, the first on the cycle
};

// Run lengths of one bit value: run length -> how many runs.
using TRunHistogram = std::map<std::uint64_t, std::uint64_t>;

struct TSequenceSummary {
    std::uint64_t Transient = 0;
    std::uint64_t Period = 0;
    int Width = 0;               // the mask's bit position + 1; 0 for polynomial 0
    bool MaximalLength = false;  // period 2^Width - 1 from every non-zero start within Width bits
    // Over one period of the cycle:
    std::uint64_t OutputOnes = 0;
    std::uint64_t LongestZeros = 0;  // runs of the output bit, the period read as a ring
    std::uint64_t LongestOnes = 0;
    TRunHistogram ZeroRuns;
    TRunHistogram OneRuns;
    // The periodic autocorrelation of the output bit in its +1/-1 form, as a
    // fraction of the period, over shifts 1 .. period - 1; none for period 1.
    std::optional<double> AutocorrelationMin;
    std::optional<double> AutocorrelationMax;
    // The shortest linear recurrence that produces the periodic output bit.
    int LinearComplexity = 0;
    std::array<TComparatorCount, 3> Comparators;  // by TCompareType
    TCompareType Chosen = ctEqualTo;
};

// Constant memory, and a bounded number of steps for any input: bits above the
// mask fall off bit 31 within 32 steps, after which the register stays within
// Width bits.
TSequenceCycle FindCycle(TRegister start, TRegister polynomial);

TSequenceSummary Summarize(const TGeneratorSettings& settings);

// The mask's bit position + 1; 0 for polynomial 0.
int RegisterWidth(TRegister polynomial);

// Whether the polynomial's register visits every non-zero value of its width.
bool IsMaximalLength(TRegister polynomial);

inline const TComparatorCount& CountOf(const TSequenceSummary& summary, TCompareType type) {
    return summary.Comparators[static_cast<std::size_t>(type)];
}

// Berlekamp-Massey over GF(2): the shortest recurrence
// s[i] = c[1] s[i-1] ^ ... ^ c[L] s[i-L] that produces `bits`.
struct TLinearRecurrence {
    int Length = 0;                  // L, the linear complexity
    std::vector<bool> Coefficients;  // c[1] .. c[L]
};
TLinearRecurrence ShortestRecurrence(const std::vector<bool>& bits);
