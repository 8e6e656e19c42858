// The modelled generator: register text codec, stepping, and the trace listing.
// Pure functions and plain records; nothing here remembers anything between calls.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A register as the generator holds it: 32-bit two's complement. Texts read
// into it give 0..255; the running shift register may grow beyond 8 bits.
using TRegister = std::int32_t;

enum class TCompareType { ctEqualTo, ctLessOrEqual, ctLessThan };
using enum TCompareType;

inline constexpr std::size_t RegisterTextLength = 8;

// "<what_register> holds N characters; a register needs 8 characters of 0 and 1"
std::string RegisterLengthMessage(std::string_view what_register, std::size_t length);

// A register text shorter than 8 characters: there is no value to read from it.
class EShortRegisterText : public std::runtime_error {
public:
    EShortRegisterText(std::string_view what_register, std::size_t length);
    std::size_t Length() const noexcept { return length_; }

private:
    std::size_t length_;
};

// Reads the first 8 characters, most significant bit first: '0' is a 0 bit,
// any other character a 1 bit. A shorter text raises EShortRegisterText,
// whose message names the register as `what_register`.
TRegister BinStrToInt(std::string text, std::string_view what_register = "register text");

// A UTF-8 text (a command-line argument) as a single-byte register text,
// one byte a character as the window holds it: ASCII as it is, any other
// character '?' (a 1 bit, like every character but '0'), and each byte that
// begins no valid UTF-8 sequence a character of its own.
std::string RegisterTextFromUtf8(std::string_view text);

// The lowest 8 bits as 8 characters of '0' and '1', bit 7 first.
std::string IntToBinStr(TRegister value);

// The highest set bit of the polynomial alone; 0 for polynomial 0, whose
// runs then output 0 every cycle and step by a plain left shift.
TRegister HighestBitMask(TRegister polynomial);

// The four settings a run is made from, as the window's fields and buttons
// hold them: where the shift register starts, the polynomial, the seed the
// comparator takes, and how it compares.
struct TGeneratorSettings {
    TRegister Start = 0;
    TRegister Polynomial = 0;
    TRegister Seed = 0;
    TCompareType CompareType = ctEqualTo;
    friend bool operator==(const TGeneratorSettings&, const TGeneratorSettings&) = default;
};

struct TTraceRow {
    std::uint32_t Cycle = 0;
    TRegister Register = 0;   // at the start of the cycle, before the step
    bool OutputBit = false;   // the register's mask bit
    bool CompareOut = false;  // the comparator's verdict on the previous cycle
    friend bool operator==(const TTraceRow&, const TTraceRow&) = default;
};

// What stays fixed for a whole run.
struct TGenerator {
    TRegister Polynomial = 0;
    TRegister Mask = 0;
    TRegister Seed = 0;
    TCompareType CompareType = ctEqualTo;
};

// What changes from one cycle to the next.
struct TGeneratorState {
    std::uint32_t Cycle = 0;
    TRegister Register = 0;
    bool CompareOut = false;
};

TGenerator MakeGenerator(TRegister polynomial, TRegister seed, TCompareType compare_type);
TGeneratorState StartState(TRegister start);

// The row that `state` shows, and the state one clock cycle later.
TTraceRow CurrentRow(const TGenerator& generator, const TGeneratorState& state);
TGeneratorState Step(const TGenerator& generator, const TGeneratorState& state);

// The comparator's verdict on `value`, as signed 32-bit integers.
constexpr bool Compare(TCompareType compare_type, TRegister value, TRegister seed) {
    switch (compare_type) {
        case ctEqualTo: return value == seed;
        case ctLessOrEqual: return value <= seed;
        case ctLessThan: return value < seed;
    }
    return false;
}

// The compare type as the window's buttons name it.
constexpr std::string_view CompareTypeName(TCompareType compare_type) {
    switch (compare_type) {
        case ctEqualTo: return "Equal To";
        case ctLessOrEqual: return "Less Than or Equal";
        case ctLessThan: return "Less Than";
    }
    return {};
}

// The step's feedback word: ((v ^ p) << 1) + 1 is (v << 1) ^ (2p + 1), so a
// register whose mask bit is set shifts and takes 2p + 1, which within the
// width is the characteristic polynomial Q (see polynomials.h). The hardware
// the model writes is built from this word.
constexpr std::uint32_t FeedbackWord(TRegister polynomial) {
    return (static_cast<std::uint32_t>(polynomial) << 1) | 1u;
}

// The one step every writer of the sequence uses: shift left, and where the
// mask bit was set take the feedback word. 32-bit, wrapping: bits leaving
// bit 31 are lost. Branch-free, so the fast listing can use it as it is.
constexpr TRegister StepRegister(TRegister value, TRegister polynomial, TRegister mask) {
    const std::uint32_t taken = 0u - static_cast<std::uint32_t>((value & mask) != 0);
    return static_cast<TRegister>((static_cast<std::uint32_t>(value) << 1) ^ (FeedbackWord(polynomial) & taken));
}

// Exactly `cycle_count` rows in cycle order; none for a count of 0 or less.
std::vector<TTraceRow> RunGenerator(TRegister start, TRegister polynomial, TRegister seed, TCompareType compare_type,
                                    int cycle_count);
std::vector<TTraceRow> RunGenerator(const TGeneratorSettings& settings, int cycle_count);
TGenerator MakeGenerator(const TGeneratorSettings& settings);

extern const std::string TraceHeader;

// A row is its cycle column (the number in decimal, one space before it below
// 10) and then this tail, where the R's are the register's lowest 8 bits, bit
// 7 first, O the output bit and C the compare out. Every writer of rows (the
// reference below, the fast listing, the hardware benches) is built from it.
inline constexpr std::string_view TraceRowTail = " RRRRRRRR        O        C";
inline constexpr std::size_t TailRegisterAt = TraceRowTail.find('R');
inline constexpr std::size_t TailOutputAt = TraceRowTail.find('O');
inline constexpr std::size_t TailCompareAt = TraceRowTail.find('C');
static_assert(TraceRowTail.substr(TailRegisterAt, 8) == "RRRRRRRR" &&
              TraceRowTail.find_last_of('R') == TailRegisterAt + 7);

// The longest row, for a cycle number of 10 digits.
inline constexpr std::size_t MaxTraceRowLength = 10 + TraceRowTail.size();

// Writes the row's text at `out` (room for MaxTraceRowLength characters) and
// returns the end.
char* FormatTraceRowTo(char* out, const TTraceRow& row);
std::string FormatTraceRow(const TTraceRow& row);
