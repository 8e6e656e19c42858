/*
 * Writes the generator as Verilog text: the options' five settings go to the model's writer, with
 * a command line spelled from those same values as its origin.
 */
#include "cli/reports.h"

#include "model/verilog.h"

std::string VerilogReport(const TTraceOptions& o) {
    const std::string produced_by = "kavrel-trace --verilog --start " + IntToBinStr(o.Start) + " --poly " +
                                    IntToBinStr(o.Polynomial) + " --seed " + IntToBinStr(o.Seed) + " --compare " +
                                    std::string(CompareOptionName(o.CompareType)) + " --cycles " +
                                    std::to_string(o.Cycles);
    return GeneratorVerilog({o.Start, o.Polynomial, o.Seed, o.CompareType, o.Cycles}, produced_by);
}
