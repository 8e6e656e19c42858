// The modelled generator: its settings, the step, and a run of it. Pure
// functions and plain records; nothing here remembers anything between calls.
#pragma once

#include "model/register.h"
#include "model/trace.h"

#include <cstdint>
#include <string_view>
#include <vector>

enum class TCompareType { ctEqualTo, ctLessOrEqual, ctLessThan };
using enum TCompareType;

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

// The state `count` clock cycles later, reached at once: the step is linear
// over GF(2) (a shift, and the feedback word XORed in where the mask bit is
// set), a 32 x 32 bit matrix raised to the count by squaring.
TGeneratorState JumpAhead(const TGenerator& generator, const TGeneratorState& state, std::uint64_t count);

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
