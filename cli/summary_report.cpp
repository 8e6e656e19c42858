#include "cli/summary_report.h"

#include <cstdio>
#include <string_view>

namespace {

struct TCompareName {
    TCompareType Type;
    std::string_view Option;  // as --compare takes it
    std::string_view Shown;   // as the window's button reads
};

constexpr TCompareName CompareNames[] = {{ctEqualTo, "equal", "Equal To"},
                                         {ctLessOrEqual, "less-equal", "Less Than or Equal"},
                                         {ctLessThan, "less", "Less Than"}};

double Fraction(std::uint64_t count, std::uint64_t period) {
    return period == 0 ? 0.0 : static_cast<double>(count) / static_cast<double>(period);
}

std::string Printed(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string Count(std::uint64_t count, std::uint64_t period) {
    return Printed("%llu of %llu %s (%.2f %%)", static_cast<unsigned long long>(count),
                   static_cast<unsigned long long>(period), period == 1 ? "cycle" : "cycles",
                   100.0 * Fraction(count, period));
}

std::string Cycles(std::uint64_t count) {
    return Printed("%llu %s", static_cast<unsigned long long>(count), count == 1 ? "cycle" : "cycles");
}

}  // namespace

std::string SummaryTable(const TTraceOptions& o, const TSequenceSummary& s) {
    const auto row = [](std::string_view name, const std::string& value) {
        return Printed("  %-22.*s %s\n", static_cast<int>(name.size()), name.data(), value.c_str());
    };
    std::string text = "start " + IntToBinStr(o.Start) + ", polynomial " + IntToBinStr(o.Polynomial) +
                       ", seed " + IntToBinStr(o.Seed) + "\n";
    text += row("register width", s.Width == 0 ? std::string("none: polynomial 0 has no highest bit")
                                               : Printed("%d bits (mask %s)", s.Width, IntToBinStr(HighestBitMask(o.Polynomial)).c_str()));
    text += row("transient", Cycles(s.Transient));
    text += row("period", Cycles(s.Period));
    text += row("maximal-length", s.Width == 0 ? std::string("no")
                                               : s.MaximalLength ? Printed("yes: period %llu from every non-zero start", (1ULL << s.Width) - 1)
                                                                 : Printed("no: a maximal period would be %llu", (1ULL << s.Width) - 1));
    text += row("output bit 1", Count(s.OutputOnes, s.Period));
    text += row("longest run of 0s", Cycles(s.LongestZeros));
    text += row("longest run of 1s", Cycles(s.LongestOnes));
    text += "  comparator gives 1 (* the chosen compare type):\n";
    for (const TCompareName& name : CompareNames)
        text += Printed("  %c %-20.*s %s\n", name.Type == s.Chosen ? '*' : ' ', static_cast<int>(name.Shown.size()),
                        name.Shown.data(), Count(CountOf(s, name.Type).Ones, s.Period).c_str());
    return text;
}

std::string SummaryJson(const TTraceOptions& o, const TSequenceSummary& s) {
    const auto number = [](std::uint64_t value) { return std::to_string(value); };
    const auto fraction = [&](std::uint64_t count) { return Printed("%.6f", Fraction(count, s.Period)); };
    std::string text = "{";
    text += "\"start\":\"" + IntToBinStr(o.Start) + "\",\"polynomial\":\"" + IntToBinStr(o.Polynomial) +
            "\",\"seed\":\"" + IntToBinStr(o.Seed) + "\",";
    text += "\"width\":" + std::to_string(s.Width) + ",\"transient\":" + number(s.Transient) +
            ",\"period\":" + number(s.Period) + ",\"maximal_length\":" + (s.MaximalLength ? "true" : "false") + ",";
    text += "\"output_ones\":" + number(s.OutputOnes) + ",\"output_ones_fraction\":" + fraction(s.OutputOnes) + ",";
    text += "\"longest_run_zeros\":" + number(s.LongestZeros) + ",\"longest_run_ones\":" + number(s.LongestOnes) + ",";
    text += "\"comparator\":{";
    for (const TCompareName& name : CompareNames) {
        const std::uint64_t ones = CountOf(s, name.Type).Ones;
        if (name.Type != ctEqualTo) text += ",";
        text += "\"" + std::string(name.Option) + "\":{\"ones\":" + number(ones) + ",\"fraction\":" + fraction(ones) +
                ",\"chosen\":" + (name.Type == s.Chosen ? "true" : "false") + "}";
    }
    return text + "}}\n";
}
