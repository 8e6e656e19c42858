#include "model/analysis/analysis.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

namespace {

struct TStepper {
    TRegister Polynomial;
    TRegister Mask;
    TRegister operator()(TRegister value) const { return StepRegister(value, Polynomial, Mask); }
};

TStepper StepperOf(TRegister polynomial) { return {polynomial, HighestBitMask(polynomial)}; }

// Brent's cycle detection.
TSequenceCycle BrentCycle(TRegister start, const TStepper& step) {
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

// Runs of the periodic bits read as a ring, starting where the bit changes so
// that no run is cut in two; where it never changes, one run fills the period.
void CountRuns(const std::vector<bool>& bits, TSequenceSummary& summary) {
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

// The period twice over, 64 bits a word, so that the period rotated by any
// shift is one window of n bits.
std::vector<std::uint64_t> PackedTwice(const std::vector<bool>& bits) {
    const std::size_t n = bits.size();
    std::vector<std::uint64_t> words((2 * n + 63) / 64 + 1, 0);
    for (std::size_t i = 0; i < 2 * n; ++i)
        if (bits[i % n]) words[i / 64] |= std::uint64_t{1} << (i % 64);
    return words;
}

// 64 bits of the packed sequence from bit `at` on.
std::uint64_t WindowAt(const std::vector<std::uint64_t>& words, std::size_t at) {
    const std::size_t word = at / 64, bit = at % 64;
    return bit == 0 ? words[word] : (words[word] >> bit) | (words[word + 1] << (64 - bit));
}

// Agreements minus disagreements of the period with itself shifted, as a
// fraction of the period: 64 places at once.
void Autocorrelate(const std::vector<bool>& bits, TSequenceSummary& summary) {
    const std::size_t n = bits.size();
    const std::vector<std::uint64_t> twice = PackedTwice(bits);
    for (std::size_t shift = 1; shift < n; ++shift) {
        std::size_t disagreements = 0;
        for (std::size_t at = 0; at < n; at += 64) {
            std::uint64_t differ = WindowAt(twice, at) ^ WindowAt(twice, at + shift);
            if (n - at < 64) differ &= (std::uint64_t{1} << (n - at)) - 1;
            disagreements += static_cast<std::size_t>(std::popcount(differ));
        }
        const double value =
            (static_cast<double>(n) - 2.0 * static_cast<double>(disagreements)) / static_cast<double>(n);
        summary.AutocorrelationMin = std::min(summary.AutocorrelationMin.value_or(value), value);
        summary.AutocorrelationMax = std::max(summary.AutocorrelationMax.value_or(value), value);
    }
}

}  // namespace

int RegisterWidth(TRegister polynomial) {
    return static_cast<int>(std::bit_width(static_cast<std::uint32_t>(HighestBitMask(polynomial))));
}

TSequenceCycle FindCycle(TRegister start, TRegister polynomial) { return BrentCycle(start, StepperOf(polynomial)); }

namespace {

// A step from v is v x modulo Q = 2p + 1, the feedback word taken whole
// (bit w included, which a width of 32 would lose), so n steps from 1 are
// x^n mod Q: a product of the squares x^(2^k) for the bits k of n.
std::uint64_t TimesModulo(std::uint64_t a, std::uint64_t b, std::uint64_t q, int width) {
    const std::uint64_t top = std::uint64_t{1} << width;
    std::uint64_t product = 0;
    for (; b != 0; b >>= 1) {
        if (b & 1u) product ^= a;
        a <<= 1;
        if (a & top) a ^= q;
    }
    return product;
}

std::vector<std::uint64_t> PrimeFactors(std::uint64_t n) {
    std::vector<std::uint64_t> primes;
    for (std::uint64_t q = 2; q * q <= n; ++q)
        if (n % q == 0) {
            primes.push_back(q);
            while (n % q == 0) n /= q;
        }
    if (n > 1) primes.push_back(n);
    return primes;
}

}  // namespace

bool IsMaximalLength(TRegister polynomial) {
    const TStepper step = StepperOf(polynomial);
    const int width = RegisterWidth(polynomial);
    if (width == 0) return false;
    const std::uint64_t full = (std::uint64_t{1} << width) - 1;
    // Every non-zero value of the width on one ring: 1 comes back after
    // exactly 2^w - 1 steps. The step counts that bring 1 back are the
    // multiples of its period, so the period is 2^w - 1 when that count
    // brings it back and none of its quotients by a prime factor does.
    const std::uint64_t q = static_cast<std::uint64_t>(static_cast<std::uint32_t>(polynomial)) << 1 | 1u;
    std::array<std::uint64_t, 32> squares{};
    squares[0] = static_cast<std::uint32_t>(step(1));
    for (int k = 1; k < width; ++k)
        squares[static_cast<std::size_t>(k)] =
            TimesModulo(squares[static_cast<std::size_t>(k - 1)], squares[static_cast<std::size_t>(k - 1)], q, width);
    const auto from_one = [&](std::uint64_t steps) {
        std::uint64_t value = 1;
        for (int k = 0; k < width; ++k)
            if (steps >> k & 1u) value = TimesModulo(value, squares[static_cast<std::size_t>(k)], q, width);
        return value;
    };
    if (from_one(full) != 1) return false;
    for (const std::uint64_t prime : PrimeFactors(full))
        if (from_one(full / prime) == 1) return false;
    return true;
}

namespace {

std::vector<bool> OutputOver(const TSequenceCycle& cycle, const TStepper& step) {
    std::vector<bool> bits;
    bits.reserve(cycle.Period);
    TRegister value = cycle.Entry;
    for (std::uint64_t i = 0; i < cycle.Period; ++i, value = step(value)) bits.push_back((value & step.Mask) != 0);
    return bits;
}

}  // namespace

TLinearRecurrence ShortestRecurrence(const std::vector<bool>& sequence) {
    const std::vector<std::uint8_t> bits(sequence.begin(), sequence.end());  // a byte a bit reads faster
    const std::size_t n = bits.size();
    // Connection polynomials c (the current one) and b (before the last length
    // change), c[0] = b[0] = 1; each is touched only up to its degree.
    std::vector<std::uint8_t> c(n + 1, 0), b(n + 1, 0), saved;
    c[0] = b[0] = 1;
    std::size_t length = 0, b_length = 0;
    std::size_t since = 1;  // steps since b was last saved
    for (std::size_t i = 0; i < n; ++i) {
        unsigned discrepancy = bits[i];
        for (std::size_t j = 1; j <= length; ++j) discrepancy ^= static_cast<unsigned>(c[j] & bits[i - j]);
        if (!discrepancy) {
            ++since;
            continue;
        }
        const bool grows = 2 * length <= i;
        if (grows) saved.assign(c.begin(), c.begin() + static_cast<long>(length) + 1);
        for (std::size_t j = 0; j <= b_length && j + since <= n; ++j) c[j + since] ^= b[j];
        if (grows) {
            b_length = length;
            length = i + 1 - length;
            std::fill(b.begin(), b.end(), 0);
            std::copy(saved.begin(), saved.end(), b.begin());
            since = 1;
        } else {
            ++since;
        }
    }
    std::vector<bool> coefficients(length);
    for (std::size_t j = 1; j <= length; ++j) coefficients[j - 1] = c[j] != 0;
    return {static_cast<int>(length), coefficients};
}

TSequenceSummary Summarize(const TGeneratorSettings& settings) {
    const TRegister start = settings.Start, polynomial = settings.Polynomial, seed = settings.Seed;
    const TCompareType chosen = settings.CompareType;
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
    const std::vector<bool> bits = OutputOver(cycle, step);
    summary.OutputOnes = static_cast<std::uint64_t>(std::count(bits.begin(), bits.end(), true));
    CountRuns(bits, summary);
    Autocorrelate(bits, summary);
    // Two periods fix the recurrence of a periodic sequence.
    std::vector<bool> twice = bits;
    twice.insert(twice.end(), bits.begin(), bits.end());
    summary.LinearComplexity = ShortestRecurrence(twice).Length;
    return summary;
}
