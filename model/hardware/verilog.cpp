// The generator and its bench in Verilog-2005, filled in from templates by
// the design; nothing but the design changes them.
#include "model/hardware/hardware.h"
#include "model/hardware/hdl_text.h"

#include <string>

namespace {

constexpr std::string_view ModuleTemplate =
    R"(@COMMENT@// Verilog-2005. Its self-checking bench: kavrel-trace --testbench with the
// same options, then:  iverilog -g2012 -o sim THIS_FILE BENCH && vvp -n sim
`timescale 1ns / 1ps
`default_nettype none

// The file holds this module alone, whatever the file is called.
/* verilator lint_off DECLFILENAME */

module @MODULE@ #(
    // The polynomial register; its highest set bit is the mask, @MASK_TEXT@.
    parameter POLYNOMIAL = @POLYNOMIAL@,
@SEED_PARAMETER@    // 0 Equal To, 1 Less Than or Equal, 2 Less Than.
    parameter COMPARE = @COMPARE@,
    // The shift register after a reset.
    parameter START = @START@
) (
    input wire clk,
@RESET_COMMENT@    input wire @RESET@,
    // Clock enable: the register steps only while it is high.
    input wire ce,
@PORTS@    // Unknown until the first reset: no power-up value, which would cost
    // logic on FPGAs whose flip-flops start at 0.
    output reg [@TOP@:0] shift_register,
    // The register's mask bit.
    output wire output_bit,
    // The comparator's verdict on the register of the row before.
    output reg compare_out,
    // Low exactly on the row whose compare_out is the placeholder 0: the
    // first after a reset@OR_LOAD@.
    output reg compare_valid
);
    // A parameter out of range stops elaboration: the missing module's name
    // says which (Icarus, Verilator and Yosys all refuse an unknown module).
    generate
        if (COMPARE > 2) begin : check_compare
            @MODULE@_COMPARE_must_be_0_1_or_2 stop ();
        end
        if (POLYNOMIAL > 255) begin : check_polynomial
            @MODULE@_POLYNOMIAL_must_lie_in_0_to_255 stop ();
        end
@CHECKS@    endgenerate

@BODY@
    always @(@EVENTS@) begin
        if (@RESET_ASSERTED@) begin
            shift_register <= START[@TOP@:0];
            compare_out <= 1'b0;
            compare_valid <= 1'b0;
@LOAD@        end else if (ce) begin
            shift_register <= @STEP@;
            compare_out <= verdict;
            compare_valid <= 1'b1;
        end
    end
endmodule

`default_nettype wire
)";

// Within the polynomial's width: w bits, unsigned.
constexpr std::string_view NarrowBody = R"(    // The step's feedback word, 2p + 1 within the width: Q(x)'s low terms.
    // The register shifts left and, where its mask bit was set, takes it.
    localparam [@TOP@:0] FEEDBACK = @FEEDBACK_EXPRESSION@;

    assign output_bit = shift_register[@TOP@];

    // The model compares 32-bit signed values; a register within the width
    // is never negative, so an unsigned compare is the same.
@NARROW_COMPARE@)";

// With bits above the mask: the model's 32-bit two's-complement arithmetic.
constexpr std::string_view WideBody = R"(    // The polynomial's highest set bit; 0 for polynomial 0.
    function [31:0] highest_bit;
        input [31:0] polynomial;
        integer i;
        begin
            highest_bit = 32'd0;
            for (i = 0; i < 32; i = i + 1)
                if (polynomial[i]) highest_bit = 32'd1 << i;
        end
    endfunction

    localparam [31:0] MASK = highest_bit({24'd0, POLYNOMIAL[7:0]});
    // The step's feedback word, 2p + 1: the register shifts left and, where
    // its mask bit was set, takes it. Bits above the mask move on until they
    // leave bit 31.
    localparam [31:0] FEEDBACK = {23'd0, POLYNOMIAL[7:0], 1'b1};

    assign output_bit = (shift_register & MASK) != 32'd0;

    // Signed, as the model compares.
    wire signed [31:0] value = shift_register;
    wire signed [31:0] reference = {24'd0, @SEED8@};
    wire verdict = COMPARE == 0 ? value == reference
                 : COMPARE == 1 ? value <= reference
                 : value < reference;
)";

constexpr std::string_view BenchTemplate =
    R"(@COMMENT@// The self-checking bench of @MODULE@, which needs the module's file
// (kavrel-trace --verilog with the same options) beside it:
//   iverilog -g2012 -o sim MODULE THIS_FILE && vvp -n sim [+listing] [+vcd=FILE]
//   with Verilator: verilator --binary --timing MODULE THIS_FILE && obj_dir/V@MODULE@_tb
@PLAN_SUMMARY@// It prints "PASS: N rows", or the first row that differs and what was
// expected, and then fails ($fatal: a non-zero exit status from vvp and from
// a Verilator binary). +listing prints the listing's rows as kavrel-trace
// does; +vcd=FILE dumps clk, shift_register, output_bit, compare_out and
// compare_valid.
`timescale 1ns / 1ps
`default_nettype none

// The file holds this module alone, whatever the file is called.
/* verilator lint_off DECLFILENAME */

module @MODULE@_tb;
    localparam integer STEPS = @STEPS@;

    reg clk = 1'b0;
    reg @RESET@ = 1'b@RESET_ON@;
    reg ce = 1'b1;
@BENCH_REGS@    wire [@TOP@:0] shift_register, defaults_shift_register;
    wire output_bit, defaults_output_bit;
    wire compare_out, defaults_compare_out;
    wire compare_valid, defaults_compare_valid;

    @MODULE@ #(
        .POLYNOMIAL(@POLYNOMIAL@),
@SEED_OVERRIDE@        .COMPARE(@COMPARE@),
        .START(@START@)
    ) generator (
        .clk(clk),
        .@RESET@(@RESET@),
        .ce(ce),
@PORT_CONNECTIONS@        .shift_register(shift_register),
        .output_bit(output_bit),
        .compare_out(compare_out),
        .compare_valid(compare_valid)
    );

    // The module as it stands: its defaults are the design's.
    @MODULE@ defaults (
        .clk(clk),
        .@RESET@(@RESET@),
        .ce(ce),
@PORT_CONNECTIONS@        .shift_register(defaults_shift_register),
        .output_bit(defaults_output_bit),
        .compare_out(defaults_compare_out),
        .compare_valid(defaults_compare_valid)
    );

    always #5 clk <= ~clk;

    // Each clock edge: the inputs {at_once, reset, ce, load} before it (at_once:
    // the reset takes effect before the edge too), and the outputs
    // {shift_register, output_bit, compare_out, compare_valid} after it.
    reg [3:0] inputs [0:STEPS - 1];
@INPUT_TABLES@    reg [@OUTPUT_TOP@:0] expected [0:STEPS - 1];
    // The listing's row the edge shows, or -1.
    integer row [0:STEPS - 1];
    initial begin
@PLAN@    end

    // Both instances against the row the model worked out.
    task check;
        input integer step;
        input before_edge;
        begin
            if ({shift_register, output_bit, compare_out, compare_valid} !== expected[step]) begin
                $display("FAIL: %0s clock edge %0d (listing row %0d; -1: past the listing): shift_register %b, output_bit %b, compare_out %b, compare_valid %b; expected %b, %b, %b, %b",
                         before_edge ? "before" : "after", step, row[step], shift_register, output_bit, compare_out, compare_valid,
                         expected[step][@OUTPUT_TOP@:3], expected[step][2], expected[step][1], expected[step][0]);
                $fatal(1, "@MODULE@ differs from the model");
            end
            if ({defaults_shift_register, defaults_output_bit, defaults_compare_out, defaults_compare_valid} !== expected[step]) begin
                $display("FAIL: %0s clock edge %0d, the instance with the module's defaults: shift_register %b, output_bit %b, compare_out %b, compare_valid %b; expected %b, %b, %b, %b",
                         before_edge ? "before" : "after", step, defaults_shift_register, defaults_output_bit,
                         defaults_compare_out, defaults_compare_valid,
                         expected[step][@OUTPUT_TOP@:3], expected[step][2], expected[step][1], expected[step][0]);
                $fatal(1, "@MODULE@'s defaults differ from the design");
            end
        end
    endtask

    integer step;
    integer listing;
    reg [8 * 256 - 1:0] vcd_file;
    reg at_once, reset;
    initial begin
        listing = $test$plusargs("listing");
        if ($value$plusargs("vcd=%s", vcd_file)) begin
            $dumpfile(vcd_file);
            $dumpvars(0, clk, shift_register, output_bit, compare_out, compare_valid);
        end
        if (listing != 0) $display("@HEADER@");
        for (step = 0; step < STEPS; step = step + 1) begin
            {at_once, reset, ce@LOAD_INPUT@} = inputs[step]@INPUT_BITS@;
            @RESET@ = @RESET_FROM_TABLE@;
@DRIVE_TABLES@            if (at_once) begin
                #1;
                check(step, 1'b1);
            end
            @(negedge clk);
            check(step, 1'b0);
            if (listing != 0 && row[step] >= 0) begin
                if (row[step] < 10) $display(" %0d@ROW_TAIL@", row[step], @COLUMN@, output_bit, compare_out);
                else $display("%0d@ROW_TAIL@", row[step], @COLUMN@, output_bit, compare_out);
            end
        end
        $display("PASS: %0d rows", STEPS);
        $finish;
    end
endmodule

`default_nettype wire
)";

}  // namespace

std::string GeneratorVerilog(const THardwareDesign& Design, std::string_view ProducedBy) {
    const int bits = RegisterBits(Design);
    const bool narrow = bits != 32;
    THdlText text(ModuleTemplate);
    text.Fill("@COMMENT@", "// Kavrel Model generator\n" + DesignComment(Design, ProducedBy, "//"));
    text.Fill("@BODY@", std::string(narrow ? NarrowBody : WideBody));
    text.Fill("@MASK_TEXT@", narrow ? "bit " + std::to_string(bits - 1) + " (this module is made for that width)"
                                    : std::string("any bit"));
    text.Fill("@POLYNOMIAL@", VerilogBinary(Design.Generator.Polynomial, 8));
    text.Fill("@SEED_PARAMETER@", Design.SeedPort
                                      ? std::string()
                                      : "    // The seed register: the comparator's reference, the number the stream\n"
                                        "    // stands for (the register's start is START).\n"
                                        "    parameter SEED = " +
                                            VerilogBinary(Design.Generator.Seed, 8) + ",\n");
    text.Fill("@COMPARE@", std::to_string(static_cast<int>(Design.Generator.CompareType)));
    // Sized as the register it starts, so that every bit of it can be read.
    text.Fill("@START@", std::to_string(narrow ? 8 : 32) + "'b" + BinaryDigits(Design.Generator.Start, 8));
    std::string ports;
    if (Design.LoadPort)
        ports +=
            "    // Synchronous: the register takes load_value and compare_valid goes low.\n"
            "    input wire load,\n"
            "    input wire [@TOP@:0] load_value,\n";
    if (Design.SeedPort)
        ports +=
            "    // The seed register: the comparator's reference, the number the stream\n"
            "    // stands for; it may change at any clock edge.\n"
            "    input wire [7:0] seed,\n";
    text.Fill("@PORTS@", ports);
    text.Fill("@OR_LOAD@", Design.LoadPort ? " or a load" : "");
    std::string checks;
    if (!Design.SeedPort)
        checks +=
            "        if (SEED > 255) begin : check_seed\n"
            "            @MODULE@_SEED_must_lie_in_0_to_255 stop ();\n"
            "        end\n";
    if (narrow) {
        checks += "        if ((POLYNOMIAL >> " + std::to_string(bits - 1) +
                  ") != 1) begin : check_width\n"
                  "            @MODULE@_POLYNOMIAL_must_keep_its_highest_bit_at_" +
                  std::to_string(bits - 1) +
                  " stop ();\n"
                  "        end\n"
                  "        if ((START >> " +
                  std::to_string(bits) +
                  ") != 0) begin : check_start\n"
                  "            @MODULE@_START_must_fit_in_" +
                  std::to_string(bits) +
                  "_bits stop ();\n"
                  "        end\n";
    }
    text.Fill("@CHECKS@", checks);
    text.Fill("@LOAD@", Design.LoadPort ? "        end else if (load) begin\n"
                                          "            shift_register <= load_value;\n"
                                          "            compare_out <= 1'b0;\n"
                                          "            compare_valid <= 1'b0;\n"
                                        : "");
    if (narrow) {
        text.Fill("@FEEDBACK_EXPRESSION@",
                  bits == 1 ? std::string("1'b1") : "{POLYNOMIAL[" + std::to_string(bits - 2) + ":0], 1'b1}");
        // Narrower than the reference: its bits above the width make it
        // greater than every register, and the rest is compared at the
        // register's own width (as small as a hand-written comparator).
        const std::string reference = Design.SeedPort ? "seed" : "SEED";
        const std::string w = std::to_string(bits);
        text.Fill("@NARROW_COMPARE@",
                  bits == 8 ? std::string("    wire [7:0] value = shift_register;\n"
                                          "    wire verdict = COMPARE == 0 ? value == @SEED8@\n"
                                          "                 : COMPARE == 1 ? value <= @SEED8@\n"
                                          "                 : value < @SEED8@;\n")
                            : "    // A reference with bits above the width is greater than every register.\n"
                              "    wire above = " +
                                  reference + "[7:" + w + "] != " + std::to_string(8 - bits) + "'b" +
                                  std::string(static_cast<std::size_t>(8 - bits), '0') +
                                  ";\n"
                                  "    wire verdict = COMPARE == 0 ? !above && shift_register == " +
                                  reference + "[" + std::to_string(bits - 1) +
                                  ":0]\n"
                                  "                 : COMPARE == 1 ? above || shift_register <= " +
                                  reference + "[" + std::to_string(bits - 1) +
                                  ":0]\n"
                                  "                 : above || shift_register < " +
                                  reference + "[" + std::to_string(bits - 1) + ":0];\n");
        text.Fill("@STEP@", bits == 1 ? std::string("output_bit ? FEEDBACK : 1'b0")
                                      : "{shift_register[" + std::to_string(bits - 2) +
                                            ":0], 1'b0} ^ (output_bit ? FEEDBACK : " + std::to_string(bits) + "'b" +
                                            std::string(static_cast<std::size_t>(bits), '0') + ")");
    } else {
        text.Fill("@STEP@", "{shift_register[30:0], 1'b0} ^ (output_bit ? FEEDBACK : 32'd0)");
    }
    text.Fill("@SEED8@", Design.SeedPort ? "seed" : "SEED[7:0]");
    text.Fill("@TOP@", std::to_string(bits - 1));
    text.Fill("@MODULE@", Design.ModuleName);
    const std::string reset(ResetPort(Design));
    text.Fill("@RESET@", reset);
    text.Fill("@RESET_ASSERTED@", Design.ResetActiveLow ? "!" + reset : reset);
    const bool async = Design.Reset == TResetKind::Async;
    text.Fill("@EVENTS@",
              async ? std::string("posedge clk or ") + (Design.ResetActiveLow ? "negedge " : "posedge ") + reset
                    : std::string("posedge clk"));
    text.Fill("@RESET_COMMENT@", ResetComment(Design, "    // "));
    return text.Text();
}

std::string GeneratorVerilogBench(const THardwareDesign& Design, std::uint64_t Rows, std::string_view ProducedBy) {
    const int bits = RegisterBits(Design);
    const std::vector<TBenchStep> plan = BenchPlan(Design, Rows);
    THdlText text(BenchTemplate);
    text.Fill("@COMMENT@", "// Kavrel Model generator: its test bench\n" + DesignComment(Design, ProducedBy, "//"));
    text.Fill("@PLAN_SUMMARY@", BenchPlanSummary(Design, Rows, "//"));
    text.Fill("@STEPS@", std::to_string(plan.size()));
    std::string regs, tables, drive;
    if (Design.LoadPort) {
        regs += "    reg load = 1'b0;\n    reg [@TOP@:0] load_value = " + VerilogBinary(0, bits) + ";\n";
        tables += "    reg [@TOP@:0] load_values [0:STEPS - 1];\n";
        drive += "            load_value = load_values[step];\n";
    }
    if (Design.SeedPort) {
        regs += "    reg [7:0] seed = " + VerilogBinary(Design.Generator.Seed, 8) + ";\n";
        tables += "    reg [7:0] seeds [0:STEPS - 1];\n";
        drive += "            seed = seeds[step];\n";
    }
    text.Fill("@BENCH_REGS@", regs);
    text.Fill("@INPUT_TABLES@", tables);
    text.Fill("@DRIVE_TABLES@", drive);
    text.Fill("@SEED_OVERRIDE@",
              Design.SeedPort ? std::string() : "        .SEED(" + VerilogBinary(Design.Generator.Seed, 8) + "),\n");
    std::string connections;
    if (Design.LoadPort) connections += "        .load(load),\n        .load_value(load_value),\n";
    if (Design.SeedPort) connections += "        .seed(seed),\n";
    text.Fill("@PORT_CONNECTIONS@", connections);
    text.Fill("@LOAD_INPUT@", Design.LoadPort ? ", load" : "");
    text.Fill("@INPUT_BITS@", Design.LoadPort ? "" : "[3:1]");
    const std::string reset(ResetPort(Design));
    text.Fill("@RESET@", reset);
    text.Fill("@RESET_ON@", Design.ResetActiveLow ? "0" : "1");
    text.Fill("@RESET_FROM_TABLE@", Design.ResetActiveLow ? "!reset" : "reset");
    std::string lines;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const TBenchStep& step = plan[i];
        const TCircuitRow& out = step.Expected;
        const std::string n = std::to_string(i);
        const auto bit = [](bool value) { return value ? '1' : '0'; };
        lines += "        inputs[" + n + "] = 4'b" + bit(step.AtOnce) + bit(step.Reset) + bit(step.ClockEnable) +
                 bit(step.Load) + ";";
        if (Design.LoadPort) lines += " load_values[" + n + "] = " + VerilogBinary(step.LoadValue, bits) + ";";
        if (Design.SeedPort) lines += " seeds[" + n + "] = " + VerilogBinary(step.Seed, 8) + ";";
        lines += " expected[" + n + "] = {" + VerilogBinary(out.Register, bits) + ", 1'b" + bit(out.OutputBit) +
                 ", 1'b" + bit(out.CompareOut) + ", 1'b" + bit(out.CompareValid) + "}; row[" + n +
                 "] = " + std::to_string(step.ListingRow) + ";\n";
    }
    text.Fill("@PLAN@", lines);
    text.Fill("@OUTPUT_TOP@", std::to_string(bits + 2));
    text.Fill("@COLUMN@", bits == 8 ? std::string("shift_register")
                          : bits == 32
                              ? std::string("shift_register[7:0]")
                              : "{" + std::to_string(8 - bits) + "'b" +
                                    std::string(static_cast<std::size_t>(8 - bits), '0') + ", shift_register}");
    text.Fill("@POLYNOMIAL@", VerilogBinary(Design.Generator.Polynomial, 8));
    text.Fill("@COMPARE@", std::to_string(static_cast<int>(Design.Generator.CompareType)));
    text.Fill("@START@", std::to_string(bits == 32 ? 32 : 8) + "'b" + BinaryDigits(Design.Generator.Start, 8));
    text.Fill("@HEADER@", TraceHeader);
    text.Fill("@ROW_TAIL@", RowTailFormat("%b"));
    text.Fill("@TOP@", std::to_string(bits - 1));
    text.Fill("@MODULE@", Design.ModuleName);
    return text.Text();
}
