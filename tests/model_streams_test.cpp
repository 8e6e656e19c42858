#include "model/analysis.h"
#include "model/polynomials.h"
#include "model/streams.h"

#include <gtest/gtest.h>

namespace {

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
        const TStreamAccuracy a = StreamAccuracy(c.start, c.polynomial, c.seed, c.type, std::nullopt, std::nullopt);
        ASSERT_EQ(a.Points.size(), a.Transient + a.Period);
        const auto rows = RunGenerator(c.start, c.polynomial, c.seed, c.type, static_cast<int>(a.Points.size() + 1));
        std::uint64_t ones = 0;
        for (std::size_t n = 1; n <= a.Points.size(); ++n) {
            ones += rows[n].CompareOut;
            const TAccuracyPoint& point = a.Points[n - 1];
            ASSERT_EQ(point.Length, n);
            ASSERT_EQ(point.Ones, ones) << "N = " << n;
            EXPECT_DOUBLE_EQ(point.Error, std::abs(static_cast<double>(ones) / static_cast<double>(n) - a.Target));
        }
    }
}

TEST(StreamAccuracy, AtTheFullPeriodAgreesWithTheSummary) {
    for (const TPolynomialEntry& entry : PolynomialTable(8, true))
        for (const TCompareType type : {ctEqualTo, ctLessOrEqual, ctLessThan}) {
            const TStreamAccuracy a = StreamAccuracy(0x01, entry.Polynomial, 0x40, type, std::nullopt, std::nullopt);
            const TSequenceSummary s = Summarize(0x01, entry.Polynomial, 0x40, type);
            EXPECT_EQ(a.Points.back().Ones, CountOf(s, type).Ones) << entry.Characteristic;
        }
    // "Less Than" at a maximal width: (s - 1) / 255 rather than s / 256, shown and not hidden.
    const TStreamAccuracy a = StreamAccuracy(0x01, 0xB8, 0x40, ctLessThan, std::nullopt, std::nullopt);
    EXPECT_DOUBLE_EQ(a.ErrorAtPeriod, 0.25 - 63.0 / 255);
    EXPECT_DOUBLE_EQ(a.Tolerance, 1.0 / 256);
}

TEST(StreamAccuracy, SettlesWhereTheErrorStaysWithinTheTolerance) {
    const TStreamAccuracy a = StreamAccuracy(0x01, 0xB8, 0x80, ctLessThan, 0.5, 0.05);
    ASSERT_TRUE(a.SettlesAt);
    for (const TAccuracyPoint& point : a.Points)
        if (point.Length >= *a.SettlesAt) {
            EXPECT_LE(point.Error, 0.05) << point.Length;
        }
    ASSERT_GT(*a.SettlesAt, 1u);
    EXPECT_GT(a.Points[*a.SettlesAt - 2].Error, 0.05) << "one shorter is outside";
    double largest = 0;
    for (const TAccuracyPoint& point : a.Points) largest = std::max(largest, point.Error);
    EXPECT_DOUBLE_EQ(a.MaxError, largest);

    const TStreamAccuracy never = StreamAccuracy(0x01, 0xB8, 0x80, ctLessThan, 0.9, 0.01);
    EXPECT_FALSE(never.SettlesAt);
}

TEST(StochasticCrossCorrelation, KnownOverlaps) {
    EXPECT_DOUBLE_EQ(StochasticCrossCorrelation(2, 0, 2, 4), 1.0) << "the first within the second";
    EXPECT_DOUBLE_EQ(StochasticCrossCorrelation(0, 2, 2, 4), -1.0) << "never together";
    EXPECT_DOUBLE_EQ(StochasticCrossCorrelation(1, 1, 1, 1), 0.0) << "independent";
    EXPECT_DOUBLE_EQ(StochasticCrossCorrelation(0, 0, 0, 8), 0.0) << "constant streams";
}

TEST(CorrelateStreams, TwoSeedsOnOneRegisterAreFullyCorrelatedAndTheComplementUndoesIt) {
    for (const TPolynomialEntry& entry : PolynomialTable(8, true)) {
        SCOPED_TRACE(entry.Characteristic);
        const TStreamCorrelation same =
            CorrelateStreams(0x01, entry.Polynomial, {0x40, ctLessThan, false}, {0xA0, ctLessThan, false});
        EXPECT_DOUBLE_EQ(same.Scc, 1.0);
        EXPECT_EQ(same.Both + same.FirstOnly + same.SecondOnly + same.Neither, 255u);
        EXPECT_EQ(same.FirstOnly, 0u);
        const TStreamCorrelation inverted =
            CorrelateStreams(0x01, entry.Polynomial, {0x40, ctLessThan, false}, {0xA0, ctLessThan, true});
        EXPECT_DOUBLE_EQ(inverted.Scc, -1.0);
        EXPECT_EQ(inverted.Both, 0u);
        EXPECT_EQ(inverted.Both + inverted.SecondOnly, 160u) << "the complement takes every value once too";
    }
}

}  // namespace
