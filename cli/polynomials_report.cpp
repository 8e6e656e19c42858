#include "cli/reports.h"

#include "cli/report_text.h"
#include "model/analysis/polynomials.h"
#include "model/codec.h"

#include <algorithm>

using namespace report;

namespace {

std::string TapList(const std::vector<int>& taps, std::string_view separator) {
    std::string text;
    for (const int tap : taps) text += (text.empty() ? "" : std::string(separator)) + std::to_string(tap);
    return text;
}

// The register texts' characters: max(8, the widest of the table).
int Characters(const std::vector<TPolynomialEntry>& table) {
    int characters = 8;
    for (const TPolynomialEntry& entry : table) characters = std::max(characters, RegisterCharacters(entry.Polynomial));
    return characters;
}

std::string Table(const std::vector<TPolynomialEntry>& table) {
    // Past 8 bits the columns take the longest entry the width can have: every tap.
    const int characters = Characters(table);
    int q_column = 45, taps_column = 24;
    if (characters > 8) {
        TPolynomialEntry every = DescribePolynomial((TRegister{1} << characters) - 1);
        q_column = static_cast<int>(every.Characteristic.size());
        taps_column = static_cast<int>(TapList(every.Taps, ", ").size()) + 2;
    }
    const int register_column = std::max(10, characters);
    std::string text =
        "polynomial: the register text; Q(x): the characteristic polynomial, 2p + 1; taps: its exponents; "
        "period: from start " +
        RegisterText(1, characters) + "\n";
    text += Printed("%-*s  %5s  %-*s  %-*s  %6s  %s\n", register_column, "polynomial", "width", q_column, "Q(x)",
                    taps_column, "taps", "period", "maximal");
    for (const TPolynomialEntry& entry : table)
        text += Printed("%-*s  %5d  %-*s  %-*s  %6llu  %s\n", register_column,
                        RegisterText(entry.Polynomial, characters).c_str(), entry.Width, q_column,
                        entry.Characteristic.c_str(), taps_column, ("(" + TapList(entry.Taps, ", ") + ")").c_str(),
                        static_cast<unsigned long long>(entry.Period), entry.MaximalLength ? "yes" : "no");
    return text;
}

std::string Json(const TTraceOptions& o, const std::vector<TPolynomialEntry>& table) {
    std::string text;
    for (const TPolynomialEntry& entry : table) {
        if (!text.empty()) text += ",";
        text += "{\"polynomial\":" + JsonText(RegisterText(entry.Polynomial, RegisterCharacters(entry.Polynomial))) +
                ",\"width\":" + std::to_string(entry.Width) + ",\"characteristic\":" + JsonText(entry.Characteristic) +
                ",\"taps\":[" + TapList(entry.Taps, ",") + "],\"period\":" + std::to_string(entry.Period) +
                ",\"maximal_length\":" + (entry.MaximalLength ? "true" : "false") + "}";
    }
    return "{\"options\":" + OptionsJson(o) + ",\"polynomials\":[" + text + "]}\n";
}

std::string PolynomialsReport(const TTraceOptions& o) {
    const std::vector<TPolynomialEntry> table = PolynomialTable(o.Width, o.MaximalOnly);
    return o.Format == TReportFormat::Json ? Json(o, table) : Table(table);
}

}  // namespace

const TReportSpec& PolynomialsSpec() {
    using enum TReportFormat;
    // One row, as the table reads: laid out by hand.
    // clang-format off
    static const TReportSpec spec = {
        .Option = "--polynomials",
        .Run = WrittenWhole<PolynomialsReport>,
        .Formats = {Text, Json},
        .Options = {"--width", "--maximal"},
        .Help = "every non-zero polynomial with its Q(x), taps and period",
        .Summary = "every non-zero polynomial",
        .Manual = R"roff(Every non-zero 8-bit polynomial (or those of \fB\-\-width\fR W, 1 to 16, or only
the maximal-length ones with \fB\-\-maximal\fR) with its characteristic
polynomial Q(x) = x^w + ... + 1 (Q = 2p + 1), its taps, its period from start
00000001 and whether it is maximal-length. Text or JSON.)roff",
        .Fields = {
            OptionsField,
            {Json, "polynomials[].polynomial", "the polynomial register"},
            {Json, "polynomials[].width", "its width"},
            {Json, "polynomials[].characteristic", "its characteristic polynomial Q(x) = 2p + 1, as x^w + ... + 1"},
            {Json, "polynomials[].taps", "Q's exponents above 0, highest first"},
            {Json, "polynomials[].period", "the period from start 00000001"},
            {Json, "polynomials[].maximal_length", "whether Q is primitive: period 2^w - 1 from every non-zero start"},
        },
        .Examples = {{"--width", "3"}},
    };
    // clang-format on
    return spec;
}
