// VHDL-2008: the generator and its bench, and the stochastic unit and its
// bench, with the same entities, generics, ports and behaviour as the
// Verilog, filled in from templates by their plans.
#include "model/hardware/hdl_language.h"
#include "model/hardware/hdl_text.h"

#include <string>

namespace {

// VHDL-2008's reserved words, and the library names and library functions
// the VHDL reaches, which an entity of the same name would hide; in
// alphabetical order, filled into lines by hand.
// clang-format off
constexpr std::string_view ReservedWords[] = {
    "access", "after", "alias", "all", "and", "architecture", "array", "assert", "assume", "attribute", "begin",
    "block", "body", "boolean", "buffer", "bus", "case", "character", "component", "configuration", "constant",
    "context", "cover", "default", "disconnect", "downto", "else", "elsif", "end", "entity", "exit", "failure",
    "fairness", "falling_edge", "false", "file", "for", "force", "function", "generate", "generic", "group",
    "guarded", "ieee", "if", "impure", "in", "inertial", "inout", "is", "label", "library", "line", "linkage",
    "literal", "loop", "map", "mod", "nand", "natural", "new", "next", "nor", "not", "now", "null", "numeric_std",
    "of", "on", "open", "or", "others", "out", "package", "parameter", "port", "postponed", "procedure", "process",
    "property", "protected", "pure", "range", "record", "register", "reject", "release", "rem", "report", "resize",
    "restrict", "return", "rising_edge", "rol", "ror", "select", "sequence", "severity", "shared", "shift_left",
    "signal", "sla", "sll", "sra", "srl", "std", "std_logic", "std_logic_1164", "std_logic_vector", "std_ulogic",
    "std_ulogic_vector", "strong", "subtype", "textio", "then", "to", "to_integer", "to_string", "to_unsigned",
    "transport", "true", "type", "unaffected", "units", "until", "use", "variable", "vmode", "vprop", "vunit", "wait",
    "when", "while", "with", "work", "write", "writeline", "xnor", "xor",
};
// clang-format on

// --- The generator ----------------------------------------------------------------

std::string VhdlBinary(TRegister Value, int Bits) { return "2#" + BinaryDigits(Value, Bits) + "#"; }
std::string VhdlBits(TRegister Value, int Bits) { return "\"" + BinaryDigits(Value, Bits) + "\""; }

constexpr std::string_view EntityTemplate =
    R"(@COMMENT@-- VHDL-2008. Its self-checking bench: kavrel-trace --testbench --vhdl with the
-- same options, then:
--   ghdl -a --std=08 THIS_FILE BENCH && ghdl -e --std=08 @MODULE@_tb && ghdl -r --std=08 @MODULE@_tb
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity @MODULE@ is
    generic (
        -- The polynomial register; its highest set bit is the mask, @MASK_TEXT@.
        POLYNOMIAL : natural := @POLYNOMIAL@;
@SEED_GENERIC@        -- 0 Equal To, 1 Less Than or Equal, 2 Less Than.
        COMPARE : natural := @COMPARE@;
        -- The shift register after a reset.
        START : natural := @START@
    );
    port (
        clk : in std_logic;
@RESET_COMMENT@        @RESET@ : in std_logic;
        -- Clock enable: the register steps only while it is high.
        ce : in std_logic;
@PORTS@        shift_register : out std_logic_vector(@TOP@ downto 0);
        -- The register's mask bit.
        output_bit : out std_logic;
        -- The comparator's verdict on the register of the row before.
        compare_out : out std_logic;
        -- Low exactly on the row whose compare_out is the placeholder 0: the
        -- first after a reset@OR_LOAD@.
        compare_valid : out std_logic
    );
end entity @MODULE@;

architecture rtl of @MODULE@ is
    -- A generic out of range stops elaboration with a message.
    function generics_checked return boolean is
    begin
        assert COMPARE <= 2 report "@MODULE@: COMPARE must be 0, 1 or 2" severity failure;
        assert POLYNOMIAL <= 255 report "@MODULE@: POLYNOMIAL must lie in 0 to 255" severity failure;
@CHECKS@        return true;
    end function;
    constant CHECKED : boolean := generics_checked;

@DECLARATIONS@
    -- Unknown until the first reset: no power-up value, which would cost
    -- logic on FPGAs whose flip-flops start at 0.
    signal register_value : unsigned(@TOP@ downto 0);
    signal carried : std_logic;
    signal valid : std_logic;
begin
@BODY@
@PROCESS@
    shift_register <= std_logic_vector(register_value);
    output_bit <= output_bit_value;
    compare_out <= carried;
    compare_valid <= valid;
end architecture rtl;
)";

constexpr std::string_view NarrowDeclarations =
    R"(    -- The step's feedback word, 2p + 1 within the width: Q(x)'s low terms.
    -- The register shifts left and, where its mask bit was set, takes it.
    constant FEEDBACK : unsigned(@TOP@ downto 0) := to_unsigned((2 * POLYNOMIAL + 1) mod 2 ** @BITS@, @BITS@);
    signal output_bit_value : std_logic;)";

constexpr std::string_view NarrowBody = R"(    output_bit_value <= register_value(@TOP@);
)";

// The model compares 32-bit signed values; a register within the width is
// never negative, so an unsigned compare is the same.
constexpr std::string_view NarrowVerdict = R"((COMPARE = 0 and register_value = @REFERENCE@)
                        or (COMPARE = 1 and register_value <= @REFERENCE@)
                        or (COMPARE = 2 and register_value < @REFERENCE@))";

constexpr std::string_view WideDeclarations = R"(    -- The polynomial's highest set bit; 0 for polynomial 0.
    function highest_bit(value : natural) return unsigned is
        variable mask : unsigned(31 downto 0) := (others => '0');
    begin
        for i in 0 to 30 loop
            if (value / 2 ** i) mod 2 = 1 then
                mask := (others => '0');
                mask(i) := '1';
            end if;
        end loop;
        return mask;
    end function;
    constant MASK : unsigned(31 downto 0) := highest_bit(POLYNOMIAL);
    -- The step's feedback word, 2p + 1: the register shifts left and, where
    -- its mask bit was set, takes it. Bits above the mask move on until they
    -- leave bit 31.
    constant FEEDBACK : unsigned(31 downto 0) := to_unsigned(POLYNOMIAL, 31) & '1';
    signal output_bit_value : std_logic;)";

constexpr std::string_view WideBody = R"(    output_bit_value <= or (std_logic_vector(register_value and MASK));
)";

// Signed, as the model compares.
constexpr std::string_view WideVerdict =
    R"((COMPARE = 0 and signed(register_value) = signed(resize(@REFERENCE_VECTOR@, 32)))
                        or (COMPARE = 1 and signed(register_value) <= signed(resize(@REFERENCE_VECTOR@, 32)))
                        or (COMPARE = 2 and signed(register_value) < signed(resize(@REFERENCE_VECTOR@, 32))))";

// The step with the clock enable high.
constexpr std::string_view StepStatements = R"(                if output_bit_value = '1' then
                    register_value <= shift_left(register_value, 1) xor FEEDBACK;
                else
                    register_value <= shift_left(register_value, 1);
                end if;
                -- The comparator's verdict on the register before the step.
                if @VERDICT@ then
                    carried <= '1';
                else
                    carried <= '0';
                end if;
                valid <= '1';
)";

constexpr std::string_view SyncProcess = R"(    process (clk)
    begin
        if rising_edge(clk) then
            if @RESET@ = '@RESET_ON@' then
                register_value <= to_unsigned(START, @BITS@);
                carried <= '0';
                valid <= '0';
@LOAD@            elsif ce = '1' then
@STEP_STATEMENTS@            end if;
        end if;
    end process;
)";

constexpr std::string_view AsyncProcess = R"(    process (clk, @RESET@)
    begin
        if @RESET@ = '@RESET_ON@' then
            register_value <= to_unsigned(START, @BITS@);
            carried <= '0';
            valid <= '0';
        elsif rising_edge(clk) then
            @EDGE_CHAIN@            end if;
        end if;
    end process;
)";

constexpr std::string_view GeneratorBenchTemplate =
    R"(@COMMENT@-- The self-checking bench of @MODULE@, which needs the entity's file
-- (kavrel-trace --vhdl with the same options) beside it:
--   ghdl -a --std=08 ENTITY THIS_FILE && ghdl -e --std=08 @MODULE@_tb
--   ghdl -r --std=08 @MODULE@_tb [-gLISTING=true] [--vcd=FILE]
@PLAN_SUMMARY@-- It prints "PASS: N rows", or the first row that differs and what was
-- expected, and then fails (severity failure: ghdl -r exits with a non-zero
-- status). LISTING prints the listing's rows as kavrel-trace does.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;

entity @MODULE@_tb is
    generic (LISTING : boolean := false);
end entity @MODULE@_tb;

architecture bench of @MODULE@_tb is
    -- A clock edge: the inputs before it (at_once: the reset takes effect
    -- before the edge too), the outputs after it, and the listing's row it
    -- shows (-1: none).
    type TStep is record
        at_once, reset, ce, load : std_logic;
        load_value : std_logic_vector(@TOP@ downto 0);
        seed : std_logic_vector(7 downto 0);
        shift_register : std_logic_vector(@TOP@ downto 0);
        output_bit, compare_out, compare_valid : std_logic;
        listing_row : integer;
    end record;
    type TPlan is array (natural range <>) of TStep;
    constant PLAN : TPlan := (
@PLAN@    );

    signal clk : std_logic := '0';
    signal done : boolean := false;
    signal @RESET@ : std_logic := '@RESET_ON@';
    signal ce : std_logic := '1';
    signal load : std_logic := '0';
    signal load_value : std_logic_vector(@TOP@ downto 0) := (others => '0');
    signal seed : std_logic_vector(7 downto 0) := @SEED_BITS@;
    signal shift_register, defaults_shift_register : std_logic_vector(@TOP@ downto 0);
    signal output_bit, compare_out, compare_valid : std_logic;
    signal defaults_output_bit, defaults_compare_out, defaults_compare_valid : std_logic;
begin
    clk <= not clk after 5 ns when not done;

    generator : entity work.@MODULE@
        generic map (POLYNOMIAL => @POLYNOMIAL@, @SEED_MAP@COMPARE => @COMPARE@, START => @START@)
        port map (clk => clk, @RESET@ => @RESET@, ce => ce, @PORT_MAP@shift_register => shift_register,
                  output_bit => output_bit, compare_out => compare_out, compare_valid => compare_valid);

    -- The entity as it stands: its defaults are the design's.
    defaults : entity work.@MODULE@
        port map (clk => clk, @RESET@ => @RESET@, ce => ce, @PORT_MAP@shift_register => defaults_shift_register,
                  output_bit => defaults_output_bit, compare_out => defaults_compare_out,
                  compare_valid => defaults_compare_valid);

    drive : process
        variable text : line;
        -- The listing's row as kavrel-trace prints it.
        procedure print_row(number : integer) is
            variable column : std_logic_vector(7 downto 0);
        begin
            column := @COLUMN@;
            if number < 10 then
                write(text, string'(" "));
            end if;
            write(text, integer'image(number) & @ROW_TAIL@);
            writeline(output, text);
        end procedure;
        -- Both instances against the row the model worked out.
        procedure check(step : natural; when_checked : string) is
        begin
            if shift_register /= PLAN(step).shift_register or output_bit /= PLAN(step).output_bit or
               compare_out /= PLAN(step).compare_out or compare_valid /= PLAN(step).compare_valid then
                write(text, "FAIL: " & when_checked & " clock edge " & integer'image(step) & " (listing row " &
                            integer'image(PLAN(step).listing_row) & "; -1: past the listing): shift_register " &
                            to_string(shift_register) & ", output_bit " & to_string(output_bit) & ", compare_out " &
                            to_string(compare_out) & ", compare_valid " & to_string(compare_valid) & "; expected " &
                            to_string(PLAN(step).shift_register) & ", " & to_string(PLAN(step).output_bit) & ", " &
                            to_string(PLAN(step).compare_out) & ", " & to_string(PLAN(step).compare_valid));
                writeline(output, text);
                assert false report "@MODULE@ differs from the model" severity failure;
            end if;
            if defaults_shift_register /= PLAN(step).shift_register or defaults_output_bit /= PLAN(step).output_bit or
               defaults_compare_out /= PLAN(step).compare_out or defaults_compare_valid /= PLAN(step).compare_valid then
                write(text, "FAIL: " & when_checked & " clock edge " & integer'image(step) &
                            ", the instance with the entity's defaults: shift_register " &
                            to_string(defaults_shift_register) & ", output_bit " & to_string(defaults_output_bit) &
                            ", compare_out " & to_string(defaults_compare_out) & ", compare_valid " &
                            to_string(defaults_compare_valid) & "; expected " &
                            to_string(PLAN(step).shift_register) & ", " & to_string(PLAN(step).output_bit) & ", " &
                            to_string(PLAN(step).compare_out) & ", " & to_string(PLAN(step).compare_valid));
                writeline(output, text);
                assert false report "@MODULE@'s defaults differ from the design" severity failure;
            end if;
        end procedure;
    begin
        if LISTING then
            write(text, string'("@HEADER@"));
            writeline(output, text);
        end if;
        for step in PLAN'range loop
            @RESET@ <= @RESET_FROM_PLAN@;
            ce <= PLAN(step).ce;
            load <= PLAN(step).load;
            load_value <= PLAN(step).load_value;
            seed <= PLAN(step).seed;
            if PLAN(step).at_once = '1' then
                wait for 1 ns;
                check(step, "before");
            end if;
            wait until falling_edge(clk);
            check(step, "after");
            if LISTING and PLAN(step).listing_row >= 0 then
                print_row(PLAN(step).listing_row);
            end if;
        end loop;
        write(text, "PASS: " & integer'image(PLAN'length) & " rows");
        writeline(output, text);
        done <= true;
        wait;
    end process;
end architecture bench;
)";

std::string Module(const TGeneratorPlan& Plan, std::string_view ProducedBy) {
    const THardwareDesign& Design = Plan.Design;
    const THdlOptions& options = Design.Options;
    const int bits = Plan.Bits;
    const bool narrow = !Plan.Wide;
    THdlText text(EntityTemplate);
    text.Fill("@COMMENT@", "-- Kavrel Model generator\n" + DesignComment(Design, ProducedBy, "--"));
    text.Fill("@DECLARATIONS@", std::string(narrow ? NarrowDeclarations : WideDeclarations));
    text.Fill("@BODY@", std::string(narrow ? NarrowBody : WideBody));
    text.Fill("@VERDICT@", std::string(narrow ? NarrowVerdict : WideVerdict));
    text.Fill("@MASK_TEXT@",
              narrow ? "bit " + std::to_string(bits - 1) + "\n        -- (this entity is made for that width)"
                     : std::string("any bit"));
    text.Fill("@POLYNOMIAL@", VhdlBinary(Design.Generator.Polynomial, 8));
    text.Fill("@SEED_GENERIC@", options.SeedPort
                                    ? std::string()
                                    : "        -- The seed register: the comparator's reference, the number the\n"
                                      "        -- stream stands for (the register's start is START).\n"
                                      "        SEED : natural := " +
                                          VhdlBinary(Design.Generator.Seed, 8) + ";\n");
    text.Fill("@COMPARE@", std::to_string(static_cast<int>(Design.Generator.CompareType)));
    text.Fill("@START@", VhdlBinary(Design.Generator.Start, 8));
    std::string ports;
    if (options.LoadPort)
        ports +=
            "        -- Synchronous: the register takes load_value and compare_valid goes low.\n"
            "        load : in std_logic;\n"
            "        load_value : in std_logic_vector(@TOP@ downto 0);\n";
    if (options.SeedPort)
        ports +=
            "        -- The seed register: the comparator's reference, the number the stream\n"
            "        -- stands for; it may change at any clock edge.\n"
            "        seed : in std_logic_vector(7 downto 0);\n";
    text.Fill("@PORTS@", ports);
    text.Fill("@OR_LOAD@", options.LoadPort ? " or a load" : "");
    std::string checks;
    if (!options.SeedPort)
        checks += "        assert SEED <= 255 report \"@MODULE@: SEED must lie in 0 to 255\" severity failure;\n";
    if (narrow)
        checks += "        assert POLYNOMIAL / 2 ** " + std::to_string(bits - 1) +
                  " = 1 report \"@MODULE@: POLYNOMIAL must keep its highest bit at " + std::to_string(bits - 1) +
                  "\" severity failure;\n"
                  "        assert START < 2 ** " +
                  std::to_string(bits) + " report \"@MODULE@: START must fit in " + std::to_string(bits) +
                  " bits\" severity failure;\n";
    text.Fill("@CHECKS@", checks);
    const std::string load =
        "load = '1' then\n"
        "                register_value <= unsigned(load_value);\n"
        "                carried <= '0';\n"
        "                valid <= '0';\n";
    text.Fill("@LOAD@", options.LoadPort ? "            elsif " + load : std::string());
    text.Fill("@EDGE_CHAIN@", options.LoadPort ? "if " + load + "            elsif ce = '1' then\n@STEP_STATEMENTS@"
                                               : std::string("if ce = '1' then\n@STEP_STATEMENTS@"));
    text.Fill("@PROCESS@", std::string(options.Reset == TResetKind::Async ? AsyncProcess : SyncProcess));
    text.Fill("@STEP_STATEMENTS@", std::string(StepStatements));
    text.Fill("@MODULE@", options.ModuleName);
    text.Fill("@RESET@", std::string(ResetPort(Design)));
    text.Fill("@RESET_ON@", options.ResetActiveLow ? "0" : "1");
    text.Fill("@RESET_COMMENT@", ResetComment(Design, "        -- "));
    text.Fill("@REFERENCE@", options.SeedPort ? "unsigned(seed)" : "SEED");
    text.Fill("@REFERENCE_VECTOR@", options.SeedPort ? "unsigned(seed)" : "to_unsigned(SEED, 8)");
    text.Fill("@TOP@", std::to_string(bits - 1));
    text.Fill("@BITS@", std::to_string(bits));
    return text.Text();
}

std::string Bench(const TGeneratorPlan& Plan, const std::vector<TBenchStep>& plan, std::uint64_t Rows,
                  std::string_view ProducedBy) {
    const THardwareDesign& Design = Plan.Design;
    const THdlOptions& options = Design.Options;
    const int bits = Plan.Bits;
    THdlText text(GeneratorBenchTemplate);
    text.Fill("@COMMENT@", "-- Kavrel Model generator: its test bench\n" + DesignComment(Design, ProducedBy, "--"));
    text.Fill("@PLAN_SUMMARY@", BenchPlanSummary(Design, Rows, "--"));
    std::string steps;
    const auto bit = [](bool value) { return std::string(value ? "'1'" : "'0'"); };
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const TBenchStep& step = plan[i];
        const TCircuitRow& out = step.Expected;
        steps += "        " + std::to_string(i) + " => (" + bit(step.AtOnce) + ", " + bit(step.Reset) + ", " +
                 bit(step.ClockEnable) + ", " + bit(step.Load) + ", " + VhdlBits(step.LoadValue, bits) + ", " +
                 VhdlBits(step.Seed, 8) + ", " + VhdlBits(out.Register, bits) + ", " + bit(out.OutputBit) + ", " +
                 bit(out.CompareOut) + ", " + bit(out.CompareValid) + ", " + std::to_string(step.ListingRow) + ")" +
                 (i + 1 < plan.size() ? ",\n" : "\n");
    }
    text.Fill("@PLAN@", steps);
    text.Fill("@SEED_BITS@", VhdlBits(Design.Generator.Seed, 8));
    text.Fill("@SEED_MAP@",
              options.SeedPort ? std::string() : "SEED => " + VhdlBinary(Design.Generator.Seed, 8) + ", ");
    std::string ports;
    if (options.LoadPort) ports += "load => load, load_value => load_value, ";
    if (options.SeedPort) ports += "seed => seed, ";
    text.Fill("@PORT_MAP@", ports);
    text.Fill("@COLUMN@", bits == 8 ? std::string("shift_register")
                          : bits == 32
                              ? std::string("shift_register(7 downto 0)")
                              : "\"" + std::string(static_cast<std::size_t>(8 - bits), '0') + "\" & shift_register");
    text.Fill("@POLYNOMIAL@", VhdlBinary(Design.Generator.Polynomial, 8));
    text.Fill("@COMPARE@", std::to_string(static_cast<int>(Design.Generator.CompareType)));
    text.Fill("@START@", VhdlBinary(Design.Generator.Start, 8));
    text.Fill("@HEADER@", TraceHeader);
    text.Fill("@ROW_TAIL@",
              RowTailExpression([](std::string_view run) { return "\"" + std::string(run) + "\""; },
                                "to_string(column)", "to_string(output_bit)", "to_string(compare_out)", " & "));
    text.Fill("@TOP@", std::to_string(bits - 1));
    text.Fill("@MODULE@", options.ModuleName);
    text.Fill("@RESET@", std::string(ResetPort(Design)));
    text.Fill("@RESET_ON@", options.ResetActiveLow ? "0" : "1");
    text.Fill("@RESET_FROM_PLAN@", options.ResetActiveLow ? "not PLAN(step).reset" : "PLAN(step).reset");
    return text.Text();
}

// --- The stochastic unit -----------------------------------------------------------

constexpr std::string_view UnitTemplate =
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

constexpr std::string_view UnitSyncProcess = R"(    process (clk)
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

constexpr std::string_view UnitAsyncProcess = R"(    process (clk, @RESET@)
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

constexpr std::string_view UnitStep = R"(                if start = '1' then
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

std::string GateExpression(TGate gate) {
    switch (gate) {
        case TGate::And: return "x and y";
        case TGate::Or: return "x or y";
        case TGate::Xor: return "x xor y";
        case TGate::Xnor: return "x xnor y";
        case TGate::Mux: return "y when s = '1' else x";
    }
    return {};
}

// A reference input widened to the generator's 8-bit seed.
std::string SeedOf(const std::string& input, int width) {
    return width >= 8 ? input : "\"" + std::string(static_cast<std::size_t>(8 - width), '0') + "\" & " + input;
}

// The second stream read from the first register, and its verdict carried
// as a generator carries its own.
std::string SecondReading(const TUnitPlan& Plan, const std::string& reset) {
    const TUnitDesign& d = Plan.Design;
    std::string read = "(";
    for (int i = Plan.WidthB - 1; i >= 0; --i)
        read += std::to_string(Plan.WidthB - 1 - i) + " => first_register(" +
                std::to_string(Plan.ReadFrom[static_cast<std::size_t>(i)]) + ")" + (i ? ", " : "");
    // An aggregate by position runs from the left (the top bit) down.
    read = "unsigned(std_logic_vector'" + read + "))";
    const bool async = d.Options.Reset == TResetKind::Async;
    const std::string events = async ? "clk, " + reset : std::string("clk");
    const std::string on = d.Options.ResetActiveLow ? "'0'" : "'1'";
    const std::string verdict = VhdlVerdict(d.Generator.CompareType, "reading", "unsigned(b)");
    return "    -- The second stream: the first register " + Plan.Reading +
           " within its width.\n"
           "    reading <= " +
           read +
           ";\n"
           "    process (" +
           events +
           ")\n"
           "    begin\n" +
           (async ? "        if " + reset + " = " + on +
                        " then\n"
                        "            carried <= '0';\n"
                        "        elsif rising_edge(clk) then\n"
                        "            if start = '1' then\n"
                        "                carried <= '0';\n"
                        "            elsif running = '1' then\n"
                        "                carried <= '1' when " +
                        verdict +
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
                        verdict +
                        " else '0';\n"
                        "            end if;\n"
                        "        end if;\n") +
           "    end process;\n"
           "    y <= carried;\n";
}

std::string Unit(const TUnitPlan& Plan, std::string_view ProducedBy) {
    const TUnitDesign& d = Plan.Design;
    const std::string produced = std::string(ProducedBy);
    std::string generators = Module(Plan.First, produced + " (its first register)") + "\n";
    if (Plan.Second) generators += Module(*Plan.Second, produced + " (its second register)") + "\n";
    if (Plan.Select) generators += Module(*Plan.Select, produced + " (its select register)") + "\n";

    THdlText text(UnitTemplate);
    text.Fill("@GENERATORS@", generators);
    text.Fill("@COMMENT@", UnitComment(Plan, ProducedBy, "--"));
    text.Fill("@MODULE@", d.Options.ModuleName);
    const std::string reset(ResetPort(Plan.First.Design));
    text.Fill("@RESET@", reset);
    text.Fill("@RESET_ON@", d.Options.ResetActiveLow ? "0" : "1");
    text.Fill("@RESET_COMMENT@", ResetComment(Plan.First.Design, "        -- "));
    text.Fill("@TOP_A@", std::to_string(Plan.WidthA - 1));
    text.Fill("@TOP_B@", std::to_string(Plan.WidthB - 1));
    text.Fill("@LENGTH@", std::to_string(Plan.Window.Length));
    text.Fill("@TOP_COUNT@", std::to_string(Plan.CountBits - 1));
    text.Fill("@TOP_INDEX@", std::to_string(Plan.IndexBits - 1));
    text.Fill("@TOP_FIRST@", std::to_string(Plan.First.Bits - 1));
    text.Fill("@FIRST_START@", "\"" + BinaryDigits(d.Generator.Start, Plan.First.Bits) + "\"");
    text.Fill("@SEED_A@", SeedOf("a", Plan.WidthA));
    text.Fill("@PROCESS@", std::string(d.Options.Reset == TResetKind::Async ? UnitAsyncProcess : UnitSyncProcess));
    const std::string add = "counted <= counted + (\"" +
                            std::string(static_cast<std::size_t>(Plan.CountBits - 1), '0') + "\" & gate_out);\n";
    const std::string add_line = Plan.CountBits == 1 ? "counted <= counted + unsigned'(\"\" & gate_out);\n" : add;
    text.Fill("@STEP@", std::string(UnitStep));
    text.Fill("@COUNT@", Plan.Window.From == 0 ? "                    " + add_line
                                               : "                    if index >= " + std::to_string(Plan.Window.From) +
                                                     " then\n"
                                                     "                        " +
                                                     add_line + "                    end if;\n");
    text.Fill("@LAST@", std::to_string(Plan.Last));
    std::string declarations;
    if (Plan.Second) {
        const int bits = Plan.Second->Bits;
        declarations += "    signal second_register : std_logic_vector(" + std::to_string(bits - 1) +
                        " downto 0);\n"
                        "    signal second_bit, second_valid : std_logic;\n";
        text.Fill("@SECOND@", "    second : entity work." + d.Options.ModuleName +
                                  "_second\n"
                                  "        port map (clk => clk, " +
                                  reset + " => " + reset +
                                  ", ce => running, load => start, "
                                  "load_value => \"" +
                                  BinaryDigits(d.Second.Start, bits) +
                                  "\",\n"
                                  "                  seed => " +
                                  SeedOf("b", Plan.WidthB) +
                                  ", shift_register => second_register, "
                                  "output_bit => second_bit,\n"
                                  "                  compare_out => y, compare_valid => second_valid);\n");
    } else {
        declarations += "    signal reading : unsigned(" + std::to_string(Plan.WidthB - 1) +
                        " downto 0);\n"
                        "    signal carried : std_logic;\n";
        text.Fill("@SECOND@", SecondReading(Plan, reset));
    }
    if (Plan.Select) {
        const int bits = Plan.Select->Bits;
        declarations += "    signal select_register : std_logic_vector(" + std::to_string(bits - 1) +
                        " downto 0);\n"
                        "    signal select_bit, select_valid : std_logic;\n";
        text.Fill("@SELECT@", "    selector : entity work." + d.Options.ModuleName +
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
    text.Fill("@GATE@", GateExpression(d.Gate));
    return text.Text();
}

constexpr std::string_view UnitBenchTemplate = R"(-- Kavrel Model stochastic unit: its test bench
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

std::string UnitBench(const TUnitPlan& Plan, const std::vector<TUnitBenchRow>& Rows, std::string_view ProducedBy) {
    const TUnitDesign& d = Plan.Design;
    THdlText text(UnitBenchTemplate);
    std::string comment = UnitComment(Plan, ProducedBy, "--");
    comment = comment.substr(comment.find('\n') + 1);
    text.Fill("@COMMENT@", comment);
    text.Fill("@MODULE@", d.Options.ModuleName);
    text.Fill("@RESET@", std::string(ResetPort(Plan.First.Design)));
    text.Fill("@RESET_ON@", d.Options.ResetActiveLow ? "0" : "1");
    text.Fill("@RESET_OFF@", d.Options.ResetActiveLow ? "1" : "0");
    text.Fill("@EDGES@", std::to_string(Plan.BenchEdges));
    text.Fill("@TOP_A@", std::to_string(Plan.WidthA - 1));
    text.Fill("@TOP_B@", std::to_string(Plan.WidthB - 1));
    text.Fill("@WIDTH_A@", std::to_string(Plan.WidthA));
    text.Fill("@WIDTH_B@", std::to_string(Plan.WidthB));
    text.Fill("@TOP_COUNT@", std::to_string(Plan.CountBits - 1));
    std::string table;
    for (std::size_t i = 0; i < Rows.size(); ++i)
        table += "        " + std::to_string(i) + " => (" + std::to_string(Rows[i].A) + ", " +
                 std::to_string(Rows[i].B) + ", " + std::to_string(Rows[i].Ones) + ")" +
                 (i + 1 < Rows.size() ? ",\n" : "\n");
    text.Fill("@TABLE@", table);
    return text.Text();
}

}  // namespace

const THdlLanguage& VhdlLanguage() {
    static const THdlLanguage language = {"vhdl", "VHDL",   "a VHDL-2008 entity", ReservedWords, Module, Bench,
                                          Unit,   UnitBench};
    return language;
}
