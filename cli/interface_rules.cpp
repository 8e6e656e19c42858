// The rules that hold between kavrel-trace's options, as rows of its table,
// in the order they are looked at (the first fault found is the one said).
// A report's own needs are its row's; these are the rest.
#include "cli/interface.h"

#include "cli/reports.h"
#include "model/analysis/analysis.h"

namespace {

bool Unit(const TTraceOptions& o) { return o.Unit; }
bool Mux(const TTraceOptions& o) { return o.Gate == TGate::Mux; }
bool Reference(TSourceKind kind) { return kind == TSourceKind::Sobol || kind == TSourceKind::Counter; }
// The first register read another way.
bool ReadsFirst(const TTraceOptions& o) {
    return o.Source2 == TSourceKind::Rotated || o.Source2 == TSourceKind::Reversed;
}
bool MaximalSearch(const TTraceOptions& o) {
    return o.Report == &SearchSpec() && o.SearchPolynomials == TSearchPolynomials::Maximal;
}

}  // namespace

const std::vector<TRuleSpec>& RuleSpecs() {
    using enum TRuleKind;
    // One row an entry, as the table reads: laid out by hand.
    // clang-format off
    static const std::vector<TRuleSpec> rules = {
        // The unit is registers, a gate and a counter.
        {Unit, Refuses, {"--load-port", "--seed-port"}, "{option} is not built by {report}"},
        {Unit, Refuses, {"--source", "--source2", "--source3"},
         "{option} {value} is not built by {report}: it holds registers", {"sobol", "counter"}},
        // A source that is no register has no polynomial and no start.
        {[](const TTraceOptions& o) { return o.Source != TSourceKind::Lfsr; }, Refuses, {"--poly", "--start"},
         "{option} names a register, which --source {--source} has not"},
        {[](const TTraceOptions& o) { return o.Source2 != TSourceKind::Lfsr; }, Refuses, {"--poly2", "--start2"},
         "{option} names a register, which --source2 {--source2} has not"},
        {[](const TTraceOptions& o) { return o.Source3 != TSourceKind::Lfsr; }, Refuses, {"--poly3", "--start3"},
         "{option} names a register, which --source3 {--source3} has not"},
        {[](const TTraceOptions& o) { return ReadsFirst(o) && o.Source != TSourceKind::Lfsr; }, Fault, {},
         "--source2 {--source2} reads the first register, which --source {--source} has not"},
        {[](const TTraceOptions& o) {
             const int width = RegisterWidth(o.Generator.Polynomial);
             return o.Source2 == TSourceKind::Rotated && (o.Rotation2 < 1 || o.Rotation2 >= width);
         },
         Fault, {},
         "--source2 {\"--source2\"} rotates by 1 to {width-1} places, the first register's width less one"},
        // A multiplexer's select.
        {[](const TTraceOptions& o) {
             return Mux(o) && (o.Report == &PairSpec() || o.Report == &SearchSpec() || o.Unit);
         },
         Needs, {"--source3"}, "--op mux needs its select stream: {option}"},
        {[](const TTraceOptions& o) { return !Mux(o); }, Refuses, {"--source3", "--poly3", "--start3"},
         "{option} goes with --op mux"},
        // Squaring and a shared register are circuits of one register.
        {[](const TTraceOptions& o) { return o.Square && Mux(o); }, Fault, {},
         "--square and --op mux are two circuits; give one of them"},
        {[](const TTraceOptions& o) { return o.Square; }, Refuses, {"--poly2", "--start2", "--source2"},
         "--square takes no second stream: its copy is the first's ({option})"},
        {[](const TTraceOptions& o) { return !o.Square; }, Refuses, {"--delay"}, "{option} goes with --square"},
        {[](const TTraceOptions& o) { return !(o.Square && o.CyclesGiven); }, Refuses, {"--filled"},
         "{option} goes with --square and --cycles: over a period the copy is read around the ring"},
        {[](const TTraceOptions& o) { return o.Shared && o.Square; }, Fault, {},
         "--shared and --square are two searches; give one of them"},
        {[](const TTraceOptions& o) { return o.Shared && Mux(o); }, Fault, {},
         "--shared and --op mux are two circuits; give one of them"},
        {[](const TTraceOptions& o) { return MaximalSearch(o) && Mux(o); }, Fault, {},
         "--op mux searches one polynomial's starts: --search-polynomials given or same"},
        {[](const TTraceOptions& o) { return MaximalSearch(o) && o.Square; }, Fault, {},
         "--square searches one polynomial's delays: --search-polynomials given or same"},
        {[](const TTraceOptions& o) { return MaximalSearch(o) && o.Shared; }, Fault, {},
         "--shared searches one polynomial's readings: --search-polynomials given or same"},
        // The given polynomials have their own widths.
        {[](const TTraceOptions& o) {
             return o.Report == &SearchSpec() && o.SearchPolynomials == TSearchPolynomials::Given;
         },
         Refuses, {"--width"}, "{option} goes with --search-polynomials same or maximal: the given polynomials have their own"},
        {[](const TTraceOptions& o) {
             return (o.Report == &PairSpec() || o.Unit) && !Reference(o.Source) && !Reference(o.Source2) &&
                    !(Mux(o) && Reference(o.Source3));
         },
         Refuses, {"--sobol-skip"}, "{option} goes with a sobol or counter source"},
    };
    // clang-format on
    return rules;
}
