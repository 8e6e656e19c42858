// The generator as hardware: a module, its bench, and the listing's waveform.
#include "cli/output.h"
#include "cli/reports.h"

#include "model/hardware.h"

namespace {

THardwareDesign DesignOf(const TTraceOptions& o) {
    return {o.Generator, o.LoadPort, o.SeedPort, o.ModuleName, o.Reset, o.ResetActiveLow};
}

// The command line that makes the same file.
std::string ProducedBy(const TTraceOptions& o, std::string_view report) {
    std::string command = "kavrel-trace " + std::string(report) + " --start " + IntToBinStr(o.Generator.Start) + " --poly " +
                          IntToBinStr(o.Generator.Polynomial) + " --seed " + IntToBinStr(o.Generator.Seed) + " --compare " +
                          std::string(CompareOptionName(o.Generator.CompareType));
    if (o.LoadPort) command += " --load-port";
    if (o.SeedPort) command += " --seed-port";
    if (o.ModuleName != DefaultModuleName) command += " --module-name " + o.ModuleName;
    if (o.Reset == TResetKind::Async) command += " --reset async";
    if (o.ResetActiveLow) command += " --reset-active low";
    if (o.Action == TTraceAction::Testbench || o.Action == TTraceAction::Vcd) command += " --cycles " + std::to_string(o.Cycles);
    return command;
}

}  // namespace

std::string VerilogReport(const TTraceOptions& o) { return GeneratorVerilog(DesignOf(o), ProducedBy(o, "--verilog")); }

std::string VhdlReport(const TTraceOptions& o) { return GeneratorVhdl(DesignOf(o), ProducedBy(o, "--vhdl")); }

std::string TestbenchReport(const TTraceOptions& o) {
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
