// The comparator as a source of a bit stream whose fraction of 1s stands for
// a probability. The stream is the comparator's verdict on cycles 0, 1, 2, ...
// (the listing shows each verdict one row later, in its CompareOut column).
#pragma once

#include "model/generator.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the seed stands for at the register's width w: "Less Than" s / 2^w,
// "Less Than or Equal" (s + 1) / 2^w, "Equal To" 1 / 2^w; at most 1.
double IntendedProbability(TCompareType type, TRegister seed, int width);

// A fraction from 0 to 1 held exactly, so that an estimate (a ratio of whole
// numbers) can be judged against it without rounding.
struct TFraction {
    std::uint64_t Numerator = 0;
    std::uint64_t Denominator = 1;
    double Value() const { return static_cast<double>(Numerator) / static_cast<double>(Denominator); }
};

// A decimal text from 0 to 1 ("0.905", ".5", "1"): digits with at most one
// point, exactly; none for anything else (a sign, an exponent) or for more
// than MaxDecimalPlaces places.
inline constexpr int MaxDecimalPlaces = 15;
std::optional<TFraction> ExactDecimal(std::string_view text);

// IntendedProbability, exactly.
TFraction IntendedFraction(TCompareType type, TRegister seed, int width);

// Whole numbers past 64 bits: how long a stream may need before it stays
// within a tolerance that its limit only just meets.
__extension__ typedef unsigned __int128 TLongCount;
std::string LongCountText(TLongCount count);

struct TAccuracyPoint {
    std::uint64_t Length = 0;  // N, the first N verdicts
    std::uint64_t Ones = 0;
    double Estimate = 0;  // Ones / N
    double Error = 0;     // |Estimate - target|
};

struct TStreamAccuracy {
    TFraction Target;
    TFraction Tolerance;
    std::uint64_t Transient = 0;
    std::uint64_t Period = 0;
    std::vector<TAccuracyPoint> Points;  // N = 1 .. Transient + Period
    double MaxError = 0;
    std::uint64_t MaxErrorAt = 0;
    double ErrorAtPeriod = 0;  // at the last N
    // The shortest N from which the error stays within the tolerance for
    // every longer stream, however long: decided exactly, since the stream is
    // periodic. None where the error leaves it again without end.
    std::optional<TLongCount> SettlesAt;
};

// `target` defaults to what the seed stands for; `tolerance` to half the
// quantum, 1 / 2^(w+1): within it, the estimate rounds to the target's
// nearest multiple of 1 / 2^w, so the stream reads back as its seed.
TStreamAccuracy StreamAccuracy(const TGeneratorSettings& settings, std::optional<TFraction> target,
                               std::optional<TFraction> tolerance);

struct TComparator {
    TRegister Seed = 0;
    TCompareType Type = ctEqualTo;
    bool Inverted = false;  // compares the register's complement within the width
};

struct TStreamCorrelation {
    std::uint64_t Period = 0;  // the cycles counted
    std::uint64_t Both = 0, FirstOnly = 0, SecondOnly = 0, Neither = 0;
    std::optional<double> Scc;  // stochastic cross-correlation, -1 .. +1; none where a stream is constant
};

// Two comparators on one register over one period of its cycle: the
// generator's own, and a second.
TStreamCorrelation CorrelateStreams(const TGeneratorSettings& generator, const TComparator& second);

// The generator's comparator and a second one on a second register, over one
// joint period (the lcm of the two periods) after both transients.
TStreamCorrelation CorrelateRegisters(const TGeneratorSettings& generator, TRegister start2, TRegister polynomial2,
                                      const TComparator& second);

// Stochastic cross-correlation from the overlap counts: +1 for the largest
// overlap the two fractions allow, -1 for the smallest, 0 for independence;
// none where a stream is constant (all 0s or all 1s), where it has no meaning.
std::optional<double> StochasticCrossCorrelation(std::uint64_t both, std::uint64_t first_only,
                                                 std::uint64_t second_only, std::uint64_t neither);
