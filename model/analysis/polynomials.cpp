#include "model/analysis/polynomials.h"

#include "model/analysis/analysis.h"

#include <algorithm>
#include <array>

namespace {

void Describe(TPolynomialEntry& entry) {
    const TRegister polynomial = entry.Polynomial;
    entry.Width = RegisterWidth(polynomial);
    for (int bit = entry.Width - 1; bit >= 0; --bit)
        if (polynomial & (TRegister{1} << bit)) entry.Taps.push_back(bit + 1);
    for (const int tap : entry.Taps)
        entry.Characteristic += (tap == 1 ? std::string("x") : "x^" + std::to_string(tap)) + " + ";
    entry.Characteristic += "1";
}

// The periods from start 1 of polynomials of one width, a batch of lanes
// stepped side by side. Q's constant term makes the step a bijection on the
// width's values, so 1 lies on its own cycle and its period is the steps
// until 1 comes back: at most 2^w - 1, and maximal-length exactly there.
constexpr std::size_t Lanes = 16;

void PeriodsFromOne(std::vector<TPolynomialEntry>& entries, std::size_t from, std::size_t count) {
    std::array<std::uint32_t, Lanes> value{}, feedback{}, mask{}, period{};
    for (std::size_t lane = 0; lane < Lanes; ++lane) {
        // Lanes past the batch repeat its first, and are not kept.
        const TRegister polynomial = entries[from + (lane < count ? lane : 0)].Polynomial;
        value[lane] = 1;
        feedback[lane] = FeedbackWord(polynomial);
        mask[lane] = static_cast<std::uint32_t>(HighestBitMask(polynomial));
    }
    const std::uint32_t width = static_cast<std::uint32_t>(RegisterWidth(entries[from].Polynomial));
    const std::uint32_t most = (std::uint32_t{1} << width) - 1;
    for (std::uint32_t step = 1; step <= most;) {
        // 64 steps between looks at whether every lane is home.
        for (const std::uint32_t last = std::min(most, step + 63); step <= last; ++step)
            for (std::size_t lane = 0; lane < Lanes; ++lane) {
                const std::uint32_t taken = 0u - ((value[lane] & mask[lane]) != 0);
                value[lane] = (value[lane] << 1) ^ (feedback[lane] & taken);
                period[lane] |= step & (0u - (static_cast<std::uint32_t>(value[lane] == 1) &
                                              static_cast<std::uint32_t>(period[lane] == 0)));
            }
        if (std::all_of(period.begin(), period.end(), [](std::uint32_t p) { return p != 0; })) break;
    }
    for (std::size_t lane = 0; lane < count; ++lane) {
        entries[from + lane].Period = period[lane];
        entries[from + lane].MaximalLength = period[lane] == most;
    }
}

}  // namespace

TPolynomialEntry DescribePolynomial(TRegister polynomial) {
    TPolynomialEntry entry;
    entry.Polynomial = polynomial;
    Describe(entry);
    entry.Period = FindCycle(1, polynomial).Period;
    entry.MaximalLength = IsMaximalLength(polynomial);
    return entry;
}

std::vector<TPolynomialEntry> PolynomialTable(int width, bool maximal_only) {
    const TRegister low = width == 0 ? 1 : TRegister{1} << (width - 1);
    const TRegister high = width == 0 ? 256 : TRegister{1} << width;
    std::vector<TPolynomialEntry> table;
    table.reserve(static_cast<std::size_t>(high - low));
    for (TRegister polynomial = low; polynomial < high; ++polynomial) {
        TPolynomialEntry entry;
        entry.Polynomial = polynomial;
        // The maximal-length ones need no stepping: their period is the width's.
        if (maximal_only) {
            if (!IsMaximalLength(polynomial)) continue;
            entry.Period = (std::uint64_t{1} << RegisterWidth(polynomial)) - 1;
            entry.MaximalLength = true;
        }
        table.push_back(std::move(entry));
    }
    // Each batch holds one width: the widths begin at powers of two.
    for (std::size_t from = 0; !maximal_only && from < table.size();) {
        const TRegister next_width = HighestBitMask(table[from].Polynomial) << 1;
        std::size_t count = 0;
        while (count < Lanes && from + count < table.size() && table[from + count].Polynomial < next_width) ++count;
        PeriodsFromOne(table, from, count);
        from += count;
    }
    for (TPolynomialEntry& entry : table) Describe(entry);
    return table;
}
