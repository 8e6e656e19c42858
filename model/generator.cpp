/*
 * Runs the shift register and its comparator cycle by cycle and collects one row per cycle.
 * MakeGenerator derives the mask once, StartState gives cycle 0, and RunGenerator then alternates
 * CurrentRow and Step, passing the state along by value.
 */
#include "model/generator.h"

#include <bit>

TRegister HighestBitMask(TRegister polynomial) {
    const auto bits = static_cast<std::uint32_t>(polynomial);
    // For polynomial 29 (binary 11101) bit_width is 5, so the mask is 1 << 4 = 16. Zero is handled
    // apart because its shift count would be -1.
    return bits == 0 ? 0 : static_cast<TRegister>(std::uint32_t{1} << (std::bit_width(bits) - 1));
}

TGenerator MakeGenerator(TRegister polynomial, TRegister seed, TCompareType compare_type) {
    return {polynomial, HighestBitMask(polynomial), seed, compare_type};
}

TGeneratorState StartState(TRegister start) { return {0, start, false}; }

TTraceRow CurrentRow(const TGenerator& generator, const TGeneratorState& state) {
    return {state.Cycle, state.Register, (state.Register & generator.Mask) != 0, state.CompareOut};
}

TGeneratorState Step(const TGenerator& generator, const TGeneratorState& state) {
    // The comparator judges the register before the shift, so CompareOut in row k + 1 is the
    // verdict on the register of row k; row 0 shows false.
    return {state.Cycle + 1, StepRegister(state.Register, generator.Polynomial, generator.Mask),
            Compare(generator.CompareType, state.Register, generator.Seed)};
}

std::vector<TTraceRow> RunGenerator(const TGeneratorSettings& settings, int cycle_count) {
    return RunGenerator(settings.Start, settings.Polynomial, settings.Seed, settings.CompareType, cycle_count);
}

TGenerator MakeGenerator(const TGeneratorSettings& settings) {
    return MakeGenerator(settings.Polynomial, settings.Seed, settings.CompareType);
}

std::vector<TTraceRow> RunGenerator(TRegister start, TRegister polynomial, TRegister seed, TCompareType compare_type,
                                    int cycle_count) {
    std::vector<TTraceRow> rows;
    if (cycle_count <= 0) return rows;
    rows.reserve(static_cast<std::size_t>(cycle_count));
    const TGenerator generator = MakeGenerator(polynomial, seed, compare_type);
    TGeneratorState state = StartState(start);
    for (int cycle = 0; cycle < cycle_count; ++cycle, state = Step(generator, state))
        rows.push_back(CurrentRow(generator, state));
    return rows;
}
