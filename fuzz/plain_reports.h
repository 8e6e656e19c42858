// kavrel-trace's reports written out plainly from the guides' description of
// each, on top of the plain model: what the command must print, byte for
// byte, for the options a plain reading of its arguments gives.
#pragma once

#include "plain_model.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace plain {

// What the arguments ask for, as the plain reading understood them.
struct TAsked {
    // Picks the entry in SequenceReports' map and the options that PlainOptions prints;
    // PlainOptions also knows "pair" and "search".
    std::string Report = "listing";  // "summary", "polynomials", ...
    // "json" and "csv" are compared by name and anything else prints as text. The summary,
    // polynomials and correlate reports test for "json" alone, so "csv" gives them their text
    // form.
    std::string Format = "text";
    std::int32_t Start = 0, Polynomial = 0, Seed = 0;
    int Compare = 0;  // 0 equal, 1 less-equal, 2 less
    std::uint64_t Cycles = 16;
    // 0 means no width was given: the options show null and the polynomials table runs over 1 to
    // 255.
    int Width = 0;
    bool Maximal = false;
    // The reports here test these two only for being set. The arithmetic reads the texts below
    // instead, so that "0.1" stays exactly 1/10.
    std::optional<double> Target, Tolerance;
    std::string TargetText, ToleranceText;  // as given
    std::int32_t Seed2 = 0;
    int Compare2 = 0;
    bool Invert2 = false;
    bool LoadPort = false, SeedPort = false, BenchInVhdl = false;
    std::string ModuleName;
    bool ResetAsync = false, ResetActiveLow = false;
    // CyclesGiven decides between the number and null in a pair's or search's options; a listing
    // prints Cycles either way. Without SecondRegister, both comparators of a correlation read the
    // first register.
    bool CyclesGiven = false, SecondRegister = false;
    std::int32_t Polynomial2 = 0, Start2 = 0;
    // These are codes that PlainOptions turns into words. Gate is 0 to 4 for and, or, xor, xnor,
    // mux; a source is 0 lfsr, 1 sobol, 2 counter, and Source2 may also be 3 (rotated by
    // Rotation2) or 4 (reversed). Gate, SearchPolynomials (0 to 2) and Order (0 to 3) index fixed
    // arrays directly, so a new value needs a new array entry as well.
    int Gate = 0, Source = 0, Source2 = 0, SearchPolynomials = 0, Order = 0;
    int Rotation2 = 0, Source3 = 0;
    std::int32_t Polynomial3 = 0, Start3 = 0;
    bool Square = false, Shared = false, Filled = false, Poly3Given = false, Unit = false;
    std::uint64_t Delay = 1, SobolSkip = 0;
    std::uint64_t Top = 10;
    unsigned Jobs = 0;
    std::uint64_t ShardIndex = 1, ShardCount = 1;  // --shard K/N
    bool ShardGiven = false;
    std::vector<std::string> Files;  // --merge's
};

// Holds at most 511 characters and silently cuts the rest. Callers therefore pass it one short
// piece at a time and join long or open-ended parts with +. The arguments are unchecked varargs,
// which is why the 64-bit counts are cast to unsigned long long to match %llu.
inline std::string Format(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// A JSON number: the fewest significant digits that read back as the same
// double (tried from one up), written out in full without an exponent.
inline std::string JsonNumber(double x) {
    // Negative zero compares equal to 0 and leaves here too; further down it would come out as
    // "-0".
    if (x == 0) return "0";
    char scientific[64];
    // %e prints one digit before the point, hence digits - 1. 0.25 fails with one digit and reads
    // back from "2.5e-01" with two. Seventeen significant digits are enough for any finite double,
    // so the loop leaves a usable text even if it runs to its end. x must be finite, because the
    // steps below look for an exponent.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, x);
        if (std::strtod(scientific, nullptr) == x) break;
    }
    // "-d.ddde+XX": the sign, the digits, and where the point goes.
    std::string text(scientific), sign, mantissa;
    // The comma joins both actions under the if: the sign is set aside and removed, so that the
    // digits start at index 0.
    if (text[0] == '-') sign = "-", text.erase(0, 1);
    const std::size_t e = text.find('e');
    for (const char c : text.substr(0, e))
        if (c != '.') mantissa += c;
    // atoi reads the exponent with its sign, so "+03" is 3 and "-02" is -2.
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string fixed;
    // The exponent says where the point falls among the digits: before them all, after them all,
    // or between two of them.
    if (exponent < 0) {
        // 0.025 is "2.5e-02": digits "25" and exponent -2 need one zero after the point, giving
        // "0.025".
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    } else if (static_cast<std::size_t>(exponent) + 1 >= mantissa.size()) {
        // 1200 is "1.2e+03": four places before the point and two digits, so two zeros are added.
        // Where the digits just fill the places, none are, and no point is printed.
        fixed = mantissa + std::string(static_cast<std::size_t>(exponent) + 1 - mantissa.size(), '0');
    } else {
        // 12.5 is "1.25e+01": the first two digits go before the point and "5" after it.
        fixed = mantissa.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
                mantissa.substr(static_cast<std::size_t>(exponent) + 1);
    }
    return sign + fixed;
}

// A register of width w is written with max(8, w) characters.
inline int TextWidth(std::int32_t polynomial) { return std::max(8, PlainWidth(polynomial)); }

// Highest bit first, so 5 becomes "00000101". Bits at or above `characters` are dropped without
// notice, so a wider register needs its TextWidth passed in. Shifting as unsigned keeps a negative
// value's bits as they are; `characters` must not exceed 32.
inline std::string RegisterText(std::int32_t value, int characters = 8) {
    std::string text;
    for (int bit = characters - 1; bit >= 0; --bit)
        text += ((static_cast<std::uint32_t>(value) >> bit) & 1u) ? '1' : '0';
    return text;
}

// Only exactly 1 is singular: "0 cycles", "1 cycle", "2 cycles".
inline std::string Counted(std::uint64_t n, const std::string& unit) {
    return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
}

// These words serve as option values, as keys of the summary's comparator object and in the text
// lines alike, so changing one changes all of those outputs. Any type other than 0 or 1 reads as
// "less".
inline const char* CompareOption(int type) { return type == 0 ? "equal" : type == 1 ? "less-equal" : "less"; }

// A decimal as given ("00.250", ".5", "1.0"), as the fewest digits that hold it: 0.25, 0.5, 1.
inline std::string PlainDecimalText(const std::string& given) {
    // Works on the characters and never converts to a double, so no digit is lost to rounding
    // however long the text is.
    const std::size_t point = given.find('.');
    // The missing point needs its own test: npos + 1 wraps round to 0, and substr would then copy
    // the whole number into the places.
    std::string whole = given.substr(0, point), places = point == std::string::npos ? "" : given.substr(point + 1);
    while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
    // ".5" has nothing before the point, but a JSON number needs a digit there.
    if (whole.empty()) whole = "0";
    while (!places.empty() && places.back() == '0') places.pop_back();
    return places.empty() ? whole : whole + "." + places;
}

// What made a JSON report: each option the report reads, in --help's order,
// as --sobol-skip is sobol_skip, with the value the run takes: null where it
// takes none (a part of a register a source has not, --delay without
// --square, a search's select polynomial that follows each polynomial) or
// the report works it out (a pair's one period, every core).
inline std::string PlainOptions(const TAsked& a) {
    // Collects keyword and value pairs for the report at hand, then joins them. Each value must
    // already be valid JSON when pushed: text() and bits() add the quotes, while numbers, true,
    // false and null go in bare.
    const std::string& r = a.Report;
    const bool pair = r == "pair", search = r == "search", mux = a.Gate == 4;
    // Each register in its own characters: the first's (a search's of every maximal polynomial at --width's),
    // the second's, and the select's.
    const bool searches_width = search && a.SearchPolynomials != 0;
    // A search whose polynomials are not the given one has no single polynomial to take a width
    // from, so --width sets the characters, never fewer than 8.
    const int first_characters = searches_width ? std::max(8, a.Width) : TextWidth(a.Polynomial);
    const auto bits = [&](std::int32_t value, int characters) { return "\"" + RegisterText(value, characters) + "\""; };
    const auto text = [](const std::string& value) { return "\"" + value + "\""; };
    const auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
    const auto source = [&](int kind) {
        return text(kind == 0 ? "lfsr" : kind == 1 ? "sobol" : kind == 2 ? "counter" : "");
    };
    // The two kinds that make sobol_skip meaningful further down.
    const auto reference = [](int kind) { return kind == 1 || kind == 2; };
    const std::string null = "null";
    // A vector and not a map, because the order of the pushes is the order printed; moving a push
    // changes the report.
    std::vector<std::pair<std::string, std::string>> o;
    // Only a pair can have a first source that is not a register; its start and polynomial are
    // then null, while the seed is still printed.
    const bool first_register = !pair || a.Source == 0;
    o.push_back({"start", first_register ? bits(a.Start, first_characters) : null});
    o.push_back({"poly", first_register ? bits(a.Polynomial, first_characters) : null});
    o.push_back({"seed", bits(a.Seed, first_characters)});
    o.push_back({"compare", text(CompareOption(a.Compare))});
    // A listing always runs a known number of cycles, the default included, so it shows the number
    // even when --cycles was not given.
    if (r == "listing" || pair || search)
        o.push_back({"cycles", a.CyclesGiven || r == "listing" ? std::to_string(a.Cycles) : null});
    if (r == "polynomials" || search) o.push_back({"width", a.Width == 0 ? null : std::to_string(a.Width)});
    if (r == "polynomials") o.push_back({"maximal", flag(a.Maximal)});
    if (r == "accuracy") {
        // Printed without quotes, as a JSON number, in the fewest digits of the text that was
        // given.
        o.push_back({"target", a.Target ? PlainDecimalText(a.TargetText) : null});
        o.push_back({"tolerance", a.Tolerance ? PlainDecimalText(a.ToleranceText) : null});
    }
    if (r == "correlate") {
        // The second seed is compared with the register that the second comparator reads, so it
        // takes that register's characters: the second register's if there is one, otherwise the
        // first's.
        o.push_back({"seed2", bits(a.Seed2, a.SecondRegister ? TextWidth(a.Polynomial2) : first_characters)});
        o.push_back({"compare2", text(CompareOption(a.Compare2))});
        o.push_back({"invert2", flag(a.Invert2)});
    }
    if (r == "correlate" || pair) {
        // A correlation has a second register when one was asked for. A pair has one only when it
        // is not squared and its second source is an lfsr; a rotated or reversed source shows null
        // for both fields.
        const bool second = r == "correlate" ? a.SecondRegister : !a.Square && a.Source2 == 0;
        o.push_back({"poly2", second ? bits(a.Polynomial2, TextWidth(a.Polynomial2)) : null});
        o.push_back({"start2", second ? bits(a.Start2, TextWidth(a.Polynomial2)) : null});
    }
    const char* gates[] = {"and", "or", "xor", "xnor", "mux"};
    if (pair || search) o.push_back({"op", text(gates[a.Gate])});
    if (pair) {
        o.push_back({"source", source(a.Source)});
        // Square is tested first, so source2 is null there whatever Source2 holds. Rotation and
        // reversal come before source(), which knows no word for 3 or 4. A Rotation2 of 3 prints
        // as "rotate:3".
        o.push_back({"source2", a.Square         ? null
                                : a.Source2 == 3 ? text("rotate:" + std::to_string(a.Rotation2))
                                : a.Source2 == 4 ? text("reverse")
                                                 : source(a.Source2)});
    }
    if (pair || search) {
        o.push_back({"source3", mux ? source(a.Source3) : null});
        // Only a mux has a select input, and only an lfsr select has a polynomial. A pair always
        // shows it; a search shows it only when it was given.
        const bool select_register = mux && a.Source3 == 0;
        o.push_back({"poly3",
                     select_register && (pair || a.Poly3Given) ? bits(a.Polynomial3, TextWidth(a.Polynomial3)) : null});
    }
    if (pair) o.push_back({"start3", mux && a.Source3 == 0 ? bits(a.Start3, TextWidth(a.Polynomial3)) : null});
    if (pair || search) o.push_back({"square", flag(a.Square)});
    if (pair) o.push_back({"delay", a.Square ? std::to_string(a.Delay) : null});
    if (pair || search) o.push_back({"filled", flag(a.Filled)});
    if (search) o.push_back({"shared", flag(a.Shared)});
    if (pair || search) {
        // The skip counts as used when any source in play is of kind 1 or 2. Source2 is ignored
        // under --square and Source3 without a mux, since their values then play no part. A search
        // always shows it.
        const bool sobol =
            search || reference(a.Source) || (!a.Square && reference(a.Source2)) || (mux && reference(a.Source3));
        o.push_back({"sobol_skip", sobol ? std::to_string(a.SobolSkip) : null});
    }
    if (search) {
        const char* polynomials[] = {"given", "same", "maximal"};
        const char* orders[] = {"mae", "rmse", "max", "scc"};
        o.push_back({"search_polynomials", text(polynomials[a.SearchPolynomials])});
        o.push_back({"by", text(orders[a.Order])});
        o.push_back({"top", std::to_string(a.Top)});
        o.push_back({"jobs", a.Jobs == 0 ? null : std::to_string(a.Jobs)});
        o.push_back(
            {"shard", a.ShardGiven ? text(std::to_string(a.ShardIndex) + "/" + std::to_string(a.ShardCount)) : null});
    }
    std::string json;
    // The opening quote carries the comma for all but the first pair, so no trailing comma has to
    // be removed.
    for (const auto& [keyword, value] : o) json += (json.empty() ? "\"" : ",\"") + keyword + "\":" + value;
    // Leaves the outer object open and ends in a comma. The caller must add at least one field of
    // its own and the closing brace.
    return "{\"options\":{" + json + "},";
}

// The listing's first rows, enough for `bytes` bytes of it: as text, or each
// row's cycle, register (its lowest 8 bits), output bit and compare out as
// CSV or JSON.
inline std::string ListingPrefix(const TAsked& a, std::size_t bytes) {
    // At least 8, so the padding of the heading below cannot go negative.
    const int characters = TextWidth(a.Polynomial);
    std::string text =
        a.Format == "csv" ? "cycle,shift_register,output_bit,compare_out\n"
        : a.Format == "json"
            ? PlainOptions(a) + "\"rows\":["
            : "ShiftRegister" + std::string(static_cast<std::size_t>(characters - 8), ' ') + "  OutputBS CompareOut\n";
    const int mask_bit = PlainMaskBit(a.Polynomial);
    std::int32_t value = a.Start;
    // The compare out of a row is the comparison made on the row before, and the first row shows
    // 0. With compare "equal" and the seed equal to the start, row 0 shows 0 and row 1 shows 1.
    bool carried = false;
    // Stops once enough bytes are there, so the text may run past `bytes` by part of a row. The
    // caller must compare only the part it needs.
    for (std::uint64_t cycle = 0; cycle < a.Cycles && text.size() < bytes; ++cycle) {
        const TPlainRow row{static_cast<std::uint32_t>(cycle), value, PlainOutput(value, mask_bit), carried};
        // The mask is as wide as the printed register: 255 for 8 characters, 4095 for 12. The
        // shift needs fewer than 32 characters.
        const unsigned low = static_cast<unsigned>(value) & ((1u << characters) - 1);
        if (a.Format == "csv") {
            text += Format("%llu,%u,%d,%d\n", (unsigned long long)cycle, low, row.Output, row.Compare);
        } else if (a.Format == "json") {
            text += Format("%s{\"cycle\":%llu,\"shift_register\":%u,\"output_bit\":%d,\"compare_out\":%d}",
                           cycle == 0 ? "" : ",", (unsigned long long)cycle, low, row.Output, row.Compare);
        } else {
            AppendPlainRow(text, row, characters);
            text += '\n';
        }
        // Must come before the step: the comparison belongs to the value just printed, and it is
        // shown in the next row.
        carried = PlainCompare(a.Compare, value, a.Seed);
        value = PlainStep(value, a.Polynomial, mask_bit);
    }
    // The closing is added only when the rows did not already fill the wanted bytes; otherwise the
    // text is a plain prefix and may end anywhere.
    if (a.Format == "json" && text.size() < bytes) text += "]}\n";
    return text;
}

// --- --summary ----------------------------------------------------------------

inline std::string SummaryReport(const TAsked& a) {
    // Every count below is taken over the ring, one full period. The states of the transient are
    // reported by their number only.
    const TPlainCycle cycle = PlainCycle(a.Start, a.Polynomial);
    const int width = PlainWidth(a.Polynomial);
    const int mask_bit = PlainMaskBit(a.Polynomial);
    std::vector<bool> bits;
    // All three compare types are counted whatever was asked, since the report lists them all and
    // only marks the chosen one.
    std::uint64_t ones = 0, compare_ones[3] = {0, 0, 0};
    for (const std::int32_t value : cycle.Ring) {
        bits.push_back(PlainOutput(value, mask_bit));
        ones += bits.back();
        for (int t = 0; t < 3; ++t) compare_ones[t] += PlainCompare(t, value, a.Seed);
    }
    const std::uint64_t n = cycle.Period;
    const TPlainRingFacts& facts = RingFacts(a.Polynomial, cycle.Ring, bits);
    // The runs are keyed by length in rising order, so the last key is the longest. An output that
    // never takes a value has no runs of it, and its longest is 0.
    const std::uint64_t longest[2] = {facts.Runs[0].empty() ? 0 : facts.Runs[0].rbegin()->first,
                                      facts.Runs[1].empty() ? 0 : facts.Runs[1].rbegin()->first};
    const bool maximal = PlainMaximal(a.Polynomial);
    // Agreements minus disagreements at each shift, as whole numbers.
    long low = 0, high = 0;
    // With period 1 the loop does not run and low and high stay 0; both formats test for that and
    // print no figure.
    for (std::uint64_t shift = 1; shift < n; ++shift) {
        long sum = 0;
        // The index wraps, so the sequence is compared with itself as a ring. For bits 1, 1, 0 at
        // shift 1 there is one agreement and two disagreements: the sum is -1. Shift 2 gives -1 as
        // well.
        for (std::uint64_t i = 0; i < n; ++i) sum += bits[i] == bits[(i + shift) % n] ? 1 : -1;
        // The first shift sets both bounds. Starting from the initial 0 would hide a minimum above
        // 0 or a maximum below it.
        low = shift == 1 ? sum : std::min(low, sum);
        high = shift == 1 ? sum : std::max(high, sum);
    }
    const char* names[3] = {"Equal To", "Less Than or Equal", "Less Than"};
    const auto fraction = [&](std::uint64_t count) { return static_cast<double>(count) / static_cast<double>(n); };

    if (a.Format == "json") {
        std::string j = PlainOptions(a) + "\"start\":\"" + RegisterText(a.Start, TextWidth(a.Polynomial)) +
                        "\",\"polynomial\":\"" + RegisterText(a.Polynomial, TextWidth(a.Polynomial)) +
                        "\",\"seed\":\"" + RegisterText(a.Seed, TextWidth(a.Polynomial)) + "\",";
        j += Format("\"width\":%d,\"transient\":%llu,\"period\":%llu,\"maximal_length\":%s,", width,
                    (unsigned long long)cycle.Transient, (unsigned long long)n, maximal ? "true" : "false");
        j += Format("\"output_ones\":%llu,\"output_ones_fraction\":", (unsigned long long)ones) +
             JsonNumber(fraction(ones)) + ",";
        j += Format("\"longest_run_zeros\":%llu,\"longest_run_ones\":%llu,", (unsigned long long)longest[0],
                    (unsigned long long)longest[1]);
        j += "\"runs\":{";
        // Lengths become quoted keys, as JSON requires. `first` restarts for each bit so that each
        // object opens without a comma.
        for (int bit = 0; bit < 2; ++bit) {
            j += bit == 0 ? "\"zeros\":{" : ",\"ones\":{";
            bool first = true;
            for (const auto& [length, count] : facts.Runs[bit]) {
                j += Format("%s\"%llu\":%llu", first ? "" : ",", (unsigned long long)length, (unsigned long long)count);
                first = false;
            }
            j += "}";
        }
        j += "},\"autocorrelation\":{";
        j += n > 1
                 ? "\"min\":" + JsonNumber(double(low) / double(n)) + ",\"max\":" + JsonNumber(double(high) / double(n))
                 : std::string("\"min\":null,\"max\":null");
        j += Format("},\"linear_complexity\":%d,\"comparator\":{", facts.LinearComplexity);
        // The comparator fields come in the order equal, less-equal, less, and "chosen" is true
        // for the one that was asked for.
        for (int t = 0; t < 3; ++t)
            j += Format("%s\"%s\":{\"ones\":%llu,\"fraction\":%s,\"chosen\":%s}", t == 0 ? "" : ",", CompareOption(t),
                        (unsigned long long)compare_ones[t], JsonNumber(fraction(compare_ones[t])).c_str(),
                        t == a.Compare ? "true" : "false");
        return j + "}}\n";
    }

    // Pads the name so that values start in one column; a longer name would push its value to the
    // right and not be cut.
    const auto row = [](const std::string& name, const std::string& value) {
        std::string line = "  " + name;
        while (line.size() < 2 + 22) line += ' ';
        return line + " " + value + "\n";
    };
    // 128 ones in a period of 255 read "128 of 255 cycles (50.20 %)".
    const auto of_period = [&](std::uint64_t count) {
        return Format("%llu of %s (%.2f %%)", (unsigned long long)count, Counted(n, "cycle").c_str(),
                      100.0 * fraction(count));
    };
    // Runs of 32 with length 1 and 16 with length 2 read "48 runs (length:count 1:32 2:16)". With
    // no runs the list says "none".
    const auto runs = [&](int bit) {
        std::uint64_t total = 0;
        std::string list;
        for (const auto& [length, count] : facts.Runs[bit]) {
            total += count;
            list += (list.empty() ? "" : " ") + std::to_string(length) + ":" + std::to_string(count);
        }
        return Counted(total, "run") + " (length:count " + (list.empty() ? "none" : list) + ")";
    };
    // Zero is written apart because %+ld would print it as "+0".
    const auto shifted = [&](long sum) {
        return sum == 0 ? Format("0/%llu", (unsigned long long)n) : Format("%+ld/%llu", sum, (unsigned long long)n);
    };
    // The non-zero states of the register: 255 for width 8. For width 0 this is 0, so the row that
    // uses it tests the width first.
    const std::uint64_t full = (std::uint64_t{1} << width) - 1;
    std::string t = "start " + RegisterText(a.Start, TextWidth(a.Polynomial)) + ", polynomial " +
                    RegisterText(a.Polynomial, TextWidth(a.Polynomial)) + ", seed " +
                    RegisterText(a.Seed, TextWidth(a.Polynomial)) + "\n";
    t += row("register width", width == 0 ? "none: polynomial 0 has no highest bit"
                                          : Counted(static_cast<std::uint64_t>(width), "bit") + " (mask " +
                                                RegisterText(1 << mask_bit, TextWidth(a.Polynomial)) + ")");
    t += row("transient", Counted(cycle.Transient, "cycle"));
    t += row("period", Counted(n, "cycle"));
    // Maximal is a property of the polynomial, while n belongs to this start. The two can differ,
    // and the added note then explains why the period printed above is shorter.
    t += row("maximal-length", width == 0 ? std::string("no")
                               : maximal
                                   ? Format("yes: period %llu from every non-zero start", (unsigned long long)full) +
                                         (n == full ? "" : " (this start reaches 0, which stays 0)")
                                   : Format("no: a maximal period would be %llu", (unsigned long long)full));
    t += row("output bit 1", of_period(ones));
    t += row("longest run of 0s", Counted(longest[0], "cycle"));
    t += row("longest run of 1s", Counted(longest[1], "cycle"));
    t += row("runs of 0s", runs(0));
    t += row("runs of 1s", runs(1));
    // The three-bit example 1, 1, 0 reads "-1/3 at every shift (two-level)". Period 1 must be
    // tested first, since low and high are equal there too.
    t += row("autocorrelation", n == 1        ? std::string("none: period 1 has no shift")
                                : low == high ? shifted(low) + " at every shift (two-level)"
                                              : shifted(low) + " to " + shifted(high));
    t += row("linear complexity", std::to_string(facts.LinearComplexity));
    t += "  comparator gives 1 (* the chosen compare type):\n";
    for (int c = 0; c < 3; ++c) {
        // The two characters for the star are part of the indent, so padding to 24 puts these
        // values in the same column as the rows above.
        std::string line = std::string("  ") + (c == a.Compare ? "* " : "  ") + names[c];
        while (line.size() < 4 + 20) line += ' ';
        t += line + " " + of_period(compare_ones[c]) + "\n";
    }
    return t;
}

// --- --polynomials --------------------------------------------------------------

inline std::string PolynomialsReport(const TAsked& a) {
    // Every non-zero 8-bit polynomial, or those of --width W; past 8 bits the texts take W characters and the
    // Q(x) and taps columns the room of the width's longest entry, every tap set.
    const int characters = std::max(8, a.Width);
    // Appends to its three outputs, so they must come in empty. Bit k of p stands for exponent k +
    // 1, and the final 1 is the constant term. p = 5 has bits 2 and 0 set and gives "x^3 + x + 1",
    // taps "(3, 1)" and JSON taps "3,1". Bits above 15 are not looked at.
    const auto described = [](std::int32_t p, std::string& q, std::string& taps, std::string& json_taps) {
        for (int bit = 15; bit >= 0; --bit)
            if ((p >> bit) & 1) {
                // Bit 0 is written "x", not "x^1"; each term brings its own " + ", which the
                // constant then follows.
                q += (bit == 0 ? std::string("x") : "x^" + std::to_string(bit + 1)) + " + ";
                taps += (taps.empty() ? "" : ", ") + std::to_string(bit + 1);
                json_taps += (json_taps.empty() ? "" : ",") + std::to_string(bit + 1);
            }
        q += "1";
        taps = "(" + taps + ")";
    };
    int q_column = 45, taps_column = 24;
    // The all-ones polynomial has every tap, so its texts are the longest of the width. Measuring
    // them sets the columns before any row is written.
    if (characters > 8) {
        std::string q, taps, json_taps;
        described((1 << characters) - 1, q, taps, json_taps);
        q_column = static_cast<int>(q.size());
        taps_column = static_cast<int>(taps.size());
    }
    // The heading "polynomial" is 10 characters long, so the column is never narrower.
    const int text_column = std::max(10, characters);
    std::string text = a.Format == "json"
                           ? PlainOptions(a) + "\"polynomials\":["
                           : "polynomial: the register text; Q(x): the characteristic polynomial, 2p + 1; taps: its "
                             "exponents; period: from start " +
                                 RegisterText(1, characters) + "\n" +
                                 Format("%-*s  %5s  %-*s  %-*s  %6s  %s\n", text_column, "polynomial", "width",
                                        q_column, "Q(x)", taps_column, "taps", "period", "maximal");
    bool first = true;
    // The range is half-open. Width 4 gives 8 to 15, the values whose highest set bit is bit 3.
    const std::int32_t low = a.Width == 0 ? 1 : 1 << (a.Width - 1), high = a.Width == 0 ? 256 : 1 << a.Width;
    for (std::int32_t p = low; p < high; ++p) {
        const int width = PlainWidth(p);
        // Left out before the period is worked out, and without touching `first`, so the first row
        // printed still opens without a comma.
        if (a.Maximal && !PlainMaximal(p)) continue;
        std::string q, taps, json_taps;
        described(p, q, taps, json_taps);
        // Each polynomial is run from start 1, as the text heading says, whatever start was asked
        // for.
        const std::uint64_t period = PlainCycle(1, p).Period;
        if (a.Format == "json")
            text += Format(
                "%s{\"polynomial\":\"%s\",\"width\":%d,\"characteristic\":\"%s\",\"taps\":[%s],"
                "\"period\":%llu,\"maximal_length\":%s}",
                first ? "" : ",", RegisterText(p, TextWidth(p)).c_str(), width, q.c_str(), json_taps.c_str(),
                (unsigned long long)period, PlainMaximal(p) ? "true" : "false");
        else
            text += Format("%-*s  %5d  %-*s  %-*s  %6llu  %s\n", text_column, RegisterText(p, characters).c_str(),
                           width, q_column, q.c_str(), taps_column, taps.c_str(), (unsigned long long)period,
                           PlainMaximal(p) ? "yes" : "no");
        first = false;
    }
    return a.Format == "json" ? text + "]}\n" : text;
}

// --- --accuracy and --correlate ---------------------------------------------------

inline double Intended(int type, std::int32_t seed, int width) {
    // The number of values a register of this width can hold, 0 included, taken as equally likely.
    const double states = static_cast<double>(std::uint64_t{1} << width);
    // For width 3 and seed 3: equal is 1/8, less-equal is 4/8 because 0 counts as well, and less
    // is 3/8.
    const double p = type == 0 ? 1 / states : type == 1 ? (seed + 1) / states : seed / states;
    // A seed beyond the register's range would give a share below 0 or above 1: seed 9 with "less"
    // at width 3 is 9/8, held to 1.
    return std::min(std::max(p, 0.0), 1.0);
}

// __extension__ keeps GCC and Clang from warning about the non-standard 128-bit type in pedantic
// builds.
__extension__ typedef __int128 TPlainLong;

// A decimal text as numerator / 10^places, by its digits.
inline std::pair<std::uint64_t, std::uint64_t> PlainDecimal(const std::string& text) {
    // Digits are gathered without the point, and `places` counts those after it. "0.250" becomes
    // "0250" with 3 places, then "025" with 2 once the trailing zero is dropped, and so 25/100.
    // The fraction is not reduced to 1/4.
    std::string digits;
    long long places = 0;
    bool point = false;
    for (const char c : text) {
        if (c == '.') point = true;
        else digits += c, places += point;
    }
    while (!digits.empty() && digits.back() == '0' && places > 0) digits.pop_back(), --places;
    // Both parts must fit 64 bits, so the text may have no more than 19 digits in all to be sure
    // of holding exactly.
    std::uint64_t numerator = 0, denominator = 1;
    for (const char c : digits) numerator = numerator * 10 + static_cast<std::uint64_t>(c - '0');
    for (long long k = 0; k < places; ++k) denominator *= 10;
    if (numerator == 0) denominator = 1;
    return {numerator, denominator};
}

// Written by hand because std::to_string has no 128-bit form. Digits come out lowest first and are
// put in front, and the do loop runs once for 0, giving "0". n must not be negative.
inline std::string PlainLongText(TPlainLong n) {
    std::string text;
    do text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(n % 10))), n /= 10;
    while (n > 0);
    return text;
}

// `decided`: false where the walk ends still leaving the tolerance, so that
// whether and where it settles is beyond it.
inline std::string AccuracyReport(const TAsked& a, bool& decided) {
    // Compares the running share of ones with a target over every stream length from 1 to the end
    // of the first period. Target and tolerance are kept as whole-number fractions for the
    // settling decision, and as doubles only for the printed figures.
    const TPlainCycle cycle = PlainCycle(a.Start, a.Polynomial);
    const int width = PlainWidth(a.Polynomial);
    const std::uint64_t states = std::uint64_t{1} << width;
    // The default tolerance is half of 1/2^width: 1/512 for width 8.
    std::pair<std::uint64_t, std::uint64_t> target_fraction, tolerance_fraction{1, 2 * states};
    if (a.Target) {
        target_fraction = PlainDecimal(a.TargetText);
    } else {
        const std::uint64_t s = static_cast<std::uint64_t>(a.Seed);
        // The number of register values that satisfy the comparison: one for equal, seed + 1 for
        // less-equal (0 is counted) and seed for less.
        const std::uint64_t numerator = a.Compare == 0 ? 1 : a.Compare == 1 ? s + 1 : s;
        // A count that reaches all the states is held to 1/1. Width 8 with less-equal and seed 255
        // gives 256 of 256.
        target_fraction =
            numerator >= states ? std::pair<std::uint64_t, std::uint64_t>{1, 1} : std::pair{numerator, states};
    }
    if (a.Tolerance) tolerance_fraction = PlainDecimal(a.ToleranceText);
    const double target = static_cast<double>(target_fraction.first) / static_cast<double>(target_fraction.second);
    const double tolerance =
        static_cast<double>(tolerance_fraction.first) / static_cast<double>(tolerance_fraction.second);
    // The transient and one full period. The path must hold at least this many states, as the loop
    // below reads one for each length.
    const std::uint64_t end = cycle.Transient + cycle.Period;
    // Indexed by stream length, hence one extra element; entry 0 is the empty stream and lets
    // ones[n - 1] serve for n = 1.
    std::vector<std::uint64_t> ones(end + 1, 0);
    std::vector<double> estimate(end + 1, 0), error(end + 1, 0);
    std::uint64_t largest_at = 1;
    for (std::uint64_t n = 1; n <= end; ++n) {
        ones[n] = ones[n - 1] + PlainCompare(a.Compare, cycle.Path[n - 1], a.Seed);
        estimate[n] = static_cast<double>(ones[n]) / static_cast<double>(n);
        error[n] = std::abs(estimate[n] - target);
        // Strictly greater, so of several equal errors the shortest stream is the one reported.
        if (error[n] > error[largest_at]) largest_at = n;
    }
    std::vector<bool> verdicts;
    for (const std::int32_t value : cycle.Path) verdicts.push_back(PlainCompare(a.Compare, value, a.Seed));
    // Takes the fractions and not the doubles, so that an estimate lying just on the edge of the
    // tolerance is not decided by rounding.
    const TPlainSettling settling = PlainSettles(verdicts, cycle.Period, target_fraction, tolerance_fraction);
    // The report is written in full even when this is false, but its settling line is then not to
    // be relied on; the accuracy entry of SequenceReports passes that on through Whole.
    decided = settling.Decided;
    const std::optional<std::uint64_t> settles = settling.SettlesAt;
    // Subtracting the count at the end of the transient leaves the ones of a single period. Their
    // share is what the estimate tends to, as the transient weighs less and less in longer
    // streams.
    const std::uint64_t per_period = ones[end] - ones[cycle.Transient];
    const double limit = static_cast<double>(per_period) / static_cast<double>(cycle.Period);

    if (a.Format == "csv") {
        std::string text = "n,ones,estimate,error\n";
        for (std::uint64_t n = 1; n <= end; ++n)
            text += Format("%llu,%llu,", (unsigned long long)n, (unsigned long long)ones[n]) + JsonNumber(estimate[n]) +
                    "," + JsonNumber(error[n]) + "\n";
        return text;
    }
    if (a.Format == "json") {
        std::string text = PlainOptions(a) + "\"target\":" + JsonNumber(target) +
                           ",\"tolerance\":" + JsonNumber(tolerance) +
                           Format(",\"transient\":%llu,\"period\":%llu,", (unsigned long long)cycle.Transient,
                                  (unsigned long long)cycle.Period) +
                           "\"max_error\":" + JsonNumber(error[largest_at]) +
                           ",\"error_at_period\":" + JsonNumber(error[end]) + ",\"settles_at\":";
        text += (settles ? std::to_string(*settles) : "null") + ",\"points\":[";
        for (std::uint64_t n = 1; n <= end; ++n)
            text += Format("%s{\"n\":%llu,\"ones\":%llu,\"estimate\":", n == 1 ? "" : ",", (unsigned long long)n,
                           (unsigned long long)ones[n]) +
                    JsonNumber(estimate[n]) + ",\"error\":" + JsonNumber(error[n]) + "}";
        return text + "]}\n";
    }
    const auto row = [](const std::string& name, const std::string& value) {
        return Format("  %-20s %s\n", name.c_str(), value.c_str());
    };
    std::string text = "start " + RegisterText(a.Start, TextWidth(a.Polynomial)) + ", polynomial " +
                       RegisterText(a.Polynomial, TextWidth(a.Polynomial)) + ", register " + CompareOption(a.Compare) +
                       " " + RegisterText(a.Seed, TextWidth(a.Polynomial)) + "\n";
    text += row("target", Format("%.6f", target) + (a.Target ? "" : " (what the seed stands for)"));
    text += row("tolerance", Format("%.6f", tolerance) + (a.Tolerance ? "" : " (half the quantum 1/2^width)"));
    text += row("stream lengths", Format("1 to %llu (transient %llu + period %llu)", (unsigned long long)end,
                                         (unsigned long long)cycle.Transient, (unsigned long long)cycle.Period));
    text += row("largest error", Format("%.6f at N = %llu", error[largest_at], (unsigned long long)largest_at));
    text += row("error at the end", Format("%.6f (estimate %.6f, %llu of %llu)", error[end], estimate[end],
                                           (unsigned long long)ones[end], (unsigned long long)end));
    // The error at the end may still be within the tolerance here: what counts is every longer
    // stream. The limit is printed to show how far from the target the estimate comes to rest.
    text += row("within tolerance",
                settles ? Format("from N = %llu on, for every longer stream", (unsigned long long)*settles)
                        : Format("never: the estimate tends to %llu/%llu = %.6f, %.6f from the target",
                                 (unsigned long long)per_period, (unsigned long long)cycle.Period, limit,
                                 std::abs(limit - target)));
    return text;
}

// SCC in its probability form (Alaghi and Hayes); none where a stream is constant.
inline std::optional<double> PlainScc(std::uint64_t both, std::uint64_t first, std::uint64_t second, std::uint64_t n) {
    // both + first is the number of ones in the first stream and both + second that in the second.
    // At 0 or n the divisors below would be 0, so this test must come before them.
    if (both + first == 0 || both + second == 0 || both + first == n || both + second == n) return std::nullopt;
    const double pa = double(both + first) / double(n), pb = double(both + second) / double(n),
                 pab = double(both) / double(n);
    // The surplus over independent streams is divided by the largest surplus these shares allow,
    // and a shortfall by the largest shortfall. With both streams at 1/2, identical ones give 0.25
    // / 0.25 = 1, opposite ones give -0.25 / 0.25 = -1, and an overlap of exactly 1/4 gives 0.
    if (pab > pa * pb) return (pab - pa * pb) / (std::min(pa, pb) - pa * pb);
    if (pab < pa * pb) return (pab - pa * pb) / (pa * pb - std::max(pa + pb - 1, 0.0));
    return 0;
}

inline std::string CorrelationReport(const TAsked& a) {
    // One register over its period, or two over one joint period after both transients.
    std::vector<std::pair<std::int32_t, std::int32_t>> values;
    const TPlainCycle cycle = PlainCycle(a.Start, a.Polynomial);
    if (!a.SecondRegister) {
        // The value is paired with itself, so the counting loop below serves one register and two
        // alike.
        for (const std::int32_t v : cycle.Ring) values.push_back({v, v});
    } else {
        const TPlainCycle cycle2 = PlainCycle(a.Start2, a.Polynomial2);
        // Counting starts once both registers are in their rings; before that the pairs need not
        // come back.
        const std::uint64_t from = std::max(cycle.Transient, cycle2.Transient);
        // Whole periods of the first register are added until the second's fits as well, which
        // gives the least common multiple: 6 and 4 go from 6 to 12.
        std::uint64_t length = cycle.Period;
        while (length % cycle2.Period != 0) length += cycle.Period;
        // t counts from each register's own start, and each takes off its own transient. Indexing
        // both rings by one shared offset would put the registers out of step when their
        // transients differ.
        const auto at = [](const TPlainCycle& c, std::uint64_t t) {
            return t < c.Transient ? c.Path[t] : c.Ring[(t - c.Transient) % c.Period];
        };
        for (std::uint64_t t = from; t < from + length; ++t) values.push_back({at(cycle, t), at(cycle2, t)});
    }
    const auto within = [](std::int32_t polynomial) {
        const int width = PlainWidth(polynomial);
        return width == 0 ? 0u : static_cast<std::uint32_t>((std::uint64_t{1} << width) - 1);
    };
    // The complement is taken within the width of the register that the second comparator reads.
    // At width 3, 5 becomes 2; flipping all 32 bits would give a negative value.
    const std::uint32_t within2 = within(a.SecondRegister ? a.Polynomial2 : a.Polynomial);
    std::uint64_t both = 0, first = 0, second = 0, neither = 0;
    for (const auto& [value, value2] : values) {
        const bool x = PlainCompare(a.Compare, value, a.Seed);
        const std::int32_t other =
            a.Invert2 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(value2) ^ within2) : value2;
        const bool y = PlainCompare(a.Compare2, other, a.Seed2);
        // Exactly one of the four goes up for each pair, so together they add up to n.
        both += x && y;
        first += x && !y;
        second += !x && y;
        neither += !x && !y;
    }
    const std::uint64_t n = values.size();
    const std::optional<double> scc = PlainScc(both, first, second, n);
    // The SCC is joined on outside Format, as its digits vary in number, and is null where a
    // stream is constant.
    if (a.Format == "json")
        return PlainOptions(a) +
               Format(
                   "\"period\":%llu,\"both\":%llu,\"first_only\":%llu,\"second_only\":%llu,\"neither\":%llu,\"scc\":",
                   (unsigned long long)n, (unsigned long long)both, (unsigned long long)first,
                   (unsigned long long)second, (unsigned long long)neither) +
               (scc ? JsonNumber(*scc) : std::string("null")) + "}\n";
    const auto row = [](const std::string& name, const std::string& value) {
        return Format("  %-20s %s\n", name.c_str(), value.c_str());
    };
    // A second register changes both the description and what the cycles mean: a joint period
    // instead of the first register's own.
    std::string text =
        "start " + RegisterText(a.Start, TextWidth(a.Polynomial)) + ", polynomial " +
        RegisterText(a.Polynomial, TextWidth(a.Polynomial)) +
        (a.SecondRegister
             ? "; second register: start " + RegisterText(a.Start2, TextWidth(a.Polynomial2)) + ", polynomial " +
                   RegisterText(a.Polynomial2, TextWidth(a.Polynomial2)) + "; over one joint period, "
             : ", over ") +
        Counted(n, "cycle") + "\n";
    text += row("first comparator", std::string("register ") + CompareOption(a.Compare) + " " +
                                        RegisterText(a.Seed, TextWidth(a.Polynomial)));
    text += row("second comparator",
                std::string(a.Invert2 ? "complement " : "register ") + CompareOption(a.Compare2) + " " +
                    RegisterText(a.Seed2, TextWidth(a.SecondRegister ? a.Polynomial2 : a.Polynomial)));
    text += row("both give 1", Counted(both, "cycle"));
    text += row("first only", Counted(first, "cycle"));
    text += row("second only", Counted(second, "cycle"));
    text += row("neither", Counted(neither, "cycle"));
    text += row("SCC", scc ? Format("%+.6f", *scc) : std::string("undefined: a stream is constant"));
    return text;
}

// Two reports agree where every number they print agrees to the last printed
// place but one (figures worked out in a different order may round apart),
// and every other character is the same.
inline bool SameReport(const std::string& got, const std::string& expected) {
    // Two indexes, because numbers that agree may still be written with different lengths.
    std::size_t i = 0, j = 0;
    // A sign counts as the start of a number, so the hyphen in "less-equal" comes through here too
    // and is dealt with below as a lone sign.
    const auto number_at = [](const std::string& s, std::size_t at) {
        return at < s.size() && (std::isdigit(static_cast<unsigned char>(s[at])) || s[at] == '-' || s[at] == '+');
    };
    while (i < got.size() && j < expected.size()) {
        if (number_at(got, i) && number_at(expected, j)) {
            char* got_end = nullptr;
            char* expected_end = nullptr;
            const double x = std::strtod(got.c_str() + i, &got_end),
                         y = std::strtod(expected.c_str() + j, &expected_end);
            // The text strtod took, kept so that whole numbers can be compared as text. It is
            // empty when no number follows the sign.
            const std::string a = got.substr(i, static_cast<std::size_t>(got_end - got.c_str()) - i);
            const std::string b = expected.substr(j, static_cast<std::size_t>(expected_end - expected.c_str()) - j);
            // Whole numbers exactly; a decimal (six places, or the shortest that reads back) within the last place.
            const bool whole = a.find('.') == std::string::npos && b.find('.') == std::string::npos;
            // "0.333333" and "0.333334" agree; "0.333333" and "0.333335" do not, being 2e-6 apart.
            // "12" and "13" differ at once. One point between the two is enough to count as a
            // decimal, so "0" agrees with "0.000001".
            if (a != b && (whole || std::abs(x - y) > 1.5e-6)) return false;
            i += a.size();
            j += b.size();
            // strtod took nothing, so neither the sign nor the index has moved. The characters are
            // compared as text and stepped over; otherwise the loop would stay here for ever.
            if (a.empty() || b.empty()) {  // a lone sign
                if (got[i] != expected[j]) return false;
                ++i, ++j;
            }
            continue;
        }
        if (got[i++] != expected[j++]) return false;
    }
    // Both must be used up, so a report that is a mere beginning of the other does not pass.
    return i == got.size() && j == expected.size();
}

// --- Each report's plain reading ---------------------------------------------------

// What a report must print for what was asked, as far as a plain reading knows it.
struct TExpected {
    // Left empty when Skipped is set, so that flag must be looked at before the text is compared.
    std::string Text;
    bool Whole = true;  // false: only a prefix, or nothing, is known
    // false: a figure worked out another way may differ in its last place,
    // and so in its length: the bytes before a failed write are not known.
    bool Exact = true;
    bool Prefix = false;   // Text is the output's start, to the byte
    bool Skipped = false;  // too costly to work out for this input
};

// A report's reading: the --cycles it takes (none: it reads none), and what
// it prints when standard output fails at byte `fail_at` (SIZE_MAX: never).
struct TPlainReport {
    // The default of 0 to 0 stands for a report that reads no --cycles. The listing's upper end is
    // 2^32 - 1, which fits the 32-bit cycle number its rows are built with.
    std::uint64_t CyclesLow = 0, CyclesHigh = 0;
    // A plain function pointer, so the lambdas below may capture nothing; all they need comes in
    // through the arguments.
    TExpected (*Expect)(const TAsked& a, std::size_t fail_at) = nullptr;
};

// The reports of one sequence, by name.
inline std::map<std::string, TPlainReport> SequenceReports() {
    // The keys are the names TAsked::Report holds. A new map is built at each call.
    return {
        {"listing",
         {0, 4294967295ULL,
          [](const TAsked& a, std::size_t fail_at) {
              // A long listing is looked at only up to where its output fails.
              TExpected expected;
              // Listings of up to 400 cycles are written in full. A longer one is worked out only
              // when its output fails within the first 12000 bytes, so one that never fails
              // (SIZE_MAX) is skipped.
              expected.Skipped = a.Cycles > 400 && fail_at > 12000;
              if (expected.Skipped) return expected;
              // One byte more than the failure point is asked for. The addition cannot wrap, since
              // a long listing gets this far only with fail_at at 12000 or less.
              expected.Text = ListingPrefix(a, a.Cycles > 400 ? fail_at + 1 : SIZE_MAX);
              expected.Whole = a.Cycles <= 400;
              expected.Prefix = true;
              return expected;
          }}},
        {"summary",
         {0, 0,
          [](const TAsked& a, std::size_t) {
              // Its autocorrelation is worked out shift by shift, the period squared: only up to 12 bits.
              TExpected expected;
              // Tested before the report is built, since building it is the costly part.
              expected.Skipped = PlainWidth(a.Polynomial) > 12;
              if (!expected.Skipped) expected.Text = SummaryReport(a);
              return expected;
          }}},
        {"polynomials",
         {0, 0,
          [](const TAsked& a, std::size_t) {
              // A wide table is stepped polynomial by polynomial: only up to 10 bits.
              TExpected expected;
              // Width 10 already means 512 polynomials, each run through its whole cycle.
              expected.Skipped = a.Width > 10;
              if (!expected.Skipped) expected.Text = PolynomialsReport(a);
              return expected;
          }}},
        {"accuracy",
         {0, 0,
          [](const TAsked& a, std::size_t) {
              bool decided = true;
              // AccuracyReport sets `decided` as it runs, so the flag may only be read after this
              // line.
              TExpected expected{AccuracyReport(a, decided)};
              expected.Whole = decided;
              return expected;
          }}},
        {"correlate",
         {0, 0,
          [](const TAsked& a, std::size_t) {
              TExpected expected{CorrelationReport(a)};
              // JSON prints the SCC with as many digits as it needs to read back, so a last-bit
              // difference can change its length. The text form always prints six places.
              expected.Exact = a.Format != "json";
              return expected;
          }}},
    };
}

}  // namespace plain
