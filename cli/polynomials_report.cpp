/*
 * Lists the polynomials PolynomialTable returns, as an aligned text table or one JSON object, and
 * describes the option that asks for them. PolynomialsReport builds the entries once from the
 * options' width and maximal-only choice, then hands them to one writer, so both forms hold the
 * same rows in the same order. PolynomialsSpec ties it to the command line through WrittenWhole,
 * which makes the entire text before writing it.
 */
#include "cli/reports.h"

#include "cli/report_text.h"
#include "model/analysis/polynomials.h"
#include "model/codec.h"

using namespace report;

namespace {

// The separator goes in only once text holds something, so none leads or trails: taps 3 and 1 with
// ", " give "3, 1", and no taps give an empty string. The table puts parentheses around the
// result, the JSON brackets.
std::string TapList(const std::vector<int>& taps, std::string_view separator) {
    std::string text;
    for (const int tap : taps) text += (text.empty() ? "" : std::string(separator)) + std::to_string(tap);
    return text;
}

std::string Table(const std::vector<TPolynomialEntry>& table) {
    std::string text =
        "polynomial: the register text; Q(x): the characteristic polynomial, 2p + 1; taps: its exponents; "
        "period: from start 00000001\n";
    // These column widths repeat those of the row format below and must change with them. They are
    // minimums: a longer value is not cut but pushes the rest of its row right.
    text += Printed("%-10s  %5s  %-45s  %-24s  %6s  %s\n", "polynomial", "width", "Q(x)", "taps", "period", "maximal");
    for (const TPolynomialEntry& entry : table)
        text += Printed("%-10s  %5d  %-45s  %-24s  %6llu  %s\n", IntToBinStr(entry.Polynomial).c_str(), entry.Width,
                        entry.Characteristic.c_str(), ("(" + TapList(entry.Taps, ", ") + ")").c_str(),
                        static_cast<unsigned long long>(entry.Period), entry.MaximalLength ? "yes" : "no");
    return text;
}

std::string Json(const TTraceOptions& o, const std::vector<TPolynomialEntry>& table) {
    std::string text;
    for (const TPolynomialEntry& entry : table) {
        if (!text.empty()) text += ",";
        // JsonText adds quotes but escapes nothing, so a text passed here must hold no quote,
        // backslash or control character.
        text += "{\"polynomial\":" + JsonText(IntToBinStr(entry.Polynomial)) +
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

// Formats must name just what PolynomialsReport can write: it gives the table for anything but
// Json.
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
        .Manual = R"roff(Every non-zero 8-bit polynomial (or those of \fB\-\-width\fR W, or only the
maximal-length ones with \fB\-\-maximal\fR) with its characteristic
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
