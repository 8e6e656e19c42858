/*
 * Models a shift register with polynomial feedback and a comparator beside it. MakeGenerator fixes
 * the mask once for a run, StartState gives cycle 0, and Step and CurrentRow then alternate to
 * make the rows of RunGenerator. JumpAhead reaches the state that many calls of Step would, by
 * matrix powers. The compare bit in a state belongs to the register one cycle earlier, so both
 * ways forward must judge the old register.
 */
#include "model/generator.h"

#include <array>
#include <bit>

TRegister HighestBitMask(TRegister polynomial) {
    const auto bits = static_cast<std::uint32_t>(polynomial);
    // Zero is handled apart, as its bit width of 0 would give a shift by -1. For 0x1D the width is
    // 5 and the mask 0x10.
    return bits == 0 ? 0 : static_cast<TRegister>(std::uint32_t{1} << (std::bit_width(bits) - 1));
}

TGenerator MakeGenerator(TRegister polynomial, TRegister seed, TCompareType compare_type) {
    return {polynomial, HighestBitMask(polynomial), seed, compare_type};
}

TGeneratorState StartState(TRegister start) { return {0, start, false}; }

namespace {

// A linear map of 32-bit registers over GF(2): column j is the image of bit j.
using TBitMatrix = std::array<std::uint32_t, 32>;

std::uint32_t Applied(const TBitMatrix& map, std::uint32_t value) {
    std::uint32_t image = 0;
    // The image of a sum is the XOR of the images: value 5 gives map[0] ^ map[2].
    for (int bit = 0; bit < 32; ++bit)
        if ((value >> bit) & 1u) image ^= map[static_cast<std::size_t>(bit)];
    return image;
}

// `first`, then `second`.
TBitMatrix Then(const TBitMatrix& first, const TBitMatrix& second) {
    TBitMatrix map{};
    for (std::size_t bit = 0; bit < 32; ++bit) map[bit] = Applied(second, first[bit]);
    return map;
}

// The register `count` steps on.
TRegister Stepped(const TGenerator& generator, TRegister value, std::uint64_t count) {
    TBitMatrix step{}, power{};
    // The mask has at most one bit, which makes the step linear, so its effect on the 32 single
    // bits describes it fully. The power starts as the identity.
    for (std::size_t bit = 0; bit < 32; ++bit) {
        step[bit] = static_cast<std::uint32_t>(
            StepRegister(static_cast<TRegister>(std::uint32_t{1} << bit), generator.Polynomial, generator.Mask));
        power[bit] = std::uint32_t{1} << bit;
    }
    // Binary powering: count 5 is 101 in binary, so power takes the first and the fourth power of
    // the step. The squaring runs after the body, once for each bit of count.
    for (; count > 0; count >>= 1, step = Then(step, step))
        if (count & 1) power = Then(power, step);
    return static_cast<TRegister>(Applied(power, static_cast<std::uint32_t>(value)));
}

}  // namespace

TGeneratorState JumpAhead(const TGenerator& generator, const TGeneratorState& state, std::uint64_t count) {
    // Without this return, count - 1 below would wrap to the largest 64-bit number.
    if (count == 0) return state;
    // The verdict is on the cycle before: one step short, then the last.
    const TRegister before = Stepped(generator, state.Register, count - 1);
    // The cycle number wraps at 32 bits, just as repeated calls of Step would make it.
    return {state.Cycle + static_cast<std::uint32_t>(count), StepRegister(before, generator.Polynomial, generator.Mask),
            Compare(generator.CompareType, before, generator.Seed)};
}

TTraceRow CurrentRow(const TGenerator& generator, const TGeneratorState& state) {
    return {state.Cycle, state.Register, (state.Register & generator.Mask) != 0, state.CompareOut};
}

TGeneratorState Step(const TGenerator& generator, const TGeneratorState& state) {
    // The verdict is taken on state.Register, before the shift, and travels with the new register.
    return {state.Cycle + 1, StepRegister(state.Register, generator.Polynomial, generator.Mask),
            Compare(generator.CompareType, state.Register, generator.Seed)};
}

std::vector<TTraceRow> RunGenerator(const TGeneratorSettings& settings, int cycle_count) {
    // Start, polynomial and seed share one type, so the compiler does not notice if they change
    // places.
    return RunGenerator(settings.Start, settings.Polynomial, settings.Seed, settings.CompareType, cycle_count);
}

TGenerator MakeGenerator(const TGeneratorSettings& settings) {
    return MakeGenerator(settings.Polynomial, settings.Seed, settings.CompareType);
}

std::vector<TTraceRow> RunGenerator(TRegister start, TRegister polynomial, TRegister seed, TCompareType compare_type,
                                    int cycle_count) {
    std::vector<TTraceRow> rows;
    // A negative count cast to size_t would ask reserve for an enormous size.
    if (cycle_count <= 0) return rows;
    rows.reserve(static_cast<std::size_t>(cycle_count));
    const TGenerator generator = MakeGenerator(polynomial, seed, compare_type);
    TGeneratorState state = StartState(start);
    // The row is stored before the step, so row 0 shows the start itself.
    for (int cycle = 0; cycle < cycle_count; ++cycle, state = Step(generator, state))
        rows.push_back(CurrentRow(generator, state));
    return rows;
}
