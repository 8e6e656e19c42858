/*
 * Holds the analysis of shift-register sequences to figures reached by other means. Known cases
 * give the transient, period, width and maximal flag as constants. A helper recounts the same
 * figures from a listing two periods long, and runs for the 256 polynomials below 256 with four
 * starts each. The last tests hold IsMaximalLength to a plain stepping loop up to width 12 and to
 * two polynomials of degree 32. Each test builds its own summaries, so no state is shared between
 * them.
 */
#include "model/analysis/analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

namespace {

// A start and polynomial with the figures expected of them. The maximal flag belongs to the
// polynomial alone: start 0 under 0xB8 stays at 0 with period 1, yet counts as maximal.
struct KnownCase {
    const char* name;
    TRegister start, polynomial;
    std::uint64_t transient, period;
    int width;
    bool maximal;
    // Googletest finds this through the argument's type and prints the name in place of the
    // struct's bytes.
    friend void PrintTo(const KnownCase& c, std::ostream* os) { *os << c.name; }
};

class SummaryOfKnownSequences : public testing::TestWithParam<KnownCase> {};

TEST_P(SummaryOfKnownSequences, FindsTransientPeriodAndWidth) {
    const KnownCase& c = GetParam();
    const TSequenceSummary s = Summarize({c.start, c.polynomial, 1, ctEqualTo});
    EXPECT_EQ(s.Transient, c.transient);
    EXPECT_EQ(s.Period, c.period);
    EXPECT_EQ(s.Width, c.width);
    EXPECT_EQ(s.MaximalLength, c.maximal);
}

INSTANTIATE_TEST_SUITE_P(Cases, SummaryOfKnownSequences,
                         testing::Values(KnownCase{"window defaults", 0x01, 0x08, 0, 4, 4, false},
                                         KnownCase{"maximal polynomial", 0x01, 0xB8, 0, 255, 8, true},
                                         // 00001111 maps to itself once bits 4 to 7 have left bit 31.
                                         KnownCase{"wandering bits", 0xFF, 0x08, 28, 1, 4, false},
                                         KnownCase{"polynomial zero", 0x01, 0x00, 32, 1, 0, false},
                                         KnownCase{"start zero", 0x00, 0xB8, 0, 1, 8, true}),
                         [](const testing::TestParamInfo<KnownCase>& param) {
                             // Googletest takes letters, digits and underscores in a test name, so
                             // the spaces have to go.
                             std::string name = param.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(Summarize, MaximalSequenceCountsEveryNonZeroValueOnce) {
    for (const TRegister seed : {1, 2, 64, 128, 200, 255}) {
        // The cycle meets 1 to 255 once each, so for seed 200 there are 199 values below it, 200
        // up to it and 1 equal. All three counts are read from one summary, whichever type was
        // asked for.
        const TSequenceSummary s = Summarize({0x01, 0xB8, seed, ctLessThan});
        EXPECT_EQ(CountOf(s, ctLessThan).Ones, static_cast<std::uint64_t>(seed - 1)) << seed;
        EXPECT_EQ(CountOf(s, ctLessOrEqual).Ones, static_cast<std::uint64_t>(seed)) << seed;
        EXPECT_EQ(CountOf(s, ctEqualTo).Ones, 1U) << seed;
        EXPECT_EQ(s.Chosen, ctLessThan);
    }
    const TSequenceSummary s = Summarize({0x01, 0xB8, 1, ctEqualTo});
    EXPECT_EQ(s.OutputOnes, 128U) << "an m-sequence has one more 1 than 0";
    EXPECT_EQ(s.LongestOnes, 8U);
    EXPECT_EQ(s.LongestZeros, 7U);
}

// The same figures counted the slow way, from a stored listing.
void ExpectAgreesWithTheRun(TRegister start, TRegister polynomial) {
    SCOPED_TRACE(testing::Message() << "start " << start << ", polynomial " << polynomial);
    const TSequenceSummary s = Summarize({start, polynomial, 0x40, ctLessOrEqual});
    const auto rows =
        RunGenerator(start, polynomial, 0x40, ctLessOrEqual, static_cast<int>(s.Transient + 2 * s.Period + 1));
    const auto at = [&](std::uint64_t i) { return rows[s.Transient + i]; };
    // These checks pin both figures exactly: the ring closes after Period and not sooner, and the
    // row before it differs from the ring's last row, else the ring would begin one row earlier.
    ASSERT_EQ(at(0).Register, at(s.Period).Register) << "the cycle closes";
    for (std::uint64_t i = 1; i < s.Period; ++i) ASSERT_NE(at(0).Register, at(i).Register) << "no shorter cycle";
    if (s.Transient > 0) {
        ASSERT_NE(rows[s.Transient - 1].Register, at(s.Period - 1).Register) << "entered no earlier";
    }
    std::uint64_t ones = 0, less_or_equal = 0, run = 0;
    std::uint64_t longest[2] = {0, 0};
    // Two periods in a row hold every run of the ring whole.
    for (std::uint64_t i = 0; i < 2 * s.Period; ++i) {
        const bool bit = at(i).OutputBit;
        run = i > 0 && at(i - 1).OutputBit == bit ? run + 1 : 1;
        // A constant stream runs on through both periods, so the run is cut to one. In 1011 1011
        // the three 1s across the seam are found whole.
        longest[bit] = std::max(longest[bit], std::min(run, s.Period));
        if (i < s.Period) {
            ones += bit;
            less_or_equal += at(i).Register <= 0x40;
        }
    }
    EXPECT_EQ(s.OutputOnes, ones);
    EXPECT_EQ(s.LongestZeros, longest[0]);
    EXPECT_EQ(s.LongestOnes, longest[1]);
    EXPECT_EQ(CountOf(s, ctLessOrEqual).Ones, less_or_equal);
}

TEST(Summarize, AgreesWithTheRunOverEveryPolynomial) {
    for (TRegister polynomial = 0; polynomial < 256; ++polynomial)
        for (const TRegister start : {0x01, 0xA5, 0xFF, -1}) ExpectAgreesWithTheRun(start, polynomial);
}

TEST(IsMaximalLength, HoldsForSixteenOfThePolynomialsWithBitSeven) {
    int maximal = 0;
    for (TRegister polynomial = 0x80; polynomial <= 0xFF; ++polynomial) maximal += IsMaximalLength(polynomial);
    EXPECT_EQ(maximal, 16);
    EXPECT_TRUE(IsMaximalLength(0x01)) << "width 1: the one non-zero value maps to itself";
    EXPECT_FALSE(IsMaximalLength(0x00));
    EXPECT_FALSE(IsMaximalLength(0x08)) << "period 4, not 15";
}

// Stepped plainly from 1, shift then feedback 2p + 1 where the top bit was
// set: maximal when 1 first comes back after 2^w - 1 steps.
TEST(IsMaximalLength, IsWhatSteppingFromOneSaysAtEveryWidthToTwelve) {
    for (std::uint32_t polynomial = 1; polynomial < (1u << 12); ++polynomial) {
        const int width = std::bit_width(polynomial);
        // The value all is both the mask of the width and the period wanted: 15 for polynomial 9,
        // whose steps go 1, 2, 4, 8, then 16 ^ 19 = 3, and meet 1 again at step 15.
        const std::uint32_t top = 1u << (width - 1), all = (1u << width) - 1;
        std::uint32_t value = 1, steps = 0;
        do {
            value = ((value << 1) ^ ((value & top) ? (polynomial << 1 | 1u) : 0u)) & all;
            ++steps;
        } while (value != 1 && steps <= all);
        ASSERT_EQ(IsMaximalLength(static_cast<TRegister>(polynomial)), value == 1 && steps == all) << polynomial;
    }
    // x^32 + x^22 + x^2 + x + 1 is primitive, x^32 + 1 is not.
    EXPECT_TRUE(IsMaximalLength(static_cast<TRegister>(0x80200003u)));
    EXPECT_FALSE(IsMaximalLength(static_cast<TRegister>(0x80000000u)));
}

}  // namespace
