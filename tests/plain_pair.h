// Streams combined by a gate, worked out plainly from the rules and sharing
// nothing with the model: each source's values made cycle by cycle, each
// stream bit by bit, the gate applied bit by bit, every error an exact
// fraction summed as whole numbers. The tests hold the model to it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <optional>
#include <vector>

namespace plain {

__extension__ typedef __int128 TLong;

// 0 register, 1 Sobol, 2 bit-reversed counter, 3 the first register rotated
// left by Rotation within its width, 4 the first register reversed.
struct TSource {
    int Kind = 0;
    std::int32_t Polynomial = 0, Start = 0;
    int Bits = 8;
    int Rotation = 0;
    std::uint64_t Skip = 0;
};

inline int Width(std::int32_t polynomial) {
    int width = 0;
    for (int bit = 0; bit < 32; ++bit)
        if ((static_cast<std::uint32_t>(polynomial) >> bit) & 1u) width = bit + 1;
    return width;
}

// With the mask bit set: XOR the polynomial, shift left, add 1; else shift left.
inline std::int32_t Step(std::int32_t value, std::int32_t polynomial) {
    const int width = Width(polynomial);
    const auto bits = static_cast<std::uint32_t>(value);
    if (width > 0 && ((bits >> (width - 1)) & 1u))
        return static_cast<std::int32_t>(((bits ^ static_cast<std::uint32_t>(polynomial)) << 1) + 1);
    return static_cast<std::int32_t>(bits << 1);
}

// The Sobol sequence by its definition: x_n is the XOR of the direction
// numbers v_k = m_k / 2^k for the bits k of n. Joe and Kuo's m for 8 bits.
inline std::int32_t Sobol(int dimension, std::uint64_t n, int bits) {
    const int m[3][8] = {{1, 1, 1, 1, 1, 1, 1, 1}, {1, 3, 5, 15, 17, 51, 85, 255}, {1, 3, 3, 9, 29, 23, 71, 197}};
    int x = 0;
    for (int k = 1; k <= bits; ++k)
        if ((n >> (k - 1)) & 1u) x ^= m[dimension - 1][k - 1] << (bits - k);
    return x;
}

inline int SourceWidth(const TSource& s, const TSource& first) {
    if (s.Kind == 0) return Width(s.Polynomial);
    if (s.Kind == 1 || s.Kind == 2) return s.Bits;
    return Width(first.Polynomial);
}

// Every value a source takes from cycle 0 to `count` - 1; `dimension` is its Sobol dimension.
inline std::vector<std::int32_t> Values(const TSource& s, const TSource& first, int dimension, std::uint64_t count) {
    std::vector<std::int32_t> values;
    const TSource& held = s.Kind == 0 ? s : first;
    std::int32_t value = held.Start;
    const int w = Width(first.Polynomial);
    for (std::uint64_t t = 0; t < count; ++t) {
        if (s.Kind == 1 || s.Kind == 2) {
            values.push_back(Sobol(s.Kind == 1 ? dimension : 1, (s.Skip + t) % (std::uint64_t{1} << s.Bits), s.Bits));
            continue;
        }
        const std::uint32_t low = static_cast<std::uint32_t>(value) & ((1u << w) - 1);
        if (s.Kind == 0) values.push_back(value);
        else if (s.Kind == 3)
            values.push_back(
                static_cast<std::int32_t>(((low << s.Rotation) | (low >> (w - s.Rotation))) & ((1u << w) - 1)));
        else {
            std::uint32_t reversed = 0;
            for (int bit = 0; bit < w; ++bit)
                if ((low >> bit) & 1u) reversed |= 1u << (w - 1 - bit);
            values.push_back(static_cast<std::int32_t>(reversed));
        }
        value = Step(value, held.Polynomial);
    }
    return values;
}

// Transient and period by a table of the values seen.
inline std::pair<std::uint64_t, std::uint64_t> Cycle(const TSource& s, const TSource& first) {
    if (s.Kind == 1 || s.Kind == 2) return {0, std::uint64_t{1} << s.Bits};
    const TSource& held = s.Kind == 0 ? s : first;
    std::map<std::int32_t, std::uint64_t> seen;
    std::int32_t value = held.Start;
    for (std::uint64_t t = 0;; ++t, value = Step(value, held.Polynomial)) {
        if (seen.count(value)) return {seen[value], t - seen[value]};
        seen[value] = t;
    }
}

inline bool Verdict(int type, std::int64_t value, std::int64_t reference) {
    if (type == 0) return value == reference;
    if (type == 1) return value <= reference;
    return value < reference;
}

// The probability a reference stands for, as numerator / 2^width.
inline std::int64_t Numerator(int type, int reference, int width) {
    const std::int64_t states = std::int64_t{1} << width;
    return std::min<std::int64_t>(type == 0 ? 1 : type == 1 ? reference + 1 : reference, states);
}

// 0 and, 1 or, 2 xor, 3 xnor, 4 mux (the second where the select is 1).
inline bool Gate(int gate, bool x, bool y, bool select) {
    switch (gate) {
        case 0: return x && y;
        case 1: return x || y;
        case 2: return x != y;
        case 3: return x == y;
        default: return select ? y : x;
    }
}

struct TSetup {
    TSource First, Second, Select;
    int Type = 2, GateKind = 0;
    std::optional<std::uint64_t> Cycles;
    std::optional<std::uint64_t> Delay;  // squaring: the second is the first, this many cycles earlier
    bool SameReference = false;
    bool Filled = false;  // squaring over Cycles: the register runs Delay cycles before the count
};

struct TCell {
    int A = 0, B = 0;
    std::uint64_t Ones = 0;
    TLong Num = 0;  // ones x D - exact x D x N: the error is |Num| / (N x D)
    std::optional<double> Scc;
};

struct TFigures {
    std::uint64_t Length = 0;
    TLong Absolute = 0, Squared = 0, Largest = -1;
    int LargestA = 0, LargestB = 0;
    double Mae = 0, Rmse = 0, MaxError = 0;
    double MeanScc = 0, MeanAbsScc = 0;
    std::uint64_t SccDefined = 0;
    double P50 = 0, P95 = 0, P99 = 0;
    double BernoulliMae = 0, BernoulliRmse = 0;
    double SelectOnes = 0;
    std::vector<TCell> Cells;
};

// SCC in its probability form; none where a stream is constant.
inline std::optional<double> Scc(std::uint64_t both, std::uint64_t ones_x, std::uint64_t ones_y, std::uint64_t length) {
    if (ones_x == 0 || ones_x == length || ones_y == 0 || ones_y == length) return std::nullopt;
    const double n = static_cast<double>(length);
    const double p1 = static_cast<double>(ones_x) / n, p2 = static_cast<double>(ones_y) / n,
                 p12 = static_cast<double>(both) / n;
    if (p12 > p1 * p2) return (p12 - p1 * p2) / (std::min(p1, p2) - p1 * p2);
    if (p12 < p1 * p2) return (p12 - p1 * p2) / (p1 * p2 - std::max(p1 + p2 - 1, 0.0));
    return 0.0;
}

// E|K/N - p| for K ~ Binomial(N, p), term by term, remembered by (N, p).
inline double BernoulliError(std::uint64_t n, double p) {
    static std::map<std::pair<std::uint64_t, double>, double> known;
    if (const auto found = known.find({n, p}); found != known.end()) return found->second;
    double sum = 0;
    if (p <= 0 || p >= 1) return known[{n, p}] = 0;
    const double log_p = std::log(p), log_q = std::log1p(-p);
    double log_pmf = static_cast<double>(n) * log_q;
    for (std::uint64_t k = 0; k <= n; ++k) {
        sum += std::exp(log_pmf) * std::abs(static_cast<double>(k) / static_cast<double>(n) - p);
        if (k < n)
            log_pmf += std::log(static_cast<double>(n - k)) - std::log(static_cast<double>(k + 1)) + log_p - log_q;
    }
    return known[{n, p}] = sum;
}

inline TFigures Pair(const TSetup& s, bool bernoulli = true) {
    const bool mux = s.GateKind == 4, one_reference = s.Delay.has_value() || s.SameReference;
    std::uint64_t from = 0, length = 0;
    if (s.Cycles) {
        length = *s.Cycles;
        // A filled delay line: the counted cycles start Delay cycles in, the copy reaching back to cycle 0.
        if (s.Delay && s.Filled) from = *s.Delay;
    } else {
        auto [t, p] = Cycle(s.First, s.First);
        from = t;
        length = p;
        const auto join = [&](const TSource& source) {
            const auto [t2, p2] = Cycle(source, s.First);
            from = std::max(from, t2);
            length = std::lcm(length, p2);
        };
        if (!s.Delay) join(s.Second);
        if (mux) join(s.Select);
    }
    const std::vector<std::int32_t> x_values = Values(s.First, s.First, 1, from + length);
    std::vector<std::int32_t> y_values;
    if (!s.Delay) y_values = Values(s.Second, s.First, 2, from + length);
    const std::vector<std::int32_t> select_values =
        mux ? Values(s.Select, s.First, 3, from + length) : std::vector<std::int32_t>{};
    const int width_a = SourceWidth(s.First, s.First),
              width_b = one_reference ? width_a : SourceWidth(s.Second, s.First);
    const int width_select = mux ? SourceWidth(s.Select, s.First) : 0;
    const std::int64_t states_a = std::int64_t{1} << width_a, states_b = std::int64_t{1} << width_b;
    const std::int64_t d = 2 * states_a * states_b;
    const auto n = static_cast<std::int64_t>(length);

    TFigures f;
    f.Length = length;
    double scc_sum = 0, scc_abs = 0, bernoulli_sum = 0, bernoulli_squared = 0;
    std::uint64_t select_ones = 0;
    for (int a = 0; a < states_a; ++a)
        for (int b = 0; b < (one_reference ? 1 : states_b); ++b) {
            const int reference_b = one_reference ? a : b;
            // The stream bit of the first at cycle t, and of the second.
            const auto x_bit = [&](std::uint64_t t) { return Verdict(s.Type, x_values[t], a); };
            const auto y_bit = [&](std::uint64_t t) {
                if (!s.Delay) return Verdict(s.Type, y_values[t], reference_b);
                const std::uint64_t k = *s.Delay;
                if (s.Cycles) return t >= k && x_bit(t - k);
                return x_bit(from + (t - from + length - k % length) % length);
            };
            std::uint64_t ones = 0, both = 0, ones_x = 0, ones_y = 0;
            for (std::uint64_t t = from; t < from + length; ++t) {
                const bool x = x_bit(t), y = y_bit(t);
                const bool select =
                    mux && Verdict(s.Type, select_values[t], std::int64_t{1} << std::max(width_select - 1, 0));
                if (a == 0 && b == 0) select_ones += select;
                ones += Gate(s.GateKind, x, y, select);
                both += x && y;
                ones_x += x;
                ones_y += y;
            }
            // The exact value over D = 2 x 2^wa x 2^wb.
            const std::int64_t X = Numerator(s.Type, a, width_a), Y = Numerator(s.Type, reference_b, width_b);
            const std::int64_t and_ = 2 * X * Y, or_ = 2 * (X * states_b + Y * states_a - X * Y),
                               xor_ = 2 * (X * states_b + Y * states_a - 2 * X * Y);
            const std::int64_t exact = s.GateKind == 0   ? and_
                                       : s.GateKind == 1 ? or_
                                       : s.GateKind == 2 ? xor_
                                       : s.GateKind == 3 ? d - xor_
                                                         : X * states_b + Y * states_a;
            TCell cell{a, reference_b, ones, static_cast<TLong>(ones) * d - static_cast<TLong>(exact) * n,
                       Scc(both, ones_x, ones_y, length)};
            const TLong magnitude = cell.Num < 0 ? -cell.Num : cell.Num;
            f.Absolute += magnitude;
            f.Squared += magnitude * magnitude;
            if (magnitude > f.Largest) f.Largest = magnitude, f.LargestA = a, f.LargestB = reference_b;
            if (cell.Scc) scc_sum += *cell.Scc, scc_abs += std::abs(*cell.Scc), ++f.SccDefined;
            if (bernoulli) {
                const double p = static_cast<double>(exact) / static_cast<double>(d);
                bernoulli_sum += BernoulliError(length, p);
                bernoulli_squared += p * (1 - p) / static_cast<double>(length);
            }
            f.Cells.push_back(cell);
        }
    const double cells = static_cast<double>(f.Cells.size()), unit = static_cast<double>(n) * static_cast<double>(d);
    f.Mae = static_cast<double>(f.Absolute) / unit / cells;
    f.Rmse = std::sqrt(static_cast<double>(f.Squared) / cells) / unit;
    f.MaxError = static_cast<double>(f.Largest) / unit;
    if (f.SccDefined)
        f.MeanScc = scc_sum / static_cast<double>(f.SccDefined),
        f.MeanAbsScc = scc_abs / static_cast<double>(f.SccDefined);
    std::vector<TLong> sorted;
    for (const TCell& cell : f.Cells) sorted.push_back(cell.Num < 0 ? -cell.Num : cell.Num);
    std::sort(sorted.begin(), sorted.end());
    const auto rank = [&](double p) {
        const auto r = static_cast<std::size_t>(std::ceil(p / 100 * static_cast<double>(sorted.size())));
        return static_cast<double>(sorted[std::max<std::size_t>(r, 1) - 1]) / unit;
    };
    f.P50 = rank(50), f.P95 = rank(95), f.P99 = rank(99);
    f.BernoulliMae = bernoulli_sum / cells;
    f.BernoulliRmse = std::sqrt(bernoulli_squared / cells);
    f.SelectOnes = length ? static_cast<double>(select_ones) / static_cast<double>(length) : 0;
    return f;
}

// The values along a polynomial's ring, from the value `start` enters it at.
inline std::vector<std::int32_t> Ring(std::int32_t polynomial, std::int32_t start) {
    const TSource s{0, polynomial, start, 8, 0, 0};
    const auto [transient, period] = Cycle(s, s);
    const std::vector<std::int32_t> values = Values(s, s, 1, transient + period);
    return std::vector<std::int32_t>(values.begin() + static_cast<std::ptrdiff_t>(transient), values.end());
}

inline std::vector<std::int32_t> Maximal(int width) {
    std::vector<std::int32_t> maximal;
    for (std::int32_t p = 1 << (width - 1); p < (1 << width); ++p)
        if (Ring(p, 1).size() == (std::size_t{1} << width) - 1) maximal.push_back(p);
    return maximal;
}

}  // namespace plain
