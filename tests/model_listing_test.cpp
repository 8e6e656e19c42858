// The fast listing against the reference formatter, byte for byte.
#include "model/listing.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

namespace {

// One row through the fast writer, numbered from `cycle`.
std::string FastLine(TCycleText cycle, const TTraceRow& row) {
    // Room for the longest row and its newline, then TraceLineRoom more, as the buffers of the
    // longer runs leave after their last row.
    char text[MaxTraceRowLength + 1 + TraceLineRoom];
    // The string is built from the buffer's start and the end pointer the writer returns. The
    // cycle text comes in by value, so the caller's own count stays put until it calls Increment.
    return {text, WriteTraceRows(text, cycle, std::span(&row, 1))};
}

std::string ReferenceLine(const TTraceRow& row) { return FormatTraceRow(row) + "\n"; }

TEST(CycleText, CountsLikeTheReferenceAroundEveryPowerOfTen) {
    for (std::uint64_t power = 1; power <= 4294967295ULL; power *= 10) {
        // Starts three below each power, or at 0 for power 1, so the text counts through the
        // change of length, as in 997 to 1003. The 64-bit power ends the loop at 10^10, which 32
        // bits could not hold.
        const auto first = static_cast<std::uint32_t>(power > 3 ? power - 3 : 0);
        TCycleText text(first);
        for (std::uint64_t cycle = first; cycle <= std::min<std::uint64_t>(power + 3, 4294967295ULL); ++cycle) {
            const TTraceRow row{static_cast<std::uint32_t>(cycle), 0x5A, true, false};
            ASSERT_EQ(FastLine(text, row), ReferenceLine(row)) << "cycle " << cycle;
            text.Increment();
        }
    }
    const TTraceRow last{4294967295U, -1, true, true};
    EXPECT_EQ(FastLine(TCycleText(4294967295U), last), ReferenceLine(last)) << "the widest row, 10 digits";
}

TEST(WriteTraceRows, EveryRegisterValueAndBitMatchesTheReference) {
    const TCycleText cycle(7);
    // Runs below 0 and past 255, so values with bits outside the low eight are compared as well.
    for (TRegister value = -300; value < 300; ++value)
        for (const bool output : {false, true})
            for (const bool compare : {false, true}) {
                const TTraceRow row{7, value, output, compare};
                ASSERT_EQ(FastLine(cycle, row), ReferenceLine(row)) << value;
            }
}

// One generator setup. Its order of start, polynomial, seed is not that of MakeGenerator, which
// takes the polynomial first.
struct RunCase {
    TRegister start, polynomial, seed;
    TCompareType type;
};

class FastListing : public testing::TestWithParam<RunCase> {};

// start_ff_poly_08_seed_0f_less
std::string RunCaseName(const testing::TestParamInfo<RunCase>& case_info) {
    // Indexed by the enum's value, so the order must stay equal, less or equal, less than.
    static const char* const types[] = {"equal", "lessequal", "less"};
    const RunCase& c = case_info.param;
    char name[64];
    // Keeps the low eight bits, so start -5 gives fb. Two cases that differ only above them would
    // share a name, which googletest refuses.
    std::snprintf(name, sizeof name, "start_%02x_poly_%02x_seed_%02x_%s", static_cast<unsigned>(c.start) & 0xFFu,
                  static_cast<unsigned>(c.polynomial) & 0xFFu, static_cast<unsigned>(c.seed) & 0xFFu,
                  types[static_cast<int>(c.type)]);
    return name;
}

TEST_P(FastListing, LongRunMatchesStepAndFormatRowByRow) {
    const RunCase& c = GetParam();
    constexpr std::size_t Rows = 20000;
    const TGenerator generator = MakeGenerator(c.polynomial, c.seed, c.type);

    // The fast path in uneven pieces, as a writer that flushes mid-run does.
    std::string fast(Rows * (MaxTraceRowLength + 1) + TraceLineRoom, '\0');
    char* out = fast.data();
    TGeneratorState state = StartState(c.start);
    TCycleText cycle;
    // Pieces go 1, 4, 13, 40, 121, 364, 93 and so on, none over 1000 rows. The clipped piece is
    // added to done before the next size is worked out, so the pieces add up to exactly Rows.
    for (std::size_t done = 0, piece = 1; done < Rows; done += piece, piece = piece * 3 % 1000 + 1) {
        piece = std::min(piece, Rows - done);
        // The end pointer, state and cycle text all carry over; a restart of one of them would
        // show at the first seam.
        out = WriteTraceLines(out, generator, state, cycle, piece);
    }
    fast.resize(static_cast<std::size_t>(out - fast.data()));

    std::string reference;
    TGeneratorState expected = StartState(c.start);
    // The row is taken before the step, so row 0 shows the start state and expected ends Rows
    // steps on, where the fast path must have left state.
    for (std::size_t i = 0; i < Rows; ++i, expected = Step(generator, expected))
        reference += ReferenceLine(CurrentRow(generator, expected));
    ASSERT_EQ(fast.size(), reference.size());
    // As a plain truth test, a mismatch does not print both texts of 20000 lines.
    EXPECT_TRUE(fast == reference);
    EXPECT_EQ(state.Cycle, expected.Cycle);
    EXPECT_EQ(state.Register, expected.Register);
    EXPECT_EQ(state.CompareOut, expected.CompareOut);
}

TEST_P(FastListing, ColumnsMatchStepRowByRowInPieces) {
    const RunCase& c = GetParam();
    constexpr std::size_t Rows = 5000;
    const TGenerator generator = MakeGenerator(c.polynomial, c.seed, c.type);
    std::vector<std::uint32_t> cycles(Rows);
    std::vector<std::uint8_t> registers(Rows), outputs(Rows), compares(Rows);
    TGeneratorState state = StartState(c.start);
    for (std::size_t done = 0, piece = 1; done < Rows; done += piece, piece = piece * 7 % 600 + 1) {
        piece = std::min(piece, Rows - done);
        FillTraceColumns(generator, state, {&cycles[done], &registers[done], &outputs[done], &compares[done]}, piece);
    }
    TGeneratorState expected = StartState(c.start);
    for (std::size_t i = 0; i < Rows; ++i, expected = Step(generator, expected)) {
        const TTraceRow row = CurrentRow(generator, expected);
        ASSERT_EQ(cycles[i], row.Cycle);
        // The register column holds the low eight bits: a register of -5 is 251 there.
        ASSERT_EQ(registers[i], static_cast<std::uint8_t>(row.Register)) << "row " << i;
        ASSERT_EQ(outputs[i], row.OutputBit) << "row " << i;
        ASSERT_EQ(compares[i], row.CompareOut) << "row " << i;
    }
    EXPECT_EQ(state.Register, expected.Register);
    EXPECT_EQ(state.CompareOut, expected.CompareOut);
}

TEST_P(FastListing, JumpAheadIsSteppingThatManyCycles) {
    const RunCase& c = GetParam();
    const TGenerator generator = MakeGenerator(c.polynomial, c.seed, c.type);
    TGeneratorState stepped = StartState(c.start);
    // Here stepped has gone exactly count steps, from 0, where a jump must change nothing, to 700,
    // past a transient of 32 and two periods of 255.
    for (std::uint64_t count = 0; count <= 700; ++count, stepped = Step(generator, stepped)) {
        const TGeneratorState jumped = JumpAhead(generator, StartState(c.start), count);
        ASSERT_EQ(jumped.Cycle, stepped.Cycle);
        ASSERT_EQ(jumped.Register, stepped.Register) << count << " cycles";
        ASSERT_EQ(jumped.CompareOut, stepped.CompareOut) << count << " cycles";
    }
    // From a state met on the way, as a part of a long listing starts.
    const TGeneratorState middle = JumpAhead(generator, StartState(c.start), 12345);
    // Two jumps must equal one of their sum, 66666, though the second starts from a state whose
    // Cycle is not 0.
    EXPECT_EQ(JumpAhead(generator, middle, 54321).Register,
              JumpAhead(generator, StartState(c.start), 12345 + 54321).Register);
}

TEST_P(FastListing, ColumnsOnThreadsAreTheColumnsOfOneThread) {
    const RunCase& c = GetParam();
    const TGenerator generator = MakeGenerator(c.polynomial, c.seed, c.type);
    // The row counts cover fewer rows than threads (5 on 16), a power of two, and one that 3 and
    // 16 threads cannot share evenly.
    for (const std::size_t rows : {std::size_t{5}, std::size_t{1} << 16, (std::size_t{1} << 18) + 7})
        for (const unsigned jobs : {1u, 3u, 16u}) {
            std::vector<std::uint32_t> cycles(rows), cycles1(rows);
            std::vector<std::uint8_t> registers(rows), outputs(rows), compares(rows), registers1(rows), outputs1(rows),
                compares1(rows);
            TGeneratorState state = StartState(c.start), state1 = StartState(c.start);
            FillTraceColumns(generator, state, {cycles.data(), registers.data(), outputs.data(), compares.data()}, rows,
                             jobs);
            FillTraceColumns(generator, state1, {cycles1.data(), registers1.data(), outputs1.data(), compares1.data()},
                             rows);
            ASSERT_TRUE(cycles == cycles1 && registers == registers1 && outputs == outputs1 && compares == compares1)
                << rows << " rows on " << jobs << " threads";
            EXPECT_EQ(state.Register, state1.Register);
            EXPECT_EQ(state.CompareOut, state1.CompareOut);
            EXPECT_EQ(state.Cycle, state1.Cycle);
        }
}

TEST(WriteTraceRows, NumbersMadeRowsFromItsOwnCount) {
    const auto rows = RunGenerator(0x40, 0xB8, 0x40, ctLessThan, 1234);
    std::string fast(rows.size() * (MaxTraceRowLength + 1) + TraceLineRoom, '\0');
    // Starts at 0 like the rows themselves. The reference takes its numbers from the rows, so a
    // count that strays from them shows.
    TCycleText cycle(0);
    fast.resize(static_cast<std::size_t>(WriteTraceRows(fast.data(), cycle, rows) - fast.data()));
    std::string reference;
    for (const TTraceRow& row : rows) reference += ReferenceLine(row);
    EXPECT_TRUE(fast == reference);
}

// Each case runs through all four FastListing tests.
INSTANTIATE_TEST_SUITE_P(Cases, FastListing,
                         testing::Values(RunCase{0x01, 0x08, 0x01, ctEqualTo}, RunCase{0x40, 0xB8, 0x40, ctLessThan},
                                         RunCase{0x01, 0xB8, 0x80, ctLessOrEqual},
                                         RunCase{0xFF, 0x08, 0x0F, ctLessThan},   // bits above the mask
                                         RunCase{-5, 0x00, 0x01, ctLessOrEqual},  // polynomial 0, negative
                                         RunCase{0x7F, 0xFF, 0x00, ctEqualTo}),
                         RunCaseName);

}  // namespace
