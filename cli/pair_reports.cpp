// Two streams combined by a gate: one pair of generators over every pair of
// references (--pair), and the search for the best pairs (--search).
#include "cli/reports.h"

#include "cli/report_text.h"

#include <cctype>
#include <thread>

namespace {

// AND, OR, XOR
std::string GateShown(TGate gate) {
    std::string name(GateOptionName(gate));
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string CompareShown(TCompareType type) { return std::string(CompareTypeName(type)); }

// 65,280
std::string Thousands(std::uint64_t n) {
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

std::string Signed(const std::optional<double>& value) { return value ? Printed("%+.6f", *value) : "undefined"; }

std::string SourceText(const TSource& source, bool second) {
    switch (source.Kind) {
    case TSourceKind::Lfsr:
        return "register, polynomial " + IntToBinStr(source.Polynomial) + ", start " + IntToBinStr(source.Start);
    case TSourceKind::Sobol: return second ? "Sobol, its second dimension" : "Sobol, its first dimension";
    case TSourceKind::Counter: return "the bit-reversed counter";
    case TSourceKind::Rotated:
        return "the first register rotated left by " + std::to_string(source.Rotation) + " within its width";
    case TSourceKind::Reversed: return "the first register with its bits reversed within its width";
    }
    return {};
}

TPairSetup PairSetupOf(const TTraceOptions& o) {
    TPairSetup setup;
    setup.First = {o.Source, o.Polynomial, o.Start};
    setup.Second = {o.Source2, o.Polynomial2, o.Start2};
    setup.Compare = o.CompareType;
    setup.Gate = o.Gate;
    if (o.CyclesGiven) setup.Cycles = o.Cycles;
    return setup;
}

}  // namespace

std::string PairReport(const TTraceOptions& o) {
    const TPairSetup setup = PairSetupOf(o);
    if (o.Format == TReportFormat::Csv) {
        std::string text = "a,b,ones,estimate,exact,error,scc\n";
        for (const TPairCell& cell : PairGrid(setup))
            text += std::to_string(cell.A) + "," + std::to_string(cell.B) + "," + std::to_string(cell.Ones) + "," +
                    Decimal(cell.Estimate) + "," + Decimal(cell.Exact) + "," + Decimal(cell.Error) + "," +
                    (cell.Scc ? Decimal(*cell.Scc) : "") + "\n";
        return text;
    }
    const TPairFigures f = PairFigures(setup);
    if (o.Format == TReportFormat::Json)
        return "{\"op\":" + JsonText(GateOptionName(o.Gate)) + ",\"length\":" + std::to_string(f.Length) +
               ",\"mae\":" + Decimal(f.Mae) + ",\"rmse\":" + Decimal(f.Rmse) + ",\"max_error\":" + Decimal(f.MaxError) +
               ",\"max_error_at\":{\"a\":" + std::to_string(f.MaxErrorA) + ",\"b\":" + std::to_string(f.MaxErrorB) +
               "},\"mean_scc\":" + JsonNumber(f.MeanScc) + ",\"mean_abs_scc\":" + JsonNumber(f.MeanAbsScc) +
               ",\"bernoulli\":{\"mae\":" + Decimal(f.BernoulliMae) + ",\"rmse\":" + Decimal(f.BernoulliRmse) + "}}\n";

    const std::uint64_t pairs = (std::uint64_t{1} << f.WidthA) * (std::uint64_t{1} << f.WidthB);
    std::string text = "first stream: " + SourceText(setup.First, false) + "\nsecond stream: " +
                       SourceText(setup.Second, true) + "\n";
    text += Printed("%s of two %s streams over %s (%s), every pair of references a from 0 to %d and b from 0 to %d\n",
                    GateShown(o.Gate).c_str(),
                    CompareShown(o.CompareType).c_str(), Count(f.Length, "cycle").c_str(),
                    o.CyclesGiven ? "the first cycles from 0" : "one joint period after both transients",
                    (1 << f.WidthA) - 1, (1 << f.WidthB) - 1);
    text += Printed("  %-20s %-12s %s\n", "", "this pair", "independent Bernoulli streams of the same length");
    text += Printed("  %-20s %-12s %s\n", "MAE", Decimal(f.Mae).c_str(), Decimal(f.BernoulliMae).c_str());
    text += Printed("  %-20s %-12s %s\n", "RMSE", Decimal(f.Rmse).c_str(), Decimal(f.BernoulliRmse).c_str());
    text += Row("largest error", Decimal(f.MaxError) + " at a = " + std::to_string(f.MaxErrorA) + ", b = " +
                                     std::to_string(f.MaxErrorB));
    const std::uint64_t undefined = pairs - f.SccDefined;
    text += Row("mean SCC", Signed(f.MeanScc) + " over " + Thousands(f.SccDefined) + " pairs" +
                                (undefined ? "; undefined for " + Thousands(undefined) + " where a stream is constant" : ""));
    text += Row("mean |SCC|", f.MeanAbsScc ? Decimal(*f.MeanAbsScc) : std::string("undefined"));
    return text;
}

std::string SearchReport(const TTraceOptions& o, const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
    TSearchSetup setup;
    setup.Polynomial = o.Polynomial;
    setup.Start = o.Start;
    setup.Width = o.Width;
    setup.Polynomials = o.SearchPolynomials;
    setup.Compare = o.CompareType;
    setup.Gate = o.Gate;
    setup.Order = o.Order;
    setup.Top = o.Top;
    setup.Jobs = o.Jobs != 0 ? o.Jobs : std::max(1u, std::thread::hardware_concurrency());
    const TSearchOutcome outcome = SearchPairs(setup, progress);

    if (o.Format == TReportFormat::Json) {
        std::string text = "{\"searched\":" + std::to_string(outcome.Searched) + ",\"results\":[";
        for (std::size_t i = 0; i < outcome.Results.size(); ++i) {
            const TSearchResult& r = outcome.Results[i];
            text += std::string(i ? "," : "") + "{\"polynomial\":" + JsonText(IntToBinStr(r.Polynomial)) +
                    ",\"start\":" + JsonText(IntToBinStr(r.Start)) + ",\"polynomial2\":" + JsonText(IntToBinStr(r.Polynomial2)) +
                    ",\"start2\":" + JsonText(IntToBinStr(r.Start2)) + ",\"offset\":" + std::to_string(r.Offset) +
                    ",\"mae\":" + Decimal(r.Figures.Mae) + ",\"rmse\":" + Decimal(r.Figures.Rmse) +
                    ",\"max_error\":" + Decimal(r.Figures.MaxError) + ",\"mean_scc\":" + JsonNumber(r.Figures.MeanScc) + "}";
        }
        return text + "]}\n";
    }
    if (o.Format == TReportFormat::Csv) {
        std::string text = "rank,polynomial,start,polynomial2,start2,offset,mae,rmse,max_error,mean_scc,mean_abs_scc\n";
        for (std::size_t i = 0; i < outcome.Results.size(); ++i) {
            const TSearchResult& r = outcome.Results[i];
            text += std::to_string(i + 1) + "," + IntToBinStr(r.Polynomial) + "," + IntToBinStr(r.Start) + "," +
                    IntToBinStr(r.Polynomial2) + "," + IntToBinStr(r.Start2) + "," + std::to_string(r.Offset) + "," +
                    Decimal(r.Figures.Mae) + "," + Decimal(r.Figures.Rmse) + "," + Decimal(r.Figures.MaxError) + "," +
                    (r.Figures.MeanScc ? Decimal(*r.Figures.MeanScc) : "") + "," +
                    (r.Figures.MeanAbsScc ? Decimal(*r.Figures.MeanAbsScc) : "") + "\n";
        }
        return text;
    }

    const char* order = o.Order == TSearchOrder::Mae ? "MAE" : o.Order == TSearchOrder::Rmse ? "RMSE"
                        : o.Order == TSearchOrder::Max ? "largest error" : "mean |SCC|";
    std::string what = o.SearchPolynomials == TSearchPolynomials::Given
                           ? "polynomial " + IntToBinStr(o.Polynomial) + " for both"
                       : o.SearchPolynomials == TSearchPolynomials::Same
                           ? "each maximal-length polynomial of width " + std::to_string(o.Width) + " with itself"
                           : "every ordered pair of maximal-length polynomials of width " + std::to_string(o.Width);
    std::string text = Printed("%s of two %s streams; the first register starts at %s, the second's start is searched "
                               "along its ring; %s; best by %s\n",
                               GateShown(o.Gate).c_str(), CompareShown(o.CompareType).c_str(), IntToBinStr(o.Start).c_str(), what.c_str(), order);
    text += Thousands(outcome.Searched) +
            " distinct pairs searched: for one polynomial only the offset of the two starts along the ring matters, "
            "for two of equal period only the phase\n";
    text += Printed("%4s  %-10s  %-8s  %-11s  %-8s  %6s  %-8s  %-8s  %-9s  %s\n", "rank", "polynomial", "start",
                    "polynomial2", "start2", "offset", "mae", "rmse", "max_error", "mean_scc");
    for (std::size_t i = 0; i < outcome.Results.size(); ++i) {
        const TSearchResult& r = outcome.Results[i];
        text += Printed("%4zu  %-10s  %-8s  %-11s  %-8s  %6llu  %-8s  %-8s  %-9s  %s\n", i + 1,
                        IntToBinStr(r.Polynomial).c_str(), IntToBinStr(r.Start).c_str(), IntToBinStr(r.Polynomial2).c_str(),
                        IntToBinStr(r.Start2).c_str(), static_cast<unsigned long long>(r.Offset),
                        Decimal(r.Figures.Mae).c_str(), Decimal(r.Figures.Rmse).c_str(), Decimal(r.Figures.MaxError).c_str(),
                        Signed(r.Figures.MeanScc).c_str());
    }
    if (!outcome.Results.empty()) {
        const TPairFigures& best = outcome.Results.front().Figures;
        text += Printed("independent Bernoulli streams of %s: MAE %s, RMSE %s\n", Count(best.Length, "cycle").c_str(),
                        Decimal(best.BernoulliMae).c_str(), Decimal(best.BernoulliRmse).c_str());
        if (o.Width == 8) {
            const TPairFigures sobol = SobolFigures(TSearchKind::Pair, o.CompareType, o.Gate, 8, best.Length, 0);
            text += Printed("the Sobol pair (its first two dimensions) over the same %s: MAE %s, RMSE %s; "
                            "best LFSR pair / Sobol pair: %.2f (MAE)\n",
                            Count(best.Length, "cycle").c_str(), Decimal(sobol.Mae).c_str(), Decimal(sobol.Rmse).c_str(),
                            best.Mae / sobol.Mae);
        }
    }
    return text;
}
