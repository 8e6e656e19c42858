// The generator as hardware: a module, its bench, and the listing's waveform;
// beside --pair, the stochastic unit and its bench.
#include "cli/interface.h"
#include "cli/output.h"
#include "cli/reports.h"

#include "model/codec.h"
#include "model/hardware/hdl_language.h"
#include "model/hardware/sc_unit.h"

namespace {

THardwareDesign DesignOf(const TTraceOptions& o) { return {o.Generator, o.Hdl}; }

// The design's own options as the command line says them, in the table's order.
std::string DesignWords(const TTraceOptions& o) {
    std::string words;
    for (const TOptionSpec& option : OptionSpecs())
        if (option.Written) words += option.Written(option.Name, o);
    return words;
}

// The report's words: a bench in another language than the first names it.
std::string ReportWords(const TTraceOptions& o) {
    const std::string language = "--" + std::string(o.Language->Name);
    if (o.Action != TTraceAction::Testbench) return language;
    return o.Language == HdlLanguages().front() ? "--testbench" : "--testbench " + language;
}

// The command line that makes the same file.
std::string ProducedBy(const TTraceOptions& o, std::string_view report) {
    std::string command = "kavrel-trace " + std::string(report) + " --start " + IntToBinStr(o.Generator.Start) +
                          " --poly " + IntToBinStr(o.Generator.Polynomial) + " --seed " +
                          IntToBinStr(o.Generator.Seed) + " --compare " +
                          std::string(CompareOptionName(o.Generator.CompareType));
    command += DesignWords(o);
    if (o.Action == TTraceAction::Testbench || o.Action == TTraceAction::Vcd)
        command += " --cycles " + std::to_string(o.Cycles);
    return command;
}

// The command line that makes the same unit.
std::string UnitProducedBy(const TTraceOptions& o) {
    std::string command = "kavrel-trace " + ReportWords(o) + " --pair --op " + std::string(GateOptionName(o.Gate)) +
                          " --start " + IntToBinStr(o.Generator.Start) + " --poly " +
                          IntToBinStr(o.Generator.Polynomial) + " --compare " +
                          std::string(CompareOptionName(o.Generator.CompareType));
    if (o.Square) command += " --square --delay " + std::to_string(o.Delay);
    else if (o.Source2 == TSourceKind::Rotated) command += " --source2 rotate:" + std::to_string(o.Rotation2);
    else if (o.Source2 == TSourceKind::Reversed) command += " --source2 reverse";
    else command += " --poly2 " + IntToBinStr(o.Polynomial2) + " --start2 " + IntToBinStr(o.Start2);
    if (o.Gate == TGate::Mux)
        command += " --source3 lfsr --poly3 " + IntToBinStr(o.Polynomial3) + " --start3 " + IntToBinStr(o.Start3);
    if (o.CyclesGiven) command += " --cycles " + std::to_string(o.Cycles);
    return command + DesignWords(o);
}

}  // namespace

TUnitDesign UnitDesignOf(const TTraceOptions& o) {
    TUnitDesign design;
    design.Generator = o.Generator;
    design.Second = {o.Source2, o.Polynomial2, o.Start2, 8, o.Rotation2, 0};
    design.Select = {TSourceKind::Lfsr, o.Polynomial3, o.Start3, 8, 0, 0};
    design.Gate = o.Gate;
    if (o.CyclesGiven) design.Cycles = o.Cycles;
    if (o.Square) design.Delay = o.Delay;
    design.Options = o.Hdl;
    return design;
}

std::string UnitBenchFault(const TTraceOptions& o) {
    if (!o.Unit || o.Action != TTraceAction::Testbench) return {};
    const TPairWindow window = UnitWindow(UnitDesignOf(o));
    const std::uint64_t cycles = window.From + window.Length;
    if (cycles <= MaxUnitBenchCycles) return {};
    return "--testbench --pair checks each cycle of a run, at most " + std::to_string(MaxUnitBenchCycles) +
           ", and this one takes " + std::to_string(cycles) + ": give --cycles";
}

std::string HdlReport(const TTraceOptions& o) {
    if (o.Unit) return UnitModule(*o.Language, UnitDesignOf(o), UnitProducedBy(o));
    return GeneratorModule(*o.Language, DesignOf(o), ProducedBy(o, ReportWords(o)));
}

std::string TestbenchReport(const TTraceOptions& o) {
    if (o.Unit) return UnitBench(*o.Language, UnitDesignOf(o), UnitProducedBy(o));
    return GeneratorBench(*o.Language, DesignOf(o), o.Cycles, ProducedBy(o, ReportWords(o)));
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
