/*
 * Describes a register's whole sequence in one report: its transient and period, output bits,
 * runs, autocorrelation, linear complexity and comparator counts. SummaryReport has Summarize
 * compute these once from the generator's settings, then passes the result to SummaryTable or
 * SummaryJson, which only format it. Small helpers turn counts into shares of the period and run
 * histograms into text, and both writers walk CompareTypes, so the comparators come in the same
 * order in either form. SummarySpec makes the report available as an option and documents its JSON
 * keys.
 */
#include "cli/reports.h"

#include "cli/interface.h"
#include "cli/report_text.h"
#include "model/analysis/analysis.h"
#include "model/codec.h"

#include <algorithm>
#include <cmath>
#include <string_view>

using namespace report;

namespace {

// The order sets that of the table's rows and of the JSON keys. SummaryJson counts on ctEqualTo
// being first, and on it appearing once, to place its commas.
constexpr TCompareType CompareTypes[] = {ctEqualTo, ctLessOrEqual, ctLessThan};

// A period of 0 gives 0 instead of dividing by zero, which would put a NaN or an infinity into the
// JSON, where neither is a number.
double Fraction(std::uint64_t count, std::uint64_t period) {
    return period == 0 ? 0.0 : static_cast<double>(count) / static_cast<double>(period);
}

std::string OfPeriod(std::uint64_t count, std::uint64_t period) {
    // For 128 of 255 this gives "128 of 255 cycles (50.20 %)"; the doubled percent sign prints
    // one. The string Count returns lives until the whole call ends, so its c_str() stays valid
    // while Printed reads it.
    return Printed("%llu of %s (%.2f %%)", static_cast<unsigned long long>(count), Count(period, "cycle").c_str(),
                   100.0 * Fraction(count, period));
}

std::string Cycles(std::uint64_t count) { return Count(count, "cycle"); }

// "1:64 2:32 3:16", run length and how many runs.
std::string RunsText(const TRunHistogram& runs) {
    // Pairs come out in the histogram's own iteration order. An empty histogram, as for a stream
    // with no run of that bit, reads "none" rather than leaving a gap in the row.
    std::string text;
    for (const auto& [length, count] : runs)
        text += (text.empty() ? "" : " ") + std::to_string(length) + ":" + std::to_string(count);
    return text.empty() ? "none" : text;
}

// JSON keys must be strings, so the run length is quoted while the count stays a number: 1:64 2:32
// becomes {"1":64,"2":32}. An empty histogram gives {}.
std::string RunsJson(const TRunHistogram& runs) {
    std::string text;
    for (const auto& [length, count] : runs)
        text += (text.empty() ? "" : ",") + JsonText(std::to_string(length)) + ":" + std::to_string(count);
    return "{" + text + "}";
}

// Adds up the counts, not the number of different lengths: 1:64 2:32 3:16 is 112 runs, not 3.
std::uint64_t RunCount(const TRunHistogram& runs) {
    std::uint64_t total = 0;
    for (const auto& entry : runs) total += entry.second;
    return total;
}

std::string Autocorrelation(const TSequenceSummary& s) {
    // Only the minimum is tested, yet the maximum is dereferenced further down, so the two must be
    // set or left empty together.
    if (!s.AutocorrelationMin) return "none: period 1 has no shift";
    // The values are fractions of the period; multiplying by it brings back the whole numerator.
    // With period 255, a value of -1/255 prints as "-1/255". Rounding matters because the product
    // may land just beside the integer, and cutting it off could then lose one.
    const auto fraction = [&](double value) {
        const long long count = std::llround(value * static_cast<double>(s.Period));
        // Zero has a format of its own, as the plus flag would otherwise print it as "+0".
        return Printed(count == 0 ? "%lld/%llu" : "%+lld/%llu", count, static_cast<unsigned long long>(s.Period));
    };
    // The test is exact, with no tolerance: one figure for every shift is claimed only where both
    // doubles are equal, and otherwise the range is shown.
    return s.AutocorrelationMin == s.AutocorrelationMax
               ? fraction(*s.AutocorrelationMin) + " at every shift (two-level)"
               : fraction(*s.AutocorrelationMin) + " to " + fraction(*s.AutocorrelationMax);
}

std::string SummaryTable(const TTraceOptions& o, const TSequenceSummary& s) {
    // A string_view need not end in a null character, so its length goes in as the precision,
    // which printf wants as an int. The name column is 22 wide, two more than the shared Row's.
    const auto row = [](std::string_view name, const std::string& value) {
        return Printed("  %-22.*s %s\n", static_cast<int>(name.size()), name.data(), value.c_str());
    };
    // The longest period a width allows, 2^w - 1: 255 for width 8. Width must stay below 64 for
    // the shift to be defined. Width 0 gives 0, which is not shown, since the maximal-length row
    // tests for that width first.
    const unsigned long long full = (1ULL << s.Width) - 1;
    std::string text = "start " + IntToBinStr(o.Generator.Start) + ", polynomial " +
                       IntToBinStr(o.Generator.Polynomial) + ", seed " + IntToBinStr(o.Generator.Seed) + "\n";
    text += row("register width", s.Width == 0 ? std::string("none: polynomial 0 has no highest bit")
                                               : Count(static_cast<unsigned long long>(s.Width), "bit") + " (mask " +
                                                     IntToBinStr(HighestBitMask(o.Generator.Polynomial)) + ")");
    text += row("transient", Cycles(s.Transient));
    text += row("period", Cycles(s.Period));
    // Maximal-length is a property of the polynomial, while the period belongs to this start, so
    // the two can differ. With width 8 and a start that falls to 0, the period is 1 and not 255,
    // and the row says why instead of seeming to contradict the one above.
    text +=
        row("maximal-length", s.Width == 0      ? std::string("no")
                              : s.MaximalLength ? Printed("yes: period %llu from every non-zero start", full) +
                                                      (s.Period == full ? "" : " (this start reaches 0, which stays 0)")
                                                : Printed("no: a maximal period would be %llu", full));
    text += row("output bit 1", OfPeriod(s.OutputOnes, s.Period));
    text += row("longest run of 0s", Cycles(s.LongestZeros));
    text += row("longest run of 1s", Cycles(s.LongestOnes));
    text += row("runs of 0s", Count(RunCount(s.ZeroRuns), "run") + " (length:count " + RunsText(s.ZeroRuns) + ")");
    text += row("runs of 1s", Count(RunCount(s.OneRuns), "run") + " (length:count " + RunsText(s.OneRuns) + ")");
    text += row("autocorrelation", Autocorrelation(s));
    text += row("linear complexity", std::to_string(s.LinearComplexity));
    text += "  comparator gives 1 (* the chosen compare type):\n";
    for (const TCompareType type : CompareTypes) {
        const std::string_view name = CompareTypeName(type);
        // Two spaces, the mark, a space and a name 20 wide take the same 24 columns as row's
        // indent and name, so the values line up with the rows above.
        text += Printed("  %c %-20.*s %s\n", type == s.Chosen ? '*' : ' ', static_cast<int>(name.size()), name.data(),
                        OfPeriod(CountOf(s, type).Ones, s.Period).c_str());
    }
    return text;
}

std::string SummaryJson(const TTraceOptions& o, const TSequenceSummary& s) {
    const auto number = [](std::uint64_t value) { return std::to_string(value); };
    // Shares are written as plain fractions from 0 to 1, where the table shows percentages.
    const auto fraction = [&](std::uint64_t count) { return JsonDouble(Fraction(count, s.Period)); };
    std::string text = "{\"options\":" + OptionsJson(o) + ",";
    text += "\"start\":" + JsonText(IntToBinStr(o.Generator.Start)) +
            ",\"polynomial\":" + JsonText(IntToBinStr(o.Generator.Polynomial)) +
            ",\"seed\":" + JsonText(IntToBinStr(o.Generator.Seed)) + ",";
    text += "\"width\":" + std::to_string(s.Width) + ",\"transient\":" + number(s.Transient) +
            ",\"period\":" + number(s.Period) + ",\"maximal_length\":" + (s.MaximalLength ? "true" : "false") + ",";
    text += "\"output_ones\":" + number(s.OutputOnes) + ",\"output_ones_fraction\":" + fraction(s.OutputOnes) + ",";
    text += "\"longest_run_zeros\":" + number(s.LongestZeros) + ",\"longest_run_ones\":" + number(s.LongestOnes) + ",";
    text += "\"runs\":{\"zeros\":" + RunsJson(s.ZeroRuns) + ",\"ones\":" + RunsJson(s.OneRuns) + "},";
    // Both are null for period 1. Otherwise they are decimals, not the numerator over the period
    // that the table prints.
    text += "\"autocorrelation\":{\"min\":" + JsonNumber(s.AutocorrelationMin) +
            ",\"max\":" + JsonNumber(s.AutocorrelationMax) + "},";
    text += "\"linear_complexity\":" + std::to_string(s.LinearComplexity) + ",";
    text += "\"comparator\":{";
    for (const TCompareType type : CompareTypes) {
        const std::uint64_t ones = CountOf(s, type).Ones;
        // Every comparator but the first of CompareTypes is preceded by a comma; reordering that
        // array without changing this test would break the JSON.
        if (type != ctEqualTo) text += ",";
        // The key is CompareOptionName's word, whereas the table prints CompareTypeName's, so a
        // change to the table's wording leaves the keys alone.
        text += JsonText(CompareOptionName(type)) + ":{\"ones\":" + number(ones) + ",\"fraction\":" + fraction(ones) +
                ",\"chosen\":" + (type == s.Chosen ? "true" : "false") + "}";
    }
    return text + "}}\n";
}

std::string SummaryReport(const TTraceOptions& o) {
    const TSequenceSummary summary = Summarize(o.Generator);
    return o.Format == TReportFormat::Json ? SummaryJson(o, summary) : SummaryTable(o, summary);
}

}  // namespace

// LENGTH and TYPE in the field names stand for the keys RunsJson and the comparator loop make as
// they go; the other names must match SummaryJson's letter for letter. Options is left at its
// default, as the report takes its figures from the generator's settings alone.
const TReportSpec& SummarySpec() {
    using enum TReportFormat;
    // One row, as the table reads: laid out by hand.
    // clang-format off
    static const TReportSpec spec = {
        .Option = "--summary",
        .Run = WrittenWhole<SummaryReport>,
        .Formats = {Text, Json},
        .Help = "what the sequence does over its whole life: transient, period, bit and comparator counts, runs, "
                "autocorrelation, linear complexity",
        .Summary = "the sequence over its whole life",
        .Manual = R"roff(The transient and period of the register's sequence, whether the polynomial
is maximal-length, the count of output bits and of each comparator's 1s over
one period, the runs of 0s and 1s read as a ring, the smallest and largest
periodic autocorrelation in the +1/\-1 form and the linear complexity
(Berlekamp\-Massey). Text or JSON.)roff",
        .Fields = {
            OptionsField,
            {Json, "start", "the shift register at cycle 0, as a register text"},
            {Json, "polynomial", "the polynomial register"},
            {Json, "seed", "the seed register"},
            {Json, "width", "the register's width: the polynomial's highest set bit + 1 (0 for polynomial 0)"},
            {Json, "transient", "cycles before the register first takes a value it comes back to"},
            {Json, "period", "cycles from then until it repeats"},
            {Json, "maximal_length", "whether the polynomial walks every non-zero value of its width"},
            {Json, "output_ones", "the output bit's 1s over one period"},
            {Json, "output_ones_fraction", "the same over the period"},
            {Json, "longest_run_zeros", "the longest run of 0s of the output bit, the period read as a ring"},
            {Json, "longest_run_ones", "the longest run of 1s"},
            {Json, "runs.zeros.LENGTH", "how many runs of 0s of that length one period holds, read as a ring"},
            {Json, "runs.ones.LENGTH", "how many runs of 1s of that length"},
            {Json, "autocorrelation.min",
             "the smallest periodic autocorrelation over the shifts 1 to period - 1, in the +1/-1 form; null for "
             "period 1"},
            {Json, "autocorrelation.max", "the largest"},
            {Json, "linear_complexity", "the shortest linear recurrence over GF(2) that makes the output bit"},
            {Json, "comparator.TYPE.ones",
             "the cycles of one period whose register the comparator of TYPE (equal, less-equal, less) finds true"},
            {Json, "comparator.TYPE.fraction", "the same over the period"},
            {Json, "comparator.TYPE.chosen", "whether TYPE is --compare's"},
        },
        .Examples = {{"--poly", "10111000"}},
    };
    // clang-format on
    return spec;
}
