// The rules that hold between kavrel-trace's options, as rows of its table,
// in the order they are looked at (the first fault found is the one said).
// A report's own needs are its row's; these are the rest.
#include "cli/interface.h"

#include <algorithm>
#include <numeric>

#include "cli/reports.h"
#include "model/analysis/analysis.h"
#include "model/pairs/pair.h"

namespace {

bool Unit(const TTraceOptions& o) { return o.Unit; }
bool Mux(const TTraceOptions& o) { return o.Gate == TGate::Mux; }
bool Reference(TSourceKind kind) { return kind == TSourceKind::Sobol || kind == TSourceKind::Counter; }
// The first register read another way.
bool ReadsFirst(const TTraceOptions& o) {
    return o.Source2 == TSourceKind::Rotated || o.Source2 == TSourceKind::Reversed;
}
// A value with a 1 past the characters its register's texts are written in.
bool Wider(TRegister value, int characters) { return (static_cast<std::uint32_t>(value) >> characters) != 0; }

// What keeps --pair's grid from being held: more than 2^24 cells, a joint
// period past the cycles it counts, or exact sums past 64 bits (the cells'
// errors are whole numbers up to length x 2^(wa + wb + 1)); "" where none does.
std::string PairLimit(const TTraceOptions& o) {
    if (o.Report != &PairSpec()) return {};
    const TPairSetup setup = PairSetupOf(o);
    const TGridBits bits = GridBits(setup);
    const std::string widths = GridWidths(bits);
    if (bits.A + bits.B > MaxGridBits)
        return "counts every cell of its grid, 2^" + std::to_string(bits.A + bits.B) + " at " + widths +
               ": at most 2^" + std::to_string(MaxGridBits);
    const std::uint64_t length = PairWindow(setup).Length;
    if (!setup.Cycles && length > MaxPairCycles)
        return "over one joint period counts " + std::to_string(length) + " cycles, more than its " +
               std::to_string(MaxPairCycles) + ": give --cycles";
    const int room = 62 - 2 * (bits.A + bits.B);
    if (room < 63 && length > (std::uint64_t{1} << room))
        return "over " + std::to_string(length) + " cycles at " + widths +
               " would pass its exact sums' 64 bits: at most " + std::to_string(std::uint64_t{1} << room);
    return {};
}

// What keeps a search's grid from being held, as --pair's: more than 2^24
// cells (12 bits, the references of both streams), or exact sums past 64
// bits over the configurations' length; "" where none does.
std::string SearchLimit(const TTraceOptions& o) {
    if (o.Report != &SearchSpec()) return {};
    const bool given = o.SearchPolynomials == TSearchPolynomials::Given;
    const int wa = given ? RegisterWidth(o.Generator.Polynomial) : (o.Width == 0 ? 8 : o.Width);
    const int wb = o.Square ? 0 : wa;
    const std::string widths = std::to_string(wa) + " bits";
    if (wa + wb > MaxGridBits)
        return "counts every cell of its grid, 2^" + std::to_string(wa + wb) + " at " + widths + ": at most 2^" +
               std::to_string(MaxGridBits) + " (" + std::to_string(MaxGridBits / 2) + " bits)";
    // One period of the first register (every maximal one of a width has 2^w - 1), and a select's with it.
    std::uint64_t length =
        given ? FindCycle(o.Generator.Start, o.Generator.Polynomial).Period : (std::uint64_t{1} << wa) - 1;
    if (o.Gate == TGate::Mux) {
        const std::uint64_t select = o.Source3 != TSourceKind::Lfsr ? 256
                                     : o.Poly3Given                 ? FindCycle(o.Generator.Start, o.Polynomial3).Period
                                                                    : length;
        length = length / std::gcd(length, select) * select;
    }
    if (o.CyclesGiven) length = o.Cycles;
    const int room = 62 - 2 * (wa + wb);
    if (length > (std::uint64_t{1} << room))
        return "over " + std::to_string(length) + " cycles at " + widths +
               " would pass its exact sums' 64 bits: at most " + std::to_string(std::uint64_t{1} << room);
    return {};
}

#define WiderSays \
    " has a 1 past the {characters} bits its register is written in (its polynomial's width, and at least 8)"

// What --filled lacks of what it goes with: the squaring copy, over --cycles.
std::string FilledLacks(const TTraceOptions& o) {
    const std::string period = "--cycles: over a period the copy is read around the ring";
    if (!o.Square) return o.CyclesGiven ? "--square" : "--square and " + period;
    return period;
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
        // The unit is registers, a gate and a counter, written in one form.
        {Unit, Refuses, {"--load-port", "--seed-port"}, "{option} is not built by {report}"},
        {Unit, Refuses, {"--source", "--source2", "--source3"},
         "{option} {value} is not built by {report}: it holds registers", {"sobol", "counter"}},
        {Unit, Refuses, {"--sobol-skip"}, "{option} is not built by {report}: it holds registers"},
        {Unit, Refuses, {"--format"}, "{option} is not taken by {report}: the unit's file has one form"},
        // A register's texts are written in max(8, w) characters, w its width:
        // a value given must fit them, or what is written would not be it.
        {[](const TTraceOptions& o) { return Wider(o.Generator.Seed, FirstCharacters(o)); }, Refuses, {"--seed"},
         "{option} {\"--seed\"}" WiderSays, {}, FirstCharacters},
        {[](const TTraceOptions& o) { return Wider(o.Generator.Start, FirstCharacters(o)); }, Refuses, {"--start"},
         "{option} {\"--start\"}" WiderSays, {}, FirstCharacters},
        {[](const TTraceOptions& o) { return Wider(o.Seed2, SeedCharacters2(o)); }, Refuses, {"--seed2"},
         "{option} {\"--seed2\"}" WiderSays, {}, SeedCharacters2},
        {[](const TTraceOptions& o) { return Wider(o.Start2, SecondCharacters(o)); }, Refuses, {"--start2"},
         "{option} {\"--start2\"}" WiderSays, {}, SecondCharacters},
        {[](const TTraceOptions& o) { return Wider(o.Start3, SelectCharacters(o)); }, Refuses, {"--start3"},
         "{option} {\"--start3\"}" WiderSays, {}, SelectCharacters},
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
         "{option} goes with {words}", {}, nullptr, FilledLacks},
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
             return o.Report == &PairSpec() && !Reference(o.Source) && !Reference(o.Source2) &&
                    !(Mux(o) && Reference(o.Source3));
         },
         Refuses, {"--sobol-skip"}, "{option} goes with a sobol or counter source"},
        // A grid's references b are the second register's values: a register of
        // width 0 has none to take (where the first has, the grid is not a x 1).
        {[](const TTraceOptions& o) {
             return o.Report == &PairSpec() && !o.Square && o.Source2 == TSourceKind::Lfsr &&
                    RegisterWidth(o.Polynomial2) == 0 && RegisterWidth(o.Generator.Polynomial) > 0;
         },
         Refuses, {"--poly2"}, "{option} {\"--poly2\"} has no highest bit: --pair's references b need a second register of width 1 or more"},
        {[](const TTraceOptions& o) { return o.Report->Files && o.Files.empty(); }, Fault, {},
         "{report} needs FILE...: the JSON of every part of one search"},
        {[](const TTraceOptions& o) { return o.Report->Files; }, Refuses, {"--start", "--poly", "--seed", "--compare"},
         "{option} is the parts' to say: {report} takes only --format"},
        {[](const TTraceOptions& o) { return !SearchLimit(o).empty(); }, Fault, {}, "--search {words}", {}, nullptr,
         SearchLimit},
        // What --pair holds, looked at once everything else is right.
        {[](const TTraceOptions& o) { return !PairLimit(o).empty(); }, Fault, {}, "--pair {words}", {}, nullptr,
         PairLimit},
    };
    // clang-format on
    return rules;
}
