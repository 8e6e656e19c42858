#include "cli/reports.h"

#include "cli/interface.h"
#include "cli/report_text.h"
#include "model/analysis/polynomials.h"
#include "model/codec.h"

using namespace report;

namespace {

std::string TapList(const std::vector<int>& taps, std::string_view separator) {
    std::string text;
    for (const int tap : taps) text += (text.empty() ? "" : std::string(separator)) + std::to_string(tap);
    return text;
}

std::string Table(const std::vector<TPolynomialEntry>& table) {
    std::string text =
        "polynomial: the register text; Q(x): the characteristic polynomial, 2p + 1; taps: its exponents; "
        "period: from start 00000001\n";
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
        text += "{\"polynomial\":" + JsonText(IntToBinStr(entry.Polynomial)) +
                ",\"width\":" + std::to_string(entry.Width) + ",\"characteristic\":" + JsonText(entry.Characteristic) +
                ",\"taps\":[" + TapList(entry.Taps, ",") + "],\"period\":" + std::to_string(entry.Period) +
                ",\"maximal_length\":" + (entry.MaximalLength ? "true" : "false") + "}";
    }
    return "{\"options\":" + OptionsJson(o) + ",\"polynomials\":[" + text + "]}\n";
}

}  // namespace

std::string PolynomialsReport(const TTraceOptions& o) {
    const std::vector<TPolynomialEntry> table = PolynomialTable(o.Width, o.MaximalOnly);
    return o.Format == TReportFormat::Json ? Json(o, table) : Table(table);
}
