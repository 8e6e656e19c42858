// The generator as hardware: a module, its bench, and the listing's waveform.
#include "cli/interface.h"
#include "cli/output.h"
#include "cli/reports.h"

#include "model/codec.h"
#include "model/hardware/hardware.h"
#include "model/hardware/sc_unit.h"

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
    if (o.Action == TTraceAction::Testbench || o.Action == TTraceAction::Vcd)
        command += " --cycles " + std::to_string(o.Cycles);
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
