// The comparator as a source of a bit stream whose fraction of 1s stands for
// a probability. The stream is the comparator's verdict on cycles 0, 1, 2, ...
// (the listing shows each verdict one row later, in its CompareOut column).
#pragma once

#include "model/generator.h"

#include <cstdint>
#include <optional>
#include <vector>

// What the seed stands for at the register's width w: "Less Than" s / 2^w,
// "Less Than or Equal" (s + 1) / 2^w, "Equal To" 1 / 2^w; at most 1.
double IntendedProbability(TCompareType type, TRegister seed, int width);

struct TAccuracyPoint {
    std::uint64_t Length = 0;  // N, the first N verdicts
    std::uint64_t Ones = 0;
    double Estimate = 0;       // Ones / N
    double Error = 0;          // |Estimate - target|
};

struct TStreamAccuracy {
    double Target = 0;
    double Tolerance = 0;
    std::uint64_t Transient = 0;
    std::uint64_t Period = 0;
    std::vector<TAccuracyPoint> Points;  // N = 1 .. Transient + Period
    double MaxError = 0;
    std::uint64_t MaxErrorAt = 0;
    double ErrorAtPeriod = 0;            // at the last N
    std::optional<std::uint64_t> SettlesAt;  // shortest N from which the error stays within the tolerance
};

// `target` and `tolerance` default to the intended probability and 1 / 2^w.
TStreamAccuracy StreamAccuracy(TRegister start, TRegister polynomial, TRegister seed, TCompareType type,
                               std::optional<double> target, std::optional<double> tolerance);

struct TComparator {
    TRegister Seed = 0;
    TCompareType Type = ctEqualTo;
    bool Inverted = false;  // compares the register's complement within the width
};

struct TStreamCorrelation {
    std::uint64_t Period = 0;
    std::uint64_t Both = 0, FirstOnly = 0, SecondOnly = 0, Neither = 0;
    double Scc = 0;  // stochastic cross-correlation, -1 .. +1
};

// Two comparators on one register over one period of its cycle.
TStreamCorrelation CorrelateStreams(TRegister start, TRegister polynomial, const TComparator& first,
                                    const TComparator& second);

// Stochastic cross-correlation from the overlap counts: +1 for the largest
// overlap the two fractions allow, -1 for the smallest, 0 for independence.
double StochasticCrossCorrelation(std::uint64_t both, std::uint64_t first_only, std::uint64_t second_only,
                                  std::uint64_t neither);
