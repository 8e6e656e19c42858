// Verilog-2005: the generator and its bench, and the stochastic unit and
// its bench, filled in from templates by their plans; nothing but the plans
// changes them.
#include "model/hardware/hdl_language.h"
#include "model/hardware/hdl_text.h"

#include <limits>
#include <string>

namespace {

// Verilog-2005's and SystemVerilog's keywords (the benches are read as
// SystemVerilog), and a few words its tools have reserved besides; in
// alphabetical order, filled into lines by hand.
// clang-format off
constexpr std::string_view ReservedWords[] = {
    "accept_on", "alias", "always", "always_comb", "always_ff", "always_latch", "and", "assert", "assign", "assume",
    "automatic", "before", "begin", "bind", "bins", "binsof", "bit", "break", "buf", "bufif0", "bufif1", "byte",
    "case", "casex", "casez", "cell", "chandle", "checker", "class", "clocking", "cmos", "config", "const",
    "constraint", "context", "continue", "cover", "covergroup", "coverpoint", "cross", "deassign", "default",
    "defparam", "design", "disable", "dist", "do", "edge", "else", "end", "endcase", "endchecker", "endclass",
    "endclocking", "endconfig", "endfunction", "endgenerate", "endgroup", "endinterface", "endmodule", "endpackage",
    "endprimitive", "endprogram", "endproperty", "endsequence", "endspecify", "endtable", "endtask", "enum", "event",
    "eventually", "expect", "export", "extends", "extern", "final", "first_match", "for", "force", "foreach",
    "forever", "fork", "forkjoin", "function", "generate", "genvar", "global", "highz0", "highz1", "if", "iff",
    "ifnone", "ignore_bins", "illegal_bins", "implements", "implies", "import", "incdir", "include", "initial",
    "inout", "input", "inside", "instance", "int", "integer", "interconnect", "interface", "intersect", "join",
    "join_any", "join_none", "large", "let", "liblist", "library", "local", "localparam", "logic", "longint",
    "macromodule", "matches", "medium", "modport", "module", "nand", "negedge", "net", "nettype", "new", "nexttime",
    "nmos", "nor", "noshowcancelled", "not", "notif0", "notif1", "null", "or", "output", "package", "packed",
    "parameter", "parameters", "pmos", "posedge", "primitive", "priority", "program", "property", "protect",
    "protected", "pull0", "pull1", "pulldown", "pullup", "pulsestyle_ondetect", "pulsestyle_onevent", "pure", "rand",
    "randc", "randcase", "randsequence", "rcmos", "real", "realtime", "ref", "reg", "reject_on", "release", "repeat",
    "restrict", "return", "rnmos", "rpmos", "rtran", "rtranif0", "rtranif1", "s_always", "s_eventually", "s_nexttime",
    "s_until", "s_until_with", "scalared", "sequence", "shortint", "shortreal", "showcancelled", "signed", "small",
    "soft", "solve", "specify", "specparam", "static", "string", "strong", "strong0", "strong1", "struct", "super",
    "supply0", "supply1", "sync_accept_on", "sync_reject_on", "table", "tagged", "task", "this", "throughout", "time",
    "timeprecision", "timeunit", "tran", "tranif0", "tranif1", "tri", "tri0", "tri1", "triand", "trior", "trireg",
    "type", "typedef", "union", "unique", "unique0", "unsigned", "until", "until_with", "untyped", "use", "uwire",
    "var", "vectored", "virtual", "void", "wait", "wait_order", "wand", "weak", "weak0", "weak1", "while", "wildcard",
    "wire", "with", "within", "wor", "xnor", "xor",
};
// clang-format on

// --- The generator ----------------------------------------------------------------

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

// How the printed bench runs: inputs change at falling clock edges (the first at time 0), the
// module acts on the rising edge that follows, and check looks at the outputs at the next falling
// edge, when they have settled. A step whose at_once bit is set is also checked 1 ns after its
// inputs change, before the rising edge. check uses !==, so an unknown bit counts as a difference,
// where != would give x and let it pass. The second instance overrides no parameter, so the
// defaults written into the module are tested as well as the overrides.
constexpr std::string_view GeneratorBenchTemplate =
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

// Builds the generator module by filling ModuleTemplate from the plan. The plan picks one of two
// shapes: a narrow one, whose register is exactly as wide as the polynomial, and a wide one, which
// does the model's 32-bit arithmetic. Ports and parameters depend on the options, so Bench has to
// make the same choices from the same plan, or its instances would not connect. Unit also calls
// this, once for each register it instantiates.
std::string Module(const TGeneratorPlan& Plan, std::string_view ProducedBy) {
    const THardwareDesign& Design = Plan.Design;
    const THdlOptions& options = Design.Options;
    const int bits = Plan.Bits;
    const bool narrow = !Plan.Wide;
    THdlText text(ModuleTemplate);
    text.Fill("@COMMENT@", "// Kavrel Model generator\n" + DesignComment(Design, ProducedBy, "//"));
    // The chosen body brings places of its own, such as @SEED8@ or @NARROW_COMPARE@, which are
    // filled further down. Both shapes must end up defining output_bit, FEEDBACK and verdict,
    // since the clocked block and its step read those names.
    text.Fill("@BODY@", std::string(narrow ? NarrowBody : WideBody));
    // Bits are numbered from 0, so a 5-bit register has its mask at bit 4. The wide module finds
    // the mask itself, in highest_bit, and so takes a polynomial of any width up to 8 bits.
    text.Fill("@MASK_TEXT@", narrow ? "bit " + std::to_string(bits - 1) + " (this module is made for that width)"
                                    : std::string("any bit"));
    text.Fill("@POLYNOMIAL@", VerilogBinary(Design.Generator.Polynomial, 8));
    // The seed is either a parameter or an input, never both. With the input, the parameter, its
    // range check and the bench's override all have to go, and the comparator names seed instead
    // of SEED.
    text.Fill("@SEED_PARAMETER@", options.SeedPort
                                      ? std::string()
                                      : "    // The seed register: the comparator's reference, the number the stream\n"
                                        "    // stands for (the register's start is START).\n"
                                        "    parameter SEED = " +
                                            VerilogBinary(Design.Generator.Seed, 8) + ",\n");
    // The enumerator's number goes straight into the module, where 0, 1 and 2 mean equal, less or
    // equal, and less. Renumbering TCompareType would silently change what the module compares.
    text.Fill("@COMPARE@", std::to_string(static_cast<int>(Design.Generator.CompareType)));
    // Sized as the register it starts, so that every bit of it can be read.
    text.Fill("@START@", std::to_string(narrow ? 8 : 32) + "'b" + BinaryDigits(Design.Generator.Start, 8));
    std::string ports;
    // load_value is as wide as the register, so a loaded state always fits, unlike START, which a
    // narrow module has to check.
    if (options.LoadPort)
        ports +=
            "    // Synchronous: the register takes load_value and compare_valid goes low.\n"
            "    input wire load,\n"
            "    input wire [@TOP@:0] load_value,\n";
    if (options.SeedPort)
        ports +=
            "    // The seed register: the comparator's reference, the number the stream\n"
            "    // stands for; it may change at any clock edge.\n"
            "    input wire [7:0] seed,\n";
    text.Fill("@PORTS@", ports);
    text.Fill("@OR_LOAD@", options.LoadPort ? " or a load" : "");
    std::string checks;
    // A seed input is 8 bits wide by declaration and cannot leave the range. A parameter can be
    // overridden with any number, and the comparator would read only its low 8 bits.
    if (!options.SeedPort)
        checks +=
            "        if (SEED > 255) begin : check_seed\n"
            "            @MODULE@_SEED_must_lie_in_0_to_255 stop ();\n"
            "        end\n";
    if (narrow) {
        // In a narrow module the shift, the mask and the feedback share one width, so an override
        // must keep the polynomial's highest bit where it is. For 4 bits the test is POLYNOMIAL >>
        // 3 != 1: 8 to 15 give 1 and pass, while 7 gives 0 and 16 gives 2, and both stop
        // elaboration. START has to fit the same width: 15 >> 4 is 0 and passes, 16 >> 4 is 1 and
        // does not.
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
    // The text begins by closing the reset's branch and leaves its own branch open, for the
    // template's "end else if (ce)" to close. This places load after the reset and before the
    // clock enable: a reset wins over a load, and a load takes effect even while ce is low.
    text.Fill("@LOAD@", options.LoadPort ? "        end else if (load) begin\n"
                                           "            shift_register <= load_value;\n"
                                           "            compare_out <= 1'b0;\n"
                                           "            compare_valid <= 1'b0;\n"
                                         : "");
    if (narrow) {
        // This is 2p + 1 without its top bit. For p = 1011 it is {011, 1} = 0111, the low 4 bits
        // of 10111; the bit left out would land just above the register. With a 1-bit register
        // nothing of p remains and the slice would read [-1:0], so the word is the constant 1.
        text.Fill("@FEEDBACK_EXPRESSION@",
                  bits == 1 ? std::string("1'b1") : "{POLYNOMIAL[" + std::to_string(bits - 2) + ":0], 1'b1}");
        // Narrower than the reference: its bits above the width make it
        // greater than every register, and the rest is compared at the
        // register's own width (as small as a hand-written comparator).
        const std::string reference = options.SeedPort ? "seed" : "SEED";
        const std::string w = std::to_string(bits);
        // With a 4-bit register and a reference of 18 (00010010), above tests 0001 != 0000 and is
        // true: equality fails and both orderings hold for every register. With 9 (00001001) above
        // is false and the low 4 bits decide. At 8 bits there is nothing above the width and the
        // slice would read [7:8], so that case has a text of its own.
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
        // Take a 4-bit register 1001 and feedback 0111: output_bit is 1, the shift gives 0010 and
        // the XOR gives 0101. From 0001 the mask bit is 0, and only the shift to 0010 remains. A
        // 1-bit register shifts to 0 whatever it holds, so its step is just the feedback or 0.
        text.Fill("@STEP@", bits == 1 ? std::string("output_bit ? FEEDBACK : 1'b0")
                                      : "{shift_register[" + std::to_string(bits - 2) +
                                            ":0], 1'b0} ^ (output_bit ? FEEDBACK : " + std::to_string(bits) + "'b" +
                                            std::string(static_cast<std::size_t>(bits), '0') + ")");
    } else {
        // Only bit 31 is lost in this shift. A 1 that reaches bit 31 makes the register negative
        // for the signed compare in WideBody, so it then lies below every reference.
        text.Fill("@STEP@", "{shift_register[30:0], 1'b0} ^ (output_bit ? FEEDBACK : 32'd0)");
    }
    // Both forms are 8 bits wide. The slice matters for the parameter, which takes the size of
    // whatever value overrides it.
    text.Fill("@SEED8@", options.SeedPort ? "seed" : "SEED[7:0]");
    text.Fill("@TOP@", std::to_string(bits - 1));
    text.Fill("@MODULE@", options.ModuleName);
    const std::string reset(ResetPort(Design));
    text.Fill("@RESET@", reset);
    text.Fill("@RESET_ASSERTED@", options.ResetActiveLow ? "!" + reset : reset);
    const bool async = options.Reset == TResetKind::Async;
    // The edge listed has to be the one on which the reset becomes active: falling for an
    // active-low reset, rising otherwise. A synchronous reset stays out of the list, so the same
    // if statement in the block then takes effect at clock edges only.
    text.Fill("@EVENTS@",
              async ? std::string("posedge clk or ") + (options.ResetActiveLow ? "negedge " : "posedge ") + reset
                    : std::string("posedge clk"));
    text.Fill("@RESET_COMMENT@", ResetComment(Design, "    // "));
    return text.Text();
}

// Writes the steps as tables that the printed bench replays. The outputs are not computed again in
// Verilog, so the module is held to exactly what the steps say. Mind the two names that differ
// only in case: Plan is the generator's plan, plan the list of steps. Ports, widths and overrides
// follow the same options as in Module.
std::string Bench(const TGeneratorPlan& Plan, const std::vector<TBenchStep>& plan, std::uint64_t Rows,
                  std::string_view ProducedBy) {
    const THardwareDesign& Design = Plan.Design;
    const THdlOptions& options = Design.Options;
    const int bits = Plan.Bits;
    THdlText text(GeneratorBenchTemplate);
    text.Fill("@COMMENT@", "// Kavrel Model generator: its test bench\n" + DesignComment(Design, ProducedBy, "//"));
    text.Fill("@PLAN_SUMMARY@", BenchPlanSummary(Design, Rows, "//"));
    text.Fill("@STEPS@", std::to_string(plan.size()));
    std::string regs, tables, drive;
    // An optional input needs three things together: a reg that drives it, a table of its values
    // and a line that copies the current step's entry. load itself has no table here, since it is
    // one of the four bits in inputs.
    if (options.LoadPort) {
        regs += "    reg load = 1'b0;\n    reg [@TOP@:0] load_value = " + VerilogBinary(0, bits) + ";\n";
        tables += "    reg [@TOP@:0] load_values [0:STEPS - 1];\n";
        drive += "            load_value = load_values[step];\n";
    }
    if (options.SeedPort) {
        // Only an initial value: the drive line replaces it with the entry of step 0 at time 0,
        // before the first clock edge.
        regs += "    reg [7:0] seed = " + VerilogBinary(Design.Generator.Seed, 8) + ";\n";
        tables += "    reg [7:0] seeds [0:STEPS - 1];\n";
        drive += "            seed = seeds[step];\n";
    }
    text.Fill("@BENCH_REGS@", regs);
    text.Fill("@INPUT_TABLES@", tables);
    text.Fill("@DRIVE_TABLES@", drive);
    // Verilog refuses an override of a parameter the module does not have, so this line has to
    // vanish together with SEED in Module.
    text.Fill("@SEED_OVERRIDE@",
              options.SeedPort ? std::string() : "        .SEED(" + VerilogBinary(Design.Generator.Seed, 8) + "),\n");
    std::string connections;
    if (options.LoadPort) connections += "        .load(load),\n        .load_value(load_value),\n";
    if (options.SeedPort) connections += "        .seed(seed),\n";
    text.Fill("@PORT_CONNECTIONS@", connections);
    text.Fill("@LOAD_INPUT@", options.LoadPort ? ", load" : "");
    // The table holds four bits in any case. Without a load port the assignment has only three
    // targets, and [3:1] drops the load bit: 0110 becomes 011, that is at_once 0, reset 1 and ce
    // 1. Without the slice the targets would take the low three bits, 110, and each would get its
    // neighbour's value.
    text.Fill("@INPUT_BITS@", options.LoadPort ? "" : "[3:1]");
    const std::string reset(ResetPort(Design));
    text.Fill("@RESET@", reset);
    text.Fill("@RESET_ON@", options.ResetActiveLow ? "0" : "1");
    // The table says whether the reset is asserted, not which level the pin has. The polarity
    // comes in only here and in the pin's initial value, so the table reads the same for both
    // kinds of reset.
    text.Fill("@RESET_FROM_TABLE@", options.ResetActiveLow ? "!reset" : "reset");
    std::string lines;
    // Each step becomes one line of assignments. The input bits stand in the order in which the
    // bench unpacks them, and the expected outputs in the order in which check joins them, so a
    // change of order here needs the same change in the template.
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const TBenchStep& step = plan[i];
        const TCircuitRow& out = step.Expected;
        const std::string n = std::to_string(i);
        const auto bit = [](bool value) { return value ? '1' : '0'; };
        lines += "        inputs[" + n + "] = 4'b" + bit(step.AtOnce) + bit(step.Reset) + bit(step.ClockEnable) +
                 bit(step.Load) + ";";
        if (options.LoadPort) lines += " load_values[" + n + "] = " + VerilogBinary(step.LoadValue, bits) + ";";
        if (options.SeedPort) lines += " seeds[" + n + "] = " + VerilogBinary(step.Seed, 8) + ";";
        // A step with a negative ListingRow is checked like the others, but +listing does not
        // print it.
        lines += " expected[" + n + "] = {" + VerilogBinary(out.Register, bits) + ", 1'b" + bit(out.OutputBit) +
                 ", 1'b" + bit(out.CompareOut) + ", 1'b" + bit(out.CompareValid) + "}; row[" + n +
                 "] = " + std::to_string(step.ListingRow) + ";\n";
    }
    text.Fill("@PLAN@", lines);
    // Three single bits follow the register in each expected entry, so the top bit is bits - 1 +
    // 3. For a 4-bit register an entry is [6:0], with the register in [6:3], output_bit in 2,
    // compare_out in 1 and compare_valid in 0.
    text.Fill("@OUTPUT_TOP@", std::to_string(bits + 2));
    // The listing shows 8 binary digits whatever the register's width. A 5-bit register is padded
    // as {3'b000, shift_register}. Of a 32-bit one only the low 8 bits are printed, although check
    // compares all 32.
    text.Fill("@COLUMN@", bits == 8 ? std::string("shift_register")
                          : bits == 32
                              ? std::string("shift_register[7:0]")
                              : "{" + std::to_string(8 - bits) + "'b" +
                                    std::string(static_cast<std::size_t>(8 - bits), '0') + ", shift_register}");
    text.Fill("@POLYNOMIAL@", VerilogBinary(Design.Generator.Polynomial, 8));
    text.Fill("@COMPARE@", std::to_string(static_cast<int>(Design.Generator.CompareType)));
    // The override must be as wide as the module's own default, because an untyped parameter takes
    // the size of the value it is given. An 8-bit START in a wide module would leave START[31:0]
    // reaching past its end.
    text.Fill("@START@", std::to_string(bits == 32 ? 32 : 8) + "'b" + BinaryDigits(Design.Generator.Start, 8));
    text.Fill("@HEADER@", TraceHeader);
    // The same tail serves both $display lines. They differ only in the space put before row
    // numbers below 10, which keeps the columns aligned up to row 99.
    text.Fill("@ROW_TAIL@", RowTailFormat("%b"));
    text.Fill("@TOP@", std::to_string(bits - 1));
    text.Fill("@MODULE@", options.ModuleName);
    return text.Text();
}

// --- The stochastic unit -----------------------------------------------------------

constexpr std::string_view UnitTemplate =
    R"(@GENERATORS@@COMMENT@// Verilog-2005. Its self-checking bench: kavrel-trace --testbench --pair with
// the same options, then:  iverilog -g2012 -o sim THIS_FILE BENCH && vvp -n sim
`timescale 1ns / 1ps
`default_nettype none

/* verilator lint_off DECLFILENAME */
module @MODULE@ (
    input wire clk,
@RESET_COMMENT@    input wire @RESET@,
    // Clock enable: while it is low the unit holds everything, and a start
    // waits for it.
    input wire ce,
    // A pulse: every register takes its start, the references are sampled
    // and the count clears.
    input wire start,
    // The references, sampled at start: they may change during a run.
    input wire [@TOP_A@:0] a,
@B_PORT@    // The gate's output bit where stream_valid is high, else 0.
    output wire stream,
    // High exactly in the cycles whose stream bit the next rising edge
    // counts: @LENGTH@ a run.
    output wire stream_valid,
    // The 1s among the run's @LENGTH@ counted bits.
    output reg [@TOP_COUNT@:0] count,
    // High from the edge that counts the last bit until the next start or
    // reset.
    output reg done
);
    // While a run goes on, the registers step.
    reg running;
    // The verdicts shown since the start.
    reg [@TOP_INDEX@:0] index;
    // The references as start sampled them.
    reg [@TOP_A@:0] held_a;
@HELD_B@    wire stepping = ce && running;
    wire loading = ce && start;

    wire x, y, valid;
@SELECT_WIRE@    // What the unit does not read of its generators.
    /* verilator lint_off UNUSEDSIGNAL */
    wire [@TOP_FIRST@:0] first_register;
    wire first_bit;
    /* verilator lint_on UNUSEDSIGNAL */

    @MODULE@_first first (
        .clk(clk),
        .@RESET@(@RESET@),
        .ce(stepping),
        .load(loading),
        .load_value(@FIRST_START@),
        .seed(@SEED_A@),
        .shift_register(first_register),
        .output_bit(first_bit),
        .compare_out(x),
        .compare_valid(valid)
    );
@SECOND@@SELECT@
    // The gate's output, and whether the verdicts it shows now are counted.
    wire gate_out = @GATE@;
    wire counted = @COUNTED@;
    assign stream_valid = stepping && counted;
    assign stream = stream_valid && gate_out;

    always @(posedge clk)
        if (loading) begin
            held_a <= a;
@HOLD_B@        end

    always @(@EVENTS@) begin
        if (@RESET_ASSERTED@) begin
            running <= 1'b0;
            index <= @INDEX_ZERO@;
            count <= @COUNT_ZERO@;
            done <= 1'b0;
        end else if (loading) begin
            done <= 1'b0;
            running <= 1'b1;
            index <= @INDEX_ZERO@;
            count <= @COUNT_ZERO@;
        end else if (stepping && valid) begin
@COUNT@            index <= index + @INDEX_ONE@;
            if (index == @LAST@) begin
                running <= 1'b0;
                done <= 1'b1;
            end
        end
    end
endmodule

`default_nettype wire
)";

// The second generator, for a plan that gives the second stream a register of its own. Nothing
// reads second_valid: the unit goes by the first generator's valid alone. The second must
// therefore show its verdicts in step with the first, or hold its placeholder 0 until a delayed
// start.
constexpr std::string_view SecondRegister = R"(
    /* verilator lint_off UNUSEDSIGNAL */
    wire [@TOP_SECOND@:0] second_register;
    wire second_bit, second_valid;
    /* verilator lint_on UNUSEDSIGNAL */
@SECOND_STEPPING@    @MODULE@_second second (
        .clk(clk),
        .@RESET@(@RESET@),
        .ce(@SECOND_CE@),
        .load(loading),
        .load_value(@SECOND_START@),
        .seed(@SEED_B@),
        .shift_register(second_register),
        .output_bit(second_bit),
        .compare_out(y),
        .compare_valid(second_valid)
    );
)";

// The first register read another way, compared as its generator compares:
// the verdict on the register before each step, carried to the next row.
constexpr std::string_view SecondReading = R"(
    // The second stream: the first register @READING@ within its width.
    wire [@TOP_W@:0] reading = @READ@;
    reg carried;
    always @(@EVENTS@) begin
        if (@RESET_ASSERTED@) carried <= 1'b0;
        else if (loading) carried <= 1'b0;
        else if (stepping) carried <= @VERDICT@;
    end
    assign y = carried;
)";

// The register behind s, which picks between the streams in a Mux gate. No seed is connected, so
// the select design has to keep its seed as a module parameter, unlike the first and second
// generators, whose seeds are inputs. It steps and loads together with the first, and its own
// valid is not read.
constexpr std::string_view SelectRegister = R"(
    /* verilator lint_off UNUSEDSIGNAL */
    wire [@TOP_SELECT@:0] select_register;
    wire select_bit, select_valid;
    /* verilator lint_on UNUSEDSIGNAL */
    @MODULE@_select select (
        .clk(clk),
        .@RESET@(@RESET@),
        .ce(stepping),
        .load(loading),
        .load_value(@SELECT_START@),
        .shift_register(select_register),
        .output_bit(select_bit),
        .compare_out(s),
        .compare_valid(select_valid)
    );
)";

// Used with two kinds of operands: unsigned bits of equal width in the unit's second reading, and
// signed integers in the unit bench's verdict function. No brackets are added, so value and
// reference have to be simple names or bring their own.
std::string CompareExpression(TCompareType type, const std::string& value, const std::string& reference) {
    switch (type) {
        case ctEqualTo: return value + " == " + reference;
        case ctLessOrEqual: return value + " <= " + reference;
        case ctLessThan: return value + " < " + reference;
    }
    // Reached only by a value without a case above. The empty text would leave the Verilog without
    // an expression, so a new compare type needs a case here.
    return {};
}

// x and y are the verdicts of the two streams. Mux is the one gate that reads s, which the unit
// and its bench declare only when the plan has a Select, so a Mux design cannot do without one.
// With s at 1 it passes y, with s at 0 it passes x.
std::string GateExpression(TGate gate) {
    switch (gate) {
        case TGate::And: return "x & y";
        case TGate::Or: return "x | y";
        case TGate::Xor: return "x ^ y";
        case TGate::Xnor: return "~(x ^ y)";
        case TGate::Mux: return "s ? y : x";
    }
    return {};
}

// A reference widened to the generator's 8-bit seed.
std::string SeedOf(const std::string& input, int width) {
    // A 5-bit held_a becomes {3'b000, held_a}, the same number in 8 bits. From 8 bits on the name
    // is passed on unchanged, since a padding 0 bits wide cannot be written.
    return width >= 8 ? input
                      : "{" + std::to_string(8 - width) + "'b" + std::string(static_cast<std::size_t>(8 - width), '0') +
                            ", " + input + "}";
}

// A number as a literal of `bits` bits.
std::string Sized(std::uint64_t value, int bits) { return std::to_string(bits) + "'d" + std::to_string(value); }

// Shared by Unit and UnitBench, which both pass the first register's design. The unit connects its
// one reset pin to all of its generators, so their designs have to agree on the reset's name and
// polarity. The clocked blocks use the event list, and the bench uses the on and off levels.
void FillReset(THdlText& text, const THardwareDesign& design) {
    const std::string reset(ResetPort(design));
    const THdlOptions& options = design.Options;
    text.Fill("@RESET@", reset);
    text.Fill("@RESET_ASSERTED@", options.ResetActiveLow ? "!" + reset : reset);
    // An asynchronous reset is one of the always blocks' events.
    const bool at_once = options.Reset == TResetKind::Async;
    text.Fill("@EVENTS@",
              at_once ? std::string("posedge clk or ") + (options.ResetActiveLow ? "negedge " : "posedge ") + reset
                      : std::string("posedge clk"));
    text.Fill("@RESET_ON@", options.ResetActiveLow ? "0" : "1");
    text.Fill("@RESET_OFF@", options.ResetActiveLow ? "1" : "0");
}

// Writes the generator modules one after another and then the unit that joins them. The references
// are sampled at start and held, and they feed the comparators; the verdicts x and y pass through
// the gate, and count adds the gate's bit at each counted edge. index numbers the verdicts shown
// since the start, and the edge that finds it at Last ends the run and raises done.
std::string Unit(const TUnitPlan& Plan, std::string_view ProducedBy) {
    const TUnitDesign& d = Plan.Design;
    const std::string produced = std::string(ProducedBy);
    // The unit instantiates these modules under its own name with _first, _second and _select
    // added. It connects load to each of them and seed to the first two. Module takes names and
    // ports from the design it is given, so the designs inside the plan must already carry them.
    std::string generators = Module(Plan.First, produced + " (its first register)") + "\n";
    if (Plan.Second) generators += Module(*Plan.Second, produced + " (its second register)") + "\n";
    if (Plan.Select) generators += Module(*Plan.Select, produced + " (its select register)") + "\n";

    THdlText text(UnitTemplate);
    text.Fill("@GENERATORS@", generators);
    text.Fill("@COMMENT@", UnitComment(Plan, ProducedBy, "//"));
    text.Fill("@MODULE@", d.Options.ModuleName);
    FillReset(text, Plan.First.Design);
    text.Fill("@RESET_COMMENT@", UnitResetComment(Plan, "    // "));
    text.Fill("@TOP_A@", std::to_string(Plan.WidthA - 1));
    text.Fill("@TOP_B@", std::to_string(Plan.WidthB - 1));
    // Without b, its port, its held copy and the line that samples it all disappear. A plan
    // without b must then have a second register, because the second reading compares with held_b.
    text.Fill("@B_PORT@", Plan.HasB ? "    input wire [@TOP_B@:0] b,\n" : "");
    text.Fill("@HELD_B@", Plan.HasB ? "    reg [@TOP_B@:0] held_b;\n" : "");
    text.Fill("@HOLD_B@", Plan.HasB ? "            held_b <= b;\n" : "");
    text.Fill("@LENGTH@", std::to_string(Plan.Window.Length));
    // The count has to be able to hold Length itself and not just Length - 1, since every counted
    // bit may be a 1: a run of 256 bits needs 9 bits of count.
    text.Fill("@TOP_COUNT@", std::to_string(Plan.CountBits - 1));
    text.Fill("@TOP_INDEX@", std::to_string(Plan.IndexBits - 1));
    text.Fill("@INDEX_ZERO@", Sized(0, Plan.IndexBits));
    text.Fill("@COUNT_ZERO@", Sized(0, Plan.CountBits));
    text.Fill("@INDEX_ONE@", Sized(1, Plan.IndexBits));
    // index is compared before its increment takes effect, so Last is the number of the run's
    // final verdict, counted from 0. If Last is 15 with a 4-bit index, that same edge wraps index
    // to 0. This does no harm: running falls at once, and the next start clears index anyway.
    text.Fill("@LAST@", Sized(Plan.Last, Plan.IndexBits));
    // For a window that begins at 0 the test index >= 0 would always hold, so it is left out. With
    // From = 2, verdicts 0 and 1 pass with stream_valid low, and counting begins with verdict 2.
    text.Fill("@COUNTED@", Plan.Window.From == 0 ? std::string("valid")
                                                 : "valid && index >= " + Sized(Plan.Window.From, Plan.IndexBits));
    // One bit more: a count one bit wide takes the bit as it is.
    const std::string add =
        "count <= count + " +
        (Plan.CountBits == 1 ? std::string("gate_out") : "{" + Sized(0, Plan.CountBits - 1) + ", gate_out}") + ";\n";
    // The branch around this line already requires stepping and valid, so a window from 0 needs no
    // further condition; otherwise counted keeps out the verdicts before From. For a 9-bit count
    // the sum is written count + {8'd0, gate_out}. For a 1-bit count the padding would be 0 bits
    // wide, hence the bare gate_out.
    text.Fill("@COUNT@", Plan.Window.From == 0 ? "            " + add : "            if (counted) " + add);
    text.Fill("@TOP_FIRST@", std::to_string(Plan.First.Bits - 1));
    // Loaded at each start, so a run does not depend on where the previous one left the register.
    // The same pair of references gives the same count again.
    text.Fill("@FIRST_START@", VerilogBinary(d.Generator.Start, Plan.First.Bits));
    text.Fill("@SEED_A@", SeedOf("held_a", Plan.WidthA));
    text.Fill("@SELECT_WIRE@", Plan.Select ? "    wire s;\n" : "");
    // The parts' own places are filled with the rest.
    if (Plan.Second) {
        const int bits = Plan.Second->Bits;
        text.Fill("@SECOND@", std::string(SecondRegister));
        text.Fill("@TOP_SECOND@", std::to_string(bits - 1));
        text.Fill("@SECOND_START@", VerilogBinary(Plan.Second->Design.Generator.Start, bits));
        // Without b both comparators take held_a, and the two registers give two streams for the
        // same number.
        text.Fill("@SEED_B@", Plan.HasB ? SeedOf("held_b", Plan.WidthB) : SeedOf("held_a", Plan.WidthA));
        if (Plan.SecondFrom == 0) {
            text.Fill("@SECOND_STEPPING@", "");
            text.Fill("@SECOND_CE@", "stepping");
        } else {
            // Its first step shows verdict SecondFrom, the first's at verdict 0.
            const std::uint64_t from = Plan.SecondFrom - 1;
            // The second register must take its first step at the edge that ends verdict
            // SecondFrom - 1. For SecondFrom = 1 that is the first edge with valid high, so no
            // index test is needed. For 3 the condition is index >= 2: the edge that moves index
            // from 2 to 3 also brings out the copy's first verdict. A bound too large for index,
            // such as 16 with 4 bits, is never reached. Written as a 4-bit literal it would be cut
            // to 0 and start the copy at once, so the condition becomes a constant 0.
            text.Fill("@SECOND_STEPPING@",
                      "    // The copy starts " + std::to_string(Plan.SecondFrom) +
                          " verdicts late; until then it shows its placeholder 0.\n"
                          "    wire second_stepping = " +
                          ((from >> Plan.IndexBits) != 0
                               ? std::string("1'b0")
                               : "stepping && valid" +
                                     (from == 0 ? std::string() : " && index >= " + Sized(from, Plan.IndexBits))) +
                          ";\n");
            text.Fill("@SECOND_CE@", "second_stepping");
        }
    } else {
        // No second register here: the second stream is the first register with its bits taken in
        // another order. carried does for it what compare_out does inside a generator, cleared by
        // a reset or a load and set at each step, so that y lines up with x.
        text.Fill("@SECOND@", std::string(SecondReading));
        text.Fill("@READING@", Plan.Reading);
        text.Fill("@TOP_W@", std::to_string(Plan.WidthB - 1));
        // The register's bits, the reading's top bit first.
        std::string read = "{";
        // Verilog puts the first item of a concatenation in the highest bit, so the loop runs
        // downwards. ReadFrom[i] is the register bit that becomes bit i of the reading, and it
        // needs an entry for each of the WidthB bits. With WidthB = 3 and ReadFrom 2, 1, 0 the
        // text is {first_register[0], first_register[1], first_register[2]}, the three bits
        // reversed.
        for (int i = Plan.WidthB - 1; i >= 0; --i)
            read +=
                "first_register[" + std::to_string(Plan.ReadFrom[static_cast<std::size_t>(i)]) + "]" + (i ? ", " : "");
        text.Fill("@READ@", read + "}");
        // reading and held_b are both WidthB bits wide and unsigned, so no padding to 8 bits is
        // needed here as it is for the generators' seeds.
        text.Fill("@VERDICT@", CompareExpression(d.Generator.CompareType, "reading", "held_b"));
    }
    if (Plan.Select) {
        text.Fill("@SELECT@", std::string(SelectRegister));
        text.Fill("@TOP_SELECT@", std::to_string(Plan.Select->Bits - 1));
        text.Fill("@SELECT_START@", VerilogBinary(d.Select.Start, Plan.Select->Bits));
    } else {
        text.Fill("@SELECT@", "");
    }
    text.Fill("@GATE@", GateExpression(d.Gate));
    return text.Text();
}

// How the printed bench runs: inputs change and outputs are checked at falling clock edges, and
// the rising edges between them do the work. The pair's number varies the run: when p % 4 is 1, ce
// goes low for two edges at verdict CYCLES / 2, and done is watched for p % 3 further edges. Pair
// 5 gets the stall and two extra edges; pair 0 gets neither, so the next start follows right after
// done. Then one reset cuts a run short, another comes with done high and ce low, and a full run
// follows each.
constexpr std::string_view UnitBenchTemplate = R"(// Kavrel Model stochastic unit: its test bench
@COMMENT@// The self-checking bench of @MODULE@, which needs the unit's file
// (kavrel-trace --verilog --pair with the same options) beside it:
//   iverilog -g2012 -o sim UNIT THIS_FILE && vvp -n sim
//   with Verilator: verilator --binary --timing UNIT THIS_FILE && obj_dir/V@MODULE@_tb
@PLAN_SUMMARY@// It prints "PASS: N pairs", or the first difference and what was expected,
// and then fails ($fatal).
`timescale 1ns / 1ps
`default_nettype none

/* verilator lint_off DECLFILENAME */
module @MODULE@_tb;
    localparam integer PAIRS = @PAIRS@;
    // A run shows verdicts 0 to CYCLES - 1, and counts those from FROM on.
    localparam integer FROM = @FROM@;
    localparam integer CYCLES = @CYCLES@;
@SECOND_FROM@
    reg clk = 1'b0;
    reg @RESET@ = 1'b@RESET_ON@;
    reg ce = 1'b1;
    reg start = 1'b0;
    reg [@TOP_A@:0] a = @A_ZERO@;
@B_REG@    wire stream, stream_valid;
    wire [@TOP_COUNT@:0] count;
    wire done;

    @MODULE@ unit (
        .clk(clk),
        .@RESET@(@RESET@),
        .ce(ce),
        .start(start),
        .a(a),
@B_CONNECTION@        .stream(stream),
        .stream_valid(stream_valid),
        .count(count),
        .done(done)
    );

    always #5 clk <= ~clk;

    // Integers number the tables' rows, wider than they need.
    /* verilator lint_off UNUSEDSIGNAL */
    // Each pair of references and the 1s the model counted for it.
    integer as [0:PAIRS - 1];
    integer bs [0:PAIRS - 1];
    integer expected [0:PAIRS - 1];
    // What each comparator is shown at each cycle of a run, as the model
    // steps the registers.
    integer firsts [0:CYCLES - 1];
    integer seconds [0:CYCLES - 1];
@SELECTS@    initial begin
@TABLE@@VALUES@    end

    // The comparator's verdict, as the model gives it (signed, 32 bits).
    function verdict;
        input integer value, reference;
        verdict = @VERDICT@;
    endfunction

    // The stream bit of verdict i of a run for the references (ra, rb).
    function expected_bit;
        input integer i, ra, rb;
        reg x, y@S_DECL@;
        begin
            x = verdict(firsts[i], ra);
            y = @Y@;
@S@            expected_bit = @GATE@;
        end
    endfunction

    integer pair, sum;
    reg [8 * 24 - 1:0] phase;
    // The outputs against what the model says now, `step` clock edges after
    // the start's.
    task check;
        input integer step;
        input expected_valid, expected_stream, expected_done;
        input integer expected_count;
        begin
            if (stream_valid !== expected_valid || stream !== expected_stream || done !== expected_done ||
                count !== expected_count[@TOP_COUNT@:0]) begin
                if (step >= 0)
                    $display("FAIL: @REFERENCES@, %0s (clock edge %0d from the start): stream_valid %b, stream %b, done %b, count %0d; expected %b, %b, %b, %0d",
                             @REFERENCE_VALUES@, phase, step, stream_valid, stream, done, count, expected_valid,
                             expected_stream, expected_done, expected_count);
                else
                    $display("FAIL: @REFERENCES@, %0s: stream_valid %b, stream %b, done %b, count %0d; expected %b, %b, %b, %0d",
                             @REFERENCE_VALUES@, phase, stream_valid, stream, done, count, expected_valid,
                             expected_stream, expected_done, expected_count);
                $fatal(1, "@MODULE@ differs from the model");
            end
        end
    endtask

    // A run for pair p from its start edge to verdict `verdicts` - 1.
    task start_run;
        input integer p, verdicts;
        integer i;
        reg bit_now;
        begin
            pair = p;
            a = as[p][@TOP_A@:0];
@B_SET@            start = 1'b1;
            @(negedge clk);
            start = 1'b0;
            phase = "after the start";
            check(0, 1'b0, 1'b0, 1'b0, 0);
            // The references change during the run: the unit sampled them.
            a = ~as[p][@TOP_A@:0];
@B_FLIP@            sum = 0;
            for (i = 0; i < verdicts; i = i + 1) begin
                @(negedge clk);
                bit_now = i >= FROM ? expected_bit(i, as[p], bs[p]) : 1'b0;
                phase = "in the run";
                check(i + 1, i >= FROM, bit_now, 1'b0, sum);
                if (i == CYCLES / 2 && p % 4 == 1) begin
                    // The clock enable low for two edges holds everything, a start too.
                    ce = 1'b0;
                    start = 1'b1;
                    phase = "with ce low";
                    #1 check(i + 1, 1'b0, 1'b0, 1'b0, sum);
                    @(negedge clk) check(i + 1, 1'b0, 1'b0, 1'b0, sum);
                    @(negedge clk) check(i + 1, 1'b0, 1'b0, 1'b0, sum);
                    ce = 1'b1;
                    start = 1'b0;
                    phase = "with ce high again";
                    #1 check(i + 1, i >= FROM, bit_now, 1'b0, sum);
                end
                if (bit_now) sum = sum + 1;
            end
        end
    endtask

    // The edge that counts the last verdict raises done; done and count
    // then hold until the next start.
    task finish_run;
        input integer p;
        integer i;
        begin
            @(negedge clk);
            phase = "at done";
            check(CYCLES + 1, 1'b0, 1'b0, 1'b1, expected[p]);
            for (i = 0; i < p % 3; i = i + 1) begin
                @(negedge clk);
                phase = "after done";
                check(CYCLES + 2 + i, 1'b0, 1'b0, 1'b1, expected[p]);
            end
        end
    endtask

    // A reset clears the run, count and done, whatever the clock enable does.
    task reset_unit;
        begin
            @RESET@ = 1'b@RESET_ON@;
            phase = "at the reset";
@AT_ONCE@            @(negedge clk);
            phase = "after the reset";
            check(-1, 1'b0, 1'b0, 1'b0, 0);
            @RESET@ = 1'b@RESET_OFF@;
        end
    endtask

    integer p;
    initial begin
        // A reset over one clock edge, released between edges.
        pair = 0;
        phase = "after the reset";
        @(negedge clk);
        check(-1, 1'b0, 1'b0, 1'b0, 0);
        @RESET@ = 1'b@RESET_OFF@;
        for (p = 0; p < PAIRS; p = p + 1) begin
            start_run(p, CYCLES);
            finish_run(p);
        end
        // A reset in a run, and one with done high and the clock enable low:
        // the next run counts from 0.
        start_run(@RESET_ROW@, CYCLES / 2 + 1);
        reset_unit;
        start_run(@RESET_ROW@, CYCLES);
        finish_run(@RESET_ROW@);
        ce = 1'b0;
        reset_unit;
        ce = 1'b1;
        start_run(@RESET_ROW@, CYCLES);
        finish_run(@RESET_ROW@);
        $display("PASS: %0d pairs", PAIRS);
        $finish;
    end
endmodule

`default_nettype wire
)";

// A value of the model's register as a Verilog integer.
std::string IntegerLiteral(TRegister value) {
    // Verilog reads -2147483648 as a minus applied to 2147483648, which does not fit a signed
    // 32-bit integer. The smallest value is therefore written as a difference of two numbers that
    // do fit.
    return value == std::numeric_limits<TRegister>::min() ? std::string("-2147483647 - 1") : std::to_string(value);
}

// Unlike Bench, this does not store the outputs of each step. It stores the register values at
// each verdict of a run and one total for each pair, and the printed bench works out the stream
// bits from them through verdict and the gate. The unit's count is thus checked twice: in every
// cycle against the bench's running sum, and at done against the model's total.
std::string UnitBench(const TUnitPlan& Plan, const TUnitBenchPlan& Bench, std::string_view ProducedBy) {
    const TUnitDesign& d = Plan.Design;
    const int width_a = Plan.WidthA, width_b = Plan.WidthB, count_bits = Plan.CountBits;
    THdlText text(UnitBenchTemplate);
    std::string comment = UnitComment(Plan, ProducedBy, "//");
    // Drops the first line of the unit's comment. If there were no line break, find would give
    // npos, and npos + 1 wraps to 0, so the whole text would be kept.
    comment = comment.substr(comment.find('\n') + 1);  // the bench says what it is itself
    text.Fill("@COMMENT@", comment);
    text.Fill("@PLAN_SUMMARY@", UnitBenchSummary(Plan, Bench, "//"));
    text.Fill("@MODULE@", d.Options.ModuleName);
    FillReset(text, Plan.First.Design);
    // An asynchronous reset must show 1 ns after it is asserted, before a clock edge comes. A
    // synchronous one may not have acted yet at that point, so this check is left out and only the
    // one after the edge remains.
    text.Fill("@AT_ONCE@", d.Options.Reset == TResetKind::Async ? "            // At once, before the edge.\n"
                                                                  "            #1 check(-1, 1'b0, 1'b0, 1'b0, 0);\n"
                                                                : "");
    text.Fill("@PAIRS@", std::to_string(Bench.Rows.size()));
    text.Fill("@FROM@", std::to_string(Plan.Window.From));
    // A run also shows the verdicts before the window. With From = 2 and Length = 8 it has 10
    // cycles, numbered 0 to 9, of which 2 to 9 are counted. The unit's Last has to be CYCLES - 1
    // for done to rise when finish_run expects it.
    text.Fill("@CYCLES@", std::to_string(Plan.Window.From + Plan.Window.Length));
    text.Fill("@SECOND_FROM@", Plan.SecondFrom ? "    // The copy's verdicts before this one are 0.\n"
                                                 "    localparam integer SECOND_FROM = " +
                                                     std::to_string(Plan.SecondFrom) + ";\n"
                                               : "");
    text.Fill("@TOP_A@", std::to_string(width_a - 1));
    text.Fill("@TOP_B@", std::to_string(width_b - 1));
    text.Fill("@TOP_COUNT@", std::to_string(count_bits - 1));
    text.Fill("@A_ZERO@", Sized(0, width_a));
    text.Fill("@B_REG@", Plan.HasB ? "    reg [@TOP_B@:0] b = " + Sized(0, width_b) + ";\n" : "");
    text.Fill("@B_CONNECTION@", Plan.HasB ? "        .b(b),\n" : "");
    text.Fill("@B_SET@", Plan.HasB ? "            b = bs[p][@TOP_B@:0];\n" : "");
    // Right after the start edge the references are inverted. A unit that read its inputs during
    // the run, and not the copies it holds, would give different stream bits and fail.
    text.Fill("@B_FLIP@", Plan.HasB ? "            b = ~bs[p][@TOP_B@:0];\n" : "");
    text.Fill("@SELECTS@", Plan.Select ? "    integer selects [0:CYCLES - 1];\n" : "");
    std::string table;
    // bs is written even for a unit without b, because start_run hands bs[p] to expected_bit in
    // either case; there the value is simply not used.
    for (std::size_t i = 0; i < Bench.Rows.size(); ++i) {
        const std::string n = std::to_string(i);
        table += "        as[" + n + "] = " + std::to_string(Bench.Rows[i].A) + "; bs[" + n +
                 "] = " + std::to_string(Bench.Rows[i].B) + "; expected[" + n +
                 "] = " + std::to_string(Bench.Rows[i].Ones) + ";\n";
    }
    text.Fill("@TABLE@", table);
    std::string values;
    // One line for each verdict of a run. The length of First sets the number of lines, and
    // Second, like Select where the plan has one, is read at the same indexes and must be at least
    // as long. There have to be CYCLES entries, or the bench would compare with unknown values.
    for (std::size_t i = 0; i < Bench.First.size(); ++i) {
        const std::string n = std::to_string(i);
        values += "        firsts[" + n + "] = " + IntegerLiteral(Bench.First[i]) + "; seconds[" + n +
                  "] = " + IntegerLiteral(Bench.Second[i]) + ";" +
                  (Plan.Select ? " selects[" + n + "] = " + IntegerLiteral(Bench.Select[i]) + ";" : "") + "\n";
    }
    text.Fill("@VALUES@", values);
    text.Fill("@VERDICT@", CompareExpression(d.Generator.CompareType, "value", "reference"));
    const std::string reference_b = Plan.HasB ? "rb" : "ra";
    // A delayed copy shows its placeholder 0 until SECOND_FROM and is then compared with ra, the
    // reference the unit gives a second register when there is no b. Without a delay the second
    // stream is compared with rb if there is a b, and with ra otherwise.
    text.Fill("@Y@", Plan.SecondFrom ? "i < SECOND_FROM ? 1'b0 : verdict(seconds[i], ra)"
                                     : "verdict(seconds[i], " + reference_b + ")");
    text.Fill("@S_DECL@", Plan.Select ? ", s" : "");
    // The select compares with half its range, its generator's seed.
    text.Fill("@S@", Plan.Select ? "            s = verdict(selects[i], " +
                                       std::to_string(Plan.Select->Design.Generator.Seed) + ");\n"
                                 : "");
    text.Fill("@GATE@", GateExpression(d.Gate));
    // This number indexes the tables of pairs, so it has to be below the number of rows. The reset
    // in mid-run shows that count is cleared only if this pair has counted a 1 by then.
    text.Fill("@RESET_ROW@", std::to_string(Bench.ResetRow));
    text.Fill("@REFERENCES@", Plan.HasB ? "a = %0d, b = %0d" : "a = %0d");
    // These arguments fill the %0d fields of the text above, one for each, so the two places have
    // to change together; otherwise the later values in the message would move into the wrong
    // fields.
    text.Fill("@REFERENCE_VALUES@", Plan.HasB ? "as[pair], bs[pair]" : "as[pair]");
    return text.Text();
}

}  // namespace

// The table through which the rest of the program reaches this language. It is built at the first
// call and lives until the program ends, so the returned reference stays valid. Its entries go by
// position: they must stand in the order in which THdlLanguage declares its members, and the four
// functions must keep the signatures it expects.
const THdlLanguage& VerilogLanguage() {
    static const THdlLanguage language = {
        "verilog", "Verilog", "a synthesizable Verilog-2005 module", ReservedWords, Module, Bench, Unit, UnitBench};
    return language;
}
