// The generator as hardware: a module, its bench, and the listing's waveform.
#include "cli/interface.h"
#include "cli/output.h"
#include "cli/reports.h"

#include "model/codec.h"
#include "model/hardware/hardware.h"
#include "model/hardware/sc_unit.h"

#include <limits>

namespace {

THardwareDesign DesignOf(const TTraceOptions& o) {
    return {o.Generator, o.LoadPort, o.SeedPort, o.ModuleName, o.Reset, o.ResetActiveLow};
}

// The command line that makes the same file.
std::string ProducedBy(const TTraceOptions& o, std::string_view report) {
    std::string command = "kavrel-trace " + std::string(report) + " --start " + IntToBinStr(o.Generator.Start) +
                          " --poly " + IntToBinStr(o.Generator.Polynomial) + " --seed " +
                          IntToBinStr(o.Generator.Seed) + " --compare " +
                          std::string(CompareOptionName(o.Generator.CompareType));
    if (o.LoadPort) command += " --load-port";
    if (o.SeedPort) command += " --seed-port";
    if (o.ModuleName != DefaultModuleName) command += " --module-name " + o.ModuleName;
    if (o.Reset == TResetKind::Async) command += " --reset async";
    if (o.ResetActiveLow) command += " --reset-active low";
    if (o.Report == &TestbenchSpec() || o.Report == &VcdSpec()) command += " --cycles " + std::to_string(o.Cycles);
    return command;
}

TUnitDesign UnitOf(const TTraceOptions& o) {
    TUnitDesign design;
    design.Generator = o.Generator;
    design.Second = {o.Source2, o.Polynomial2, o.Start2, 8, o.Rotation2, 0};
    design.Select = {TSourceKind::Lfsr, o.Polynomial3, o.Start3, 8, 0, 0};
    design.Gate = o.Gate;
    if (o.CyclesGiven) design.Cycles = o.Cycles;
    design.ModuleName = o.ModuleName;
    design.Reset = o.Reset;
    design.ResetActiveLow = o.ResetActiveLow;
    return design;
}

// The command line that makes the same unit.
std::string UnitProducedBy(const TTraceOptions& o, std::string_view report) {
    std::string command = "kavrel-trace " + std::string(report) + " --pair --op " +
                          std::string(GateOptionName(o.Gate)) + " --start " + IntToBinStr(o.Generator.Start) +
                          " --poly " + IntToBinStr(o.Generator.Polynomial) + " --compare " +
                          std::string(CompareOptionName(o.Generator.CompareType));
    if (o.Source2 == TSourceKind::Rotated) command += " --source2 rotate:" + std::to_string(o.Rotation2);
    else if (o.Source2 == TSourceKind::Reversed) command += " --source2 reverse";
    else command += " --poly2 " + IntToBinStr(o.Polynomial2) + " --start2 " + IntToBinStr(o.Start2);
    if (o.Gate == TGate::Mux)
        command += " --source3 lfsr --poly3 " + IntToBinStr(o.Polynomial3) + " --start3 " + IntToBinStr(o.Start3);
    if (o.CyclesGiven) command += " --cycles " + std::to_string(o.Cycles);
    if (o.ModuleName != DefaultUnitName) command += " --module-name " + o.ModuleName;
    if (o.Reset == TResetKind::Async) command += " --reset async";
    if (o.ResetActiveLow) command += " --reset-active low";
    return command;
}

}  // namespace

std::string VerilogReport(const TTraceOptions& o) {
    if (o.Unit) return UnitVerilog(UnitOf(o), UnitProducedBy(o, "--verilog"));
    return GeneratorVerilog(DesignOf(o), ProducedBy(o, "--verilog"));
}

std::string VhdlReport(const TTraceOptions& o) {
    if (o.Unit) return UnitVhdl(UnitOf(o), UnitProducedBy(o, "--vhdl"));
    return GeneratorVhdl(DesignOf(o), ProducedBy(o, "--vhdl"));
}

std::string TestbenchReport(const TTraceOptions& o) {
    if (o.Unit && o.BenchInVhdl) return UnitVhdlBench(UnitOf(o), UnitProducedBy(o, "--testbench --vhdl"));
    if (o.Unit) return UnitVerilogBench(UnitOf(o), UnitProducedBy(o, "--testbench"));
    if (o.BenchInVhdl) return GeneratorVhdlBench(DesignOf(o), o.Cycles, ProducedBy(o, "--testbench --vhdl"));
    return GeneratorVerilogBench(DesignOf(o), o.Cycles, ProducedBy(o, "--testbench"));
}

int WriteVcd(TOutput& out, const TTraceOptions& o) {
    const TVcdRun run{DesignOf(o), o.Cycles};
    TVcdState state;
    if (const int error = out.Write(VcdHeader(run, ProducedBy(o, "--vcd"), state))) return error;
    // A few thousand rows a write: memory stays flat for any count.
    while (state.Row < run.Rows)
        if (const int error = out.Write(VcdRows(run, state, 2048))) return error;
    return 0;
}

const TReportSpec& VerilogSpec() {
    // One row, as the table reads: laid out by hand.
    // clang-format off
    static const TReportSpec spec = {
        .Option = "--verilog",
        .Run = WrittenWhole<VerilogReport>,
        .Options = {"--load-port", "--seed-port", "--module-name", "--reset", "--reset-active"},
        .Help = "the generator as a synthesizable Verilog-2005 module",
        .Summary = "the generator as Verilog",
        .Manual = R"roff(The generator as a synthesizable Verilog-2005 module, kavrel_generator (or
\fB\-\-module\-name\fR): clock \fBclk\fR, a reset that puts the parameter
START into the register (synchronous and active high, port \fBrst\fR; or
with \fB\-\-reset async\fR at once between clock edges, and with
\fB\-\-reset\-active low\fR port \fBrst_n\fR), a clock enable \fBce\fR, and the
outputs \fBshift_register\fR, \fBoutput_bit\fR, \fBcompare_out\fR and
\fBcompare_valid\fR (low on the row whose compare_out is the placeholder 0).
The register is as wide as the polynomial unless the start holds bits above
it; parameters POLYNOMIAL, SEED, COMPARE and START default to the options' and
are checked at elaboration. \fB\-\-load\-port\fR adds \fBload\fR and
\fBload_value\fR, \fB\-\-seed\-port\fR the input \fBseed\fR.)roff",
        .Examples = {{"--poly", "10111000", "--seed-port"},
                     {"--pair", "--op", "xnor", "--poly", "00001001", "--source2", "rotate:2"}},
    };
    // clang-format on
    return spec;
}

const TReportSpec& VhdlSpec() {
    // One row, as the table reads: laid out by hand.
    // clang-format off
    static const TReportSpec spec = {
        .Option = "--vhdl",
        .Run = WrittenWhole<VhdlReport>,
        .Options = {"--load-port", "--seed-port", "--module-name", "--reset", "--reset-active"},
        .Help = "the generator as a VHDL-2008 entity",
        .Summary = "the generator as VHDL",
        .Manual = R"roff(The same design as a VHDL-2008 entity.)roff",
        .Examples = {{"--poly", "10111000", "--load-port"},
                     {"--pair", "--op", "mux", "--source3", "lfsr", "--poly3", "00001100"}},
    };
    // clang-format on
    return spec;
}

const TReportSpec& TestbenchSpec() {
    // One row, as the table reads: laid out by hand.
    // clang-format off
    static const TReportSpec spec = {
        .Option = "--testbench",
        .Run = WrittenWhole<TestbenchReport>,
        .Cycles = {1, MaxBenchRows, "; a test bench's rows, {range}"},
        .Options = {"--load-port", "--seed-port", "--module-name", "--reset", "--reset-active"},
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

const TReportSpec& UnitSpec() {
    // It counts --pair's streams, in registers.
    static const TReportSpec spec = {
        .Option = "--pair",
        .Cycles = {PairSpec().Cycles.Low, PairSpec().Cycles.High, {}, true},
        .Options = {"--poly2", "--start2", "--op", "--source", "--source2", "--source3", "--poly3", "--start3",
                    "--square"},
        .Needs = {"--op"},
    };
    return spec;
}
