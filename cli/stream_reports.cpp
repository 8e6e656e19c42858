#include "cli/reports.h"

#include "cli/report_text.h"
#include "model/analysis.h"
#include "model/streams.h"

namespace {

std::string Comparator(TRegister seed, TCompareType type, bool inverted) {
    return std::string(inverted ? "complement " : "register ") + std::string(CompareOptionName(type)) + " " +
           IntToBinStr(seed);
}

std::string AccuracyText(const TTraceOptions& o, const TStreamAccuracy& a) {
    const auto row = [](const char* name, const std::string& value) { return Printed("  %-20s %s\n", name, value.c_str()); };
    std::string text = "start " + IntToBinStr(o.Start) + ", polynomial " + IntToBinStr(o.Polynomial) + ", " +
                       Comparator(o.Seed, o.CompareType, false) + "\n";
    text += row("target", Decimal(a.Target) + (o.Target ? "" : " (what the seed stands for)"));
    text += row("tolerance", Decimal(a.Tolerance));
    text += row("stream lengths", "1 to " + std::to_string(a.Points.size()) + " (transient " +
                                      std::to_string(a.Transient) + " + period " + std::to_string(a.Period) + ")");
    text += row("largest error", Decimal(a.MaxError) + " at N = " + std::to_string(a.MaxErrorAt));
    text += row("error at the end", Decimal(a.ErrorAtPeriod) + " (estimate " + Decimal(a.Points.back().Estimate) +
                                        ", " + std::to_string(a.Points.back().Ones) + " of " +
                                        std::to_string(a.Points.size()) + ")");
    text += row("within tolerance", a.SettlesAt ? "from N = " + std::to_string(*a.SettlesAt) + " on"
                                                : std::string("never: the error at the end is larger"));
    return text;
}

std::string AccuracyCsv(const TStreamAccuracy& a) {
    std::string text = "n,ones,estimate,error\n";
    for (const TAccuracyPoint& point : a.Points)
        text += std::to_string(point.Length) + "," + std::to_string(point.Ones) + "," + Decimal(point.Estimate) + "," +
                Decimal(point.Error) + "\n";
    return text;
}

std::string AccuracyJson(const TStreamAccuracy& a) {
    std::string text = "{\"target\":" + Decimal(a.Target) + ",\"tolerance\":" + Decimal(a.Tolerance) +
                       ",\"transient\":" + std::to_string(a.Transient) + ",\"period\":" + std::to_string(a.Period) +
                       ",\"max_error\":" + Decimal(a.MaxError) + ",\"error_at_period\":" + Decimal(a.ErrorAtPeriod) +
                       ",\"settles_at\":" + (a.SettlesAt ? std::to_string(*a.SettlesAt) : "null") + ",\"points\":[";
    for (const TAccuracyPoint& point : a.Points)
        text += std::string(point.Length == 1 ? "" : ",") + "{\"n\":" + std::to_string(point.Length) +
                ",\"ones\":" + std::to_string(point.Ones) + ",\"estimate\":" + Decimal(point.Estimate) +
                ",\"error\":" + Decimal(point.Error) + "}";
    return text + "]}\n";
}

}  // namespace

std::string AccuracyReport(const TTraceOptions& o) {
    const TStreamAccuracy accuracy =
        StreamAccuracy(o.Start, o.Polynomial, o.Seed, o.CompareType, o.Target, o.Tolerance);
    switch (o.Format) {
    case TReportFormat::Csv: return AccuracyCsv(accuracy);
    case TReportFormat::Json: return AccuracyJson(accuracy);
    case TReportFormat::Text: break;
    }
    return AccuracyText(o, accuracy);
}

std::string CorrelationReport(const TTraceOptions& o) {
    const TStreamCorrelation c = CorrelateStreams(o.Start, o.Polynomial, {o.Seed, o.CompareType, false},
                                                  {o.Seed2, o.CompareType2, o.Invert2});
    if (o.Format == TReportFormat::Json)
        return "{\"period\":" + std::to_string(c.Period) + ",\"both\":" + std::to_string(c.Both) +
               ",\"first_only\":" + std::to_string(c.FirstOnly) + ",\"second_only\":" + std::to_string(c.SecondOnly) +
               ",\"neither\":" + std::to_string(c.Neither) + ",\"scc\":" + Decimal(c.Scc) + "}\n";
    const auto row = [](const char* name, const std::string& value) { return Printed("  %-20s %s\n", name, value.c_str()); };
    std::string text = "start " + IntToBinStr(o.Start) + ", polynomial " + IntToBinStr(o.Polynomial) + ", over " +
                       Count(c.Period, "cycle") + "\n";
    text += row("first comparator", Comparator(o.Seed, o.CompareType, false));
    text += row("second comparator", Comparator(o.Seed2, o.CompareType2, o.Invert2));
    text += row("both give 1", Count(c.Both, "cycle"));
    text += row("first only", Count(c.FirstOnly, "cycle"));
    text += row("second only", Count(c.SecondOnly, "cycle"));
    text += row("neither", Count(c.Neither, "cycle"));
    text += row("SCC", Printed("%+.6f", c.Scc));
    return text;
}
