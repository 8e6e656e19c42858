/*
 * Checks the cycle-by-cycle run of the generator and the text of its rows. Runs are compared with
 * written-out listings, with registers that leave the 8 shown bits or turn negative, and with
 * stepping the state by hand. One rule runs through the expectations: a row's compare output
 * belongs to the register of the row before, so the first row has none to report.
 */
#include "model/codec.h"
#include "model/generator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes the inputs as binary text and returns finished lines, so a comparison covers parsing,
// stepping and formatting together.
std::vector<std::string> Listing(std::string_view start, std::string_view polynomial, std::string_view seed,
                                 TCompareType compare_type, int cycles) {
    std::vector<std::string> lines;
    for (const TTraceRow& row : RunGenerator(BinStrToInt(std::string(start)), BinStrToInt(std::string(polynomial)),
                                             BinStrToInt(std::string(seed)), compare_type, cycles))
        lines.push_back(FormatTraceRow(row));
    return lines;
}

// The row as a reader sees it: cycle field, register column, output bit, compare out.
std::string Row(std::string_view cycle_field, std::string_view register_column, char output_bit, char compare_out) {
    return std::string(cycle_field) + " " + std::string(register_column) + "        " + output_bit + "        " +
           compare_out;
}

TEST(TraceHeader, IsTheListingsFirstLine) { EXPECT_EQ(TraceHeader, "ShiftRegister  OutputBS CompareOut"); }

// The register equals the seed at cycles 0, 4, 8 and 12, and the compare output shows it one row
// later, at 1, 5, 9 and 13.
TEST(RunGenerator, WindowDefaultsGiveTheFourCycleWalk) {
    const std::vector<std::string> expected = {
        Row(" 0", "00000001", '0', '0'), Row(" 1", "00000010", '0', '1'), Row(" 2", "00000100", '0', '0'),
        Row(" 3", "00001000", '1', '0'), Row(" 4", "00000001", '0', '0'), Row(" 5", "00000010", '0', '1'),
        Row(" 6", "00000100", '0', '0'), Row(" 7", "00001000", '1', '0'), Row(" 8", "00000001", '0', '0'),
        Row(" 9", "00000010", '0', '1'), Row("10", "00000100", '0', '0'), Row("11", "00001000", '1', '0'),
        Row("12", "00000001", '0', '0'), Row("13", "00000010", '0', '1'), Row("14", "00000100", '0', '0'),
        Row("15", "00001000", '1', '0')};
    EXPECT_EQ(Listing("00000001", "00001000", "00000001", ctEqualTo, 16), expected);
    EXPECT_EQ(expected[0], " 0 00000001        0        0");
}

TEST(RunGenerator, MaximalPolynomialLessOrEqualRun) {
    const char* registers[] = {"00000001", "00000010", "00000100", "00001000", "00010000", "00100000", "01000000",
                               "10000000", "01110001", "11100010", "10110101", "00011011", "00110110", "01101100",
                               "11011000", "11000001", "11110011", "10010111", "01011111", "10111110"};
    std::vector<std::string> expected;
    for (int cycle = 0; cycle < 20; ++cycle) {
        const std::string field = (cycle < 10 ? " " : "") + std::to_string(cycle);
        // The polynomial's highest bit is bit 7, so the output bit is the first character shown.
        // Of the registers listed, only 00000001 is not above the seed, hence the single 1 at
        // cycle 1.
        const bool output = registers[cycle][0] == '1';
        expected.push_back(Row(field, registers[cycle], output ? '1' : '0', cycle == 1 ? '1' : '0'));
    }
    EXPECT_EQ(Listing("00000001", "10111000", "00000001", ctLessOrEqual, 20), expected);
}

TEST(RunGenerator, BitsAboveTheMaskWanderOffAndTurnTheRegisterNegativeOnTheWay) {
    const auto rows = RunGenerator(0xFF, 0x08, 0x01, ctLessThan, 40);
    ASSERT_EQ(rows.size(), 40U);
    const char* shown[] = {"11111111", "11101111", "11001111", "10001111"};
    for (std::size_t cycle = 0; cycle < rows.size(); ++cycle) {
        SCOPED_TRACE(cycle);
        EXPECT_EQ(IntToBinStr(rows[cycle].Register), cycle < 4 ? shown[cycle] : "00001111");
        EXPECT_TRUE(rows[cycle].OutputBit);
        // Bits 4 to 7 lie above the mask and just move left. Bit 7 reaches the sign bit 31 after
        // 24 steps and bit 4 after 27; from 28 on all four are gone.
        EXPECT_EQ(rows[cycle].Register < 0, cycle >= 24 && cycle <= 27);
        // Only a negative register is below the seed 1 here, since the low four bits stay set, and
        // the output follows one cycle later.
        EXPECT_EQ(rows[cycle].CompareOut, cycle >= 25 && cycle <= 28);
    }
    EXPECT_EQ(rows[39].Register, 15);
}

TEST(RunGenerator, PolynomialZeroOutputsZeroAndShiftsPlainly) {
    const auto rows = RunGenerator(1, 0, 0, ctEqualTo, 40);
    ASSERT_EQ(rows.size(), 40U);
    for (std::size_t cycle = 0; cycle < rows.size(); ++cycle) {
        SCOPED_TRACE(cycle);
        EXPECT_FALSE(rows[cycle].OutputBit);
        // The cast is for cycle 31, where the lone bit is the sign bit. From 32 on the register is
        // 0, and the condition also avoids shifting a 32-bit value by 32.
        EXPECT_EQ(static_cast<std::uint32_t>(rows[cycle].Register), cycle < 32 ? std::uint32_t{1} << cycle : 0U);
    }
    EXPECT_EQ(FormatTraceRow(rows[3]), " 3 00001000        0        0");
}

TEST(RunGenerator, GivesExactlyTheCountAndNoneBelowOne) {
    // A count below 1 gives an empty run, so the expected size is cut off at 0.
    for (const int count : {-5, -1, 0, 1, 256})
        EXPECT_EQ(RunGenerator(1, 8, 1, ctEqualTo, count).size(), static_cast<std::size_t>(std::max(count, 0)));
}

TEST(RunGenerator, RowZeroComparesNothingYet) {
    for (const TCompareType compare_type : {ctEqualTo, ctLessOrEqual, ctLessThan})
        for (const TRegister seed : {0, 1, 128, 255}) {
            const auto rows = RunGenerator(seed, 0xB8, seed, compare_type, 2);
            EXPECT_FALSE(rows[0].CompareOut);
            // Start and seed are equal, so the two compare types that include equality fire on row
            // 1 and Less Than does not.
            EXPECT_EQ(rows[1].CompareOut, compare_type != ctLessThan);
        }
}

TEST(RunGenerator, LessThanSeedZeroNeverFiresWhileNonNegative) {
    for (TRegister start = 0; start < 256; start += 5) {
        const auto rows = RunGenerator(start, 0xB8, 0, ctLessThan, 257);
        for (std::size_t cycle = 1; cycle < rows.size(); ++cycle)
            ASSERT_EQ(rows[cycle].CompareOut, rows[cycle - 1].Register < 0) << start << '/' << cycle;
    }
}

TEST(Step, StreamingGivesTheSameRowsAsARun) {
    const TGenerator generator = MakeGenerator(0x8E, 0x40, ctLessOrEqual);
    TGeneratorState state = StartState(0xA5);
    for (const TTraceRow& row : RunGenerator(0xA5, 0x8E, 0x40, ctLessOrEqual, 300)) {
        // The row is read before the step, so the start state itself gives row 0 and the two
        // sequences stay aligned.
        ASSERT_EQ(CurrentRow(generator, state), row);
        state = Step(generator, state);
    }
}

TEST(FormatTraceRow, CycleFieldWidensFromOneHundredOn) {
    const std::pair<std::uint32_t, std::string> cases[] = {{9, " 9"},    {10, "10"},   {99, "99"},
                                                           {100, "100"}, {255, "255"}, {4294967294U, "4294967294"}};
    for (const auto& [cycle, field] : cases) {
        // 0x1F3 has nine bits, and only the lower eight, 11110011, are shown.
        const std::string line = FormatTraceRow({cycle, 0x1F3, true, false});
        EXPECT_EQ(line, field + " 11110011        1        0");
        // Ten digits are the widest field a 32-bit cycle can need; with the 27 characters after it
        // the line has 37.
        EXPECT_LE(line.size(), MaxTraceRowLength);
    }
}

}  // namespace
