// Registers of 9 to 16 bits at the command line, held to a plain stepping
// written here from the rules: shift left, and where the polynomial's highest
// bit was set take 2p + 1; a register of width w is written in max(8, w)
// characters; the polynomial table's maximal ones are as many as the
// primitive polynomials of the width, phi(2^w - 1) / w.
#include "command.h"
#include "tests/plain_pair.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Reads the text as binary, highest bit first, so "1011" gives 11 and leading zeros change
// nothing. A character other than '0' counts as a 1, and empty text gives 0.
std::uint32_t Value(const std::string& text) {
    std::uint32_t value = 0;
    for (const char c : text) value = value * 2 + (c == '0' ? 0 : 1);
    return value;
}

// The position of the highest set bit plus one: 100010000 has width 9, and zero has width 0.
// Testing width < 32 first keeps the shift below the type's size, where it would be undefined.
int WidthOf(std::uint32_t polynomial) {
    int width = 0;
    while (width < 32 && (polynomial >> width) != 0) ++width;
    return width;
}

// Writes the lowest `characters` bits, highest first, padding with zeros: Text(5, 8) is
// "00000101". Bits above that are dropped without notice.
std::string Text(std::uint32_t value, int characters) {
    std::string text;
    for (int bit = characters - 1; bit >= 0; --bit) text += (value >> bit) & 1u ? '1' : '0';
    return text;
}

// The 1 shifted out into bit `width` meets the top bit of 2p + 1 and cancels, so a value that
// starts below 2^width stays there without a mask. With p = 10111000, 2p + 1 is 101110001, and
// 10000000 steps to 01110001. A zero polynomial only shifts.
std::uint32_t Stepped(std::uint32_t value, std::uint32_t polynomial) {
    const int width = WidthOf(polynomial);
    const bool out = width > 0 && ((value >> (width - 1)) & 1u);
    return (value << 1) ^ (out ? 2 * polynomial + 1 : 0);
}

// Counts steps until the value is 1 again. The low bit of 2p + 1 makes each step reversible within
// the width, so a nonzero polynomial must lead back to 1. Zero must not be passed: the 1 would
// shift out and the loop would not end.
std::uint64_t PeriodFromOne(std::uint32_t polynomial) {
    std::uint32_t value = Stepped(1, polynomial);
    std::uint64_t period = 1;
    for (; value != 1; value = Stepped(value, polynomial)) ++period;
    return period;
}

std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
    return text;
}

std::string Output(const std::vector<std::string>& args) {
    const TCommandRun run = RunCommand(args);
    // EXPECT, since ASSERT needs a function returning void. After a failed run the text is still
    // returned, and the command line in the message tells which of the looped cases it was.
    EXPECT_EQ(run.Exit, 0) << Joined(args) << ": " << run.Err;
    return run.Out;
}

// The texts go to the command exactly as written, so a start or seed may be shorter than the
// register; the expected side sees only their values.
struct TListingCase {
    std::string Poly, Start, Seed, Compare;
};

TEST(WideRegisters, ListingsStepAsThePlainRuleSaysInTheirOwnCharacters) {
    const TListingCase cases[] = {
        {"1000000001", "0000000001", "0100000000", "less"},              // 10 bits
        {"100000101001", "111111111111", "000000000111", "less-equal"},  // 12 bits, every bit set
        {"1000000000010110", "1", "1000000000000000", "equal"},          // 16 bits from a 1-character start
        {"100010000", "1", "11", "less"},                                // 9 bits, short texts
        {"10111000", "1", "101", "less"},                                // 8 bits from short texts: as ever
    };
    for (const TListingCase& c : cases) {
        const std::uint32_t polynomial = Value(c.Poly), seed = Value(c.Seed);
        const int characters = std::max(8, WidthOf(polynomial));
        const std::vector<std::string> args = {"--poly", c.Poly,      "--start", c.Start,    "--seed",
                                               c.Seed,   "--compare", c.Compare, "--cycles", "300"};
        // The heading widens by the same number of spaces as the register column: 4 more for 12
        // bits, none for 8.
        std::string expected =
            "ShiftRegister" + std::string(static_cast<std::size_t>(characters - 8), ' ') + "  OutputBS CompareOut\n";
        std::uint32_t value = Value(c.Start);
        // The comparator column runs one cycle late: row 0 shows 0, and each later row shows the
        // verdict on the register of the row before. The row must therefore be written before
        // verdict and value are updated.
        bool verdict = false;
        for (int cycle = 0; cycle < 300; ++cycle) {
            const bool out = (value >> (WidthOf(polynomial) - 1)) & 1u;
            expected += (cycle < 10 ? " " : "") + std::to_string(cycle) + " " + Text(value, characters) + "        " +
                        (out ? "1" : "0") + "        " + (verdict ? "1" : "0") + "\n";
            // At up to 16 bits the values stay positive as 32-bit signed numbers: the seed
            // 1000000000000000 compares as 32768, above every shorter value.
            const auto v = static_cast<std::int32_t>(value), s = static_cast<std::int32_t>(seed);
            verdict = c.Compare == "equal" ? v == s : c.Compare == "less" ? v < s : v <= s;
            value = Stepped(value, polynomial);
        }
        EXPECT_EQ(Output(args), expected) << Joined(args);
    }
}

TEST(WideRegisters, SummaryFindsTheFullPeriodAndWritesEveryRegisterInItsWidth) {
    for (const std::string poly : {"100000101001", "1000000000010110", "1000000001"}) {
        const std::uint32_t polynomial = Value(poly);
        const int width = WidthOf(polynomial);
        const json j = json::parse(Output({"--summary", "--format", "json", "--poly", poly, "--seed", "1"}));
        EXPECT_EQ(j["width"], width) << poly;
        EXPECT_EQ(j["period"], PeriodFromOne(polynomial)) << poly;
        EXPECT_EQ(j["polynomial"], poly);
        // The seed was given as "1" and must come back padded. All three widths exceed 8, so the
        // width itself is the number of characters.
        EXPECT_EQ(j["seed"], Text(1, width));
        // Both answers occur here: 1000000001 stands for x^10 + x + 1, which x^3 + x + 1 divides,
        // so it can't be maximal.
        EXPECT_EQ(j["maximal_length"], PeriodFromOne(polynomial) == (std::uint64_t{1} << width) - 1) << poly;
    }
    // A 12-bit maximal polynomial walks 4,095 values; its comparator "less" s gives 1 in s - 1 of them.
    const json j = json::parse(Output(
        {"--summary", "--format", "json", "--poly", "100000101001", "--seed", "010000000000", "--compare", "less"}));
    EXPECT_EQ(j["period"], 4095);
    // The seed is 1024 and a maximal register takes every value but zero, so 1 to 1023 are the
    // ones below it.
    EXPECT_EQ(j["comparator"]["less"]["ones"], 1023);
    // A maximal sequence can't come from a shorter linear register, so its linear complexity is
    // the width.
    EXPECT_EQ(j["linear_complexity"], 12);
}

// Euler's phi by trial division.
std::uint64_t Phi(std::uint64_t n) {
    std::uint64_t result = n;
    for (std::uint64_t p = 2; p * p <= n; ++p)
        if (n % p == 0) {
            while (n % p == 0) n /= p;
            // Takes off the share of multiples of p. For 1023 = 3 * 11 * 31 the result goes 1023,
            // 682, 620, and line by line n falls to 31. A composite p never divides, its primes
            // being gone from n already.
            result -= result / p;
        }
    // What remains above 1 is a single prime larger than those tried: 31 in the example, giving
    // 620 - 20 = 600.
    if (n > 1) result -= result / n;
    return result;
}

TEST(WideRegisters, PolynomialTableHoldsThePrimitiveCountOfEveryWidth) {
    for (int width = 1; width <= 16; ++width) {
        const json table = json::parse(Output(
            {"--polynomials", "--format", "json", "--maximal", "--width", std::to_string(width)}))["polynomials"];
        const std::uint64_t full = (std::uint64_t{1} << width) - 1;
        // Width 1 fits too: full is 1, phi(1) is 1, and one polynomial is expected.
        EXPECT_EQ(table.size(), Phi(full) / static_cast<std::uint64_t>(width)) << "width " << width;
        for (const json& entry : table) {
            ASSERT_EQ(entry["period"], full) << entry;
            ASSERT_EQ(entry["polynomial"].get<std::string>().size(), static_cast<std::size_t>(std::max(8, width)));
        }
    }
    const auto count = [](const std::string& width) {
        return json::parse(Output({"--polynomials", "--format", "json", "--maximal", "--width", width}))["polynomials"]
            .size();
    };
    // Fixed numbers, so that a mistake in Phi can't hide one in the table: 600 / 10, and 32768 /
    // 16 from 65535 = 3 * 5 * 17 * 257.
    EXPECT_EQ(count("10"), 60u);
    EXPECT_EQ(count("16"), 2048u);
}

TEST(WideRegisters, PolynomialTablePeriodsAreThePlainSteppingsFromOne) {
    for (const int width : {9, 10, 11}) {
        const json table =
            json::parse(Output({"--polynomials", "--format", "json", "--width", std::to_string(width)}))["polynomials"];
        // Without --maximal the table holds every polynomial whose top bit is set, the lower bits
        // being free: 256 at width 9, 1024 at width 11.
        ASSERT_EQ(table.size(), std::size_t{1} << (width - 1));
        for (const json& entry : table) {
            const std::uint32_t polynomial = Value(entry["polynomial"].get<std::string>());
            ASSERT_EQ(WidthOf(polynomial), width);
            ASSERT_EQ(entry["period"], PeriodFromOne(polynomial)) << entry;
            ASSERT_EQ(entry["maximal_length"], entry["period"] == (1u << width) - 1) << entry;
        }
    }
}

TEST(WideRegisters, AccuracyAndCorrelationCountTheWidthsValues) {
    // --accuracy's CSV: the 1s among the first N verdicts, against a plain stepping.
    const std::uint32_t polynomial = Value("1000000001"), seed = Value("0100000000");
    const std::string csv = Output({"--accuracy", "--format", "csv", "--poly", "1000000001", "--seed", "0100000000",
                                    "--start", "1", "--compare", "less"});
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "n,ones,estimate,error");
    std::uint32_t value = 1;
    std::uint64_t ones = 0, n = 0;
    while (std::getline(lines, line)) {
        ++n;
        // Counted before the step, so the first row covers the start value itself: 1 is below 256,
        // giving n = 1 and ones = 1.
        ones += value < seed;
        value = Stepped(value, polynomial);
        // The closing comma makes the match exact: without it a count of 1 would also accept 12.
        // It also leaves the estimate at the start of the remainder, where stod stops at the next
        // comma.
        const std::string counts = std::to_string(n) + "," + std::to_string(ones) + ",";
        ASSERT_EQ(line.substr(0, counts.size()), counts) << line;
        const double estimate = std::stod(line.substr(counts.size()));
        EXPECT_DOUBLE_EQ(estimate, static_cast<double>(ones) / static_cast<double>(n)) << line;
    }
    // One row for each step of the ring. The period is stepped out, as this polynomial is not
    // maximal and 1023 would be wrong.
    EXPECT_EQ(n, PeriodFromOne(polynomial));
    // The complement within the width: every pair of non-constant streams anti-correlated.
    const json j = json::parse(Output({"--correlate", "--format", "json", "--poly", "100000101001", "--seed",
                                       "010000000000", "--compare", "less", "--seed2", "101000000000", "--invert2"}));
    EXPECT_EQ(j["period"], 4095);
    // Reading the second register as 4095 - v, its stream is 1 for v above 1535 and the first for
    // v below 1024, so they never meet. Their ones, 1023 and 2560, total less than 4095, so no
    // overlap is forced and the correlation is exactly -1.
    EXPECT_EQ(j["both"], 0);
    EXPECT_EQ(j["scc"], -1.0);
}

// --pair at widths past 8 against the bit-by-bit count of every pair of references.
TEST(WideRegisters, PairFiguresAreTheBitByBitCounts) {
    // Each case states one configuration twice, as arguments and as a setup for the plain count.
    // Nothing ties the two together, so a change to one needs the same change to the other.
    struct TCase {
        std::vector<std::string> Args;
        plain::TSetup Setup;
    };
    const auto lfsr = [](const std::string& poly, const std::string& start) {
        return plain::TSource{0, static_cast<std::int32_t>(Value(poly)), static_cast<std::int32_t>(Value(start))};
    };
    std::vector<TCase> cases;
    {
        plain::TSetup s;
        s.First = lfsr("100010000", "1");
        s.Second = lfsr("10111000", "1011");
        // Periods of 511 and 255 share no factor, so the pair would repeat only after 130,305
        // cycles; 300 cuts it short of even one full ring.
        s.Cycles = 300;
        cases.push_back({{"--op", "and", "--poly", "100010000", "--start", "1", "--poly2", "10111000", "--start2",
                          "1011", "--compare", "less", "--cycles", "300"},
                         s});
    }
    {
        plain::TSetup s;
        s.First = lfsr("100000101001", "1");
        s.Delay = 5;
        s.GateKind = 0;
        s.Type = 1;
        cases.push_back({{"--op", "and", "--square", "--delay", "5", "--poly", "100000101001", "--start", "1",
                          "--compare", "less-equal"},
                         s});
    }
    {
        plain::TSetup s;
        s.First = lfsr("1000000001", "1");
        // The command names no --poly2, so the second register is expected to take the first one's
        // polynomial.
        s.Second = lfsr("1000000001", "0101010101");
        s.Cycles = 40;
        s.GateKind = 3;
        cases.push_back({{"--op", "xnor", "--poly", "1000000001", "--start", "1", "--start2", "0101010101", "--compare",
                          "less", "--cycles", "40"},
                         s});
    }
    for (TCase& c : cases) {
        std::vector<std::string> args = {"--pair", "--format", "json"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const json j = json::parse(Output(args));
        const plain::TFigures f = plain::Pair(c.Setup, false);
        EXPECT_EQ(j["length"], f.Length) << Joined(args);
        EXPECT_NEAR(j["mae"].get<double>(), f.Mae, 1e-12) << Joined(args);
        EXPECT_NEAR(j["rmse"].get<double>(), f.Rmse, 1e-12) << Joined(args);
        EXPECT_NEAR(j["max_error"].get<double>(), f.MaxError, 1e-12) << Joined(args);
        // The references must match exactly, so among equal largest errors both sides have to
        // settle on the same pair.
        EXPECT_EQ(j["max_error_at"]["a"], f.LargestA) << Joined(args);
        EXPECT_EQ(j["max_error_at"]["b"], f.LargestB) << Joined(args);
        EXPECT_NEAR(j["error_percentiles"]["p95"].get<double>(), f.P95, 1e-12) << Joined(args);
        // The mean correlation is compared only where the plain count has one, and with a wider
        // tolerance than the errors.
        if (f.SccDefined) {
            EXPECT_NEAR(j["mean_abs_scc"].get<double>(), f.MeanAbsScc, 1e-9) << Joined(args);
        }
    }
}

}  // namespace

namespace {

// --search at 9 and 10 bits: each listed row's figures are --pair's for the
// same configuration, the rows rank by them, and every configuration is there.
TEST(WideRegisters, SearchRanksEveryConfigurationByItsPairFigures) {
    const json found = json::parse(Output({"--search", "--op", "and", "--poly", "100010000", "--compare", "less",
                                           "--top", "1000", "--jobs", "4", "--format", "json"}));
    const json& results = found["results"];
    EXPECT_EQ(found["width"], 9);
    EXPECT_EQ(found["length"], 511);
    EXPECT_EQ(found["searched"], 256) << "offsets 0 to 255 of one ring of 511: the rest are their mirrors";
    // --top 1000 exceeds the 256 configurations, so none is cut off. ASSERT stops here otherwise,
    // as the rows up to 255 are indexed below.
    ASSERT_EQ(results.size(), 256u);
    for (std::size_t i = 1; i < results.size(); ++i)
        ASSERT_LE(results[i - 1]["mae"].get<double>(), results[i]["mae"].get<double>()) << i;
    for (const std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{100}, std::size_t{255}}) {
        const json& row = results[i];
        ASSERT_EQ(row["polynomial"].get<std::string>().size(), 9u);
        const json pair = json::parse(Output({"--pair", "--op", "and", "--poly", "100010000", "--compare", "less",
                                              "--start2", row["start2"].get<std::string>(), "--format", "json"}));
        // Exact equality, with no tolerance: search and pair must arrive at the same double, so a
        // change in the order of summing in one alone could fail this.
        EXPECT_EQ(pair["mae"], row["mae"]) << row;
        EXPECT_EQ(pair["rmse"], row["rmse"]) << row;
        EXPECT_EQ(pair["max_error"], row["max_error"]) << row;
        EXPECT_EQ(pair["mean_abs_scc"], row["mean_abs_scc"]) << row;
    }
    // Each of the 48 maximal polynomials of width 9 with itself, every offset but mirrors.
    const json same = json::parse(Output({"--search", "--op", "and", "--search-polynomials", "same", "--width", "9",
                                          "--compare", "less", "--top", "1", "--format", "json"}));
    // 48 is phi(511) / 9 = 432 / 9. Each ring of 511 gives 256 offsets, since offset 1 mirrors 510
    // and only 0 has no partner.
    EXPECT_EQ(same["searched"], 48 * 256);
    // One of width 10 (all 60 of them take a minute under the sanitizers).
    const json ten = json::parse(Output(
        {"--search", "--op", "and", "--poly", "1000000100", "--compare", "less", "--top", "1", "--format", "json"}));
    EXPECT_EQ(ten["width"], 10);
    // The same halving for a ring of 1023: (1023 + 1) / 2.
    EXPECT_EQ(ten["searched"], 512);
    EXPECT_EQ(ten["results"][0]["start2"].get<std::string>().size(), 10u);
}

}  // namespace
