/*
 * Measures how well a comparator's bit stream stands for a probability, and how strongly two such
 * streams overlap. Targets and tolerances are held as whole-number fractions. The accuracy side
 * finds the register's cycle, tallies the 1s over the transient and one period, then extends that
 * tally to every longer length by arithmetic alone. The correlation side steps two registers
 * together past both transients, counts the four verdict pairs over a joint period and reduces
 * them to one coefficient.
 */
#include "model/analysis/streams.h"

#include "model/analysis/analysis.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

double IntendedProbability(TCompareType type, TRegister seed, int width) {
    return IntendedFraction(type, seed, width).Value();
}

TFraction IntendedFraction(TCompareType type, TRegister seed, int width) {
    const std::uint64_t states = std::uint64_t{1} << width;
    // A negative seed counts as 0, so "Less Than" gives 0 and "Less Than or Equal" gives 1 / 2^w.
    const auto s = static_cast<std::uint64_t>(std::max<TRegister>(seed, 0));
    const std::uint64_t numerator = type == ctEqualTo ? 1 : type == ctLessOrEqual ? s + 1 : s;
    // The fraction is not reduced: width 8, seed 127 and "Less Than or Equal" give 128/256. Width
    // 0 has one state, so there "Equal To" gives 1/1.
    return numerator >= states ? TFraction{1, 1} : TFraction{numerator, states};
}

// Collects the digits without the point and counts the places after it, so "0.905" becomes 905
// over 10^3. Zeros that carry no value are dropped before the size check, so "0.50" ends as 5/10
// and long zero padding is not refused.
std::optional<TFraction> ExactDecimal(std::string_view text) {
    std::string digits;
    int places = 0;  // digits after the point
    bool any = false, point = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
            any = true;
            if (point) ++places;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;  // no sign, no exponent, nothing else
        }
    }
    if (!any) return std::nullopt;
    // As few digits and places as hold it.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    while (!digits.empty() && digits.back() == '0' && places > 0) digits.pop_back(), --places;
    // Only zeros were given, as in "0.000"; text without a digit, such as ".", has already been
    // turned away.
    if (digits.empty()) return TFraction{0, 1};
    // At most 16 digits and 15 places remain after this, so the numerator and the power of ten
    // below both fit in 64 bits.
    if (places > MaxDecimalPlaces || digits.size() > static_cast<std::size_t>(MaxDecimalPlaces) + 1)
        return std::nullopt;
    std::uint64_t numerator = 0, denominator = 1;
    for (const char c : digits) numerator = numerator * 10 + static_cast<std::uint64_t>(c - '0');
    for (int k = 0; k < places; ++k) denominator *= 10;
    if (numerator > denominator) return std::nullopt;
    return TFraction{numerator, denominator};
}

// Peels off decimal digits from the lowest up, putting each in front. The body runs before the
// test, so 0 gives "0" and not an empty text.
std::string LongCountText(TLongCount count) {
    std::string text;
    do {
        text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(count % 10)));
        count /= 10;
    } while (count > 0);
    return text;
}

namespace {

// Signed, because deviations from the target fall on both sides of zero.
__extension__ typedef __int128 TLong;

// |ones/n - target| <= tolerance, in whole numbers over a common denominator.
struct TExactJudge {
    TLong Denominator, Target, Tolerance;
    TExactJudge(const TFraction& target, const TFraction& tolerance) {
        // Target 1/4 with tolerance 1/8 gives the denominator 8, a target of 2 and a tolerance of
        // 1.
        const std::uint64_t d = std::lcm(target.Denominator, tolerance.Denominator);
        Denominator = d;
        Target = static_cast<TLong>(target.Numerator) * static_cast<TLong>(d / target.Denominator);
        Tolerance = static_cast<TLong>(tolerance.Numerator) * static_cast<TLong>(d / tolerance.Denominator);
    }
    bool Within(std::uint64_t ones, std::uint64_t n) const {
        // Both sides of the inequality are multiplied by n and the denominator, so nothing is
        // divided or rounded, and a deviation exactly at the tolerance counts as within.
        const TLong deviation = static_cast<TLong>(ones) * Denominator - static_cast<TLong>(n) * Target;
        return (deviation < 0 ? -deviation : deviation) <= static_cast<TLong>(n) * Tolerance;
    }
};

// The smallest q >= 0 with alpha + q beta >= 0, for beta > 0.
TLong FirstHolding(TLong alpha, TLong beta) { return alpha >= 0 ? 0 : (-alpha + beta - 1) / beta; }

}  // namespace

TStreamAccuracy StreamAccuracy(const TGeneratorSettings& settings, std::optional<TFraction> target,
                               std::optional<TFraction> tolerance) {
    const TRegister start = settings.Start, polynomial = settings.Polynomial, seed = settings.Seed;
    const TCompareType type = settings.CompareType;
    const int width = RegisterWidth(polynomial);
    const TSequenceCycle cycle = FindCycle(start, polynomial);
    TStreamAccuracy accuracy;
    accuracy.Target = target.value_or(IntendedFraction(type, seed, width));
    accuracy.Tolerance = tolerance.value_or(TFraction{1, std::uint64_t{2} << width});
    accuracy.Transient = cycle.Transient;
    accuracy.Period = cycle.Period;

    const double target_value = accuracy.Target.Value();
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
        const double error = std::abs(estimate - target_value);
        accuracy.Points.push_back({n, ones, estimate, error});
        // The strict comparison keeps the earliest N among equal errors; the test for n == 1 sets
        // MaxErrorAt even when the error is 0 throughout.
        if (error > accuracy.MaxError || n == 1) {
            accuracy.MaxError = error;
            accuracy.MaxErrorAt = n;
        }
    }
    accuracy.ErrorAtPeriod = accuracy.Points.back().Error;

    // The last N whose error lies outside, over every length: up to one
    // period past the transient by counting, beyond it by the period's drift.
    // With N = T + r + qP and ones = A_r + qc, the condition is two linear
    // inequalities in q, alpha + q beta >= 0, whose beta is the same for every r.
    const TExactJudge judge(accuracy.Target, accuracy.Tolerance);
    TLong last_outside = 0;
    // Points are in order of length, so the last assignment is the greatest length outside.
    for (const TAccuracyPoint& point : accuracy.Points)
        if (!judge.Within(point.Ones, point.Length)) last_outside = point.Length;
    const auto ones_at = [&](std::uint64_t n) { return n == 0 ? std::uint64_t{0} : accuracy.Points[n - 1].Ones; };
    const std::uint64_t t = cycle.Transient, p = cycle.Period;
    const TLong per_period = static_cast<TLong>(ones_at(t + p) - ones_at(t));
    // What one more period adds to the deviation, while `widening` is what it adds to the allowed
    // bound. With denominator 8, target 2, tolerance 1 and one 1 in a period of 3, drift is 8 - 6
    // = 2 and widening 3, so beta is 1 above and 5 below.
    const TLong drift = per_period * judge.Denominator - static_cast<TLong>(p) * judge.Target;
    const TLong widening = static_cast<TLong>(p) * judge.Tolerance;
    const TLong beta_above = widening - drift, beta_below = widening + drift;
    bool settles = true;
    for (std::uint64_t r = 0; r < p && settles; ++r) {
        const std::uint64_t n = t + r;
        const TLong deviation =
            static_cast<TLong>(ones_at(n)) * judge.Denominator - static_cast<TLong>(n) * judge.Target;
        const TLong bound = static_cast<TLong>(n) * judge.Tolerance;
        for (const auto& [alpha, beta] :
             {std::pair{bound - deviation, beta_above}, std::pair{bound + deviation, beta_below}}) {
            // A negative beta makes the inequality fail for every large enough q; a zero beta
            // leaves alpha as it is, so a negative alpha fails for every q.
            if (beta < 0 || (beta == 0 && alpha < 0)) {
                settles = false;  // outside again and again, without end
                break;
            }
            if (beta == 0) continue;
            const TLong first = FirstHolding(alpha, beta);
            // The last failing q is first - 1. For q = 0 the length is already among the points,
            // so only first >= 2 adds anything. Continuing the example with a 1 at N = 1: alpha is
            // 1 - 6 = -5, first is 5, and the last length outside is 1 + 4 * 3 = 13, since 5/13 is
            // more than 1/8 above 1/4.
            if (first >= 2)
                last_outside = std::max(last_outside, static_cast<TLong>(n) + (first - 1) * static_cast<TLong>(p));
        }
    }
    // One past the last length outside, hence 1 when no length is outside.
    if (settles) accuracy.SettlesAt = static_cast<TLongCount>(last_outside + 1);
    return accuracy;
}

std::optional<double> StochasticCrossCorrelation(std::uint64_t both, std::uint64_t first_only,
                                                 std::uint64_t second_only, std::uint64_t neither) {
    const std::uint64_t n = both + first_only + second_only + neither;
    const std::uint64_t first = both + first_only, second = both + second_only;
    // A constant stream would also make the bound below 0, so this guards the division.
    if (first == 0 || second == 0 || first == n || second == n) return std::nullopt;
    // The covariance in whole numbers: every pair of equal counts gives the same SCC.
    const auto a = static_cast<long double>(both), b = static_cast<long double>(first_only),
               c = static_cast<long double>(second_only), d = static_cast<long double>(neither);
    // Equals n * both - first * second, the covariance scaled by n squared; the bound uses the
    // same scale, which cancels.
    const long double covariance = a * d - b * c;
    if (covariance == 0) return 0.0;
    const long double total = a + b + c + d;
    // The bound is the covariance at the extreme overlap on the same side: at most the smaller
    // count of 1s, at least a - d or 0. Counts 2, 0, 2, 4 give 8 / (8 * 2 - 2 * 4) = 1; counts 0,
    // 2, 2, 4 give -4 / 4 = -1.
    const long double bound = covariance > 0 ? total * std::min(a + b, a + c) - (a + b) * (a + c)
                                             : (a + b) * (a + c) - total * std::max(a - d, 0.0L);
    return static_cast<double>(covariance / bound);
}

namespace {

TRegister WithinWidth(TRegister polynomial) {
    const TRegister mask = HighestBitMask(polynomial);
    // Mask 0x80 gives 0xFF. The shift is unsigned, so a mask at bit 31 wraps to 0 and the
    // subtraction then gives all 32 bits. Mask 0 must be kept apart, as it would give all ones
    // too.
    return mask == 0 ? 0 : static_cast<TRegister>((static_cast<std::uint32_t>(mask) << 1) - 1);
}

bool Verdict(const TComparator& comparator, TRegister value, TRegister within) {
    // The XOR flips only the bits of the width: for width 8, 0x01 is compared as 0xFE.
    return Compare(comparator.Type, comparator.Inverted ? (value ^ within) : value, comparator.Seed);
}

void CountPair(TStreamCorrelation& correlation, bool x, bool y) {
    ++(x ? (y ? correlation.Both : correlation.FirstOnly) : (y ? correlation.SecondOnly : correlation.Neither));
}

}  // namespace

TStreamCorrelation CorrelateStreams(const TGeneratorSettings& generator, const TComparator& second) {
    // Both registers get the same start and polynomial, so they move in step and the joint period
    // is the register's own.
    return CorrelateRegisters(generator, generator.Start, generator.Polynomial, second);
}

TStreamCorrelation CorrelateRegisters(const TGeneratorSettings& generator, TRegister start2, TRegister polynomial2,
                                      const TComparator& second) {
    const TRegister start = generator.Start, polynomial = generator.Polynomial;
    const TComparator first{generator.Seed, generator.CompareType, false};
    const TSequenceCycle cycle = FindCycle(start, polynomial), cycle2 = FindCycle(start2, polynomial2);
    const TRegister mask = HighestBitMask(polynomial), mask2 = HighestBitMask(polynomial2);
    // Both registers take the longer transient's steps, which keeps them at the same cycle number;
    // the one that arrives first goes on round its cycle.
    const std::uint64_t from = std::max(cycle.Transient, cycle2.Transient);
    TRegister value = start, value2 = start2;
    for (std::uint64_t i = 0; i < from; ++i) {
        value = StepRegister(value, polynomial, mask);
        value2 = StepRegister(value2, polynomial2, mask2);
    }
    const TRegister within = WithinWidth(polynomial), within2 = WithinWidth(polynomial2);
    TStreamCorrelation correlation;
    // After this many steps both registers are back where counting began, so the counts hold for
    // the endless streams. Periods 15 and 7 give 105 cycles, 15 and 5 only 15.
    correlation.Period = std::lcm(cycle.Period, cycle2.Period);
    for (std::uint64_t i = 0; i < correlation.Period; ++i) {
        CountPair(correlation, Verdict(first, value, within), Verdict(second, value2, within2));
        value = StepRegister(value, polynomial, mask);
        value2 = StepRegister(value2, polynomial2, mask2);
    }
    correlation.Scc = StochasticCrossCorrelation(correlation.Both, correlation.FirstOnly, correlation.SecondOnly,
                                                 correlation.Neither);
    return correlation;
}
