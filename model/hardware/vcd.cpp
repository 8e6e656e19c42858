// The listing's run as the bench's waveform: the same signals, widths, scope
// and clock, so that the model's dump and a simulation's open side by side.
#include "model/hardware/hardware.h"
#include "model/hardware/hdl_text.h"

#include <string>

namespace {

// The identifiers the dump gives its signals, in declaration order.
constexpr char ClockId = '!', RegisterId = '"', OutputId = '#', CompareId = '$', ValidId = '%';

// The circuit's four outputs for one state of the model. The last, compare_valid, is worked out
// from Cycle: it is low while Cycle is 0, before any step has given a verdict.
TCircuitRow RowOf(const TGenerator& Generator, const TGeneratorState& State) {
    const TTraceRow row = CurrentRow(Generator, State);
    return {row.Register, row.OutputBit, row.CompareOut, State.Cycle > 0};
}

std::string Scalar(bool Value, char Identifier) { return std::string(1, Value ? '1' : '0') + Identifier + "\n"; }

std::string Vector(TRegister Value, int Bits) { return "b" + BinaryDigits(Value, Bits) + " " + RegisterId + "\n"; }

// Before the reset edge the circuit's outputs are unknown.
std::string Unknown(char Identifier) { return std::string("x") + Identifier + "\n"; }

}  // namespace

// Sets State back to the start of the run, whatever it held, so this has to come before the first
// VcdRows with that State. Shown takes the start row, yet the dump declares most values unknown;
// VcdRows makes up for it by writing row 0 whether or not it differs from Shown.
std::string VcdHeader(const TVcdRun& Run, std::string_view ProducedBy, TVcdState& State) {
    const THardwareDesign& d = Run.Design;
    const int bits = RegisterBits(d);
    const TGenerator generator = MakeGenerator(d.Generator.Polynomial, d.Generator.Seed, d.Generator.CompareType);
    State = {StartState(d.Generator.Start), {}, 0};
    State.Shown = RowOf(generator, State.Generator);
    std::string produced;
    // A $ could form an $end that closes the comment section early, so it becomes a space, as line
    // breaks do.
    for (const char c : ProducedBy) produced += (c == '\n' || c == '\r' || c == '$') ? ' ' : c;
    std::string text =
        "$comment\n    Kavrel Model generator: the listing's run as the test bench dumps it\n    Produced by: " +
        produced + "\n$end\n";
    text += "$version\n    kavrel-trace\n$end\n$timescale\n    1ns\n$end\n";
    text += "$scope module " + d.Options.ModuleName + "_tb $end\n";
    text += std::string("$var reg 1 ") + ClockId + " clk $end\n";
    text += "$var wire " + std::to_string(bits) + " " + RegisterId + " shift_register [" + std::to_string(bits - 1) +
            ":0] $end\n";
    text += std::string("$var wire 1 ") + OutputId + " output_bit $end\n";
    text += std::string("$var wire 1 ") + CompareId + " compare_out $end\n";
    text += std::string("$var wire 1 ") + ValidId + " compare_valid $end\n";
    text += "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n";
    // Without a mask (polynomial 0) the output bit is 0 whatever the register holds.
    const bool masked = HighestBitMask(d.Generator.Polynomial) != 0;
    text += Scalar(false, ClockId) + "bx " + RegisterId + "\n" +
            (masked ? Unknown(OutputId) : Scalar(false, OutputId)) + Unknown(CompareId) + Unknown(ValidId) + "$end\n";
    return text;
}

// Goes on from State.Row, so a long run can be written in pieces: two calls with Count 100 give
// the same text as one with 200. Once State.Row reaches Run.Rows the result is empty.
std::string VcdRows(const TVcdRun& Run, TVcdState& State, std::uint64_t Count) {
    const THardwareDesign& d = Run.Design;
    const int bits = RegisterBits(d);
    const TGenerator generator = MakeGenerator(d.Generator.Polynomial, d.Generator.Seed, d.Generator.CompareType);
    std::string text;
    for (std::uint64_t i = 0; i < Count && State.Row < Run.Rows; ++i, ++State.Row) {
        // Row 0 comes with the reset edge, every value new.
        const bool first = State.Row == 0;
        // Row 0 shows the start state itself; each later row is one step further.
        if (!first) State.Generator = Step(generator, State.Generator);
        const TCircuitRow row = RowOf(generator, State.Generator);
        // Row 3 rises at #35 and falls at #40, which is the bench's half period of 5.
        text += "#" + std::to_string(5 + 10 * State.Row) + "\n" + Scalar(true, ClockId);
        if (first || row.Register != State.Shown.Register) text += Vector(row.Register, bits);
        const bool output_known = HighestBitMask(d.Generator.Polynomial) == 0;
        // With polynomial 0 the header has already dumped this signal as 0, so row 0 need not
        // repeat it.
        if ((first && !output_known) || row.OutputBit != State.Shown.OutputBit) text += Scalar(row.OutputBit, OutputId);
        if (first || row.CompareOut != State.Shown.CompareOut) text += Scalar(row.CompareOut, CompareId);
        if (first || row.CompareValid != State.Shown.CompareValid) text += Scalar(row.CompareValid, ValidId);
        State.Shown = row;
        text += "#" + std::to_string(10 + 10 * State.Row) + "\n" + Scalar(false, ClockId);
    }
    return text;
}
