/*
 * Checks how feedback masks are described, counted and simulated, mostly against known results for
 * linear feedback shift registers. The first tests compare notation, tap lists and periods with
 * hand-worked values and count the masks per width. The later ones run registers and check run
 * lengths, autocorrelation and linear complexity. The recurrence test is a round trip: it steps a
 * register through one cycle, derives a recurrence from the output, then rebuilds that output from
 * the recurrence alone.
 */
#include "model/analysis/analysis.h"
#include "model/analysis/polynomials.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Bit i of the mask stands for x^(i+1) and the constant 1 is implied, so 0xB8 (bits 7, 5, 4, 3)
// reads x^8 + x^6 + x^5 + x^4 + 1. Taps list the exponents from highest to lowest.
struct NotationCase {
    TRegister polynomial;
    int width;
    const char* characteristic;
    std::vector<int> taps;
    std::uint64_t period;
    // True when the period reaches 2^width - 1: 0x03 has 3 of 3, while 0xFF has only 9 of 255.
    bool maximal;
};

TEST(DescribePolynomial, GivesTheTextbookNotation) {
    const NotationCase cases[] = {
        {0x08, 4, "x^4 + 1", {4}, 4, false},
        {0xB8, 8, "x^8 + x^6 + x^5 + x^4 + 1", {8, 6, 5, 4}, 255, true},
        {0x01, 1, "x + 1", {1}, 1, true},
        {0xFF, 8, "x^8 + x^7 + x^6 + x^5 + x^4 + x^3 + x^2 + x + 1", {8, 7, 6, 5, 4, 3, 2, 1}, 9, false},
        {0x03, 2, "x^2 + x + 1", {2, 1}, 3, true},
    };
    for (const NotationCase& c : cases) {
        const TPolynomialEntry entry = DescribePolynomial(c.polynomial);
        SCOPED_TRACE(c.characteristic);
        EXPECT_EQ(entry.Width, c.width);
        EXPECT_EQ(entry.Characteristic, c.characteristic);
        EXPECT_EQ(entry.Taps, c.taps);
        EXPECT_EQ(entry.Period, c.period);
        EXPECT_EQ(entry.MaximalLength, c.maximal);
    }
}

TEST(PolynomialTable, CountsThePrimitivePolynomialsOfEachWidth) {
    // Indexed by width, with slot 0 as padding. Each count is phi(2^w - 1) / w, so width 8 gives
    // phi(255) / 8 = 128 / 8 = 16.
    const std::array<std::size_t, 9> maximal = {0, 1, 1, 2, 2, 6, 6, 18, 16};
    std::size_t all = 0;
    for (int width = 1; width <= 8; ++width) {
        const auto every = PolynomialTable(width, false);
        // The top bit is fixed by the width and the lower width - 1 bits are free.
        EXPECT_EQ(every.size(), std::size_t{1} << (width - 1)) << "polynomials with the mask at bit " << width - 1;
        all += every.size();
        const auto table = PolynomialTable(width, true);
        EXPECT_EQ(table.size(), maximal[static_cast<std::size_t>(width)]) << "width " << width;
        for (const TPolynomialEntry& entry : table) {
            EXPECT_EQ(entry.Width, width);
            EXPECT_EQ(entry.Period, (1u << width) - 1) << entry.Characteristic;
            EXPECT_EQ(entry.Taps.front(), width);
        }
    }
    // Width 0 selects all widths together: 1 + 2 + ... + 128 = 255, one entry for each nonzero
    // 8-bit mask.
    EXPECT_EQ(PolynomialTable(0, false).size(), all);
    EXPECT_EQ(all, 255u);
}

// The run-length law of an m-sequence of width w: 2^(w-k-1) runs of each bit of
// length k below w - 1, then one 0-run of w - 1 and one 1-run of w.
TEST(Summarize, MaximalPolynomialsHaveTheClassicProperties) {
    for (const TPolynomialEntry& entry : PolynomialTable(8, true)) {
        SCOPED_TRACE(entry.Characteristic);
        const TSequenceSummary s = Summarize({0x01, entry.Polynomial, 0x40, ctLessThan});
        // Maps run length to number of runs. The zeros add up to 127 and the ones to 128, which
        // together fill the period of 255.
        const TRunHistogram expected_zeros = {{1, 32}, {2, 16}, {3, 8}, {4, 4}, {5, 2}, {6, 1}, {7, 1}};
        const TRunHistogram expected_ones = {{1, 32}, {2, 16}, {3, 8}, {4, 4}, {5, 2}, {6, 1}, {8, 1}};
        EXPECT_EQ(s.ZeroRuns, expected_zeros);
        EXPECT_EQ(s.OneRuns, expected_ones);
        // Stops the test before the optionals are dereferenced below.
        ASSERT_TRUE(s.AutocorrelationMin && s.AutocorrelationMax);
        // Any nonzero shift of such a sequence agrees with it in 127 places and differs in 128, so
        // minimum and maximum coincide at (127 - 128) / 255.
        EXPECT_DOUBLE_EQ(*s.AutocorrelationMin, -1.0 / 255);
        EXPECT_DOUBLE_EQ(*s.AutocorrelationMax, -1.0 / 255);
        EXPECT_EQ(s.LinearComplexity, 8);
    }
}

// The recurrence Berlekamp-Massey finds regenerates the output bit it came from.
TEST(ShortestRecurrence, RegeneratesThePeriodicOutputOfEveryPolynomial) {
    // TRegister must be able to hold 256, or this loop would never end.
    for (TRegister polynomial = 0; polynomial < 256; ++polynomial)
        for (const TRegister start : {0x01, 0xFF, 0x5A}) {
            SCOPED_TRACE(testing::Message() << "polynomial " << polynomial << ", start " << start);
            // The output bit over one period, from the cycle's entry on.
            const TSequenceCycle cycle = FindCycle(start, polynomial);
            std::vector<bool> period;
            for (TRegister value = cycle.Entry; period.size() < cycle.Period;
                 value = StepRegister(value, polynomial, HighestBitMask(polynomial)))
                period.push_back((value & HighestBitMask(polynomial)) != 0);
            // Two periods are enough input: the shortest recurrence of a periodic sequence is no
            // longer than its period, and 2L bits determine a recurrence of length L.
            std::vector<bool> bits = period;
            bits.insert(bits.end(), period.begin(), period.end());
            const TLinearRecurrence recurrence = ShortestRecurrence(bits);
            // Guards the indexing below: with more coefficients than seed bits, i - j would drop
            // below zero.
            ASSERT_EQ(recurrence.Coefficients.size(), static_cast<std::size_t>(recurrence.Length));
            EXPECT_LE(recurrence.Length, RegisterWidth(polynomial)) << "a register of w bits";
            // From the first L bits, the recurrence gives the rest of three periods.
            std::vector<bool> made(bits.begin(), bits.begin() + recurrence.Length);
            for (std::size_t i = made.size(); i < 3 * period.size(); ++i) {
                bool next = false;
                // Inequality of bools acts as XOR, so this sums over GF(2) the earlier bits whose
                // coefficient is set; coefficient j - 1 belongs to the bit j places back. With
                // length 0 the sum stays false and the output is all zeros.
                for (std::size_t j = 1; j <= recurrence.Coefficients.size(); ++j)
                    next = next != (recurrence.Coefficients[j - 1] && made[i - j]);
                made.push_back(next);
            }
            for (std::size_t i = 0; i < made.size(); ++i) ASSERT_EQ(made[i], period[i % period.size()]) << i;
        }
}

TEST(Summarize, ShortSequencesHaveNoShiftToCorrelate) {
    const TSequenceSummary zero = Summarize({0x01, 0x00, 0x01, ctEqualTo});
    EXPECT_EQ(zero.Period, 1u);
    // A period of 1 leaves no nonzero shift, so the optional stays empty.
    EXPECT_FALSE(zero.AutocorrelationMin);
    EXPECT_EQ(zero.LinearComplexity, 0) << "the all-0 sequence";
    const TRunHistogram one_zero_run = {{1, 1}};
    EXPECT_EQ(zero.ZeroRuns, one_zero_run);
    EXPECT_TRUE(zero.OneRuns.empty());

    // Defaults: 0001 repeating, one 1-run and one 3-long 0-run; shifts give -2/4 or 0.
    const TSequenceSummary defaults = Summarize({0x01, 0x08, 0x01, ctEqualTo});
    EXPECT_EQ(defaults.ZeroRuns, (TRunHistogram{{3, 1}}));
    EXPECT_EQ(defaults.OneRuns, (TRunHistogram{{1, 1}}));
    // Shifting 0001 by 1, 2 or 3 moves its single 1 elsewhere, giving two matches and two
    // mismatches: (2 - 2) / 4 = 0.
    EXPECT_DOUBLE_EQ(*defaults.AutocorrelationMin, 0.0);
    EXPECT_DOUBLE_EQ(*defaults.AutocorrelationMax, 0.0);
    // Three terms cannot suffice: after 000 a linear recurrence must give 0, yet the next bit is
    // 1.
    EXPECT_EQ(defaults.LinearComplexity, 4);
}

}  // namespace
