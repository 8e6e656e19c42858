// The generator and its bench in VHDL-2008: the same entity, generics, ports
// and behaviour as the Verilog, filled in from templates by the design.
#include "model/hardware/hardware.h"
#include "model/hardware/hdl_text.h"

#include <string>

namespace {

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

constexpr std::string_view BenchTemplate =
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

}  // namespace

std::string GeneratorVhdl(const THardwareDesign& Design, std::string_view ProducedBy) {
    const int bits = RegisterBits(Design);
    const bool narrow = bits != 32;
    THdlText text(EntityTemplate);
    text.Fill("@COMMENT@", "-- Kavrel Model generator\n" + DesignComment(Design, ProducedBy, "--"));
    text.Fill("@DECLARATIONS@", std::string(narrow ? NarrowDeclarations : WideDeclarations));
    text.Fill("@BODY@", std::string(narrow ? NarrowBody : WideBody));
    text.Fill("@VERDICT@", std::string(narrow ? NarrowVerdict : WideVerdict));
    text.Fill("@MASK_TEXT@",
              narrow ? "bit " + std::to_string(bits - 1) + "\n        -- (this entity is made for that width)"
                     : std::string("any bit"));
    text.Fill("@POLYNOMIAL@", VhdlBinary(Design.Generator.Polynomial, 8));
    text.Fill("@SEED_GENERIC@", Design.SeedPort
                                    ? std::string()
                                    : "        -- The seed register: the comparator's reference, the number the\n"
                                      "        -- stream stands for (the register's start is START).\n"
                                      "        SEED : natural := " +
                                          VhdlBinary(Design.Generator.Seed, 8) + ";\n");
    text.Fill("@COMPARE@", std::to_string(static_cast<int>(Design.Generator.CompareType)));
    text.Fill("@START@", VhdlBinary(Design.Generator.Start, 8));
    std::string ports;
    if (Design.LoadPort)
        ports +=
            "        -- Synchronous: the register takes load_value and compare_valid goes low.\n"
            "        load : in std_logic;\n"
            "        load_value : in std_logic_vector(@TOP@ downto 0);\n";
    if (Design.SeedPort)
        ports +=
            "        -- The seed register: the comparator's reference, the number the stream\n"
            "        -- stands for; it may change at any clock edge.\n"
            "        seed : in std_logic_vector(7 downto 0);\n";
    text.Fill("@PORTS@", ports);
    text.Fill("@OR_LOAD@", Design.LoadPort ? " or a load" : "");
    std::string checks;
    if (!Design.SeedPort)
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
    text.Fill("@LOAD@", Design.LoadPort ? "            elsif " + load : std::string());
    text.Fill("@EDGE_CHAIN@", Design.LoadPort ? "if " + load + "            elsif ce = '1' then\n@STEP_STATEMENTS@"
                                              : std::string("if ce = '1' then\n@STEP_STATEMENTS@"));
    text.Fill("@PROCESS@", std::string(Design.Reset == TResetKind::Async ? AsyncProcess : SyncProcess));
    text.Fill("@STEP_STATEMENTS@", std::string(StepStatements));
    text.Fill("@MODULE@", Design.ModuleName);
    text.Fill("@RESET@", std::string(ResetPort(Design)));
    text.Fill("@RESET_ON@", Design.ResetActiveLow ? "0" : "1");
    text.Fill("@RESET_COMMENT@", ResetComment(Design, "        -- "));
    text.Fill("@REFERENCE@", Design.SeedPort ? "unsigned(seed)" : "SEED");
    text.Fill("@REFERENCE_VECTOR@", Design.SeedPort ? "unsigned(seed)" : "to_unsigned(SEED, 8)");
    text.Fill("@TOP@", std::to_string(bits - 1));
    text.Fill("@BITS@", std::to_string(bits));
    return text.Text();
}

std::string GeneratorVhdlBench(const THardwareDesign& Design, std::uint64_t Rows, std::string_view ProducedBy) {
    const int bits = RegisterBits(Design);
    const std::vector<TBenchStep> plan = BenchPlan(Design, Rows);
    THdlText text(BenchTemplate);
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
    text.Fill("@SEED_MAP@", Design.SeedPort ? std::string() : "SEED => " + VhdlBinary(Design.Generator.Seed, 8) + ", ");
    std::string ports;
    if (Design.LoadPort) ports += "load => load, load_value => load_value, ";
    if (Design.SeedPort) ports += "seed => seed, ";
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
    text.Fill("@MODULE@", Design.ModuleName);
    text.Fill("@RESET@", std::string(ResetPort(Design)));
    text.Fill("@RESET_ON@", Design.ResetActiveLow ? "0" : "1");
    text.Fill("@RESET_FROM_PLAN@", Design.ResetActiveLow ? "not PLAN(step).reset" : "PLAN(step).reset");
    return text.Text();
}
