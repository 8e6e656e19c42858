/*
 * Analyses the sequence a shift register runs through from a start value. Brent's method splits it
 * into a transient and a period, and the figures are then taken over one period from the entry
 * state, so the transient does not affect them. Summarize gathers them: comparator counts from the
 * register values, and runs, autocorrelation and linear complexity from the top bit that
 * PeriodicOutput reads off.
 */
#include "model/analysis.h"

#include <algorithm>
#include <bit>

namespace {

struct TStepper {
    TRegister Polynomial;
    TRegister Mask;
    TRegister operator()(TRegister value) const { return StepRegister(value, Polynomial, Mask); }
};

TStepper StepperOf(TRegister polynomial) { return {polynomial, HighestBitMask(polynomial)}; }

// Brent's cycle detection.
TSequenceCycle BrentCycle(TRegister start, const TStepper& step) {
    // The tortoise jumps to the hare whenever the steps since the last jump reach a power of two,
    // so period counts from a point that ends up on the loop. For states 0 1 2 3 4 2 ... it jumps
    // to 1, then 3, and meets the hare 3 steps later.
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
    // With the hare one period ahead, the two first meet at the loop's entry. In that example they
    // go from 0 and 3 to 1 and 4, then 2 and 2: transient 2, entry 2.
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

// Runs of the periodic bits read as a ring, starting where the bit changes so
// that no run is cut in two; where it never changes, one run fills the period.
void CountRuns(const std::vector<bool>& bits, TSequenceSummary& summary) {
    // For bits 1 1 0 1 the start moves to index 2, so the ring reads 0 1 1 1: one zero run of 1
    // and one run of three ones, not two shorter ones.
    const std::size_t n = bits.size();
    std::size_t from = 0;
    while (from < n && bits[from] == bits[(from + n - 1) % n]) ++from;
    if (from == n) from = 0;
    std::uint64_t run = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const bool bit = bits[(from + i) % n];
        ++run;
        if (i + 1 == n || bits[(from + i + 1) % n] != bit) {
            ++(bit ? summary.OneRuns : summary.ZeroRuns)[run];
            auto& longest = bit ? summary.LongestOnes : summary.LongestZeros;
            longest = std::max(longest, run);
            run = 0;
        }
    }
}

// Bits 1 1 0 at shift 1 agree once and differ twice, giving -1/3. A period of 1 has no shift to
// try and leaves both extremes unset.
void Autocorrelate(const std::vector<bool>& bits, TSequenceSummary& summary) {
    const std::size_t n = bits.size();
    for (std::size_t shift = 1; shift < n; ++shift) {
        long agreement = 0;
        for (std::size_t i = 0; i < n; ++i) agreement += bits[i] == bits[(i + shift) % n] ? 1 : -1;
        const double value = static_cast<double>(agreement) / static_cast<double>(n);
        summary.AutocorrelationMin = std::min(summary.AutocorrelationMin.value_or(value), value);
        summary.AutocorrelationMax = std::max(summary.AutocorrelationMax.value_or(value), value);
    }
}

}  // namespace

int RegisterWidth(TRegister polynomial) {
    return static_cast<int>(std::bit_width(static_cast<std::uint32_t>(HighestBitMask(polynomial))));
}

TSequenceCycle FindCycle(TRegister start, TRegister polynomial) { return BrentCycle(start, StepperOf(polynomial)); }

bool IsMaximalLength(TRegister polynomial) {
    const TStepper step = StepperOf(polynomial);
    const int width = RegisterWidth(polynomial);
    if (width == 0) return false;
    const std::uint64_t full = (std::uint64_t{1} << width) - 1;
    // Every non-zero value of the width on one ring: 1 comes back after exactly 2^w - 1 steps.
    TRegister value = 1;
    // The bound ends the walk when 1 lies on a transient and never returns.
    for (std::uint64_t steps = 1; steps <= full; ++steps) {
        value = step(value);
        if (value == 1) return steps == full;
    }
    return false;
}

std::vector<bool> PeriodicOutput(TRegister start, TRegister polynomial) {
    const TStepper step = StepperOf(polynomial);
    const TSequenceCycle cycle = BrentCycle(start, step);
    std::vector<bool> bits;
    bits.reserve(cycle.Period);
    TRegister value = cycle.Entry;
    for (std::uint64_t i = 0; i < cycle.Period; ++i, value = step(value)) bits.push_back((value & step.Mask) != 0);
    return bits;
}

// This is the Berlekamp-Massey algorithm over bits, where != adds. Bits 1 1 0 give length 2 with
// taps 1 and 1: each bit is the sum of the two before it.
TLinearRecurrence ShortestRecurrence(const std::vector<bool>& bits) {
    const std::size_t n = bits.size();
    std::vector<bool> c(n + 1), b(n + 1);  // connection polynomials, c[0] = b[0] = 1
    c[0] = b[0] = true;
    std::size_t length = 0;
    std::size_t since = 1;  // steps since b was last saved
    for (std::size_t i = 0; i < n; ++i) {
        bool discrepancy = bits[i];
        for (std::size_t j = 1; j <= length; ++j) discrepancy = discrepancy != (c[j] && bits[i - j]);
        if (!discrepancy) {
            ++since;
            continue;
        }
        const std::vector<bool> saved = c;
        for (std::size_t j = 0; j + since <= n; ++j) c[j + since] = c[j + since] != b[j];
        if (2 * length <= i) {
            length = i + 1 - length;
            b = saved;
            since = 1;
        } else {
            ++since;
        }
    }
    return {static_cast<int>(length), std::vector<bool>(c.begin() + 1, c.begin() + 1 + static_cast<long>(length))};
}

TSequenceSummary Summarize(TRegister start, TRegister polynomial, TRegister seed, TCompareType chosen) {
    const TStepper step = StepperOf(polynomial);
    const TSequenceCycle cycle = BrentCycle(start, step);
    TSequenceSummary summary;
    summary.Transient = cycle.Transient;
    summary.Period = cycle.Period;
    summary.Width = RegisterWidth(polynomial);
    summary.MaximalLength = IsMaximalLength(polynomial);
    summary.Chosen = chosen;

    TRegister value = cycle.Entry;
    for (std::uint64_t i = 0; i < cycle.Period; ++i, value = step(value))
        for (const TCompareType type : {ctEqualTo, ctLessOrEqual, ctLessThan})
            summary.Comparators[static_cast<std::size_t>(type)].Ones += Compare(type, value, seed);
    const std::vector<bool> bits = PeriodicOutput(start, polynomial);
    summary.OutputOnes = static_cast<std::uint64_t>(std::count(bits.begin(), bits.end(), true));
    CountRuns(bits, summary);
    Autocorrelate(bits, summary);
    // Two periods fix the recurrence of a periodic sequence.
    std::vector<bool> twice = bits;
    // One period can look simpler than it is: 1 0 0 alone gives length 1, but 1 0 0 1 0 0 gives 3.
    // The length is at most the period, and twice the length in bits settles it.
    twice.insert(twice.end(), bits.begin(), bits.end());
    summary.LinearComplexity = ShortestRecurrence(twice).Length;
    return summary;
}
