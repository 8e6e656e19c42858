// The model against a second, deliberately plain implementation written here
// from the rules alone: bit by bit, a table for cycle finding, brute force for
// the linear complexity, and no helper shared with the model. Every row of a
// run (reference and fast listing), every figure of a summary, the accuracy
// curve, the correlation and the polynomial's notation must agree. The codec
// is checked on register texts of any length.
//
// Input: start (4 bytes), polynomial, seed, compare type, count (2 bytes),
// second seed, second compare type and inversion, then a register text.
#include "model/analysis/analysis.h"
#include "model/analysis/polynomials.h"
#include "model/analysis/streams.h"
#include "model/codec.h"
#include "model/generator.h"
#include "model/listing.h"
#include "plain_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

using namespace plain;

namespace {

void Require(bool Condition) {
    if (!Condition) std::abort();
}

// The run, each row's text, and the fast listing of the same rows numbered
// from `first`, which the input sets near a power of ten or the largest cycle.
void CheckRun(std::int32_t start, std::int32_t polynomial, std::int32_t seed, int type, int count,
              std::uint32_t first) {
    const std::vector<TPlainRow> expected = PlainRun(start, polynomial, seed, type, count);
    const auto rows = RunGenerator(start, polynomial, seed, static_cast<TCompareType>(type), count);
    Require(rows.size() == expected.size());
    // A register of width w is written in max(8, w) characters.
    const int characters = std::max(8, PlainWidth(polynomial));
    std::string plain_listing;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Require(rows[i].Cycle == expected[i].Cycle);
        Require(rows[i].Register == expected[i].Register);
        Require(rows[i].OutputBit == expected[i].Output);
        Require(rows[i].CompareOut == expected[i].Compare);
        Require(FormatTraceRow(rows[i]) == PlainRowText(expected[i]));
        std::string wide_row;
        AppendPlainRow(wide_row, expected[i], characters);
        Require(FormatTraceRow(rows[i], characters) == wide_row);
        TPlainRow renumbered = expected[i];
        renumbered.Cycle = first + static_cast<std::uint32_t>(i);
        AppendPlainRow(plain_listing, renumbered, characters);
        plain_listing += '\n';
    }
    std::vector<char> buffer(static_cast<std::size_t>(count) * (MaxTraceRowLength + 1) + TraceLineRoom);
    TGeneratorState state = StartState(start);
    TCycleText cycle(first);
    char* end = WriteTraceLines(buffer.data(), MakeGenerator(polynomial, seed, static_cast<TCompareType>(type)), state,
                                cycle, static_cast<std::size_t>(count));
    Require(std::string(buffer.data(), end) == plain_listing);
}

void CheckSummary(const TPlainCycle& cycle, std::int32_t start, std::int32_t polynomial, std::int32_t seed, int type) {
    const int mask_bit = PlainMaskBit(polynomial);
    const TSequenceSummary s = Summarize({start, polynomial, seed, static_cast<TCompareType>(type)});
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

    const TPlainRingFacts& facts = RingFacts(polynomial, cycle.Ring, bits);
    Require(s.ZeroRuns == facts.Runs[0]);
    Require(s.OneRuns == facts.Runs[1]);
    Require(s.LongestZeros == (facts.Runs[0].empty() ? 0 : facts.Runs[0].rbegin()->first));
    Require(s.LongestOnes == (facts.Runs[1].empty() ? 0 : facts.Runs[1].rbegin()->first));
    Require(s.AutocorrelationMin.has_value() == facts.Autocorrelated);
    if (facts.Autocorrelated)
        Require(std::abs(*s.AutocorrelationMin - facts.Low) < 1e-12 &&
                std::abs(*s.AutocorrelationMax - facts.High) < 1e-12);
    Require(s.LinearComplexity == facts.LinearComplexity);
}

void CheckStreams(const TPlainCycle& cycle, std::int32_t start, std::int32_t polynomial, std::int32_t seed, int type,
                  std::int32_t seed2, int type2, bool invert2) {
    const int width = PlainWidth(polynomial);
    const double states = static_cast<double>(std::uint64_t{1} << width);
    double intended = type == 0 ? 1 / states : type == 1 ? (seed + 1) / states : seed / states;
    if (intended > 1) intended = 1;
    const TStreamAccuracy a =
        StreamAccuracy({start, polynomial, seed, static_cast<TCompareType>(type)}, std::nullopt, std::nullopt);
    Require(a.Target.Value() == intended && a.Tolerance.Value() == 1 / (2 * states));
    Require(a.Points.size() == cycle.Transient + cycle.Period);
    std::uint64_t ones = 0;
    double largest = -1;
    for (std::size_t n = 1; n <= a.Points.size(); ++n) {
        ones += PlainCompare(type, cycle.Path[n - 1], seed);  // the verdict on cycle n - 1
        const double error = std::abs(static_cast<double>(ones) / static_cast<double>(n) - intended);
        Require(a.Points[n - 1].Length == n && a.Points[n - 1].Ones == ones);
        Require(std::abs(a.Points[n - 1].Error - error) < 1e-12);
        largest = std::max(largest, error);
    }
    Require(std::abs(a.MaxError - largest) < 1e-12);
    // Settling for every longer stream, decided plainly where it can be.
    std::vector<bool> verdicts;
    for (const std::int32_t value : cycle.Path) verdicts.push_back(PlainCompare(type, value, seed));
    const TPlainSettling settling = PlainSettles(verdicts, cycle.Period, {a.Target.Numerator, a.Target.Denominator},
                                                 {1, 2 * static_cast<std::uint64_t>(states)});
    if (settling.Decided) {
        Require(a.SettlesAt.has_value() == settling.SettlesAt.has_value());
        if (a.SettlesAt) Require(static_cast<std::uint64_t>(*a.SettlesAt) == *settling.SettlesAt);
    }

    // Two comparators over one period; the second optionally on the complement within the width.
    const std::uint32_t within = width == 0 ? 0 : static_cast<std::uint32_t>((std::uint64_t{1} << width) - 1);
    std::uint64_t both = 0, first = 0, second = 0, neither = 0;
    for (const std::int32_t value : cycle.Ring) {
        const bool x = PlainCompare(type, value, seed);
        const std::int32_t other =
            invert2 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(value) ^ within) : value;
        const bool y = PlainCompare(type2, other, seed2);
        both += x && y;
        first += x && !y;
        second += !x && y;
        neither += !x && !y;
    }
    const TStreamCorrelation c = CorrelateStreams({start, polynomial, seed, static_cast<TCompareType>(type)},
                                                  {seed2, static_cast<TCompareType>(type2), invert2});
    Require(c.Both == both && c.FirstOnly == first && c.SecondOnly == second && c.Neither == neither);
    const double nn = static_cast<double>(cycle.Period);
    const double pa = static_cast<double>(both + first) / nn, pb = static_cast<double>(both + second) / nn;
    const double pab = static_cast<double>(both) / nn;
    double scc = 0;
    if (pab > pa * pb) scc = (pab - pa * pb) / (std::min(pa, pb) - pa * pb);
    else if (pab < pa * pb) scc = (pab - pa * pb) / (pa * pb - std::max(pa + pb - 1, 0.0));
    // Undefined where a stream is constant.
    const bool constant =
        both + first == 0 || both + second == 0 || both + first == cycle.Period || both + second == cycle.Period;
    Require(c.Scc.has_value() == !constant);
    if (c.Scc) Require(std::abs(*c.Scc - scc) < 1e-9);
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
    static std::unordered_map<std::int32_t, std::uint64_t> periods;
    if (!periods.contains(polynomial)) periods[polynomial] = PlainCycle(1, polynomial).Period;
    Require(entry.Period == periods[polynomial]);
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
    // The command's texts: every character read, and any count of characters written.
    std::uint32_t every = 0;
    for (const char c : text) every = every * 2 + (c != '0');
    Require(static_cast<std::uint32_t>(RegisterOfText(text)) == every);
    for (int characters = 1; characters <= 16; ++characters) {
        const std::string written = RegisterText(value, characters);
        Require(written.size() == static_cast<std::size_t>(characters));
        for (int i = 0; i < characters; ++i)
            Require(written[static_cast<std::size_t>(i)] ==
                    (b[static_cast<std::size_t>(characters - 1 - i)] ? '1' : '0'));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    constexpr std::size_t Header = 12;
    if (Size < Header) return 0;
    std::int32_t start = 0;
    std::memcpy(&start, Data, sizeof start);
    // Most starts a user types are 8 bits; the high byte's low bit keeps the rest.
    if ((Data[3] & 0x80) == 0) start &= 0xFF;
    // The window's polynomials are 8 bits; the command's up to 16, for the listing alone.
    const bool wide = (Data[11] & 0x80) != 0;
    const std::int32_t polynomial = wide ? Data[4] | (Data[9] << 8) : Data[4];
    const std::int32_t seed = Data[5];
    const int type = Data[6] % 3;
    // A short run, numbered for the fast listing from just below a power of ten
    // (1 to 10^9) or from just below the largest cycle number.
    const int count = Data[7] % 48;
    const int power = Data[8] % 11;
    std::uint64_t below = 1;
    for (int i = 0; i < power; ++i) below *= 10;
    if (power == 10) below = 4294967296ULL - static_cast<std::uint64_t>(count);
    const auto first = static_cast<std::uint32_t>(below - std::min<std::uint64_t>(below, Data[8] / 11 % 16));
    const std::int32_t seed2 = Data[9];
    const int type2 = Data[10] % 3;
    const bool invert2 = (Data[11] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(Data + Header), std::min<std::size_t>(Size - Header, 12));

    CheckCodec(text, start);
    CheckRun(start, polynomial, seed, type, count, first);
    if (wide) return 0;
    // One analysis an input (its byte chooses), so that an input stays cheap.
    const int analysis = (Data[11] >> 1) % 3;
    if (analysis == 2) return CheckNotation(polynomial), 0;
    const TPlainCycle cycle = PlainCycle(start, polynomial);
    if (analysis == 0) CheckSummary(cycle, start, polynomial, seed, type);
    else CheckStreams(cycle, start, polynomial, seed, type, seed2, type2, invert2);
    return 0;
}
