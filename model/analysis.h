// What a generator's sequence does over its whole life: how long before it
// repeats, how often each bit and each comparator verdict comes up.
#pragma once

#include "model/generator.h"

#include <array>
#include <cstdint>

struct TComparatorCount {
    std::uint64_t Ones = 0;  // cycles of one period whose comparator gives 1
};

struct TSequenceSummary {
    std::uint64_t Transient = 0;  // cycles before the register first enters its cycle
    std::uint64_t Period = 0;     // length of that cycle
    int Width = 0;                // the mask's bit position + 1; 0 for polynomial 0
    bool MaximalLength = false;   // period 2^Width - 1 from every non-zero start within Width bits
    // Over one period of the cycle:
    std::uint64_t OutputOnes = 0;
    std::uint64_t LongestZeros = 0;  // runs of the output bit, the period read as a ring
    std::uint64_t LongestOnes = 0;
    std::array<TComparatorCount, 3> Comparators;  // by TCompareType
    TCompareType Chosen = ctEqualTo;
};

// Constant memory, and a bounded number of steps for any input: bits above the
// mask fall off bit 31 within 32 steps, after which the register stays within
// Width bits.
TSequenceSummary Summarize(TRegister start, TRegister polynomial, TRegister seed, TCompareType chosen);

// Whether the polynomial's register visits every non-zero value of its width.
bool IsMaximalLength(TRegister polynomial);

inline const TComparatorCount& CountOf(const TSequenceSummary& summary, TCompareType type) {
    return summary.Comparators[static_cast<std::size_t>(type)];
}
