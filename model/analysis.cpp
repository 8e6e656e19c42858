#include "model/analysis.h"

#include <bit>

namespace {

struct TStepper {
    TRegister Polynomial;
    TRegister Mask;
    TRegister operator()(TRegister value) const { return StepRegister(value, Polynomial, Mask); }
};

struct TCycle {
    std::uint64_t Transient = 0;
    std::uint64_t Period = 0;
    TRegister Entry = 0;  // the first register value on the cycle
};

// Brent's cycle detection.
TCycle FindCycle(TRegister start, const TStepper& step) {
    std::uint64_t power = 1;
    std::uint64_t period = 1;
    TRegister tortoise = start;
    TRegister hare = step(start);
    while (tortoise != hare) {
        if (power == period) {
            tortoise = hare;
            power *= 2;
            period = 0;
        }
        hare = step(hare);
        ++period;
    }
    tortoise = hare = start;
    for (std::uint64_t i = 0; i < period; ++i) hare = step(hare);
    std::uint64_t transient = 0;
    while (tortoise != hare) {
        tortoise = step(tortoise);
        hare = step(hare);
        ++transient;
    }
    return {transient, period, tortoise};
}

int WidthOf(TRegister mask) { return mask == 0 ? 0 : std::bit_width(static_cast<std::uint32_t>(mask)); }

}  // namespace

bool IsMaximalLength(TRegister polynomial) {
    const TStepper step{polynomial, HighestBitMask(polynomial)};
    const int width = WidthOf(step.Mask);
    if (width == 0) return false;
    const std::uint64_t full = (std::uint64_t{1} << width) - 1;
    // Every non-zero value of the width on one ring: 1 comes back after exactly 2^w - 1 steps.
    TRegister value = 1;
    for (std::uint64_t steps = 1; steps <= full; ++steps) {
        value = step(value);
        if (value == 1) return steps == full;
    }
    return false;
}

TSequenceSummary Summarize(TRegister start, TRegister polynomial, TRegister seed, TCompareType chosen) {
    const TStepper step{polynomial, HighestBitMask(polynomial)};
    const TCycle cycle = FindCycle(start, step);
    TSequenceSummary summary;
    summary.Transient = cycle.Transient;
    summary.Period = cycle.Period;
    summary.Width = WidthOf(step.Mask);
    summary.MaximalLength = IsMaximalLength(polynomial);
    summary.Chosen = chosen;

    const auto output = [&](TRegister value) { return (value & step.Mask) != 0; };
    // Read the ring from a place where the output bit changes, so that no run
    // is cut in two; where it never changes, one run fills the period.
    TRegister from = cycle.Entry;
    bool changes = false;
    for (std::uint64_t i = 0; i < cycle.Period && !changes; ++i) {
        const TRegister next = step(from);
        changes = output(next) != output(from);
        from = next;
    }

    std::uint64_t run = 0;
    bool run_bit = output(from);
    TRegister value = from;
    for (std::uint64_t i = 0; i < cycle.Period; ++i, value = step(value)) {
        const bool bit = output(value);
        summary.OutputOnes += bit;
        run = bit == run_bit ? run + 1 : 1;
        run_bit = bit;
        auto& longest = bit ? summary.LongestOnes : summary.LongestZeros;
        longest = std::max(longest, run);
        for (const TCompareType type : {ctEqualTo, ctLessOrEqual, ctLessThan})
            summary.Comparators[static_cast<std::size_t>(type)].Ones += Compare(type, value, seed);
    }
    return summary;
}
