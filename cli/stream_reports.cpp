/*
 * Reports on the streams of 0s and 1s that comparators draw from a register: how one stream's
 * estimate closes in on a target as it grows, and how two streams overlap. AccuracyReport and
 * CorrelationReport run the model's analysis on the options, then format its result. Accuracy
 * figures are rounded to six decimals in the text form, while CSV and JSON keep the doubles in
 * full. AccuracySpec and CorrelateSpec name these functions as their Run, and their field lists
 * must follow the keys and columns written here.
 */
#include "cli/reports.h"

#include "cli/interface.h"
#include "cli/report_text.h"
#include "model/analysis/analysis.h"
#include "model/analysis/streams.h"
#include "model/codec.h"

#include <cmath>

using namespace report;

namespace {

// Only the wording changes with inverted; the seed is shown as it stands, not complemented. Both
// reports pass false for the first comparator, as only the second takes its inversion from the
// options.
std::string Comparator(TRegister seed, TCompareType type, bool inverted) {
    return std::string(inverted ? "complement " : "register ") + std::string(CompareOptionName(type)) + " " +
           IntToBinStr(seed);
}

// Needs at least one point, as Points.back() is read unchecked, and one point per length from 1
// up, so that Points.size() is also the last stream's length.
std::string AccuracyText(const TTraceOptions& o, const TStreamAccuracy& a) {
    std::string text = "start " + IntToBinStr(o.Generator.Start) + ", polynomial " +
                       IntToBinStr(o.Generator.Polynomial) + ", " +
                       Comparator(o.Generator.Seed, o.Generator.CompareType, false) + "\n";
    // The remark in brackets appears only where the option was left out; the number itself comes
    // from the analysis either way.
    text += Row("target", Decimal(a.Target.Value()) + (o.Target ? "" : " (what the seed stands for)"));
    text += Row("tolerance", Decimal(a.Tolerance.Value()) + (o.Tolerance ? "" : " (half the quantum 1/2^width)"));
    text += Row("stream lengths", "1 to " + std::to_string(a.Points.size()) + " (transient " +
                                      std::to_string(a.Transient) + " + period " + std::to_string(a.Period) + ")");
    text += Row("largest error", Decimal(a.MaxError) + " at N = " + std::to_string(a.MaxErrorAt));
    text += Row("error at the end", Decimal(a.ErrorAtPeriod) + " (estimate " + Decimal(a.Points.back().Estimate) +
                                        ", " + std::to_string(a.Points.back().Ones) + " of " +
                                        std::to_string(a.Points.size()) + ")");
    // In the long run the estimate tends to the period's share of 1s.
    const std::uint64_t per_period = a.Points.back().Ones - (a.Transient ? a.Points[a.Transient - 1].Ones : 0);
    // The point at index Transient - 1 is the one for length Transient, so taking its 1s from the
    // last total leaves those of one period; with no transient there is nothing to take off, and
    // the test keeps the index from wrapping. With transient 2 holding one 1, period 4 and three
    // 1s by N = 6, per_period is 2 and limit 0.5. Period must not be 0.
    const double limit = static_cast<double>(per_period) / static_cast<double>(a.Period);
    // A stream that never settles is explained by its limit: with 2 ones in a period of 4 and
    // target 0.375 the row ends "2/4 = 0.500000, 0.125000 from the target". The distance is taken
    // from the limit, not from the last point, whose estimate still includes the transient.
    text +=
        Row("within tolerance", a.SettlesAt ? "from N = " + LongCountText(*a.SettlesAt) + " on, for every longer stream"
                                            : "never: the estimate tends to " + std::to_string(per_period) + "/" +
                                                  std::to_string(a.Period) + " = " + Decimal(limit) + ", " +
                                                  Decimal(std::abs(limit - a.Target.Value())) + " from the target");
    return text;
}

std::string AccuracyCsv(const TStreamAccuracy& a) {
    // The column order here must match both the loop below and the Csv entries of AccuracySpec.
    // JsonDouble keeps enough digits to read back the same double: an estimate of 1/3 is
    // 0.3333333333333333 here but 0.333333 in the text form.
    std::string text = "n,ones,estimate,error\n";
    for (const TAccuracyPoint& point : a.Points)
        text += std::to_string(point.Length) + "," + std::to_string(point.Ones) + "," + JsonDouble(point.Estimate) +
                "," + JsonDouble(point.Error) + "\n";
    return text;
}

std::string AccuracyJson(const TTraceOptions& o, const TStreamAccuracy& a) {
    // settles_at is written bare rather than through JsonText, and becomes null where the stream
    // never settles, so a reader must accept both.
    std::string text = "{\"options\":" + OptionsJson(o) + ",\"target\":" + JsonDouble(a.Target.Value()) +
                       ",\"tolerance\":" + JsonDouble(a.Tolerance.Value()) +
                       ",\"transient\":" + std::to_string(a.Transient) + ",\"period\":" + std::to_string(a.Period) +
                       ",\"max_error\":" + JsonDouble(a.MaxError) +
                       ",\"error_at_period\":" + JsonDouble(a.ErrorAtPeriod) +
                       ",\"settles_at\":" + (a.SettlesAt ? LongCountText(*a.SettlesAt) : "null") + ",\"points\":[";
    // The text already holds the object's head, so an empty-text test cannot tell the first point;
    // its length of 1 does. This relies on the points starting at length 1 and on no other point
    // having that length.
    for (const TAccuracyPoint& point : a.Points)
        text += std::string(point.Length == 1 ? "" : ",") + "{\"n\":" + std::to_string(point.Length) +
                ",\"ones\":" + std::to_string(point.Ones) + ",\"estimate\":" + JsonDouble(point.Estimate) +
                ",\"error\":" + JsonDouble(point.Error) + "}";
    return text + "]}\n";
}

std::string AccuracyReport(const TTraceOptions& o) {
    const TStreamAccuracy accuracy = StreamAccuracy(o.Generator, o.Target, o.Tolerance);
    // There is no default, so a compiler can warn when a format is added without a case. Text
    // leaves the switch for the return below.
    switch (o.Format) {
        case TReportFormat::Csv: return AccuracyCsv(accuracy);
        case TReportFormat::Json: return AccuracyJson(o, accuracy);
        case TReportFormat::Text: break;
    }
    return AccuracyText(o, accuracy);
}

std::string CorrelationReport(const TTraceOptions& o) {
    const TComparator second{o.Seed2, o.CompareType2, o.Invert2};
    // Start2 and Polynomial2 are read only when SecondRegister is set. Otherwise both comparators
    // watch the one register of Generator, and the counts cover its own period instead of a joint
    // one.
    const TStreamCorrelation c = o.SecondRegister ? CorrelateRegisters(o.Generator, o.Start2, o.Polynomial2, second)
                                                  : CorrelateStreams(o.Generator, second);
    // The four counts split the period between them, since a cycle falls in exactly one: 2 both, 1
    // first only, 1 second only and 4 neither make 8 cycles. JsonNumber turns an undefined SCC
    // into null.
    if (o.Format == TReportFormat::Json)
        return "{\"options\":" + OptionsJson(o) + ",\"period\":" + std::to_string(c.Period) +
               ",\"both\":" + std::to_string(c.Both) + ",\"first_only\":" + std::to_string(c.FirstOnly) +
               ",\"second_only\":" + std::to_string(c.SecondOnly) + ",\"neither\":" + std::to_string(c.Neither) +
               ",\"scc\":" + JsonNumber(c.Scc) + "}\n";
    std::string text = "start " + IntToBinStr(o.Generator.Start) + ", polynomial " +
                       IntToBinStr(o.Generator.Polynomial) +
                       (o.SecondRegister ? "; second register: start " + IntToBinStr(o.Start2) + ", polynomial " +
                                               IntToBinStr(o.Polynomial2) + "; over one joint period, "
                                         : ", over ") +
                       Count(c.Period, "cycle") + "\n";
    text += Row("first comparator", Comparator(o.Generator.Seed, o.Generator.CompareType, false));
    text += Row("second comparator", Comparator(o.Seed2, o.CompareType2, o.Invert2));
    text += Row("both give 1", Count(c.Both, "cycle"));
    text += Row("first only", Count(c.FirstOnly, "cycle"));
    text += Row("second only", Count(c.SecondOnly, "cycle"));
    text += Row("neither", Count(c.Neither, "cycle"));
    // The plus flag shows the sign of a positive correlation too, as in +0.500000, so it stands
    // out from a negative one.
    text += Row("SCC", c.Scc ? Printed("%+.6f", *c.Scc) : std::string("undefined: a stream is constant"));
    return text;
}

}  // namespace

// The three formats match the cases of AccuracyReport. JSON and CSV name the same point values
// differently, "points[].n" against "n", so a change to a point's values needs an entry for both.
const TReportSpec& AccuracySpec() {
    using enum TReportFormat;
    // One row, as the table reads: laid out by hand.
    // clang-format off
    static const TReportSpec spec = {
        .Option = "--accuracy",
        .Run = WrittenWhole<AccuracyReport>,
        .Formats = {Text, Csv, Json},
        .Options = {"--target", "--tolerance"},
        .Help = "the comparator stream's estimate against its length",
        .Summary = "the stream's estimate against its length",
        .Manual = R"roff(For every stream length N from 1 to the transient plus one period, the 1s
among the comparator's first N verdicts, the estimate and its error against
the probability the seed stands for (or \fB\-\-target\fR); the largest error,
the error at the end and the length from which it stays within
\fB\-\-tolerance\fR (by default half the quantum) for every longer stream,
decided exactly. Text, CSV or JSON.)roff",
        .Fields = {
            OptionsField,
            {Json, "target", "the probability the stream is judged against"},
            {Json, "tolerance", "the error it must settle within"},
            {Json, "transient", "the register's transient, in cycles"},
            {Json, "period", "its period"},
            {Json, "max_error", "the largest |estimate - target| over the lengths"},
            {Json, "error_at_period", "the error at the last length, the transient plus one period"},
            {Json, "settles_at", "the length from which every longer stream stays within the tolerance; null: never"},
            {Json, "points[].n", "a stream length N"},
            {Json, "points[].ones", "the 1s among the first N verdicts"},
            {Json, "points[].estimate", "ones / N"},
            {Json, "points[].error", "|estimate - target|"},
            {Csv, "n", "a stream length N"},
            {Csv, "ones", "the 1s among the first N verdicts"},
            {Csv, "estimate", "ones / N"},
            {Csv, "error", "|estimate - target|"},
        },
        .Examples = {{"--poly", "00001001"}},
    };
    // clang-format on
    return spec;
}

// Needs makes --seed2 a condition of the report, because CorrelationReport reads Seed2 without
// testing whether it was given. Csv is left out of Formats: CorrelationReport has no branch for it
// and would answer with text.
const TReportSpec& CorrelateSpec() {
    using enum TReportFormat;
    // One row, as the table reads: laid out by hand.
    // clang-format off
    static const TReportSpec spec = {
        .Option = "--correlate",
        .Run = WrittenWhole<CorrelationReport>,
        .Formats = {Text, Json},
        .Options = {"--seed2", "--compare2", "--invert2", "--poly2", "--start2"},
        .Needs = {"--seed2"},
        .Help = "two comparators on one register, or on two: overlaps and SCC",
        .Summary = "two comparators: overlaps and SCC",
        .Manual = R"roff(Two comparators on one register over one period (the second with
\fB\-\-seed2\fR, \fB\-\-compare2\fR, and \fB\-\-invert2\fR for the register's
complement), or with \fB\-\-poly2\fR or \fB\-\-start2\fR on a second register
over one joint period: the four overlap counts and the stochastic
cross-correlation SCC, undefined where a stream is constant. Text or JSON.)roff",
        .Fields = {
            OptionsField,
            {Json, "period", "the cycles counted: one period, or one joint period of two registers"},
            {Json, "both", "cycles where both comparators give 1"},
            {Json, "first_only", "cycles where only the first does"},
            {Json, "second_only", "cycles where only the second does"},
            {Json, "neither", "cycles where neither does"},
            {Json, "scc", "the stochastic cross-correlation, -1 to +1; null where a stream is constant"},
        },
        .Examples = {{"--seed2", "00000011"}},
    };
    // clang-format on
    return spec;
}
