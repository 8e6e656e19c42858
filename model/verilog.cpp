/*
 * Turns a design into Verilog text by replacing the @NAME@ placeholders of one template, which
 * holds both the generator module and its test bench. Numbers go in as unsigned decimals, and the
 * header and row format come from the trace listing's own constants, so the simulation's columns
 * follow that layout. In the test bench one clock tick with load set puts the start value into the
 * register; after that each row is printed before its tick, so row 0 shows the start value and a
 * cleared compare bit.
 */
#include "model/verilog.h"

#include <cstdint>
#include <string>

namespace {

// Filled in by name: @POLYNOMIAL@, @SEED@, @COMPARE@, @START@, @CYCLES@,
// @HEADER@ and @PRODUCED_BY@.
constexpr std::string_view Template = R"(// Kavrel Model generator and test bench, Verilog-2005.
// Produced by: @PRODUCED_BY@
// Simulate: iverilog -g2005 -o sim FILE && vvp -n sim
// The simulation prints the same listing as the command above without --verilog.

// One file holds both modules, whatever its name.
// verilator lint_off DECLFILENAME

// One clock cycle a row: the register steps as a Galois shift register with
// the model's 32-bit two's-complement arithmetic (bits above the mask move on
// until they leave bit 31), and the comparator's verdict is carried one cycle.
module kavrel_generator #(
    parameter [31:0] POLYNOMIAL = 32'd@POLYNOMIAL@,
    parameter [31:0] SEED = 32'd@SEED@,
    // 0 Equal To, 1 Less Than or Equal, 2 Less Than
    parameter [1:0] COMPARE = 2'd@COMPARE@
) (
    input wire clk,
    // Synchronous: the next edge puts `start` into the register and clears
    // the carried compare bit and the cycle count.
    input wire load,
    input wire [31:0] start,
    output reg [31:0] shift_register,
    output wire output_bit,
    output reg compare_out,
    output reg [31:0] cycle
);
    // The polynomial's highest set bit; 0 for polynomial 0.
    function [31:0] highest_bit;
        input [31:0] polynomial;
        integer i;
        begin
            highest_bit = 32'd0;
            for (i = 0; i < 32; i = i + 1)
                if (polynomial[i]) highest_bit = 32'd1 << i;
        end
    endfunction

    localparam [31:0] MASK = highest_bit(POLYNOMIAL);
    // The step's feedback word, 2p + 1: the register shifts, and where its
    // mask bit was set it takes this word.
    localparam [31:0] FEEDBACK = {POLYNOMIAL[30:0], 1'b1};

    wire signed [31:0] value = shift_register;
    wire signed [31:0] seed = SEED;
    wire verdict = COMPARE == 2'd0 ? value == seed
                 : COMPARE == 2'd1 ? value <= seed
                 : value < seed;

    assign output_bit = (shift_register & MASK) != 32'd0;

    always @(posedge clk) begin
        if (load) begin
            shift_register <= start;
            compare_out <= 1'b0;
            cycle <= 32'd0;
        end else begin
            shift_register <= {shift_register[30:0], 1'b0} ^ (output_bit ? FEEDBACK : 32'd0);
            compare_out <= verdict;
            cycle <= cycle + 32'd1;
        end
    end
endmodule

// Loads the start value, then prints the header and one row a clock cycle.
module kavrel_generator_tb;
    localparam [31:0] START = 32'd@START@;
    localparam [32:0] CYCLES = 33'd@CYCLES@;

    reg clk = 1'b0;
    reg load = 1'b1;
    wire [31:0] shift_register;
    wire output_bit;
    wire compare_out;
    wire [31:0] cycle;
    reg [32:0] row;

    kavrel_generator #(
        .POLYNOMIAL(32'd@POLYNOMIAL@),
        .SEED(32'd@SEED@),
        .COMPARE(2'd@COMPARE@)
    ) generator (
        .clk(clk),
        .load(load),
        .start(START),
        .shift_register(shift_register),
        .output_bit(output_bit),
        .compare_out(compare_out),
        .cycle(cycle)
    );

    task tick;
        begin
            #1 clk = 1'b1;
            #1 clk = 1'b0;
        end
    endtask

    initial begin
        tick;
        load = 1'b0;
        $display("@HEADER@");
        for (row = 33'd0; row < CYCLES; row = row + 33'd1) begin
            if (cycle < 32'd10)
                $display(" %0d@ROW_TAIL@", cycle, shift_register[7:0], output_bit, compare_out);
            else
                $display("%0d@ROW_TAIL@", cycle, shift_register[7:0], output_bit, compare_out);
            tick;
        end
        $finish(0);
    end
endmodule
)";

// Replaces each occurrence of the name, since some stand in both modules: @SEED@ is the
// generator's default and the test bench's parameter. The search goes on behind the inserted
// value, so a value that contains the name is not expanded again and the loop ends.
void Fill(std::string& text, std::string_view name, const std::string& value) {
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
}

// The row's tail as a $display format: the register's 8 bits, the output
// bit and the compare out, each "%b", the rest as the row has it.
std::string RowTailFormat() {
    // The places are replaced from right to left because the offsets are those of the unchanged
    // tail: the eight R's shrink to two characters, which would move the output and compare places
    // six to the left. Verilog's %b prints leading zeros, so the 8-bit slice still fills eight
    // columns.
    std::string format(TraceRowTail);
    format.replace(TailCompareAt, 1, "%b");
    format.replace(TailOutputAt, 1, "%b");
    format.replace(TailRegisterAt, 8, "%b");
    return format;
}

// The register's bit pattern as a decimal for a 32'd literal, which has no place for a minus sign:
// -1 becomes 4294967295, and the module's signed wires read it as -1 again.
std::string Unsigned(TRegister value) { return std::to_string(static_cast<std::uint32_t>(value)); }

// A comment stays one line whatever it is given.
std::string OneLine(std::string_view text) {
    // A line break would end the Verilog comment and leave the rest of the text to be read as
    // code. Each break character becomes one space, so a carriage return with a line feed gives
    // two.
    std::string line;
    for (const char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
    return line;
}

}  // namespace

std::string GeneratorVerilog(const TVerilogDesign& design, std::string_view produced_by) {
    std::string text(Template);
    Fill(text, "@POLYNOMIAL@", Unsigned(design.Polynomial));
    Fill(text, "@SEED@", Unsigned(design.Seed));
    // The enumerator's number is what the module's COMPARE tests, so TCompareType must keep 0 for
    // Equal To, 1 for Less Than or Equal and 2 for Less Than.
    Fill(text, "@COMPARE@", std::to_string(static_cast<int>(design.CompareType)));
    Fill(text, "@START@", Unsigned(design.Start));
    Fill(text, "@CYCLES@", std::to_string(design.Cycles));
    // The unwidened header fits because the test bench prints only the register's lowest 8 bits.
    Fill(text, "@HEADER@", TraceHeader);
    Fill(text, "@ROW_TAIL@", RowTailFormat());
    // Last, so that nothing in it is taken for a placeholder.
    Fill(text, "@PRODUCED_BY@", OneLine(produced_by));
    return text;
}
