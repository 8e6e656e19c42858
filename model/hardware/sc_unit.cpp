// The stochastic unit in Verilog-2005 and VHDL-2008: generated generator
// modules of their own names, the gate, and the counter, filled in from
// templates by the design; and its bench over a table of reference pairs.
#include "model/hardware/sc_unit.h"

#include "model/analysis/analysis.h"
#include "model/codec.h"
#include "model/hardware/hdl_text.h"

#include <bit>

namespace {

bool SecondIsRegister(const TUnitDesign& d) { return d.Second.Kind == TSourceKind::Lfsr; }
bool Mux(const TUnitDesign& d) { return d.Gate == TGate::Mux; }

int Bits(std::uint64_t value) { return std::max(1, static_cast<int>(std::bit_width(value))); }

// The generators the unit is made of, each a module of its own name that
// loads its start on `start` and compares with a reference input (the
// select with half its range).
THardwareDesign FirstDesign(const TUnitDesign& d) {
    return {{d.Generator.Start, d.Generator.Polynomial, 0, d.Generator.CompareType},
            true,
            true,
            d.ModuleName + "_first",
            d.Reset,
            d.ResetActiveLow};
}
THardwareDesign SecondDesign(const TUnitDesign& d) {
    return {{d.Second.Start, d.Second.Polynomial, 0, d.Generator.CompareType},
            true,
            true,
            d.ModuleName + "_second",
            d.Reset,
            d.ResetActiveLow};
}
THardwareDesign SelectDesign(const TUnitDesign& d) {
    const int width = RegisterWidth(d.Select.Polynomial);
    return {{d.Select.Start, d.Select.Polynomial, TRegister{1} << std::max(width - 1, 0), d.Generator.CompareType},
            true,
            false,
            d.ModuleName + "_select",
            d.Reset,
            d.ResetActiveLow};
}

std::string GateName(TGate gate) {
    switch (gate) {
        case TGate::And: return "AND";
        case TGate::Or: return "OR";
        case TGate::Xor: return "XOR";
        case TGate::Xnor: return "XNOR";
        case TGate::Mux: return "MUX";
    }
    return {};
}

// What the file says of the unit at its head, one line each after `Comment`.
std::string UnitComment(const TUnitDesign& d, std::string_view ProducedBy, std::string_view Comment) {
    const std::string c = std::string(Comment) + " ";
    std::string produced;
    for (const char ch : ProducedBy) produced += (ch == '\n' || ch == '\r') ? ' ' : ch;
    const TPairWindow window = UnitWindow(d);
    std::string text = c + "Kavrel Model stochastic unit\n" + c + "Produced by: " + produced + "\n";
    text += c + GateName(d.Gate) + " of the first register (polynomial " + IntToBinStr(d.Generator.Polynomial) +
            ", start " + IntToBinStr(d.Generator.Start) + ") compared with a, and ";
    if (SecondIsRegister(d))
        text += "the second (polynomial " + IntToBinStr(d.Second.Polynomial) + ", start " +
                IntToBinStr(d.Second.Start) + ")";
    else if (d.Second.Kind == TSourceKind::Rotated)
        text += "the first register rotated left by " + std::to_string(d.Second.Rotation);
    else text += "the first register reversed";
    text += " compared with b, " + std::string(CompareTypeName(d.Generator.CompareType)) + "\n";
    if (Mux(d))
        text += c + "Select: polynomial " + IntToBinStr(d.Select.Polynomial) + ", start " +
                IntToBinStr(d.Select.Start) +
                ", compared with half its range; the output is the second stream where it is 1\n";
    text += c + "Counts verdicts " + std::to_string(window.From) + " to " +
            std::to_string(window.From + window.Length - 1) + " of a run (" + std::to_string(window.Length) +
            " cycles" + (d.Cycles ? ")" : ", one joint period after the transients)") + "\n";
    return text;
}

constexpr std::string_view VerilogUnitTemplate =
    R"(@GENERATORS@@COMMENT@// Verilog-2005. Its self-checking bench: kavrel-trace --testbench --pair with
// the same options, then:  iverilog -g2012 -o sim THIS_FILE BENCH && vvp -n sim
`timescale 1ns / 1ps
`default_nettype none

/* verilator lint_off DECLFILENAME */
module @MODULE@ (
    input wire clk,
@RESET_COMMENT@    input wire @RESET@,
    // A pulse: every register takes its start and the count clears.
    input wire start,
    // The references, held during a run.
    input wire [@TOP_A@:0] a,
    input wire [@TOP_B@:0] b,
    // The gate's output bit, each cycle of a run.
    output wire stream,
    // The 1s among the run's @LENGTH@ verdicts.
    output reg [@TOP_COUNT@:0] count,
    // High from the cycle the last verdict is counted until the next start.
    output reg done
);
    // While a run goes on, the registers step.
    reg running;
    // The verdicts counted since the start.
    reg [@TOP_INDEX@:0] index;

    wire x, y, valid;
@SELECT_WIRE@    // What the unit does not read of its generators.
    /* verilator lint_off UNUSEDSIGNAL */
    wire [@TOP_FIRST@:0] first_register;
    wire first_bit;
@UNUSED@    /* verilator lint_on UNUSEDSIGNAL */

    @MODULE@_first first (
        .clk(clk),
        .@RESET@(@RESET@),
        .ce(running),
        .load(start),
        .load_value(@FIRST_START@),
        .seed(@SEED_A@),
        .shift_register(first_register),
        .output_bit(first_bit),
        .compare_out(x),
        .compare_valid(valid)
    );
@SECOND@@SELECT@
    assign stream = @GATE@;

    always @(@EVENTS@) begin
        if (@RESET_ASSERTED@) begin
            running <= 1'b0;
            index <= @INDEX_ZERO@;
            count <= @COUNT_ZERO@;
            done <= 1'b0;
        end else if (start) begin
            running <= 1'b1;
            index <= @INDEX_ZERO@;
            count <= @COUNT_ZERO@;
            done <= 1'b0;
        end else if (running && valid) begin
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

constexpr std::string_view VerilogSecondRegister = R"(
    /* verilator lint_off UNUSEDSIGNAL */
    wire [@TOP_SECOND@:0] second_register;
    wire second_bit, second_valid;
    /* verilator lint_on UNUSEDSIGNAL */
    @MODULE@_second second (
        .clk(clk),
        .@RESET@(@RESET@),
        .ce(running),
        .load(start),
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
constexpr std::string_view VerilogSecondReading = R"(
    // The second stream: the first register @READING@ within its width.
    wire [@TOP_W@:0] reading = @READ@;
    reg carried;
    always @(@EVENTS@) begin
        if (@RESET_ASSERTED@) carried <= 1'b0;
        else if (start) carried <= 1'b0;
        else if (running) carried <= @VERDICT@;
    end
    assign y = carried;
)";

constexpr std::string_view VerilogSelect = R"(
    /* verilator lint_off UNUSEDSIGNAL */
    wire [@TOP_SELECT@:0] select_register;
    wire select_bit, select_valid;
    /* verilator lint_on UNUSEDSIGNAL */
    @MODULE@_select select (
        .clk(clk),
        .@RESET@(@RESET@),
        .ce(running),
        .load(start),
        .load_value(@SELECT_START@),
        .shift_register(select_register),
        .output_bit(select_bit),
        .compare_out(s),
        .compare_valid(select_valid)
    );
)";

std::string CompareExpression(TCompareType type, const std::string& value, const std::string& reference) {
    switch (type) {
        case ctEqualTo: return value + " == " + reference;
        case ctLessOrEqual: return value + " <= " + reference;
        case ctLessThan: return value + " < " + reference;
    }
    return {};
}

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

// A reference input widened to the generator's 8-bit seed.
std::string SeedOf(const std::string& input, int width) {
    return width >= 8 ? input
                      : "{" + std::to_string(8 - width) + "'b" + std::string(static_cast<std::size_t>(8 - width), '0') +
                            ", " + input + "}";
}

// The lowest `Width` bits of the first register, rotated left by K or reversed.
std::string ReadExpression(const TSource& second, int width) {
    const auto bit = [](int i) { return "first_register[" + std::to_string(i) + "]"; };
    std::string text = "{";
    for (int i = width - 1; i >= 0; --i) {
        // Bit i of the reading is the register's bit (i - K) mod w, or w - 1 - i reversed.
        const int from =
            second.Kind == TSourceKind::Rotated ? ((i - second.Rotation) % width + width) % width : width - 1 - i;
        text += bit(from) + (i ? ", " : "");
    }
    return text + "}";
}

void FillReset(THdlText& text, const TUnitDesign& d, std::string_view prefix) {
    const THardwareDesign first = FirstDesign(d);
    const std::string reset(ResetPort(first));
    text.Fill("@RESET@", reset);
    text.Fill("@RESET_ASSERTED@", d.ResetActiveLow ? "!" + reset : reset);
    text.Fill("@EVENTS@", d.Reset == TResetKind::Async
                              ? std::string("posedge clk or ") + (d.ResetActiveLow ? "negedge " : "posedge ") + reset
                              : std::string("posedge clk"));
    text.Fill("@RESET_COMMENT@", ResetComment(first, prefix));
}

}  // namespace

TPairSetup UnitPair(const TUnitDesign& Design) {
    TPairSetup setup;
    setup.First = {TSourceKind::Lfsr, Design.Generator.Polynomial, Design.Generator.Start, 8, 0, 0};
    setup.Second = Design.Second;
    setup.Select = Design.Select;
    setup.Compare = Design.Generator.CompareType;
    setup.Gate = Design.Gate;
    setup.Cycles = Design.Cycles;
    return setup;
}

TPairWindow UnitWindow(const TUnitDesign& Design) { return PairWindow(UnitPair(Design)); }

int UnitWidthA(const TUnitDesign& Design) { return std::max(1, RegisterWidth(Design.Generator.Polynomial)); }
int UnitWidthB(const TUnitDesign& Design) {
    const TPairSetup pair = UnitPair(Design);
    return std::max(1, SourceWidth(pair.Second, pair.First));
}
int UnitCountBits(const TUnitDesign& Design) { return Bits(UnitWindow(Design).Length); }

std::vector<std::pair<int, int>> UnitBenchPairs(const TUnitDesign& Design) {
    const int a_max = (1 << RegisterWidth(Design.Generator.Polynomial)) - 1;
    const TPairSetup pair = UnitPair(Design);
    const int b_max = (1 << SourceWidth(pair.Second, pair.First)) - 1;
    std::vector<std::pair<int, int>> pairs = {{0, 0}, {0, b_max}, {a_max, 0}, {a_max, b_max}};
    // A fixed sample, as a linear congruential walk gives it.
    std::uint32_t state =
        0x2545F491u ^ static_cast<std::uint32_t>(Design.Generator.Polynomial * 131 + Design.Second.Start);
    for (int i = 0; i < 12; ++i) {
        state = state * 1664525u + 1013904223u;
        pairs.push_back({static_cast<int>((state >> 8) % static_cast<std::uint32_t>(a_max + 1)),
                         static_cast<int>((state >> 20) % static_cast<std::uint32_t>(b_max + 1))});
    }
    return pairs;
}

std::string UnitVerilog(const TUnitDesign& Design, std::string_view ProducedBy) {
    const TUnitDesign& d = Design;
    const TPairWindow window = UnitWindow(d);
    const int width_a = UnitWidthA(d), width_b = UnitWidthB(d);
    const THardwareDesign first = FirstDesign(d), second = SecondDesign(d), select = SelectDesign(d);
    const std::string produced = std::string(ProducedBy);
    std::string generators = GeneratorVerilog(first, produced + " (its first register)") + "\n";
    if (SecondIsRegister(d)) generators += GeneratorVerilog(second, produced + " (its second register)") + "\n";
    if (Mux(d)) generators += GeneratorVerilog(select, produced + " (its select register)") + "\n";

    THdlText text(VerilogUnitTemplate);
    text.Fill("@GENERATORS@", generators);
    text.Fill("@COMMENT@", UnitComment(d, ProducedBy, "//"));
    text.Fill("@MODULE@", d.ModuleName);
    FillReset(text, d, "    // ");
    text.Fill("@TOP_A@", std::to_string(width_a - 1));
    text.Fill("@TOP_B@", std::to_string(width_b - 1));
    text.Fill("@LENGTH@", std::to_string(window.Length));
    const int count_bits = UnitCountBits(d), index_bits = Bits(window.From + window.Length);
    text.Fill("@TOP_COUNT@", std::to_string(count_bits - 1));
    text.Fill("@TOP_INDEX@", std::to_string(index_bits - 1));
    text.Fill("@INDEX_ZERO@", std::to_string(index_bits) + "'d0");
    text.Fill("@COUNT_ZERO@", std::to_string(count_bits) + "'d0");
    text.Fill("@INDEX_ONE@", std::to_string(index_bits) + "'d1");
    text.Fill("@LAST@", std::to_string(index_bits) + "'d" + std::to_string(window.From + window.Length - 1));
    const std::string add = "count <= count + {" + std::to_string(count_bits - 1) + "'d0, stream};\n";
    text.Fill("@COUNT@", window.From == 0 ? "            " + add
                                          : "            if (index >= " + std::to_string(index_bits) + "'d" +
                                                std::to_string(window.From) + ") " + add);
    const int first_bits = RegisterBits(first);
    text.Fill("@TOP_FIRST@", std::to_string(first_bits - 1));
    text.Fill("@FIRST_START@", VerilogBinary(d.Generator.Start, first_bits));
    text.Fill("@SEED_A@", SeedOf("a", width_a));
    text.Fill("@SELECT_WIRE@", Mux(d) ? "    wire s;\n" : "");
    text.Fill("@UNUSED@", "");
    // The parts' own places are filled with the rest.
    if (SecondIsRegister(d)) {
        const int bits = RegisterBits(second);
        text.Fill("@SECOND@", std::string(VerilogSecondRegister));
        text.Fill("@TOP_SECOND@", std::to_string(bits - 1));
        text.Fill("@SECOND_START@", VerilogBinary(d.Second.Start, bits));
        text.Fill("@SEED_B@", SeedOf("b", width_b));
    } else {
        text.Fill("@SECOND@", std::string(VerilogSecondReading));
        text.Fill("@READING@", d.Second.Kind == TSourceKind::Rotated
                                   ? "rotated left by " + std::to_string(d.Second.Rotation)
                                   : std::string("with its bits reversed"));
        text.Fill("@TOP_W@", std::to_string(width_b - 1));
        text.Fill("@READ@", ReadExpression(d.Second, width_b));
        text.Fill("@VERDICT@", CompareExpression(d.Generator.CompareType, "reading", "b"));
    }
    if (Mux(d)) {
        const int bits = RegisterBits(select);
        text.Fill("@SELECT@", std::string(VerilogSelect));
        text.Fill("@TOP_SELECT@", std::to_string(bits - 1));
        text.Fill("@SELECT_START@", VerilogBinary(d.Select.Start, bits));
    } else {
        text.Fill("@SELECT@", "");
    }
    text.Fill("@GATE@", GateExpression(d.Gate));
    return text.Text();
}

namespace {

constexpr std::string_view VerilogBenchTemplate = R"(// Kavrel Model stochastic unit: its test bench
@COMMENT@// The self-checking bench of @MODULE@, which needs the unit's file
// (kavrel-trace --verilog --pair with the same options) beside it:
//   iverilog -g2012 -o sim UNIT THIS_FILE && vvp -n sim
// For each pair of references in its table it pulses start, checks that done
// rises exactly @EDGES@ clock edges after the start edge, and compares count
// with the 1s the model counted. It prints "PASS: N pairs", or the first pair
// that differs, and then fails ($fatal).
`timescale 1ns / 1ps
`default_nettype none

/* verilator lint_off DECLFILENAME */
module @MODULE@_tb;
    localparam integer PAIRS = @PAIRS@;
    localparam integer EDGES = @EDGES@;

    reg clk = 1'b0;
    reg @RESET@ = 1'b@RESET_ON@;
    reg start = 1'b0;
    reg [@TOP_A@:0] a = @A_ZERO@;
    reg [@TOP_B@:0] b = @B_ZERO@;
    wire stream;
    wire [@TOP_COUNT@:0] count;
    wire done;

    @MODULE@ unit (
        .clk(clk),
        .@RESET@(@RESET@),
        .start(start),
        .a(a),
        .b(b),
        .stream(stream),
        .count(count),
        .done(done)
    );

    always #5 clk <= ~clk;

    // Each pair of references and the 1s the model counted for it.
    reg [@TOP_A@:0] as [0:PAIRS - 1];
    reg [@TOP_B@:0] bs [0:PAIRS - 1];
    reg [@TOP_COUNT@:0] expected [0:PAIRS - 1];
    initial begin
@TABLE@    end

    integer pair;
    integer edge_count;
    initial begin
        // A reset over one clock edge, released between edges.
        @(negedge clk);
        @RESET@ = 1'b@RESET_OFF@;
        for (pair = 0; pair < PAIRS; pair = pair + 1) begin
            a = as[pair];
            b = bs[pair];
            start = 1'b1;
            @(negedge clk);
            start = 1'b0;
            for (edge_count = 1; edge_count < EDGES; edge_count = edge_count + 1) begin
                @(negedge clk);
                if (done !== 1'b0) begin
                    $display("FAIL: a = %0d, b = %0d: done after %0d clock edges, before the %0d it takes", as[pair], bs[pair], edge_count, EDGES);
                    $fatal(1, "@MODULE@ differs from the model");
                end
            end
            @(negedge clk);
            if (done !== 1'b1 || count !== expected[pair]) begin
                $display("FAIL: a = %0d, b = %0d: done %b, count %0d after %0d clock edges; expected done 1, count %0d", as[pair], bs[pair], done, count, EDGES, expected[pair]);
                $fatal(1, "@MODULE@ differs from the model");
            end
        end
        $display("PASS: %0d pairs", PAIRS);
        $finish;
    end
endmodule

`default_nettype wire
)";

// The table a bench holds: each pair and the 1s of --pair's grid for it.
struct TBenchRow {
    int A = 0, B = 0;
    std::uint64_t Ones = 0;
};

std::vector<TBenchRow> BenchRows(const TUnitDesign& d) {
    const std::vector<TPairCell> grid = PairGrid(UnitPair(d));
    const int references_b = 1 << SourceWidth(UnitPair(d).Second, UnitPair(d).First);
    std::vector<TBenchRow> rows;
    for (const auto& [a, b] : UnitBenchPairs(d))
        rows.push_back({a, b, grid[static_cast<std::size_t>(a * references_b + b)].Ones});
    return rows;
}

}  // namespace

std::string UnitVerilogBench(const TUnitDesign& Design, std::string_view ProducedBy) {
    const TUnitDesign& d = Design;
    const TPairWindow window = UnitWindow(d);
    const int width_a = UnitWidthA(d), width_b = UnitWidthB(d), count_bits = UnitCountBits(d);
    THdlText text(VerilogBenchTemplate);
    std::string comment = UnitComment(d, ProducedBy, "//");
    comment = comment.substr(comment.find('\n') + 1);  // the bench says what it is itself
    text.Fill("@COMMENT@", comment);
    text.Fill("@MODULE@", d.ModuleName);
    const std::string reset(ResetPort(FirstDesign(d)));
    text.Fill("@RESET@", reset);
    text.Fill("@RESET_ON@", d.ResetActiveLow ? "0" : "1");
    text.Fill("@RESET_OFF@", d.ResetActiveLow ? "1" : "0");
    const std::vector<TBenchRow> rows = BenchRows(d);
    text.Fill("@PAIRS@", std::to_string(rows.size()));
    text.Fill("@EDGES@", std::to_string(window.From + window.Length + 1));
    text.Fill("@TOP_A@", std::to_string(width_a - 1));
    text.Fill("@TOP_B@", std::to_string(width_b - 1));
    text.Fill("@TOP_COUNT@", std::to_string(count_bits - 1));
    text.Fill("@A_ZERO@", std::to_string(width_a) + "'d0");
    text.Fill("@B_ZERO@", std::to_string(width_b) + "'d0");
    std::string table;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string n = std::to_string(i);
        table += "        as[" + n + "] = " + std::to_string(width_a) + "'d" + std::to_string(rows[i].A) + "; bs[" + n +
                 "] = " + std::to_string(width_b) + "'d" + std::to_string(rows[i].B) + "; expected[" + n +
                 "] = " + std::to_string(count_bits) + "'d" + std::to_string(rows[i].Ones) + ";\n";
    }
    text.Fill("@TABLE@", table);
    return text.Text();
}

// --- VHDL -------------------------------------------------------------------------

namespace {

constexpr std::string_view VhdlUnitTemplate =
    R"(@GENERATORS@@COMMENT@-- VHDL-2008. Its self-checking bench: kavrel-trace --testbench --vhdl --pair with
-- the same options, then:
--   ghdl -a --std=08 THIS_FILE BENCH && ghdl -e --std=08 @MODULE@_tb && ghdl -r --std=08 @MODULE@_tb
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity @MODULE@ is
    port (
        clk : in std_logic;
@RESET_COMMENT@        @RESET@ : in std_logic;
        -- A pulse: every register takes its start and the count clears.
        start : in std_logic;
        -- The references, held during a run.
        a : in std_logic_vector(@TOP_A@ downto 0);
        b : in std_logic_vector(@TOP_B@ downto 0);
        -- The gate's output bit, each cycle of a run.
        stream : out std_logic;
        -- The 1s among the run's @LENGTH@ verdicts.
        count : out std_logic_vector(@TOP_COUNT@ downto 0);
        -- High from the cycle the last verdict is counted until the next start.
        done : out std_logic
    );
end entity @MODULE@;

architecture rtl of @MODULE@ is
    signal running, valid, x, y, s, gate_out, finished : std_logic;
    signal index : unsigned(@TOP_INDEX@ downto 0);
    signal counted : unsigned(@TOP_COUNT@ downto 0);
    signal first_register : std_logic_vector(@TOP_FIRST@ downto 0);
    signal first_bit : std_logic;
@DECLARATIONS@begin
    first : entity work.@MODULE@_first
        port map (clk => clk, @RESET@ => @RESET@, ce => running, load => start, load_value => @FIRST_START@,
                  seed => @SEED_A@, shift_register => first_register, output_bit => first_bit,
                  compare_out => x, compare_valid => valid);
@SECOND@@SELECT@
    gate_out <= @GATE@;
    stream <= gate_out;
    count <= std_logic_vector(counted);
    done <= finished;

@PROCESS@end architecture rtl;
)";

constexpr std::string_view VhdlSync = R"(    process (clk)
    begin
        if rising_edge(clk) then
            if @RESET@ = '@RESET_ON@' then
                running <= '0';
                index <= (others => '0');
                counted <= (others => '0');
                finished <= '0';
            else
@STEP@            end if;
        end if;
    end process;
)";

constexpr std::string_view VhdlAsync = R"(    process (clk, @RESET@)
    begin
        if @RESET@ = '@RESET_ON@' then
            running <= '0';
            index <= (others => '0');
            counted <= (others => '0');
            finished <= '0';
        elsif rising_edge(clk) then
@STEP@        end if;
    end process;
)";

constexpr std::string_view VhdlStep = R"(                if start = '1' then
                    running <= '1';
                    index <= (others => '0');
                    counted <= (others => '0');
                    finished <= '0';
                elsif running = '1' and valid = '1' then
@COUNT@                    index <= index + 1;
                    if index = @LAST@ then
                        running <= '0';
                        finished <= '1';
                    end if;
                end if;
)";

std::string VhdlVerdict(TCompareType type, const std::string& value, const std::string& reference) {
    switch (type) {
        case ctEqualTo: return value + " = " + reference;
        case ctLessOrEqual: return value + " <= " + reference;
        case ctLessThan: return value + " < " + reference;
    }
    return {};
}

}  // namespace

std::string UnitVhdl(const TUnitDesign& Design, std::string_view ProducedBy) {
    const TUnitDesign& d = Design;
    const TPairWindow window = UnitWindow(d);
    const int width_a = UnitWidthA(d), width_b = UnitWidthB(d);
    const THardwareDesign first = FirstDesign(d), second = SecondDesign(d), select = SelectDesign(d);
    const std::string produced = std::string(ProducedBy);
    std::string generators = GeneratorVhdl(first, produced + " (its first register)") + "\n";
    if (SecondIsRegister(d)) generators += GeneratorVhdl(second, produced + " (its second register)") + "\n";
    if (Mux(d)) generators += GeneratorVhdl(select, produced + " (its select register)") + "\n";

    THdlText text(VhdlUnitTemplate);
    text.Fill("@GENERATORS@", generators);
    text.Fill("@COMMENT@", UnitComment(d, ProducedBy, "--"));
    text.Fill("@MODULE@", d.ModuleName);
    const std::string reset(ResetPort(first));
    text.Fill("@RESET@", reset);
    text.Fill("@RESET_ON@", d.ResetActiveLow ? "0" : "1");
    text.Fill("@RESET_COMMENT@", ResetComment(first, "        -- "));
    text.Fill("@TOP_A@", std::to_string(width_a - 1));
    text.Fill("@TOP_B@", std::to_string(width_b - 1));
    text.Fill("@LENGTH@", std::to_string(window.Length));
    const int count_bits = UnitCountBits(d), index_bits = Bits(window.From + window.Length);
    text.Fill("@TOP_COUNT@", std::to_string(count_bits - 1));
    text.Fill("@TOP_INDEX@", std::to_string(index_bits - 1));
    const int first_bits = RegisterBits(first);
    text.Fill("@TOP_FIRST@", std::to_string(first_bits - 1));
    text.Fill("@FIRST_START@", "\"" + BinaryDigits(d.Generator.Start, first_bits) + "\"");
    const auto seed = [](const std::string& input, int width) {
        return width >= 8 ? input : "\"" + std::string(static_cast<std::size_t>(8 - width), '0') + "\" & " + input;
    };
    text.Fill("@SEED_A@", seed("a", width_a));
    text.Fill("@PROCESS@", std::string(d.Reset == TResetKind::Async ? VhdlAsync : VhdlSync));
    const std::string add =
        "counted <= counted + (\"" + std::string(static_cast<std::size_t>(count_bits - 1), '0') + "\" & gate_out);\n";
    const std::string add_line = count_bits == 1 ? "counted <= counted + unsigned'(\"\" & gate_out);\n" : add;
    text.Fill("@STEP@", std::string(VhdlStep));
    text.Fill("@COUNT@", window.From == 0 ? "                    " + add_line
                                          : "                    if index >= " + std::to_string(window.From) +
                                                " then\n"
                                                "                        " +
                                                add_line + "                    end if;\n");
    text.Fill("@LAST@", std::to_string(window.From + window.Length - 1));
    std::string declarations;
    if (SecondIsRegister(d)) {
        const int bits = RegisterBits(second);
        declarations += "    signal second_register : std_logic_vector(" + std::to_string(bits - 1) +
                        " downto 0);\n"
                        "    signal second_bit, second_valid : std_logic;\n";
        text.Fill("@SECOND@", "    second : entity work." + d.ModuleName +
                                  "_second\n"
                                  "        port map (clk => clk, " +
                                  reset + " => " + reset +
                                  ", ce => running, load => start, "
                                  "load_value => \"" +
                                  BinaryDigits(d.Second.Start, bits) +
                                  "\",\n"
                                  "                  seed => " +
                                  seed("b", width_b) +
                                  ", shift_register => second_register, "
                                  "output_bit => second_bit,\n"
                                  "                  compare_out => y, compare_valid => second_valid);\n");
    } else {
        declarations += "    signal reading : unsigned(" + std::to_string(width_b - 1) +
                        " downto 0);\n"
                        "    signal carried : std_logic;\n";
        std::string read = "(";
        for (int i = width_b - 1; i >= 0; --i) {
            const int from = d.Second.Kind == TSourceKind::Rotated
                                 ? ((i - d.Second.Rotation) % width_b + width_b) % width_b
                                 : width_b - 1 - i;
            read +=
                std::to_string(width_b - 1 - i) + " => first_register(" + std::to_string(from) + ")" + (i ? ", " : "");
        }
        // An aggregate by position runs from the left (the top bit) down.
        read = "unsigned(std_logic_vector'" + read + "))";
        const std::string events = d.Reset == TResetKind::Async ? "clk, " + reset : std::string("clk");
        const std::string on = d.ResetActiveLow ? "'0'" : "'1'";
        const std::string body =
            "    -- The second stream: the first register " +
            std::string(d.Second.Kind == TSourceKind::Rotated ? "rotated left by " + std::to_string(d.Second.Rotation)
                                                              : std::string("with its bits reversed")) +
            " within its width.\n"
            "    reading <= " +
            read +
            ";\n"
            "    process (" +
            events +
            ")\n"
            "    begin\n" +
            (d.Reset == TResetKind::Async ? "        if " + reset + " = " + on +
                                                " then\n"
                                                "            carried <= '0';\n"
                                                "        elsif rising_edge(clk) then\n"
                                                "            if start = '1' then\n"
                                                "                carried <= '0';\n"
                                                "            elsif running = '1' then\n"
                                                "                carried <= '1' when " +
                                                VhdlVerdict(d.Generator.CompareType, "reading", "unsigned(b)") +
                                                " else '0';\n"
                                                "            end if;\n"
                                                "        end if;\n"
                                          : "        if rising_edge(clk) then\n"
                                            "            if " +
                                                reset + " = " + on +
                                                " or start = '1' then\n"
                                                "                carried <= '0';\n"
                                                "            elsif running = '1' then\n"
                                                "                carried <= '1' when " +
                                                VhdlVerdict(d.Generator.CompareType, "reading", "unsigned(b)") +
                                                " else '0';\n"
                                                "            end if;\n"
                                                "        end if;\n") +
            "    end process;\n"
            "    y <= carried;\n";
        text.Fill("@SECOND@", body);
    }
    if (Mux(d)) {
        const int bits = RegisterBits(select);
        declarations += "    signal select_register : std_logic_vector(" + std::to_string(bits - 1) +
                        " downto 0);\n"
                        "    signal select_bit, select_valid : std_logic;\n";
        text.Fill("@SELECT@", "    selector : entity work." + d.ModuleName +
                                  "_select\n"
                                  "        port map (clk => clk, " +
                                  reset + " => " + reset +
                                  ", ce => running, load => start, "
                                  "load_value => \"" +
                                  BinaryDigits(d.Select.Start, bits) +
                                  "\",\n"
                                  "                  shift_register => select_register, output_bit => select_bit,\n"
                                  "                  compare_out => s, compare_valid => select_valid);\n");
    } else {
        text.Fill("@SELECT@", "    s <= '0';\n");
    }
    text.Fill("@DECLARATIONS@", declarations);
    const std::string gate = d.Gate == TGate::And    ? "x and y"
                             : d.Gate == TGate::Or   ? "x or y"
                             : d.Gate == TGate::Xor  ? "x xor y"
                             : d.Gate == TGate::Xnor ? "x xnor y"
                                                     : "y when s = '1' else x";
    text.Fill("@GATE@", gate);
    return text.Text();
}

namespace {

constexpr std::string_view VhdlBenchTemplate = R"(-- Kavrel Model stochastic unit: its test bench
@COMMENT@-- The self-checking bench of @MODULE@, which needs the unit's file
-- (kavrel-trace --vhdl --pair with the same options) beside it:
--   ghdl -a --std=08 UNIT THIS_FILE && ghdl -e --std=08 @MODULE@_tb && ghdl -r --std=08 @MODULE@_tb
-- For each pair of references in its table it pulses start, checks that done
-- rises exactly @EDGES@ clock edges after the start edge, and compares count
-- with the 1s the model counted. It prints "PASS: N pairs", or the first pair
-- that differs, and then fails (severity failure).
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;

entity @MODULE@_tb is
end entity @MODULE@_tb;

architecture bench of @MODULE@_tb is
    type TRow is record
        a, b, ones : natural;
    end record;
    type TTable is array (natural range <>) of TRow;
    constant TABLE : TTable := (
@TABLE@    );
    constant EDGES : natural := @EDGES@;

    signal clk : std_logic := '0';
    signal finished_run : boolean := false;
    signal @RESET@ : std_logic := '@RESET_ON@';
    signal start : std_logic := '0';
    signal a : std_logic_vector(@TOP_A@ downto 0) := (others => '0');
    signal b : std_logic_vector(@TOP_B@ downto 0) := (others => '0');
    signal stream, done : std_logic;
    signal count : std_logic_vector(@TOP_COUNT@ downto 0);
begin
    clk <= not clk after 5 ns when not finished_run;

    unit : entity work.@MODULE@
        port map (clk => clk, @RESET@ => @RESET@, start => start, a => a, b => b, stream => stream, count => count,
                  done => done);

    drive : process
        variable text : line;
    begin
        wait until falling_edge(clk);
        @RESET@ <= '@RESET_OFF@';
        for pair in TABLE'range loop
            a <= std_logic_vector(to_unsigned(TABLE(pair).a, @WIDTH_A@));
            b <= std_logic_vector(to_unsigned(TABLE(pair).b, @WIDTH_B@));
            start <= '1';
            wait until falling_edge(clk);
            start <= '0';
            for edge in 1 to EDGES - 1 loop
                wait until falling_edge(clk);
                if done /= '0' then
                    write(text, "FAIL: a = " & integer'image(TABLE(pair).a) & ", b = " & integer'image(TABLE(pair).b) &
                                ": done after " & integer'image(edge) & " clock edges, before the " &
                                integer'image(EDGES) & " it takes");
                    writeline(output, text);
                    assert false report "@MODULE@ differs from the model" severity failure;
                end if;
            end loop;
            wait until falling_edge(clk);
            if done /= '1' or to_integer(unsigned(count)) /= TABLE(pair).ones then
                write(text, "FAIL: a = " & integer'image(TABLE(pair).a) & ", b = " & integer'image(TABLE(pair).b) &
                            ": done " & std_logic'image(done) & ", count " & integer'image(to_integer(unsigned(count))) &
                            "; expected done '1', count " & integer'image(TABLE(pair).ones));
                writeline(output, text);
                assert false report "@MODULE@ differs from the model" severity failure;
            end if;
        end loop;
        write(text, "PASS: " & integer'image(TABLE'length) & " pairs");
        writeline(output, text);
        finished_run <= true;
        wait;
    end process;
end architecture bench;
)";

}  // namespace

std::string UnitVhdlBench(const TUnitDesign& Design, std::string_view ProducedBy) {
    const TUnitDesign& d = Design;
    const TPairWindow window = UnitWindow(d);
    THdlText text(VhdlBenchTemplate);
    std::string comment = UnitComment(d, ProducedBy, "--");
    comment = comment.substr(comment.find('\n') + 1);
    text.Fill("@COMMENT@", comment);
    text.Fill("@MODULE@", d.ModuleName);
    text.Fill("@RESET@", std::string(ResetPort(FirstDesign(d))));
    text.Fill("@RESET_ON@", d.ResetActiveLow ? "0" : "1");
    text.Fill("@RESET_OFF@", d.ResetActiveLow ? "1" : "0");
    text.Fill("@EDGES@", std::to_string(window.From + window.Length + 1));
    text.Fill("@TOP_A@", std::to_string(UnitWidthA(d) - 1));
    text.Fill("@TOP_B@", std::to_string(UnitWidthB(d) - 1));
    text.Fill("@WIDTH_A@", std::to_string(UnitWidthA(d)));
    text.Fill("@WIDTH_B@", std::to_string(UnitWidthB(d)));
    text.Fill("@TOP_COUNT@", std::to_string(UnitCountBits(d) - 1));
    const std::vector<TBenchRow> rows = BenchRows(d);
    std::string table;
    for (std::size_t i = 0; i < rows.size(); ++i)
        table += "        " + std::to_string(i) + " => (" + std::to_string(rows[i].A) + ", " +
                 std::to_string(rows[i].B) + ", " + std::to_string(rows[i].Ones) + ")" +
                 (i + 1 < rows.size() ? ",\n" : "\n");
    text.Fill("@TABLE@", table);
    return text.Text();
}
