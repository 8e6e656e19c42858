// The model against a second, deliberately plain implementation written here
// from the rules alone: bit by bit, a table for cycle finding, brute force for
// the linear complexity, and no helper shared with the model. Every row of a
// run (reference and fast listing), every figure of a summary, the accuracy
// curve, the correlation and the polynomial's notation must agree. The codec
// is checked on register texts of any length.
//
// Input: start (4 bytes), polynomial, seed, compare type, count (2 bytes),
// second seed, second compare type and inversion, then a register text.
#include "model/analysis.h"
#include "model/generator.h"
#include "model/listing.h"
#include "model/polynomials.h"
#include "model/streams.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

void Require(bool Condition) {
    if (!Condition) std::abort();
}

// --- The plain generator ----------------------------------------------------

using TBits = std::array<bool, 32>;  // [0] is bit 0

TBits BitsOf(std::int32_t value) {
    TBits bits{};
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 32; ++i) bits[i] = ((u >> i) & 1u) != 0;
    return bits;
}

std::int32_t ValueOf(const TBits& bits) {
    std::uint32_t u = 0;
    for (int i = 31; i >= 0; --i) u = u * 2 + (bits[i] ? 1u : 0u);
    return static_cast<std::int32_t>(u);
}

// Positions 0 to 31 in ascending order; each set one overwrites the mask.
int PlainMaskBit(std::int32_t polynomial) {
    const TBits bits = BitsOf(polynomial);
    int mask_bit = -1;
    for (int i = 0; i < 32; ++i)
        if (bits[i]) mask_bit = i;
    return mask_bit;  // -1: no mask
}

bool PlainOutput(std::int32_t value, int mask_bit) { return mask_bit >= 0 && BitsOf(value)[mask_bit]; }

std::int32_t PlainStep(std::int32_t value, std::int32_t polynomial, int mask_bit) {
    TBits bits = BitsOf(value);
    const bool feedback = PlainOutput(value, mask_bit);
    if (feedback) {
        const TBits p = BitsOf(polynomial);
        for (int i = 0; i < 32; ++i) bits[i] = bits[i] != p[i];
    }
    TBits shifted{};
    for (int i = 31; i >= 1; --i) shifted[i] = bits[i - 1];
    shifted[0] = feedback;  // the + 1 lands on a 0 bit
    return ValueOf(shifted);
}

bool PlainCompare(int type, std::int32_t value, std::int32_t seed) {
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

std::vector<TPlainRow> PlainRun(std::int32_t start, std::int32_t polynomial, std::int32_t seed, int type, int count) {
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

std::string PlainRowText(const TPlainRow& row) {
    std::string text = row.Cycle < 10 ? " " : "";
    text += std::to_string(row.Cycle) + " ";
    const TBits bits = BitsOf(row.Register);
    for (int i = 7; i >= 0; --i) text += bits[i] ? "1" : "0";
    return text + "        " + (row.Output ? "1" : "0") + "        " + (row.Compare ? "1" : "0");
}

// --- The plain analyses -----------------------------------------------------

struct TPlainCycle {
    std::uint64_t Transient, Period;
    std::vector<std::int32_t> Ring;  // the register values of one period, from the entry on
};

TPlainCycle PlainCycle(std::int32_t start, std::int32_t polynomial) {
    const int mask_bit = PlainMaskBit(polynomial);
    std::map<std::int32_t, std::uint64_t> first_seen;
    std::vector<std::int32_t> path;
    std::int32_t value = start;
    while (!first_seen.count(value)) {
        first_seen[value] = path.size();
        path.push_back(value);
        value = PlainStep(value, polynomial, mask_bit);
    }
    const std::uint64_t entry = first_seen[value];
    return {entry, path.size() - entry, std::vector<std::int32_t>(path.begin() + static_cast<long>(entry), path.end())};
}

int PlainWidth(std::int32_t polynomial) { return PlainMaskBit(polynomial) + 1; }

bool PlainMaximal(std::int32_t polynomial) {
    const int width = PlainWidth(polynomial);
    if (width == 0) return false;
    // A maximal register walks every non-zero value of its width on one ring.
    const TPlainCycle cycle = PlainCycle(1, polynomial);
    return cycle.Period == (std::uint64_t{1} << width) - 1;
}

// Runs over one period read as a ring: unroll the ring from a place where the bit changes.
void PlainRuns(const std::vector<bool>& bits, std::map<std::uint64_t, std::uint64_t> runs[2]) {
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
int PlainLinearComplexity(const std::vector<bool>& s) {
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

void CheckRun(std::int32_t start, std::int32_t polynomial, std::int32_t seed, int type, int count) {
    const std::vector<TPlainRow> expected = PlainRun(start, polynomial, seed, type, count);
    const auto rows = RunGenerator(start, polynomial, seed, static_cast<TCompareType>(type), count);
    Require(rows.size() == expected.size());
    std::string plain_listing;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Require(rows[i].Cycle == expected[i].Cycle);
        Require(rows[i].Register == expected[i].Register);
        Require(rows[i].OutputBit == expected[i].Output);
        Require(rows[i].CompareOut == expected[i].Compare);
        const std::string text = PlainRowText(expected[i]);
        Require(FormatTraceRow(rows[i]) == text);
        plain_listing += text + "\n";
    }
    // The fast listing, from a cycle number that may sit near a power of ten.
    std::vector<char> buffer(static_cast<std::size_t>(count) * (MaxTraceRowLength + 1) + TraceLineRoom);
    TGeneratorState state = StartState(start);
    TCycleText cycle;
    char* end = WriteTraceLines(buffer.data(), MakeGenerator(polynomial, seed, static_cast<TCompareType>(type)), state,
                                cycle, static_cast<std::size_t>(count));
    Require(std::string(buffer.data(), end) == plain_listing);
}

void CheckSummary(std::int32_t start, std::int32_t polynomial, std::int32_t seed, int type) {
    const TPlainCycle cycle = PlainCycle(start, polynomial);
    const int mask_bit = PlainMaskBit(polynomial);
    const TSequenceSummary s = Summarize(start, polynomial, seed, static_cast<TCompareType>(type));
    Require(s.Transient == cycle.Transient);
    Require(s.Period == cycle.Period);
    Require(s.Width == PlainWidth(polynomial));
    Require(s.MaximalLength == PlainMaximal(polynomial));
    Require(s.Chosen == static_cast<TCompareType>(type));

    std::vector<bool> bits;
    std::uint64_t ones = 0;
    std::uint64_t compare_ones[3] = {0, 0, 0};
    for (const std::int32_t value : cycle.Ring) {
        bits.push_back(PlainOutput(value, mask_bit));
        ones += bits.back();
        for (int t = 0; t < 3; ++t) compare_ones[t] += PlainCompare(t, value, seed);
    }
    Require(s.OutputOnes == ones);
    for (int t = 0; t < 3; ++t) Require(CountOf(s, static_cast<TCompareType>(t)).Ones == compare_ones[t]);

    std::map<std::uint64_t, std::uint64_t> runs[2];
    PlainRuns(bits, runs);
    Require(s.ZeroRuns == runs[0]);
    Require(s.OneRuns == runs[1]);
    Require(s.LongestZeros == (runs[0].empty() ? 0 : runs[0].rbegin()->first));
    Require(s.LongestOnes == (runs[1].empty() ? 0 : runs[1].rbegin()->first));

    const std::size_t n = bits.size();
    Require(s.AutocorrelationMin.has_value() == (n > 1));
    if (n > 1) {
        double low = 2, high = -2;
        for (std::size_t shift = 1; shift < n; ++shift) {
            long sum = 0;
            for (std::size_t i = 0; i < n; ++i) sum += bits[i] == bits[(i + shift) % n] ? 1 : -1;
            low = std::min(low, static_cast<double>(sum) / static_cast<double>(n));
            high = std::max(high, static_cast<double>(sum) / static_cast<double>(n));
        }
        Require(std::abs(*s.AutocorrelationMin - low) < 1e-12 && std::abs(*s.AutocorrelationMax - high) < 1e-12);
    }
    std::vector<bool> twice = bits;
    twice.insert(twice.end(), bits.begin(), bits.end());
    Require(s.LinearComplexity == PlainLinearComplexity(twice));
}

void CheckStreams(std::int32_t start, std::int32_t polynomial, std::int32_t seed, int type, std::int32_t seed2,
                  int type2, bool invert2) {
    const TPlainCycle cycle = PlainCycle(start, polynomial);
    const int width = PlainWidth(polynomial);
    const double states = static_cast<double>(std::uint64_t{1} << width);
    double intended = type == 0 ? 1 / states : type == 1 ? (seed + 1) / states : seed / states;
    if (intended > 1) intended = 1;
    const TStreamAccuracy a =
        StreamAccuracy(start, polynomial, seed, static_cast<TCompareType>(type), std::nullopt, std::nullopt);
    Require(a.Target == intended && a.Tolerance == 1 / states);
    const std::vector<TPlainRow> rows = PlainRun(start, polynomial, seed, type,
                                                 static_cast<int>(cycle.Transient + cycle.Period + 1));
    Require(a.Points.size() == cycle.Transient + cycle.Period);
    std::uint64_t ones = 0;
    double largest = -1;
    std::size_t settles = a.Points.size() + 1;
    for (std::size_t n = 1; n <= a.Points.size(); ++n) {
        ones += rows[n].Compare;  // the verdict on cycle n - 1, shown one row on
        const double error = std::abs(static_cast<double>(ones) / static_cast<double>(n) - intended);
        Require(a.Points[n - 1].Length == n && a.Points[n - 1].Ones == ones);
        Require(std::abs(a.Points[n - 1].Error - error) < 1e-12);
        largest = std::max(largest, error);
    }
    for (std::size_t n = a.Points.size(); n >= 1 && a.Points[n - 1].Error <= a.Tolerance; --n) settles = n;
    Require(std::abs(a.MaxError - largest) < 1e-12);
    Require(a.SettlesAt.has_value() == (settles <= a.Points.size()));
    if (a.SettlesAt) Require(*a.SettlesAt == settles);

    // Two comparators over one period; the second optionally on the complement within the width.
    const std::uint32_t within = width == 0 ? 0 : static_cast<std::uint32_t>((std::uint64_t{1} << width) - 1);
    std::uint64_t both = 0, first = 0, second = 0, neither = 0;
    for (const std::int32_t value : cycle.Ring) {
        const bool x = PlainCompare(type, value, seed);
        const std::int32_t other = invert2 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(value) ^ within) : value;
        const bool y = PlainCompare(type2, other, seed2);
        both += x && y;
        first += x && !y;
        second += !x && y;
        neither += !x && !y;
    }
    const TStreamCorrelation c = CorrelateStreams(start, polynomial, {seed, static_cast<TCompareType>(type), false},
                                                  {seed2, static_cast<TCompareType>(type2), invert2});
    Require(c.Both == both && c.FirstOnly == first && c.SecondOnly == second && c.Neither == neither);
    const double nn = static_cast<double>(cycle.Period);
    const double pa = static_cast<double>(both + first) / nn, pb = static_cast<double>(both + second) / nn;
    const double pab = static_cast<double>(both) / nn;
    double scc = 0;
    if (pab > pa * pb) scc = (pab - pa * pb) / (std::min(pa, pb) - pa * pb);
    else if (pab < pa * pb) scc = (pab - pa * pb) / (pa * pb - std::max(pa + pb - 1, 0.0));
    Require(std::abs(c.Scc - scc) < 1e-9);
}

void CheckNotation(std::int32_t polynomial) {
    if (polynomial <= 0 || polynomial > 255) return;
    const TPolynomialEntry entry = DescribePolynomial(polynomial);
    std::string q;
    std::vector<int> taps;
    const TBits bits = BitsOf(polynomial);
    for (int i = 7; i >= 0; --i)
        if (bits[i]) {
            taps.push_back(i + 1);
            q += (i == 0 ? std::string("x") : "x^" + std::to_string(i + 1)) + " + ";
        }
    Require(entry.Characteristic == q + "1");
    Require(entry.Taps == taps);
    Require(entry.Width == PlainWidth(polynomial));
    Require(entry.Period == PlainCycle(1, polynomial).Period);
    Require(entry.MaximalLength == PlainMaximal(polynomial));
}

// The conversion as its rule reads, character by character.
void CheckCodec(const std::string& text, std::int32_t value) {
    if (text.size() < RegisterTextLength) {
        bool refused = false;
        try {
            (void)BinStrToInt(text, "fuzz");
        } catch (const EShortRegisterText& error) {
            refused = error.Length() == text.size();
        }
        Require(refused);
    } else {
        std::int32_t expected = 0;
        for (std::size_t i = 0; i < 8; ++i) expected = expected * 2 + (text[i] != '0');
        Require(BinStrToInt(text) == expected);
    }
    const std::string bits = IntToBinStr(value);
    const TBits b = BitsOf(value);
    for (int i = 0; i < 8; ++i) Require(bits[static_cast<std::size_t>(i)] == (b[7 - i] ? '1' : '0'));
    Require(bits.size() == 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    constexpr std::size_t Header = 12;
    if (Size < Header) return 0;
    std::int32_t start = 0;
    std::memcpy(&start, Data, sizeof start);
    // Most starts a user types are 8 bits; the high byte's low bit keeps the rest.
    if ((Data[3] & 0x80) == 0) start &= 0xFF;
    const std::int32_t polynomial = Data[4];
    const std::int32_t seed = Data[5];
    const int type = Data[6] % 3;
    const int count = (Data[7] | (Data[8] << 8)) % 400;
    const std::int32_t seed2 = Data[9];
    const int type2 = Data[10] % 3;
    const bool invert2 = (Data[11] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(Data + Header), std::min<std::size_t>(Size - Header, 12));

    CheckCodec(text, start);
    CheckRun(start, polynomial, seed, type, count);
    CheckSummary(start, polynomial, seed, type);
    CheckStreams(start, polynomial, seed, type, seed2, type2, invert2);
    CheckNotation(polynomial);
    return 0;
}
