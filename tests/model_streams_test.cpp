/*
 * Holds the model's single-stream figures to answers reached by a second route: the error of a
 * stream's fraction of 1s at each length, the length from which that error stays within a
 * tolerance, the exact reading of decimal texts, and the correlation of two streams. The expected
 * values come from the generator's listing, the whole-period summary, a long walk of the register,
 * or small numbers worked out by hand. Decimal and SettlesByWalking serve the settling test, one
 * making exact fractions and the other walking with them.
 */
#include "model/analysis/analysis.h"
#include "model/analysis/polynomials.h"
#include "model/analysis/streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

namespace {

// A seed s stands for s / 2^w under "less than", (s + 1) / 2^w under "less or equal" and 1 / 2^w
// under "equal to". Seed 64 at width 4 would give 64 / 16 = 4, hence the cap at 1.
TEST(IntendedProbability, FollowsTheSeedAtTheRegistersWidth) {
    EXPECT_DOUBLE_EQ(IntendedProbability(ctLessThan, 64, 8), 0.25);
    EXPECT_DOUBLE_EQ(IntendedProbability(ctLessOrEqual, 64, 8), 65.0 / 256);
    EXPECT_DOUBLE_EQ(IntendedProbability(ctEqualTo, 64, 8), 1.0 / 256);
    EXPECT_DOUBLE_EQ(IntendedProbability(ctLessThan, 64, 4), 1.0) << "a seed beyond the width: at most 1";
}

// ones(N) is a running sum of the listing's CompareOut column, one row on.
TEST(StreamAccuracy, OnesAreTheListingsCompareColumnShiftedByOneRow) {
    struct Case {
        TRegister start, polynomial, seed;
        TCompareType type;
    };
    for (const Case& c : {Case{0x01, 0xB8, 0x40, ctLessThan}, Case{0xFF, 0x08, 0x03, ctLessOrEqual},
                          Case{0x01, 0x00, 0x01, ctEqualTo}, Case{0x5A, 0xFF, 0x80, ctLessThan}}) {
        SCOPED_TRACE(testing::Message() << "polynomial " << c.polynomial << ", start " << c.start);
        const TStreamAccuracy a = StreamAccuracy({c.start, c.polynomial, c.seed, c.type}, std::nullopt, std::nullopt);
        ASSERT_EQ(a.Points.size(), a.Transient + a.Period);
        // One row more than there are points, because row 0 is skipped: the 1s at length n are the
        // sum of rows 1 to n, so the last point needs rows[Points.size()].
        const auto rows = RunGenerator(c.start, c.polynomial, c.seed, c.type, static_cast<int>(a.Points.size() + 1));
        std::uint64_t ones = 0;
        for (std::size_t n = 1; n <= a.Points.size(); ++n) {
            ones += rows[n].CompareOut;
            const TAccuracyPoint& point = a.Points[n - 1];
            ASSERT_EQ(point.Length, n);
            ASSERT_EQ(point.Ones, ones) << "N = " << n;
            EXPECT_DOUBLE_EQ(point.Error,
                             std::abs(static_cast<double>(ones) / static_cast<double>(n) - a.Target.Value()));
        }
    }
}

TEST(StreamAccuracy, AtTheFullPeriodAgreesWithTheSummary) {
    for (const TPolynomialEntry& entry : PolynomialTable(8, true))
        for (const TCompareType type : {ctEqualTo, ctLessOrEqual, ctLessThan}) {
            const TStreamAccuracy a = StreamAccuracy({0x01, entry.Polynomial, 0x40, type}, std::nullopt, std::nullopt);
            const TSequenceSummary s = Summarize({0x01, entry.Polynomial, 0x40, type});
            // A maximal register started at 0x01 is on its cycle from the start, so the last point
            // covers exactly one period and its count must match the summary's.
            EXPECT_EQ(a.Points.back().Ones, CountOf(s, type).Ones) << entry.Characteristic;
        }
    // "Less Than" at a maximal width: (s - 1) / 255 rather than s / 256, shown and not hidden.
    const TStreamAccuracy a = StreamAccuracy({0x01, 0xB8, 0x40, ctLessThan}, std::nullopt, std::nullopt);
    // The register never holds 0, so seed 64 is above only the 63 values 1 to 63 of the 255: 63 /
    // 255 is about 0.2471, some 0.0029 short of 0.25.
    EXPECT_DOUBLE_EQ(a.ErrorAtPeriod, 0.25 - 63.0 / 255);
    EXPECT_EQ(a.Tolerance.Numerator * 512, a.Tolerance.Denominator) << "half the quantum, 1/2^(w+1)";
}

// An unreadable text is reported without stopping the test; the caller then gets a default
// fraction.
TFraction Decimal(std::string_view text) {
    const std::optional<TFraction> fraction = ExactDecimal(text);
    EXPECT_TRUE(fraction) << text;
    return fraction.value_or(TFraction{});
}

// Where the error stays within the tolerance for every longer stream, found
// here by walking far past the period in exact arithmetic.
std::optional<std::uint64_t> SettlesByWalking(TRegister start, TRegister polynomial, TRegister seed, TCompareType type,
                                              const TFraction& target, const TFraction& tolerance, std::uint64_t far) {
    const TGenerator generator = MakeGenerator(polynomial, seed, type);
    TGeneratorState state = StartState(start);
    std::uint64_t ones = 0, last_outside = 0;
    for (std::uint64_t n = 1; n <= far; ++n) {
        // Compared before the step, so the start value decides the first bit and turn n ends with
        // n bits counted.
        ones += Compare(type, state.Register, seed);
        state = Step(generator, state);
        // |ones/n - t/d| <= e/f  <=>  |ones d f - n t f| <= n e d
        const auto lhs = static_cast<long double>(ones) * target.Denominator * tolerance.Denominator -
                         static_cast<long double>(n) * target.Numerator * tolerance.Denominator;
        // Strictly greater, so an error equal to the tolerance is inside. Only the last length
        // outside is kept, since an earlier spell within the tolerance is not settling.
        if (std::abs(lhs) > static_cast<long double>(n) * tolerance.Numerator * target.Denominator) last_outside = n;
    }
    // For a period of 255 the margin of 2000 steps spans more than seven periods, enough to catch
    // a stream that leaves the tolerance once in each.
    if (last_outside > far - 2000) return std::nullopt;  // still leaving at the end of the walk
    // If no length was outside, last_outside is 0 and the answer is 1.
    return last_outside + 1;
}

TEST(StreamAccuracy, SettlesExactlyAndForEveryLongerStream) {
    struct Case {
        TRegister start, polynomial, seed;
        TCompareType type;
        const char *target, *tolerance;
        // Empty where no number is pinned: the walk alone then checks the case, and empty does not
        // mean that the stream never settles.
        std::optional<std::uint64_t> settles;
    };
    const Case cases[] = {
        // A tolerance equal to an error is within it (at N = 240 the error is
        // exactly 0.205; the stream leaves it again later, for good from 470),
        // and from N = 1 (the error is exactly 0.814 there).
        {0xD4, 0x8E, 0xB7, ctLessThan, "0.905", "0.205", 470},
        {0x06, 0x77, 0xF8, ctLessThan, "0.186", "0.814", 1},
        // The error leaves the tolerance again past the first period (at N = 262 it is 0.00492).
        {0xBE, 0xB8, 0xB7, ctLessThan, "0.71484375", "0.00390625", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " within " << c.tolerance);
        const TStreamAccuracy a =
            StreamAccuracy({c.start, c.polynomial, c.seed, c.type}, Decimal(c.target), Decimal(c.tolerance));
        const auto walked =
            SettlesByWalking(c.start, c.polynomial, c.seed, c.type, Decimal(c.target), Decimal(c.tolerance), 200000);
        ASSERT_EQ(a.SettlesAt.has_value(), walked.has_value());
        if (walked) {
            EXPECT_EQ(static_cast<std::uint64_t>(*a.SettlesAt), *walked);
        }
        if (c.settles) {
            EXPECT_EQ(static_cast<std::uint64_t>(a.SettlesAt.value_or(0)), *c.settles);
        }
    }
    const TStreamAccuracy tie = StreamAccuracy({0xD4, 0x8E, 0xB7, ctLessThan}, Decimal("0.905"), Decimal("0.205"));
    const TAccuracyPoint& at240 = tie.Points[239];
    // Multiplied through by 240 x 1000 to stay in whole numbers: 168 ones give 168000 - 217200 =
    // -49200, and 240 x 205 is 49200. Casting before the subtraction lets the difference go
    // negative.
    EXPECT_EQ(std::abs(static_cast<long long>(at240.Ones * 1000) - 240 * 905), 240 * 205)
        << "an error equal to the tolerance";
    // Over every maximal polynomial, seed and a few starts: the exact answer is the walked one.
    for (const TPolynomialEntry& entry : PolynomialTable(8, true))
        for (const TRegister seed : {0x01, 0x40, 0xB7})
            for (const TRegister start : {0x01, 0xBE})
                for (const TCompareType type : {ctEqualTo, ctLessOrEqual, ctLessThan}) {
                    const TStreamAccuracy a =
                        StreamAccuracy({start, entry.Polynomial, seed, type}, std::nullopt, std::nullopt);
                    // Target and tolerance are taken from the model's own result, so this checks
                    // where the stream settles and not the defaults themselves.
                    const auto walked =
                        SettlesByWalking(start, entry.Polynomial, seed, type, a.Target, a.Tolerance, 20000);
                    ASSERT_EQ(a.SettlesAt.has_value(), walked.has_value()) << entry.Characteristic << " seed " << seed;
                    if (walked) {
                        EXPECT_EQ(static_cast<std::uint64_t>(*a.SettlesAt), *walked);
                    }
                }
}

// With no 1s the error is 1/256 at every length, twice the default tolerance of 1/512, so no
// length is within it.
TEST(StreamAccuracy, TheDefaultToleranceKeepsAnAllZeroStreamFromSettling) {
    // "Equal To" seed 0 on a maximal register: never 1, yet its target is 1/256.
    const TStreamAccuracy a = StreamAccuracy({0x01, 0xB8, 0x00, ctEqualTo}, std::nullopt, std::nullopt);
    EXPECT_EQ(a.Points.back().Ones, 0u);
    EXPECT_FALSE(a.SettlesAt) << "half the quantum is less than the target";
}

// Fractions are expected unreduced, over a power of ten: 0.905 is 905/1000. Trailing zeros do not
// count, so a long 0.5000... is still 5/10, while fifteen decimal places are read and sixteen are
// refused.
TEST(ExactDecimal, ReadsDecimalTextsFromZeroToOneExactly) {
    const std::pair<const char*, std::optional<std::pair<std::uint64_t, std::uint64_t>>> cases[] = {
        {"0.905", std::pair{905, 1000}},
        {".5", std::pair{5, 10}},
        {"1", std::pair{1, 1}},
        {"1.000", std::pair{1, 1}},
        {"0", std::pair{0, 1}},
        {"00.500000000000000000", std::pair{5, 10}},
        {"0.000000000000001", std::pair{1, 1000000000000000}},
        {"0.1234567890123456", std::nullopt},
        {"1.5", std::nullopt},
        {"-0.1", std::nullopt},
        {"1e1", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"nan", std::nullopt},
        {"0x1", std::nullopt},
        {"1e", std::nullopt},
        // Decimals only: no exponent, no sign.
        {"2.5e-1", std::nullopt},
        {"1.E-1", std::nullopt},
        {"0.E44", std::nullopt},
        {"-0", std::nullopt},
        {"+0.5", std::nullopt},
        {"0.5 ", std::nullopt}};
    for (const auto& [text, expected] : cases) {
        const std::optional<TFraction> fraction = ExactDecimal(text);
        ASSERT_EQ(fraction.has_value(), expected.has_value()) << text;
        if (fraction) {
            EXPECT_EQ(std::pair(fraction->Numerator, fraction->Denominator), *expected) << text;
        }
    }
}

TEST(StochasticCrossCorrelation, KnownOverlaps) {
    // Taken as both, first only, second only and neither, these 8 cycles give fractions 1/4 and
    // 1/2 with an overlap of 1/4, the largest possible; independence would give 1/8.
    EXPECT_EQ(StochasticCrossCorrelation(2, 0, 2, 4), 1.0) << "the first within the second";
    EXPECT_EQ(StochasticCrossCorrelation(0, 2, 2, 4), -1.0) << "never together";
    EXPECT_EQ(StochasticCrossCorrelation(1, 1, 1, 1), 0.0) << "independent";
    EXPECT_FALSE(StochasticCrossCorrelation(0, 0, 0, 8)) << "constant streams: undefined, not 0";
    EXPECT_FALSE(StochasticCrossCorrelation(3, 0, 5, 0)) << "the first all 1s";
}

// Both streams compare the same register value, and a value below 64 is also below 160, so the
// first never has a 1 alone. With the complement, the second is 1 where the value is at least 96,
// which no value below 64 reaches.
TEST(CorrelateStreams, TwoSeedsOnOneRegisterAreFullyCorrelatedAndTheComplementUndoesIt) {
    for (const TPolynomialEntry& entry : PolynomialTable(8, true)) {
        SCOPED_TRACE(entry.Characteristic);
        const TStreamCorrelation same =
            CorrelateStreams({0x01, entry.Polynomial, 0x40, ctLessThan}, {0xA0, ctLessThan, false});
        EXPECT_EQ(same.Scc, 1.0);
        EXPECT_EQ(same.Both + same.FirstOnly + same.SecondOnly + same.Neither, 255u);
        EXPECT_EQ(same.FirstOnly, 0u);
        const TStreamCorrelation inverted =
            CorrelateStreams({0x01, entry.Polynomial, 0x40, ctLessThan}, {0xA0, ctLessThan, true});
        EXPECT_EQ(inverted.Scc, -1.0) << "the complement: as little overlap as the fractions allow";
        EXPECT_EQ(inverted.Both, 0u);
        // The register takes 1 to 255, so its complement takes 0 to 254, of which the 160 values 0
        // to 159 are below 0xA0. Without the complement the count would be 159.
        EXPECT_EQ(inverted.Both + inverted.SecondOnly, 160u) << "the complement takes every value once too";
    }
}

}  // namespace
