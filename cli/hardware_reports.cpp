// The generator as hardware, in each language: a module, its bench, and the
// listing's waveform; beside --pair, the stochastic unit and its bench.
#include "cli/interface.h"
#include "cli/output.h"
#include "cli/reports.h"

#include "model/codec.h"
#include "model/hardware/hdl_language.h"
#include "model/hardware/sc_unit.h"

#include <algorithm>
#include <deque>
#include <limits>

namespace {

// What the hardware reports read of the design's options (THdlOptions).
const std::vector<std::string_view>& DesignOptions() {
    // This list has two uses: the reports that take the design's options name it as their Options,
    // and DesignWords picks by it what to repeat in the command line. An option added here is
    // thereby both accepted and written back.
    static const std::vector<std::string_view> options = {"--load-port", "--seed-port", "--module-name", "--reset",
                                                          "--reset-active"};
    return options;
}

THardwareDesign DesignOf(const TTraceOptions& o) { return {o.Generator, o.Hdl}; }

// The design's options as the command line that makes the same file says
// them: in the table's order, each that is not its default.
std::string DesignWords(const TTraceOptions& o) {
    // The defaults are those of the same kind of design: Unit is copied first, so a default that
    // depends on it is compared like with like.
    TTraceOptions defaults;
    defaults.Unit = o.Unit;
    std::string words;
    // Walks the whole option table and skips what is not a design option, rather than walking
    // DesignOptions, because the words must come in the table's order.
    for (const TOptionSpec& option : OptionSpecs()) {
        const std::vector<std::string_view>& design = DesignOptions();
        if (std::find(design.begin(), design.end(), option.Name) == design.end()) continue;
        // A default that depends on other settings is brought up to date just before its own
        // option is compared; options without such a rule leave Follow empty.
        if (option.Follow) option.Follow(defaults);
        const std::string given = OptionWords(option, o);
        // Compares the two as the words they would be written in. Each kept option brings its own
        // leading space, so callers append the result directly, and a design with nothing but
        // defaults adds an empty string.
        if (given != OptionWords(option, defaults)) words += " " + given;
    }
    return words;
}

// The report's words: a bench in another language than the first names it.
std::string ReportWords(const TTraceOptions& o) {
    // Language must be set here, as it is dereferenced unchecked. The report is recognised by its
    // address, which works because TestbenchSpec returns the same static object each time.
    const std::string language = "--" + std::string(o.Language->Name);
    if (o.Report != &TestbenchSpec()) return language;
    return o.Language == HdlLanguages().front() ? "--testbench" : "--testbench " + language;
}

// The command line that makes the same file.
std::string ProducedBy(const TTraceOptions& o, std::string_view report) {
    // The three registers are written with the same number of characters, the first generator's,
    // so leading zeros survive in the command.
    std::string command = "kavrel-trace " + std::string(report) + " --start " +
                          RegisterText(o.Generator.Start, FirstCharacters(o)) + " --poly " +
                          RegisterText(o.Generator.Polynomial, FirstCharacters(o)) + " --seed " +
                          RegisterText(o.Generator.Seed, FirstCharacters(o)) + " --compare " +
                          std::string(CompareOptionName(o.Generator.CompareType));
    command += DesignWords(o);
    // The module's text does not depend on a run length, so just the bench and the waveform repeat
    // it.
    if (o.Report == &TestbenchSpec() || o.Report == &VcdSpec()) command += " --cycles " + std::to_string(o.Cycles);
    return command;
}

// The command line that makes the same unit.
std::string UnitProducedBy(const TTraceOptions& o) {
    std::string command = "kavrel-trace " + ReportWords(o) + " --pair --op " + std::string(GateOptionName(o.Gate)) +
                          " --start " + RegisterText(o.Generator.Start, FirstCharacters(o)) + " --poly " +
                          RegisterText(o.Generator.Polynomial, FirstCharacters(o)) + " --compare " +
                          std::string(CompareOptionName(o.Generator.CompareType));
    // One way of making the second stream is written, and the order decides: a square takes its
    // delay, whatever Source2 holds, then come a rotation and a reversal, and what remains is a
    // second register with its own polynomial and start. A square delayed by 3 and filled gives
    // "--square --delay 3 --filled".
    if (o.Square) command += " --square --delay " + std::to_string(o.Delay) + (o.Filled ? " --filled" : "");
    else if (o.Source2 == TSourceKind::Rotated) command += " --source2 rotate:" + std::to_string(o.Rotation2);
    else if (o.Source2 == TSourceKind::Reversed) command += " --source2 reverse";
    else
        command += " --poly2 " + RegisterText(o.Polynomial2, SecondCharacters(o)) + " --start2 " +
                   RegisterText(o.Start2, SecondCharacters(o));
    // The multiplexer needs a third stream to select with; for other gates these options are left
    // out. The source is always written as lfsr, matching the Select that UnitDesignOf builds.
    if (o.Gate == TGate::Mux)
        command += " --source3 lfsr --poly3 " + RegisterText(o.Polynomial3, SelectCharacters(o)) + " --start3 " +
                   RegisterText(o.Start3, SelectCharacters(o));
    // Written just when the user gave it, unlike in ProducedBy: UnitDesignOf likewise leaves
    // Cycles at the design's default otherwise, so the repeated command reaches the same design.
    if (o.CyclesGiven) command += " --cycles " + std::to_string(o.Cycles);
    return command + DesignWords(o);
}

// Returns the whole file as one string, which WrittenWhole takes as its template argument. Beside
// --pair the unit replaces the generator, and its command line is put together by a different
// function.
std::string HdlReport(const TTraceOptions& o) {
    if (o.Unit) return UnitModule(*o.Language, UnitDesignOf(o), UnitProducedBy(o));
    return GeneratorModule(*o.Language, DesignOf(o), ProducedBy(o, ReportWords(o)));
}

std::string TestbenchReport(const TTraceOptions& o) {
    if (o.Unit) return UnitBench(*o.Language, UnitDesignOf(o), UnitProducedBy(o));
    // The generator's bench is told its row count here, while the unit's bench above finds its
    // cycles inside the design.
    return GeneratorBench(*o.Language, DesignOf(o), o.Cycles, ProducedBy(o, ReportWords(o)));
}

// Words made for the table's rows, kept as long as they are.
std::string_view Kept(std::string text) {
    // The table's rows hold views, so the text behind them must never move. A deque leaves its
    // elements in place when it grows at the end; a vector would relocate them, and short strings
    // stored inside the string object would leave their views dangling.
    static std::deque<std::string> kept;
    return kept.emplace_back(std::move(text));
}

// A language's row: the generator in it, or beside --pair the unit.
TReportSpec LanguageSpec(const THdlLanguage& language, bool first) {
    // An owned copy, since the texts below are joined with +, which takes strings and not views.
    const std::string what(language.What);
    // Every language shares the same Run; which one is written comes from the options' Language,
    // not from this row. The long manual text goes to the first language, and the later ones refer
    // back to it.
    return {
        .Option = Kept("--" + std::string(language.Name)),
        .Run = WrittenWhole<HdlReport>,
        .Options = DesignOptions(),
        .Help = Kept("the generator as " + what),
        .Summary = Kept("the generator as " + std::string(language.Title)),
        .Manual = first ? Kept("The generator as " + what + R"roff(, kavrel_generator (or
\fB\-\-module\-name\fR): clock \fBclk\fR, a reset that puts the parameter
START into the register (synchronous and active high, port \fBrst\fR; or
with \fB\-\-reset async\fR at once between clock edges, and with
\fB\-\-reset\-active low\fR port \fBrst_n\fR), a clock enable \fBce\fR, and the
outputs \fBshift_register\fR, \fBoutput_bit\fR, \fBcompare_out\fR and
\fBcompare_valid\fR (low on the row whose compare_out is the placeholder 0).
The register is as wide as the polynomial unless the start holds bits above
it; parameters POLYNOMIAL, SEED, COMPARE and START default to the options' and
are checked at elaboration. \fB\-\-load\-port\fR adds \fBload\fR and
\fBload_value\fR, \fB\-\-seed\-port\fR the input \fBseed\fR.)roff")
                        : Kept("The same design as " + what + "."),
        .Examples = {{"--poly", "10111000", "--seed-port"},
                     {"--poly", "10111000", "--load-port"},
                     {"--pair", "--op", "xnor", "--poly", "00001001", "--source2", "rotate:2"},
                     {"--pair", "--op", "mux", "--source3", "lfsr", "--poly3", "00001100"}},
    };
}

}  // namespace

// Translates the command line's options into the unit's design. The module, the bench and the
// check in UnitBenchFault all go through it, so they agree on what is being built.
TUnitDesign UnitDesignOf(const TTraceOptions& o) {
    TUnitDesign design;
    design.Generator = o.Generator;
    design.Second = {o.Source2, o.Polynomial2, o.Start2, 8, o.Rotation2, 0};
    // Filled in for every gate, although UnitProducedBy writes the third source's options for the
    // multiplexer alone.
    design.Select = {TSourceKind::Lfsr, o.Polynomial3, o.Start3, 8, 0, 0};
    design.Gate = o.Gate;
    // Cycles and Delay are copied under a condition, so without a given count or a square the
    // design keeps its own defaults.
    if (o.CyclesGiven) design.Cycles = o.Cycles;
    if (o.Square) design.Delay = o.Delay;
    design.Filled = o.Filled;
    design.Options = o.Hdl;
    return design;
}

// Returns the error line for a unit's bench that would be too large, or an empty string when there
// is nothing to object to, which includes every report other than the bench beside --pair.
std::string UnitBenchFault(const TTraceOptions& o) {
    if (!o.Unit || o.Report != &TestbenchSpec()) return {};
    const TPairWindow window = UnitWindow(UnitDesignOf(o));
    // The cycles before the window opens have to be run too: a window of 255 cycles that starts at
    // 3 takes 258.
    const std::uint64_t cycles = window.From + window.Length;
    if (cycles > MaxUnitBenchCycles)
        return "--testbench --pair checks each cycle of a run, at most " + std::to_string(MaxUnitBenchCycles) +
               ", and this one takes " + std::to_string(cycles) + ": give --cycles";
    // The counts it expects are --pair's, whose grid has its limit.
    const TGridBits bits = GridBits(PairSetupOf(o));
    // The exponents are added instead of multiplying the cell counts: 8 and 8 bits make 2^16 =
    // 65,536 cells. A sum equal to the limit still passes.
    if (bits.A + bits.B <= MaxGridBits) return {};
    return "--testbench --pair takes its counts from --pair's grid, 2^" + std::to_string(bits.A + bits.B) +
           " cells at " + GridWidths(bits) + ": at most 2^" + std::to_string(MaxGridBits);
}

// Writes the header, then the rows in pieces, and returns the first nonzero error at once. The
// state is shared by both steps and carries the position from write to write; the loop ends
// because VcdRows moves Row forward.
int WriteVcd(TOutput& out, const TTraceOptions& o) {
    const TVcdRun run{DesignOf(o), o.Cycles};
    TVcdState state;
    if (const int error = out.Write(VcdHeader(run, ProducedBy(o, "--vcd"), state))) return error;
    // A few thousand rows a write: memory stays flat for any count.
    while (state.Row < run.Rows)
        if (const int error = out.Write(VcdRows(run, state, 2048))) return error;
    return 0;
}

const std::vector<const TReportSpec*>& LanguageSpecs() {
    // Built once, on the first call, in the order of HdlLanguages. LanguageOf depends on that
    // order, so no language may be skipped or moved here.
    static const std::deque<TReportSpec> specs = [] {
        std::deque<TReportSpec> rows;
        for (const THdlLanguage* language : HdlLanguages())
            rows.push_back(LanguageSpec(*language, language == HdlLanguages().front()));
        return rows;
    }();
    // The pointers are taken from the finished static rows, not from the list local to the lambda
    // above, so they stay valid for the rest of the program.
    static const std::vector<const TReportSpec*> rows = [] {
        std::vector<const TReportSpec*> pointers;
        for (const TReportSpec& spec : specs) pointers.push_back(&spec);
        return pointers;
    }();
    return rows;
}

// Finds the row by address, so a copy of a row is not recognised. The position found is then used
// as the index into HdlLanguages, and a report that is not a language's, such as --vcd, gives a
// null pointer the caller must expect.
const THdlLanguage* LanguageOf(const TReportSpec& report) {
    const std::vector<const TReportSpec*>& rows = LanguageSpecs();
    const auto found = std::find(rows.begin(), rows.end(), &report);
    return found == rows.end() ? nullptr : HdlLanguages()[static_cast<std::size_t>(found - rows.begin())];
}

// The bench's row in the table. ReportWords, ProducedBy and UnitBenchFault compare against its
// address, so it has to remain a single static object returned by reference. It takes at least one
// row, whereas --vcd accepts none.
const TReportSpec& TestbenchSpec() {
    // One row, as the table reads: laid out by hand.
    // clang-format off
    static const TReportSpec spec = {
        .Option = "--testbench",
        .Run = WrittenWhole<TestbenchReport>,
        .Cycles = {1, MaxBenchRows, "; a test bench's rows, {range}"},
        .Options = DesignOptions(),
        .Help = "the module's self-checking bench, in Verilog, or beside --vhdl the entity's, in VHDL",
        .Summary = "the module's self-checking bench",
        .Manual = R"roff(The module's self-checking bench, which needs the module's file beside it
(\fBiverilog \-g2012 \-o sim g.v tb.v && vvp \-n sim\fR): the listing's
\fB\-\-cycles\fR rows from a reset, the clock enable low, a reset with the
clock enable low (an asynchronous one checked before the edge as well), with
\fB\-\-load\-port\fR a load with the clock enable high and one with it low
and a reset and a load on one edge, with \fB\-\-seed\-port\fR a seed that
changes from edge to edge; a second instance that overrides no parameter is
checked beside the first. It prints "PASS: N rows", or the first row that
differs, and fails. \fB+listing\fR prints the listing; \fB+vcd=\fIFILE\fR
dumps the waveform. Beside \fB\-\-vhdl\fR, the entity's bench in VHDL
(\fBghdl \-r \-\-std=08 kavrel_generator_tb\fR, \fB\-gLISTING=true\fR for the
listing).)roff",
        .Examples = {{"--poly", "00001001", "--cycles", "5"},
                     {"--vhdl", "--pair", "--op", "and", "--reset", "async", "--cycles", "30"}},
    };
    // clang-format on
    return spec;
}

// The waveform's row. It has a Run of its own in place of WrittenWhole because the row count may
// go up to the largest 32-bit number, too much to hold as one string; its third parameter, the
// second output, goes unused.
const TReportSpec& VcdSpec() {
    // One row, as the table reads: laid out by hand.
    // clang-format off
    static const TReportSpec spec = {
        .Option = "--vcd",
        .Run = [](const TTraceOptions& o, TOutput& out, TOutput&) { return WriteVcd(out, o); },
        .Cycles = {0, std::numeric_limits<std::uint32_t>::max(), {}},
        .Help = "the listing's run as a waveform (Value Change Dump)",
        .Summary = "the listing as a waveform",
        .Manual = R"roff(The listing's run as a Value Change Dump with the bench's signals, widths and
clock: to open beside a simulation's dump in a waveform viewer.)roff",
        .Examples = {{"--poly", "10111000", "--cycles", "20"}},
    };
    // clang-format on
    return spec;
}

// The row for --pair when it stands beside a hardware report. It sets no Run, and its cycle limits
// are read from PairSpec, so a change there applies here as well. --op is required, since a unit
// has no meaning without its gate.
const TReportSpec& UnitSpec() {
    // It counts --pair's streams, in registers.
    static const TReportSpec spec = {
        .Option = "--pair",
        .Cycles = {PairSpec().Cycles.Low, PairSpec().Cycles.High, {}, true},
        .Options = {"--poly2", "--start2", "--op", "--source", "--source2", "--source3", "--poly3", "--start3",
                    "--square", "--delay", "--filled"},
        .Needs = {"--op"},
    };
    return spec;
}
