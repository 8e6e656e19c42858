/*
 * Measures comparator bit streams exactly by stepping the register through the lengths FindCycle
 * gives. StreamAccuracy walks the transient and the period from the start value and keeps one
 * point for each stream length. CorrelateStreams walks one period from the cycle's entry, and its
 * four overlap counts go to StochasticCrossCorrelation.
 */
#include "model/streams.h"

#include "model/analysis.h"

#include <algorithm>
#include <cmath>

double IntendedProbability(TCompareType type, TRegister seed, int width) {
    const double states = std::ldexp(1.0, width);
    const double seed_value = static_cast<double>(seed);
    double probability = 0;
    switch (type) {
    case ctEqualTo: probability = 1.0 / states; break;
    case ctLessOrEqual: probability = (seed_value + 1) / states; break;
    case ctLessThan: probability = seed_value / states; break;
    }
    // A seed outside the width's range would leave 0..1: at width 8, Less Than 300 is 300 / 256
    // and becomes 1, while Less Than 64 stays 0.25.
    return std::clamp(probability, 0.0, 1.0);
}

TStreamAccuracy StreamAccuracy(TRegister start, TRegister polynomial, TRegister seed, TCompareType type,
                               std::optional<double> target, std::optional<double> tolerance) {
    const int width = RegisterWidth(polynomial);
    const TSequenceCycle cycle = FindCycle(start, polynomial);
    TStreamAccuracy accuracy;
    accuracy.Target = target.value_or(IntendedProbability(type, seed, width));
    accuracy.Tolerance = tolerance.value_or(std::ldexp(1.0, -width));
    accuracy.Transient = cycle.Transient;
    accuracy.Period = cycle.Period;

    const TGenerator generator = MakeGenerator(polynomial, seed, type);
    TGeneratorState state = StartState(start);
    std::uint64_t ones = 0;
    const std::uint64_t end = cycle.Transient + cycle.Period;
    accuracy.Points.reserve(end);
    for (std::uint64_t n = 1; n <= end; ++n) {
        // The verdict is taken before the step, so N = 1 covers the start value itself.
        ones += Compare(type, state.Register, seed);
        state = Step(generator, state);
        const double estimate = static_cast<double>(ones) / static_cast<double>(n);
        const double error = std::abs(estimate - accuracy.Target);
        accuracy.Points.push_back({n, ones, estimate, error});
        // Strictly greater keeps the shortest N among equal maxima; n == 1 records a place even
        // when the first error is 0.
        if (error > accuracy.MaxError || n == 1) {
            accuracy.MaxError = error;
            accuracy.MaxErrorAt = n;
        }
    }
    accuracy.ErrorAtPeriod = accuracy.Points.back().Error;
    // Walks back from the longest stream to the first error beyond the tolerance: errors 0.3, 0.1,
    // 0.2, 0.1 with tolerance 0.15 settle at 4, not 2. If the last point is already outside,
    // SettlesAt stays empty.
    for (auto point = accuracy.Points.rbegin(); point != accuracy.Points.rend() && point->Error <= accuracy.Tolerance;
         ++point)
        accuracy.SettlesAt = point->Length;
    return accuracy;
}

double StochasticCrossCorrelation(std::uint64_t both, std::uint64_t first_only, std::uint64_t second_only,
                                  std::uint64_t neither) {
    const double a = static_cast<double>(both), b = static_cast<double>(first_only),
                 c = static_cast<double>(second_only), d = static_cast<double>(neither);
    const double n = a + b + c + d;
    const double covariance = a * d - b * c;
    if (covariance == 0) return 0;
    // The covariance at the largest or the smallest possible overlap, on the same n squared scale;
    // a - d is the overlap forced when the two counts of 1s exceed n. Counts 2, 0, 2, 4 give 8 / 8
    // = 1.
    const double bound = covariance > 0 ? n * std::min(a + b, a + c) - (a + b) * (a + c)
                                        : (a + b) * (a + c) - n * std::max(a - d, 0.0);
    return bound == 0 ? 0 : covariance / bound;
}

TStreamCorrelation CorrelateStreams(TRegister start, TRegister polynomial, const TComparator& first,
                                    const TComparator& second) {
    const TSequenceCycle cycle = FindCycle(start, polynomial);
    const TRegister mask = HighestBitMask(polynomial);
    // All ones up to the mask bit: 128 gives 255. The shift is unsigned so that a mask in bit 31
    // does not overflow, and mask 0 has its own case because 0 - 1 would set every bit.
    const TRegister within = mask == 0 ? 0 : static_cast<TRegister>((static_cast<std::uint32_t>(mask) << 1) - 1);
    const auto verdict = [&](const TComparator& comparator, TRegister value) {
        return Compare(comparator.Type, comparator.Inverted ? (value ^ within) : value, comparator.Seed);
    };
    TStreamCorrelation correlation;
    correlation.Period = cycle.Period;
    TRegister value = cycle.Entry;
    for (std::uint64_t i = 0; i < cycle.Period; ++i, value = StepRegister(value, polynomial, mask)) {
        const bool x = verdict(first, value), y = verdict(second, value);
        ++(x ? (y ? correlation.Both : correlation.FirstOnly) : (y ? correlation.SecondOnly : correlation.Neither));
    }
    correlation.Scc = StochasticCrossCorrelation(correlation.Both, correlation.FirstOnly, correlation.SecondOnly,
                                                 correlation.Neither);
    return correlation;
}
