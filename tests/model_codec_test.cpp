/*
 * Checks the conversions between register values and their text of eight binary digits, in both
 * directions and at the edges of the integer range. Tables fix single results, and a round trip
 * over edge and random values ties the two directions together: writing and reading back leaves
 * the lowest byte. Reading is lenient about which characters it meets but strict about length, so
 * short texts are tested for the exact error. The UTF-8 test covers the step that turns argument
 * bytes into such a text, where the number of characters decides which digit lands on which bit.
 */
#include "model/codec.h"
#include "model/generator.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

namespace {

// The text is a std::string so that it can carry a zero byte; a plain C string would end there.
struct TextCase {
    std::string text;
    TRegister value;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class BinStrToIntReads : public testing::TestWithParam<TextCase> {};

TEST_P(BinStrToIntReads, FirstEightCharactersAnythingButZeroIsOne) {
    EXPECT_EQ(BinStrToInt(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// "2000000X" reads as 10000001, which is 129, and "0a0b0c0d" as 01010101, which is 85. The zero
// byte is not the character '0' either, so it counts as 1; the explicit length 8 keeps it in the
// string. In the last two texts the characters after the eighth have no effect.
INSTANTIATE_TEST_SUITE_P(Texts, BinStrToIntReads,
                         testing::Values(TextCase{"00000001", 1}, TextCase{"10000000", 128}, TextCase{"11111111", 255},
                                         TextCase{"00001000", 8}, TextCase{"00000000", 0}, TextCase{"2000000X", 129},
                                         TextCase{"0a0b0c0d", 85}, TextCase{"        ", 255},
                                         TextCase{std::string("0000000\0", 8), 1},
                                         TextCase{"00000001"
                                                  "1111",
                                                  1},
                                         TextCase{"10000000"
                                                  "0",
                                                  128}));

TEST(BinStrToInt, RefusesTextsShorterThanEightAndSaysWhichAndWhy) {
    // Lengths 0, 1 and 7: the empty text, the one length whose message uses the singular, and the
    // longest text still refused.
    for (const std::string text : {"", "1", "0101010"}) {
        try {
            BinStrToInt(text, "Seed Register");
            // Records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "accepted \"" << text << '"';
        } catch (const EShortRegisterText& error) {
            // The error carries the length as a number besides the message, and the message begins
            // with the name passed in by the caller.
            EXPECT_EQ(error.Length(), text.size());
            EXPECT_EQ(std::string(error.what()), "Seed Register holds " + std::to_string(text.size()) +
                                                     (text.size() == 1 ? " character" : " characters") +
                                                     "; a register needs 8 characters of 0 and 1");
        }
    }
}

struct ValueCase {
    TRegister value;
    std::string text;
    friend void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.value; }
};

class IntToBinStrWrites : public testing::TestWithParam<ValueCase> {};

TEST_P(IntToBinStrWrites, LowestEightBitsMostSignificantFirst) {
    EXPECT_EQ(IntToBinStr(GetParam().value), GetParam().text) << GetParam().value;
}

// Only the lowest byte is written: 0x171 keeps 0x71, 256 and INT_MIN keep nothing, and -128 keeps
// its bit 7. Negative values follow their two's complement bits.
INSTANTIATE_TEST_SUITE_P(Values, IntToBinStrWrites,
                         testing::Values(ValueCase{0, "00000000"}, ValueCase{8, "00001000"},
                                         ValueCase{0x171, "01110001"}, ValueCase{256, "00000000"},
                                         ValueCase{0x1F3, "11110011"}, ValueCase{-1, "11111111"},
                                         ValueCase{-128, "10000000"}, ValueCase{INT_MIN, "00000000"},
                                         ValueCase{INT_MAX, "11111111"}));

TEST(RegisterCodec, RoundTripKeepsTheLowestByteOfAnyValue) {
    // The fixed seed repeats the same engine sequence on every run, so a failure can be
    // reproduced.
    std::mt19937 random(20261218);
    std::uniform_int_distribution<TRegister> any(INT_MIN, INT_MAX);
    std::vector<TRegister> values = {0, 1, -1, 255, 256, -256, INT_MIN, INT_MAX};
    for (int i = 0; i < 2000; ++i) values.push_back(any(random));
    // Masking with 0xFF gives 0 to 255 even for negative values, as reading eight digits does: -1
    // comes back as 255.
    for (const TRegister value : values) ASSERT_EQ(BinStrToInt(IntToBinStr(value)), value & 0xFF) << value;
}

// 184 is 10111000, so 128 remains. Zero has no highest bit and gives 0, while -1 has bit 31 set
// and gives INT_MIN, a negative mask.
TEST(HighestBitMask, KeepsOnlyThePolynomialsHighestBit) {
    const std::pair<TRegister, TRegister> cases[] = {{8, 8}, {184, 128},       {1, 1},       {255, 128},
                                                     {0, 0}, {0x1234, 0x1000}, {-1, INT_MIN}};
    for (const auto& [polynomial, mask] : cases) EXPECT_EQ(HighestBitMask(polynomial), mask) << polynomial;
}

}  // namespace

// An argument's characters as UTF-8 counts them: a valid sequence is one
// character (a 1 bit), and each byte of anything else one of its own.
TEST(RegisterTextFromUtf8, CountsValidSequencesAsOneCharacterAndEveryOtherByteAsOne) {
    // The literals are split after the escapes because a hex escape takes in every hex digit that
    // follows, including the zeros. Each case comes to 8 characters: the euro's three bytes count
    // as one plus 7 zeros, while the overlong three bytes count as three plus 5 zeros.
    const struct {
        const char* Name;
        std::string Text;
        std::size_t Characters;
    } cases[] = {
        {"ASCII", "00000001", 8},
        {"two-byte Zhe",
         "\xD0\x96"
         "0000000",
         8},
        {"three-byte euro",
         "\xE2\x82\xAC"
         "0000000",
         8},
        {"four-byte emoji",
         "\xF0\x9F\x98\x80"
         "0000000",
         8},
        {"overlong two-byte lead C0",
         "\xC0\x80"
         "000000",
         8},
        {"overlong two-byte lead C1",
         "\xC1\xBF"
         "000000",
         8},
        {"overlong three-byte",
         "\xE0\x80\x80"
         "00000",
         8},
        {"surrogate D800",
         "\xED\xA0\x80"
         "00000",
         8},
        {"surrogate DFFF",
         "\xED\xBF\xBF"
         "00000",
         8},
        {"last before surrogates",
         "\xED\x9F\xBF"
         "0000000",
         8},
        {"above U+10FFFF",
         "\xF4\x90\x80\x80"
         "0000",
         8},
        {"lead F5",
         "\xF5\x80\x80\x80"
         "0000",
         8},
        {"cut short",
         "\xE2\x82"
         "000000",
         8},
        {"lone continuation",
         "\x80"
         "0000000",
         8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string text = RegisterTextFromUtf8(c.Text);
        EXPECT_EQ(text.size(), c.Characters);
        // Fewer characters than bytes means that a sequence was folded into one. ASCII and the
        // malformed cases keep their length and skip the check below.
        const bool valid = c.Text.size() - text.size() > 0;
        // A valid sequence reads as one character that is not '0'.
        if (valid) {
            // In the cases that shrink the sequence stands first, and its character must not be
            // '0', or BinStrToInt would read a 0 bit there.
            EXPECT_NE(text.front(), '0');
        }
    }
}
