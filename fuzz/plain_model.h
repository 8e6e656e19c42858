// A second, deliberately plain implementation of the model, written from the
// rules alone for the fuzz targets to hold the model and the reports to: bit
// by bit, a table for cycle finding, brute force for the linear complexity,
// and no helper shared with the code it checks.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plain {

// --- The plain generator ----------------------------------------------------

using TBits = std::array<bool, 32>;  // [0] is bit 0

inline TBits BitsOf(std::int32_t value) {
    TBits bits{};
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 32; ++i) bits[i] = ((u >> i) & 1u) != 0;
    return bits;
}

// Positions 0 to 31 in ascending order; each set one overwrites the mask.
inline int PlainMaskBit(std::int32_t polynomial) {
    const TBits bits = BitsOf(polynomial);
    int mask_bit = -1;
    for (int i = 0; i < 32; ++i)
        if (bits[i]) mask_bit = i;
    return mask_bit;  // -1: no mask
}

inline bool PlainOutput(std::int32_t value, int mask_bit) {
    return mask_bit >= 0 && ((static_cast<std::uint32_t>(value) >> mask_bit) & 1u) != 0;
}

// The rule as it reads: with the mask bit set, XOR with the polynomial, shift
// left by one and add 1; else shift left by one. 32 bits, wrapping.
inline std::int32_t PlainStep(std::int32_t value, std::int32_t polynomial, int mask_bit) {
    const auto bits = static_cast<std::uint32_t>(value);
    if (PlainOutput(value, mask_bit))
        return static_cast<std::int32_t>(((bits ^ static_cast<std::uint32_t>(polynomial)) << 1) + 1u);
    return static_cast<std::int32_t>(bits << 1);
}

inline bool PlainCompare(int type, std::int32_t value, std::int32_t seed) {
    if (type == 0) return value == seed;
    if (type == 1) return !(value > seed);
    return !(value >= seed);
}

struct TPlainRow {
    std::uint32_t Cycle;
    std::int32_t Register;
    bool Output;
    bool Compare;
};

inline std::vector<TPlainRow> PlainRun(std::int32_t start, std::int32_t polynomial, std::int32_t seed, int type,
                                       int count) {
    std::vector<TPlainRow> rows;
    const int mask_bit = PlainMaskBit(polynomial);
    std::int32_t value = start;
    bool carried = false;
    for (int cycle = 0; cycle < count; ++cycle) {
        rows.push_back({static_cast<std::uint32_t>(cycle), value, PlainOutput(value, mask_bit), carried});
        carried = PlainCompare(type, value, seed);
        value = PlainStep(value, polynomial, mask_bit);
    }
    return rows;
}

// Appends the row's text as the rule spells it.
// The register column shows the lowest `characters` bits.
inline void AppendPlainRow(std::string& text, const TPlainRow& row, int characters = 8) {
    if (row.Cycle < 10) text += ' ';
    text += std::to_string(row.Cycle);
    text += ' ';
    const TBits bits = BitsOf(row.Register);
    for (int i = characters - 1; i >= 0; --i) text += bits[static_cast<std::size_t>(i)] ? '1' : '0';
    text += "        ";
    text += row.Output ? '1' : '0';
    text += "        ";
    text += row.Compare ? '1' : '0';
}

inline std::string PlainRowText(const TPlainRow& row) {
    std::string text;
    AppendPlainRow(text, row);
    return text;
}

// --- The plain analyses -----------------------------------------------------

struct TPlainCycle {
    std::uint64_t Transient, Period;
    std::vector<std::int32_t> Path;  // the register values from the start to the end of the first period
    std::vector<std::int32_t> Ring;  // the register values of one period, from the entry on
};

inline TPlainCycle PlainCycle(std::int32_t start, std::int32_t polynomial) {
    const int mask_bit = PlainMaskBit(polynomial);
    std::unordered_map<std::int32_t, std::uint64_t> first_seen;
    std::vector<std::int32_t> path;
    std::int32_t value = start;
    while (!first_seen.count(value)) {
        first_seen[value] = path.size();
        path.push_back(value);
        value = PlainStep(value, polynomial, mask_bit);
    }
    const std::uint64_t entry = first_seen[value];
    std::vector<std::int32_t> ring(path.begin() + static_cast<long>(entry), path.end());
    return {entry, path.size() - entry, std::move(path), std::move(ring)};
}

inline int PlainWidth(std::int32_t polynomial) { return PlainMaskBit(polynomial) + 1; }

// Remembered by polynomial: one ring walk of up to 255 steps each.
inline bool PlainMaximal(std::int32_t polynomial) {
    static std::unordered_map<std::int32_t, bool> known;
    if (const auto found = known.find(polynomial); found != known.end()) return found->second;
    const int width = PlainWidth(polynomial);
    if (width == 0) return known[polynomial] = false;
    // A maximal register walks every non-zero value of its width on one ring.
    const TPlainCycle cycle = PlainCycle(1, polynomial);
    return known[polynomial] = cycle.Period == (std::uint64_t{1} << width) - 1;
}

// Runs over one period read as a ring: unroll the ring from a place where the bit changes.
inline void PlainRuns(const std::vector<bool>& bits, std::map<std::uint64_t, std::uint64_t> runs[2]) {
    const std::size_t n = bits.size();
    bool all_same = true;
    for (std::size_t i = 1; i < n; ++i) all_same = all_same && bits[i] == bits[0];
    if (all_same) {
        runs[bits[0]][n] += 1;
        return;
    }
    std::size_t start = 0;
    while (bits[start] == bits[(start + n - 1) % n]) ++start;
    std::uint64_t length = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const bool bit = bits[(start + k) % n];
        ++length;
        if (bits[(start + k + 1) % n] != bit || k + 1 == n) {
            runs[bit][length] += 1;
            length = 0;
        }
    }
}

// The shortest L (and some coefficients) with s[i] = XOR c[j] s[i-j] over the whole sequence.
inline int PlainLinearComplexity(const std::vector<bool>& s) {
    for (int length = 0; length <= 16; ++length)
        for (std::uint32_t c = 0; c < (1u << length); ++c) {
            bool holds = true;
            for (std::size_t i = static_cast<std::size_t>(length); i < s.size() && holds; ++i) {
                bool next = false;
                for (int j = 1; j <= length; ++j)
                    if ((c >> (j - 1)) & 1u) next = next != s[i - static_cast<std::size_t>(j)];
                holds = next == s[i];
            }
            if (holds) return length;
        }
    return -1;
}

// What the ring's output bits make, which does not depend on where the ring
// is entered: runs read as a ring, the autocorrelation's extremes and the
// linear complexity. Worked out plainly once per ring (the slow part), then
// remembered by the polynomial and the ring's smallest value.
struct TPlainRingFacts {
    std::map<std::uint64_t, std::uint64_t> Runs[2];
    bool Autocorrelated = false;
    double Low = 2, High = -2;
    int LinearComplexity = 0;
};

inline const TPlainRingFacts& RingFacts(std::int32_t polynomial, const std::vector<std::int32_t>& ring,
                                        const std::vector<bool>& bits) {
    static std::map<std::pair<std::int32_t, std::int32_t>, TPlainRingFacts> known;
    const std::int32_t smallest = *std::min_element(ring.begin(), ring.end());
    const auto key = std::make_pair(polynomial, smallest);
    if (const auto found = known.find(key); found != known.end()) return found->second;
    TPlainRingFacts facts;
    PlainRuns(bits, facts.Runs);
    const std::size_t n = bits.size();
    facts.Autocorrelated = n > 1;
    for (std::size_t shift = 1; shift < n; ++shift) {
        long sum = 0;
        for (std::size_t i = 0; i < n; ++i) sum += bits[i] == bits[(i + shift) % n] ? 1 : -1;
        facts.Low = std::min(facts.Low, static_cast<double>(sum) / static_cast<double>(n));
        facts.High = std::max(facts.High, static_cast<double>(sum) / static_cast<double>(n));
    }
    std::vector<bool> twice = bits;
    twice.insert(twice.end(), bits.begin(), bits.end());
    facts.LinearComplexity = PlainLinearComplexity(twice);
    return known.emplace(key, std::move(facts)).first->second;
}

}  // namespace plain

namespace plain {

// Where the error of a periodic stream stays within a tolerance for good,
// worked out plainly: the limit against the tolerance decides "never"; else
// walking far enough (past where the transient's bias can still matter)
// finds the last length outside. `Verdicts` holds the first T + P verdicts,
// the last P of them the period. The answer is none where the walk would be
// too long to take (a limit on the tolerance's very edge, or next to it).
struct TPlainSettling {
    bool Decided = false;
    std::optional<std::uint64_t> SettlesAt;  // none: never
};

// Target and tolerance as numerator / denominator, judged in whole numbers:
// |ones/n - t/d| <= e/f  <=>  |ones d f - n t f| <= n e d.
inline TPlainSettling PlainSettles(const std::vector<bool>& Verdicts, std::uint64_t Period,
                                   std::pair<std::uint64_t, std::uint64_t> Target,
                                   std::pair<std::uint64_t, std::uint64_t> Tolerance) {
    __extension__ typedef __int128 TWhole;
    const auto outside = [&](std::uint64_t ones, std::uint64_t n) {
        const TWhole lhs = static_cast<TWhole>(ones) * Target.second * Tolerance.second -
                           static_cast<TWhole>(n) * Target.first * Tolerance.second;
        return (lhs < 0 ? -lhs : lhs) > static_cast<TWhole>(n) * Tolerance.first * Target.second;
    };
    const std::uint64_t t = Verdicts.size() - Period;
    std::uint64_t per_period = 0;
    for (std::uint64_t i = t; i < Verdicts.size(); ++i) per_period += Verdicts[i];
    // The limit per_period / Period against the tolerance, exactly.
    const TWhole gap = static_cast<TWhole>(per_period) * Target.second - static_cast<TWhole>(Period) * Target.first;
    const TWhole gap_scaled = (gap < 0 ? -gap : gap) * Tolerance.second;
    const TWhole room = static_cast<TWhole>(Period) * Tolerance.first * Target.second;
    if (gap_scaled > room) return {true, std::nullopt};  // it tends to a value outside
    if (gap_scaled == room) return {};                   // on the edge
    const long double limit = static_cast<long double>(per_period) / static_cast<long double>(Period);
    const long double margin = static_cast<long double>(room - gap_scaled) /
                               (static_cast<long double>(Period) * Target.second * Tolerance.second);
    // |ones(N) - limit N| stays below this bias, so the error is within for N > bias / margin.
    long double bias = 0, ones = 0;
    for (std::uint64_t n = 1; n <= Verdicts.size(); ++n) {
        ones += Verdicts[n - 1];
        bias = std::max(bias, std::abs(ones - limit * static_cast<long double>(n)));
    }
    bias += static_cast<long double>(Period);
    const long double far = bias / margin + static_cast<long double>(Verdicts.size());
    if (far > 4000) return {};  // too long a walk for a fuzz input
    std::uint64_t last_outside = 0, count = 0;
    for (std::uint64_t n = 1; n <= static_cast<std::uint64_t>(far) + Period; ++n) {
        count += Verdicts[n <= Verdicts.size() ? n - 1 : t + (n - 1 - t) % Period];
        if (outside(count, n)) last_outside = n;
    }
    return {true, last_outside + 1};
}

}  // namespace plain
