// VHDL-2008: the generator and its bench, and the stochastic unit and its
// bench, with the same entities, generics, ports and behaviour as the
// Verilog, filled in from templates by their plans.
#include "model/hardware/hdl_language.h"
#include "model/hardware/hdl_text.h"

#include <limits>
#include <string>

namespace {

// VHDL-2008's reserved words, and the library names and library functions
// the VHDL reaches, which an entity of the same name would hide; in
// alphabetical order, filled into lines by hand.
// clang-format off
constexpr std::string_view ReservedWords[] = {
    "abs", "access", "after", "alias", "all", "and", "architecture", "array", "assert", "assume", "assume_guarantee",
    "attribute", "begin", "block", "body", "boolean", "buffer", "bus", "case", "character", "component",
    "configuration", "constant", "context", "cover", "default", "disconnect", "downto", "else", "elsif", "end",
    "entity", "exit", "failure", "fairness", "falling_edge", "false", "file", "for", "force", "function", "generate",
    "generic", "group", "guarded", "ieee", "if", "impure", "in", "inertial", "inout", "is", "label", "library",
    "line", "linkage", "literal", "loop", "map", "mod", "nand", "natural", "new", "next", "nor", "not", "now", "null",
    "numeric_std", "of", "on", "open", "or", "others", "out", "package", "parameter", "port", "postponed",
    "procedure", "process", "property", "protected", "pure", "range", "record", "register", "reject", "release",
    "rem", "report", "resize", "restrict", "restrict_guarantee", "return", "rising_edge", "rol", "ror", "select",
    "sequence", "severity", "shared", "shift_left", "signal", "sla", "sll", "sra", "srl", "std", "std_logic",
    "std_logic_1164", "std_logic_vector", "std_ulogic", "std_ulogic_vector", "strong", "subtype", "textio", "then",
    "to", "to_integer", "to_string", "to_unsigned", "transport", "true", "type", "unaffected", "units", "until",
    "use", "variable", "vmode", "vprop", "vunit", "wait", "when", "while", "with", "work", "write", "writeline",
    "xnor", "xor",
};
// clang-format on

// --- The generator ----------------------------------------------------------------

std::string VhdlBinary(TRegister Value, int Bits) { return "2#" + BinaryDigits(Value, Bits) + "#"; }
// Writes the digits as a quoted VHDL literal for std_logic_vector targets, while VhdlBinary writes
// a based integer for naturals: 18 in 8 bits gives "00010010" here and 2#00010010# there. Bits has
// to equal the width of the vector that takes the literal, because VHDL does not pad a shorter
// one.
std::string VhdlBits(TRegister Value, int Bits) { return "\"" + BinaryDigits(Value, Bits) + "\""; }

// The frame of one generator entity. register_value, carried and valid are its state, driven by
// the one clocked process that @PROCESS@ brings. output_bit_value is declared in @DECLARATIONS@
// and driven in @BODY@, so both must come from the same width variant. Initialising CHECKED is
// what runs the asserts in generics_checked. Marks such as @SEED_GENERIC@, @PORTS@ and @CHECKS@
// stand at the start of a line that goes on with other code, so an empty value leaves no blank
// line and a filled one must end with a newline.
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

// For a register exactly as wide as the polynomial. The modulus drops the bit that would stand for
// the highest power, which the shift pushes out of the register anyway. Polynomial 18 with 5 bits
// gives 2 * 18 + 1 = 37, and 37 mod 32 = 5, so a register of 10000 shifts to 00000 and becomes
// 00101 after the xor.
constexpr std::string_view NarrowDeclarations =
    R"(    -- The step's feedback word, 2p + 1 within the width: Q(x)'s low terms.
    -- The register shifts left and, where its mask bit was set, takes it.
    constant FEEDBACK : unsigned(@TOP@ downto 0) := to_unsigned((2 * POLYNOMIAL + 1) mod 2 ** @BITS@, @BITS@);
    signal output_bit_value : std_logic;)";

// At this width the mask bit is the top bit, so the output is a plain wire and no mask constant is
// needed. The assert on POLYNOMIAL that Module adds for narrow designs keeps this true when a user
// overrides the generic.
constexpr std::string_view NarrowBody = R"(    output_bit_value <= register_value(@TOP@);
)";

// The model compares 32-bit signed values; a register within the width is
// never negative, so an unsigned compare is the same.
constexpr std::string_view NarrowVerdict = R"((COMPARE = 0 and register_value = @REFERENCE@)
                        or (COMPARE = 1 and register_value <= @REFERENCE@)
                        or (COMPARE = 2 and register_value < @REFERENCE@))";

// For the 32-bit register. highest_bit walks up from bit 0 and overwrites the mask at each set
// bit, so the last one found wins: polynomial 18 sets bit 1, then bit 4, and returns 16. For
// polynomial 0 the mask stays 0, the output bit is then 0 on known values, and the register just
// shifts. FEEDBACK appends a '1' to the 31-bit polynomial, which is 2p + 1 without integer
// arithmetic: 10010 becomes 100101, or 37.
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

// The unary or of VHDL-2008 reduces the masked register to one bit. The mask has at most one bit
// set, so the result is that bit of the register, or 0 when the mask is 0.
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

// Reset is tested first, then the optional load, then the clock enable, so a load takes effect
// even while ce is low. The mark @LOAD@ sits between two branches and brings a complete elsif
// branch of its own or nothing.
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

// The reset is in the sensitivity list and is tested outside the clock edge, so it acts at once.
// The load and the step need an if chain of their own inside the edge branch: @EDGE_CHAIN@ opens
// it, and the first end if after the mark closes it.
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

// Plays PLAN against two instances on the same inputs: one given the design's values through its
// generic map, one left to the entity's defaults. Inputs change around the falling edge and
// outputs are read at the next falling edge, half a period after the rising edge that changed
// them, so no check races the clock. An at_once step is also checked 1 ns after its inputs, before
// any rising edge. A 'U' or 'X' differs from '0' and '1' under /=, so unknown outputs fail too.
// Setting done stops the clock, which lets the simulation run out of events.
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

// Builds one generator entity by choosing the narrow or wide pieces and the reset style, then
// filling in the numbers and names. It serves the single generator and also Unit, which calls it
// for each register it owns. Values may themselves hold marks: @VERDICT@ is filled early but first
// appears inside StepStatements, which is filled later, so the code relies on THdlText expanding
// marks inside values whatever the order of the Fill calls.
std::string Module(const TGeneratorPlan& Plan, std::string_view ProducedBy) {
    const THardwareDesign& Design = Plan.Design;
    const THdlOptions& options = Design.Options;
    const int bits = Plan.Bits;
    const bool narrow = !Plan.Wide;
    THdlText text(EntityTemplate);
    text.Fill("@COMMENT@", "-- Kavrel Model generator\n" + DesignComment(Design, ProducedBy, "--"));
    // Declarations, body and verdict must be picked by the same flag: the wide body reads MASK,
    // which the narrow declarations lack, and the wide verdict resizes to 32 bits to match the
    // wide register.
    text.Fill("@DECLARATIONS@", std::string(narrow ? NarrowDeclarations : WideDeclarations));
    text.Fill("@BODY@", std::string(narrow ? NarrowBody : WideBody));
    text.Fill("@VERDICT@", std::string(narrow ? NarrowVerdict : WideVerdict));
    // The narrow text names the one bit the mask may be, bits - 1, and closes the template's
    // sentence on a second comment line. That line carries its own indentation and dashes because
    // the template supplies them for the first line alone.
    text.Fill("@MASK_TEXT@",
              narrow ? "bit " + std::to_string(bits - 1) + "\n        -- (this entity is made for that width)"
                     : std::string("any bit"));
    // Eight digits cover the 0 to 255 that the entity's own assert allows.
    text.Fill("@POLYNOMIAL@", VhdlBinary(Design.Generator.Polynomial, 8));
    // The reference reaches the comparator either through the seed port or through this generic,
    // never both. With the port the generic disappears altogether, so the assert on SEED and the
    // bench's generic map have to drop it under the same option.
    text.Fill("@SEED_GENERIC@", options.SeedPort
                                    ? std::string()
                                    : "        -- The seed register: the comparator's reference, the number the\n"
                                      "        -- stream stands for (the register's start is START).\n"
                                      "        SEED : natural := " +
                                          VhdlBinary(Design.Generator.Seed, 8) + ";\n");
    // The enum's number goes straight into the VHDL, so the values of TCompareType must stay 0 for
    // equal, 1 for less or equal and 2 for less than, as the COMPARE branches of the verdict texts
    // read them.
    text.Fill("@COMPARE@", std::to_string(static_cast<int>(Design.Generator.CompareType)));
    text.Fill("@START@", VhdlBinary(Design.Generator.Start, 8));
    std::string ports;
    // load_value is as wide as the register, so its range holds @TOP@, which is filled further
    // down. The seed port below is 8 bits at any register width.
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
    // This assert names SEED, which exists as a generic only when there is no seed port; without
    // the condition the entity would not compile.
    if (!options.SeedPort)
        checks += "        assert SEED <= 255 report \"@MODULE@: SEED must lie in 0 to 255\" severity failure;\n";
    // Integer division tests the position of the highest bit in one step. For 5 bits the divisor
    // is 16: 18 / 16 = 1 passes, while 9 / 16 = 0 and 40 / 16 = 2 both stop elaboration. START
    // must be below 32 there, or to_unsigned would cut off its upper bits.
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
    // The same load branch serves both reset styles. In the synchronous process it follows the
    // reset test, so it is opened with elsif.
    text.Fill("@LOAD@", options.LoadPort ? "            elsif " + load : std::string());
    // In the asynchronous process the chain starts afresh inside the clock edge, so whichever
    // branch comes first is opened with if: the load where there is one, otherwise the step. The
    // final end if is left to AsyncProcess.
    text.Fill("@EDGE_CHAIN@", options.LoadPort ? "if " + load + "            elsif ce = '1' then\n@STEP_STATEMENTS@"
                                               : std::string("if ce = '1' then\n@STEP_STATEMENTS@"));
    // Only the process text that matches the reset kind enters the entity; both versions clear the
    // same three registers and use the same StepStatements.
    text.Fill("@PROCESS@", std::string(options.Reset == TResetKind::Async ? AsyncProcess : SyncProcess));
    text.Fill("@STEP_STATEMENTS@", std::string(StepStatements));
    text.Fill("@MODULE@", options.ModuleName);
    text.Fill("@RESET@", std::string(ResetPort(Design)));
    // The level at which the reset acts, put between quotes by the process texts: an active-low
    // reset is tested as = '0'.
    text.Fill("@RESET_ON@", options.ResetActiveLow ? "0" : "1");
    text.Fill("@RESET_COMMENT@", ResetComment(Design, "        -- "));
    // A narrow register is compared with the reference by value, whether that is a natural or an
    // 8-bit unsigned, since numeric_std does not need equal lengths. A 5-bit register is therefore
    // less than a reference of 200, not compared with its low five bits.
    text.Fill("@REFERENCE@", options.SeedPort ? "unsigned(seed)" : "SEED");
    // The wide verdict needs a vector, because it resizes the reference to 32 bits. The resize
    // happens while the value is still unsigned, so 200 stays 200 rather than turning negative,
    // whereas a register with bit 31 set does count as negative.
    text.Fill("@REFERENCE_VECTOR@", options.SeedPort ? "unsigned(seed)" : "to_unsigned(SEED, 8)");
    text.Fill("@TOP@", std::to_string(bits - 1));
    text.Fill("@BITS@", std::to_string(bits));
    return text.Text();
}

// Writes the steps of a ready-made plan as a VHDL constant and fills in the bench around it. The
// expected outputs come from each step's Expected row, so nothing is simulated here. The bench's
// port and generic maps must follow the same options as Module, or the two files will not
// elaborate together.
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
    // Each element is written with its index, as in 0 => (...), because VHDL reads a single
    // parenthesised element without one as a plain expression and not as an array. The last
    // element must have no comma after it.
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const TBenchStep& step = plan[i];
        const TCircuitRow& out = step.Expected;
        // The fields are given by position, so their order has to match the record TStep in the
        // template: inputs first, then the expected outputs, then the listing row. Swapping two
        // fields of the same type would still compile and would change what is checked.
        steps += "        " + std::to_string(i) + " => (" + bit(step.AtOnce) + ", " + bit(step.Reset) + ", " +
                 bit(step.ClockEnable) + ", " + bit(step.Load) + ", " + VhdlBits(step.LoadValue, bits) + ", " +
                 VhdlBits(step.Seed, 8) + ", " + VhdlBits(out.Register, bits) + ", " + bit(out.OutputBit) + ", " +
                 bit(out.CompareOut) + ", " + bit(out.CompareValid) + ", " + std::to_string(step.ListingRow) + ")" +
                 (i + 1 < plan.size() ? ",\n" : "\n");
    }
    text.Fill("@PLAN@", steps);
    text.Fill("@SEED_BITS@", VhdlBits(Design.Generator.Seed, 8));
    // The generic is mapped only where Module declared it. The value ends with a comma and a space
    // because COMPARE follows it on the same line.
    text.Fill("@SEED_MAP@",
              options.SeedPort ? std::string() : "SEED => " + VhdlBinary(Design.Generator.Seed, 8) + ", ");
    std::string ports;
    // The bench declares and drives load, load_value and seed in any case, but may connect them
    // only if the entity has those ports. The same text goes into both instances, so they see
    // identical inputs.
    if (options.LoadPort) ports += "load => load, load_value => load_value, ";
    if (options.SeedPort) ports += "seed => seed, ";
    text.Fill("@PORT_MAP@", ports);
    // A listing row shows eight bits whatever the register's width. A 5-bit register gets "000" in
    // front, and a 32-bit one shows its low byte; the check procedure still compares the full
    // width.
    text.Fill("@COLUMN@", bits == 8 ? std::string("shift_register")
                          : bits == 32
                              ? std::string("shift_register(7 downto 0)")
                              : "\"" + std::string(static_cast<std::size_t>(8 - bits), '0') + "\" & shift_register");
    // These values go into the explicit generic map, while the other instance gets none. A wrong
    // default in the entity therefore shows up as a failure of the second instance alone.
    text.Fill("@POLYNOMIAL@", VhdlBinary(Design.Generator.Polynomial, 8));
    text.Fill("@COMPARE@", std::to_string(static_cast<int>(Design.Generator.CompareType)));
    text.Fill("@START@", VhdlBinary(Design.Generator.Start, 8));
    text.Fill("@HEADER@", TraceHeader);
    // The fixed parts of a row become VHDL string literals joined with the signals' text by &. The
    // text goes between the quotes unchanged, so it must hold no double quote, which VHDL would
    // want doubled.
    text.Fill("@ROW_TAIL@",
              RowTailExpression([](std::string_view run) { return "\"" + std::string(run) + "\""; },
                                "to_string(column)", "to_string(output_bit)", "to_string(compare_out)", " & "));
    text.Fill("@TOP@", std::to_string(bits - 1));
    text.Fill("@MODULE@", options.ModuleName);
    text.Fill("@RESET@", std::string(ResetPort(Design)));
    text.Fill("@RESET_ON@", options.ResetActiveLow ? "0" : "1");
    // In the plan a reset of '1' means that the reset is active, whatever the pin's polarity. An
    // active-low pin therefore gets the inverted bit.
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
        -- Clock enable: while it is low the unit holds everything, and a
        -- start waits for it.
        ce : in std_logic;
        -- A pulse: every register takes its start, the references are
        -- sampled and the count clears.
        start : in std_logic;
        -- The references, sampled at start: they may change during a run.
        a : in std_logic_vector(@TOP_A@ downto 0);
@B_PORT@        -- The gate's output bit where stream_valid is high, else 0.
        stream : out std_logic;
        -- High exactly in the cycles whose stream bit the next rising edge
        -- counts: @LENGTH@ a run.
        stream_valid : out std_logic;
        -- The 1s among the run's @LENGTH@ counted bits.
        count : out std_logic_vector(@TOP_COUNT@ downto 0);
        -- High from the edge that counts the last bit until the next start or
        -- reset.
        done : out std_logic
    );
end entity @MODULE@;

architecture rtl of @MODULE@ is
    signal running, stepping, loading, valid, x, y, s, gate_out, counted, finished : std_logic;
    -- The verdicts shown since the start, and the 1s counted.
    signal index : unsigned(@TOP_INDEX@ downto 0);
    signal ones : unsigned(@TOP_COUNT@ downto 0);
    -- The references as start sampled them.
    signal held_a : std_logic_vector(@TOP_A@ downto 0);
@HELD_B@    signal first_register : std_logic_vector(@TOP_FIRST@ downto 0);
    signal first_bit : std_logic;
@DECLARATIONS@begin
    stepping <= ce and running;
    loading <= ce and start;

    first : entity work.@MODULE@_first
        port map (clk => clk, @RESET@ => @RESET@, ce => stepping, load => loading, load_value => @FIRST_START@,
                  seed => @SEED_A@, shift_register => first_register, output_bit => first_bit,
                  compare_out => x, compare_valid => valid);
@SECOND@@SELECT@
    -- The gate's output, and whether the verdicts it shows now are counted.
    gate_out <= @GATE@;
    counted <= @COUNTED@;
    stream_valid <= stepping and counted;
    stream <= stepping and counted and gate_out;
    count <= std_logic_vector(ones);
    done <= finished;

    process (clk)
    begin
        if rising_edge(clk) then
            if loading = '1' then
                held_a <= a;
@HOLD_B@            end if;
        end if;
    end process;

@PROCESS@end architecture rtl;
)";

// Holds the run's state: running, index, ones and finished. The text before @STEP@ ends in elsif,
// so reset wins over a start at the same edge. @STEP@ supplies the condition and the branches but
// not the end if.
constexpr std::string_view UnitSyncProcess = R"(    process (clk)
    begin
        if rising_edge(clk) then
            if @RESET@ = '@RESET_ON@' then
                running <= '0';
                index <= (others => '0');
                ones <= (others => '0');
                finished <= '0';
            elsif @STEP@            end if;
        end if;
    end process;
)";

// The same state with the reset outside the clock edge. Here @STEP@ follows an if, which is why
// UnitStep starts with a bare condition that fits after either word.
constexpr std::string_view UnitAsyncProcess = R"(    process (clk, @RESET@)
    begin
        if @RESET@ = '@RESET_ON@' then
            running <= '0';
            index <= (others => '0');
            ones <= (others => '0');
            finished <= '0';
        elsif rising_edge(clk) then
            if @STEP@            end if;
        end if;
    end process;
)";

// After `if` or `elsif`: a start, then a step of the run.
constexpr std::string_view UnitStep = R"(loading = '1' then
                finished <= '0';
                running <= '1';
                index <= (others => '0');
                ones <= (others => '0');
            elsif stepping = '1' and valid = '1' then
@COUNT@                index <= index + 1;
                if index = @LAST@ then
                    running <= '0';
                    finished <= '1';
                end if;
)";

// Returns a bare VHDL condition with no parentheses, fit to stand after if or when. The operands
// decide how the comparison is made: the unit passes unsigned vectors, the bench passes integers.
// A value outside the enum gives an empty string, which leaves broken VHDL rather than a wrong
// comparison.
std::string VhdlVerdict(TCompareType type, const std::string& value, const std::string& reference) {
    switch (type) {
        case ctEqualTo: return value + " = " + reference;
        case ctLessOrEqual: return value + " <= " + reference;
        case ctLessThan: return value + " < " + reference;
    }
    return {};
}

// The gate over x, y and, for the multiplexer, s, which are signals in the unit and variables of
// the same names in the bench. Both texts come from here for the plain gates, so a new gate needs
// one entry as long as it is an ordinary expression.
std::string GateExpression(TGate gate) {
    switch (gate) {
        case TGate::And: return "x and y";
        case TGate::Or: return "x or y";
        case TGate::Xor: return "x xor y";
        case TGate::Xnor: return "x xnor y";
        // This form is right in a signal assignment but not in a VHDL-2008 return statement, so
        // UnitBench writes the multiplexer out as an if.
        case TGate::Mux: return "y when s = '1' else x";
    }
    return {};
}

// A reference widened to the generator's 8-bit seed.
std::string SeedOf(const std::string& input, int width) {
    // The zeros go in front, at the high end, so the value does not change: a 5-bit held_a becomes
    // "000" & held_a. A reference wider than 8 bits would pass through and no longer fit the seed
    // port.
    return width >= 8 ? input : "\"" + std::string(static_cast<std::size_t>(8 - width), '0') + "\" & " + input;
}

// The second stream read from the first register, and its verdict carried
// as a generator carries its own.
std::string SecondReading(const TUnitPlan& Plan, const std::string& reset) {
    // Used when the plan has no second generator: y then comes from bits of the first register
    // taken in another order. The verdict compares with held_b, which Unit declares only when HasB
    // is set, so a plan without Second must have a b reference.
    const TUnitDesign& d = Plan.Design;
    // ReadFrom[i] names the bit of the first register that becomes bit i of the reading. Element 0
    // of the aggregate is the leftmost, so the loop runs down from the top bit. With ReadFrom =
    // {2, 0, 1} it writes 0 => first_register(1), 1 => first_register(0), 2 => first_register(2).
    // Writing the indices also keeps a one-bit reading a valid aggregate.
    std::string read = "(";
    for (int i = Plan.WidthB - 1; i >= 0; --i)
        read += std::to_string(Plan.WidthB - 1 - i) + " => first_register(" +
                std::to_string(Plan.ReadFrom[static_cast<std::size_t>(i)]) + ")" + (i ? ", " : "");
    // An aggregate by position runs from the left (the top bit) down.
    read = "unsigned(std_logic_vector'" + read + "))";
    // An asynchronous reset must be in the sensitivity list and tested before the clock edge. The
    // synchronous form can join it with loading in one condition, since both just clear carried.
    const bool async = d.Options.Reset == TResetKind::Async;
    const std::string events = async ? "clk, " + reset : std::string("clk");
    const std::string on = d.Options.ResetActiveLow ? "'0'" : "'1'";
    const std::string verdict = VhdlVerdict(d.Generator.CompareType, "reading", "unsigned(held_b)");
    // carried repeats what compare_out does inside a generator: it is cleared by a reset or a
    // start and otherwise takes the verdict on the register before the step. That keeps y in the
    // same cycle as x. Driving y straight from the comparison would put it one verdict ahead.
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
                        "            if loading = '1' then\n"
                        "                carried <= '0';\n"
                        "            elsif stepping = '1' then\n"
                        "                carried <= '1' when " +
                        verdict +
                        " else '0';\n"
                        "            end if;\n"
                        "        end if;\n"
                  : "        if rising_edge(clk) then\n"
                    "            if " +
                        reset + " = " + on +
                        " or loading = '1' then\n"
                        "                carried <= '0';\n"
                        "            elsif stepping = '1' then\n"
                        "                carried <= '1' when " +
                        verdict +
                        " else '0';\n"
                        "            end if;\n"
                        "        end if;\n") +
           "    end process;\n"
           "    y <= carried;\n";
}

// A generator of the unit: its instance, and the signals it drives.
std::string Part(const TUnitPlan& Plan, const TGeneratorPlan& Part, std::string_view Role, std::string_view Label,
                 const std::string& Stepping, const std::string& Seed, std::string_view Verdict) {
    // Role is the prefix of the signals that the instance drives, so Unit must declare
    // Role_register, Role_bit and Role_valid. Label is separate because select is a reserved word
    // in VHDL and cannot name an instance; that one is called selector.
    const std::string reset(ResetPort(Plan.First.Design)), role(Role);
    // load and load_value are connected unconditionally, so the part's design must have its load
    // port. An empty Seed leaves the seed port out, which suits a generator whose reference is its
    // SEED generic. The start value is written in Part.Bits digits to match the width of
    // load_value.
    return "    " + std::string(Label) + " : entity work." + Part.Design.Options.ModuleName +
           "\n"
           "        port map (clk => clk, " +
           reset + " => " + reset + ", ce => " + Stepping +
           ", load => loading, "
           "load_value => \"" +
           BinaryDigits(Part.Design.Generator.Start, Part.Bits) + "\",\n                  " +
           (Seed.empty() ? std::string() : "seed => " + Seed + ", ") + "shift_register => " + role +
           "_register, output_bit => " + role + "_bit,\n                  compare_out => " + std::string(Verdict) +
           ", compare_valid => " + role + "_valid);\n";
}

// Puts the unit together from its generators' entities and one frame. A start loads every
// register; the first generator then gives x, y comes from a second generator or from a reading of
// the first, and the gate's bit is counted while index lies in the window. The first verdict
// appears one edge after the start and is counted on the edge after that, so done rises From +
// Length + 1 edges after the start edge.
std::string Unit(const TUnitPlan& Plan, std::string_view ProducedBy) {
    const TUnitDesign& d = Plan.Design;
    const std::string produced = std::string(ProducedBy);
    // The generators go in front of the unit because an instance written as entity work.NAME needs
    // that entity to have been analysed already. The frame refers to the first one as the unit's
    // name plus _first, so the design in Plan.First must carry exactly that module name.
    std::string generators = Module(Plan.First, produced + " (its first register)") + "\n";
    if (Plan.Second) generators += Module(*Plan.Second, produced + " (its second register)") + "\n";
    if (Plan.Select) generators += Module(*Plan.Select, produced + " (its select register)") + "\n";

    THdlText text(UnitTemplate);
    text.Fill("@GENERATORS@", generators);
    text.Fill("@COMMENT@", UnitComment(Plan, ProducedBy, "--"));
    text.Fill("@MODULE@", d.Options.ModuleName);
    // The unit's reset pin takes the name that the first generator's design gives, and that name
    // is also used in the port maps of all the parts, so their designs must agree on the reset's
    // name, kind and polarity.
    const std::string reset(ResetPort(Plan.First.Design));
    text.Fill("@RESET@", reset);
    text.Fill("@RESET_ON@", d.Options.ResetActiveLow ? "0" : "1");
    text.Fill("@RESET_COMMENT@", UnitResetComment(Plan, "        -- "));
    text.Fill("@TOP_A@", std::to_string(Plan.WidthA - 1));
    text.Fill("@TOP_B@", std::to_string(Plan.WidthB - 1));
    // A plan with a single reference drops b in three places together: the port, the register that
    // holds it and the line that samples it. @TOP_B@ occurs inside these values, though it is
    // filled above.
    text.Fill("@B_PORT@", Plan.HasB ? "        b : in std_logic_vector(@TOP_B@ downto 0);\n" : "");
    text.Fill("@HELD_B@", Plan.HasB ? "    signal held_b : std_logic_vector(@TOP_B@ downto 0);\n" : "");
    text.Fill("@HOLD_B@", Plan.HasB ? "                held_b <= b;\n" : "");
    text.Fill("@LENGTH@", std::to_string(Plan.Window.Length));
    // The count can reach Length itself when all the bits are 1, so CountBits has to hold that
    // value: 8 counted bits need 4 bits, because 3 would wrap to 0.
    text.Fill("@TOP_COUNT@", std::to_string(Plan.CountBits - 1));
    // index numbers the verdicts from 0 and also counts those before the window, so its width must
    // reach Plan.Last. Its last increment may wrap to 0, which has no effect, since running falls
    // at the same edge and the next start clears index.
    text.Fill("@TOP_INDEX@", std::to_string(Plan.IndexBits - 1));
    text.Fill("@TOP_FIRST@", std::to_string(Plan.First.Bits - 1));
    // The unit loads this at a start instead of relying on the reset, so each run begins from the
    // same register value even when an earlier run left the register elsewhere.
    text.Fill("@FIRST_START@", "\"" + BinaryDigits(d.Generator.Start, Plan.First.Bits) + "\"");
    // The generators are given the sampled reference, not the port. A change on a during a run
    // thus cannot reach the comparator.
    text.Fill("@SEED_A@", SeedOf("held_a", Plan.WidthA));
    text.Fill("@PROCESS@", std::string(d.Options.Reset == TResetKind::Async ? UnitAsyncProcess : UnitSyncProcess));
    // With From = 3, verdicts 0, 1 and 2 are shown but not counted. For From = 0 the comparison
    // with index would hold at once, so valid alone decides.
    text.Fill("@COUNTED@", Plan.Window.From == 0
                               ? std::string("valid")
                               : "'1' when valid = '1' and index >= " + std::to_string(Plan.Window.From) + " else '0'");
    // A count one bit wide takes the bit as it is.
    const std::string add = Plan.CountBits == 1 ? std::string("ones <= ones + unsigned'(\"\" & gate_out);\n")
                                                : "ones <= ones + (\"" +
                                                      std::string(static_cast<std::size_t>(Plan.CountBits - 1), '0') +
                                                      "\" & gate_out);\n";
    // UnitStep tests the start before the step, so a start during a run begins the run again.
    // Steps are counted only when valid is high, which skips the edge where the first verdict is
    // still being worked out.
    text.Fill("@STEP@", std::string(UnitStep));
    // With no verdicts to skip, the branch condition already implies counted, so the addition
    // stands alone. Otherwise it is guarded while index goes on counting outside the guard; moving
    // the increment inside would keep the window from ever opening.
    text.Fill("@COUNT@", Plan.Window.From == 0 ? "                " + add
                                               : "                if counted = '1' then\n"
                                                 "                    " +
                                                     add + "                end if;\n");
    // Inside the process index still reads as its old value after the assignment above, so the run
    // ends on the edge that counts verdict Last. The bench expects From + Length verdicts, so Last
    // has to be From + Length - 1: with From 3 and Length 8 it is 10.
    text.Fill("@LAST@", std::to_string(Plan.Last));
    std::string declarations;
    // A second generator drives y through its compare_out. Without one, SecondReading drives y
    // from the first register, and needs the signals reading and carried in place of the second_
    // ones.
    if (Plan.Second) {
        declarations += "    signal second_register : std_logic_vector(" + std::to_string(Plan.Second->Bits - 1) +
                        " downto 0);\n"
                        "    signal second_bit, second_valid : std_logic;\n";
        std::string stepping = "stepping", body;
        // The copy stays loaded at its start until the first generator has shown SecondFrom
        // verdicts. With SecondFrom = 4, from is 3: the edge that moves index from 3 to 4 is the
        // copy's first step, so its first verdict appears together with the first generator's
        // verdict 4.
        if (Plan.SecondFrom) {
            // Its first step shows verdict SecondFrom, the first's at verdict 0.
            const std::uint64_t from = Plan.SecondFrom - 1;
            declarations += "    signal second_stepping : std_logic;\n";
            // Three cases for the enable. If from does not fit in index, as with 9 and a 3-bit
            // index where 9 >> 3 = 1, the copy would never start within a run and the enable is a
            // constant '0'. If from is 0, the comparison would always hold and is left out.
            // Otherwise the copy steps from that index on, and only on edges where the first
            // generator steps as well.
            body = "    -- The copy starts " + std::to_string(Plan.SecondFrom) +
                   " verdicts late; until then it shows its placeholder 0.\n"
                   "    second_stepping <= " +
                   ((from >> Plan.IndexBits) != 0 ? std::string("'0'")
                    : from == 0                   ? std::string("stepping and valid")
                                : "'1' when stepping = '1' and valid = '1' and index >= " + std::to_string(from) +
                                      " else '0'") +
                   ";\n";
            // Only the clock enable is replaced. The load still comes from loading, so the copy
            // returns to its start register at the same edge as the first generator.
            stepping = "second_stepping";
        }
        // With one reference the second comparator shares held_a, so both streams stand for the
        // same number. The instance's compare_out is wired to y directly, which makes it the sole
        // driver of y.
        text.Fill("@SECOND@",
                  body + Part(Plan, *Plan.Second, "second", "second", stepping,
                              Plan.HasB ? SeedOf("held_b", Plan.WidthB) : SeedOf("held_a", Plan.WidthA), "y"));
    } else {
        declarations += "    signal reading : unsigned(" + std::to_string(Plan.WidthB - 1) +
                        " downto 0);\n"
                        "    signal carried : std_logic;\n";
        text.Fill("@SECOND@", SecondReading(Plan, reset));
    }
    // The select generator steps together with the first one and is given no seed, so its
    // reference has to be fixed in its own design as a generic.
    if (Plan.Select) {
        declarations += "    signal select_register : std_logic_vector(" + std::to_string(Plan.Select->Bits - 1) +
                        " downto 0);\n"
                        "    signal select_bit, select_valid : std_logic;\n";
        text.Fill("@SELECT@", Part(Plan, *Plan.Select, "select", "selector", "stepping", "", "s"));
    } else {
        // Without a select generator s still needs a driver, or it would stay at 'U' in
        // simulation. At '0' a multiplexer would pass x.
        text.Fill("@SELECT@", "    s <= '0';\n");
    }
    // Filled after all the branches, because the second and select parts each add their own
    // signals to this text.
    text.Fill("@DECLARATIONS@", declarations);
    text.Fill("@GATE@", GateExpression(d.Gate));
    return text.Text();
}

// Runs every pair of the table through start_run and finish_run, then repeats one pair around two
// resets. After the start edge the references are inverted, so a unit that reads the ports during
// a run gives wrong bits. Pairs with p mod 4 = 1 also hold ce low in mid-run with start high, and
// p mod 3 extra edges after done check that the result holds. sum adds a bit only after its check,
// because the unit counts a shown bit at the next rising edge.
constexpr std::string_view UnitBenchTemplate = R"(-- Kavrel Model stochastic unit: its test bench
@COMMENT@-- The self-checking bench of @MODULE@, which needs the unit's file
-- (kavrel-trace --vhdl --pair with the same options) beside it:
--   ghdl -a --std=08 UNIT THIS_FILE && ghdl -e --std=08 @MODULE@_tb && ghdl -r --std=08 @MODULE@_tb
@PLAN_SUMMARY@-- It prints "PASS: N pairs", or the first difference and what was expected,
-- and then fails (severity failure).
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;

entity @MODULE@_tb is
end entity @MODULE@_tb;

architecture bench of @MODULE@_tb is
    -- Each pair of references and the 1s the model counted for it.
    type TRow is record
        a, b, ones : natural;
    end record;
    type TTable is array (natural range <>) of TRow;
    constant TABLE : TTable := (
@TABLE@    );
    -- A run shows verdicts 0 to CYCLES - 1, and counts those from FROM on.
    constant FROM : natural := @FROM@;
    constant CYCLES : natural := @CYCLES@;
@SECOND_FROM@    -- What each comparator is shown at each cycle of a run, as the model
    -- steps the registers.
    type TValues is array (natural range <>) of integer;
    constant FIRSTS : TValues(0 to CYCLES - 1) := (
@FIRSTS@    );
    constant SECONDS : TValues(0 to CYCLES - 1) := (
@SECONDS@    );
@SELECTS@
    signal clk : std_logic := '0';
    signal finished_run : boolean := false;
    signal @RESET@ : std_logic := '@RESET_ON@';
    signal ce : std_logic := '1';
    signal start : std_logic := '0';
    signal a : std_logic_vector(@TOP_A@ downto 0) := (others => '0');
@B_SIGNAL@    signal stream, stream_valid, done : std_logic;
    signal count : std_logic_vector(@TOP_COUNT@ downto 0);

    -- The count as a number, or its bits where one is not 0 or 1.
    function shown(bits : std_logic_vector) return string is
    begin
        if is_x(bits) then
            return to_string(bits);
        end if;
        return integer'image(to_integer(unsigned(bits)));
    end function;

    -- The comparator's verdict, as the model gives it (signed, 32 bits).
    function verdict(value, reference : integer) return std_logic is
    begin
        if @VERDICT@ then
            return '1';
        end if;
        return '0';
    end function;

    -- The stream bit of verdict i of a run for the references (ra, rb).
    function expected_bit(i, ra, rb : integer) return std_logic is
        variable x, y@S_DECL@ : std_logic;
    begin
        x := verdict(FIRSTS(i), ra);
@Y@@S@@RETURN@    end function;
begin
    clk <= not clk after 5 ns when not finished_run;

    unit : entity work.@MODULE@
        port map (clk => clk, @RESET@ => @RESET@, ce => ce, start => start, a => a, @B_MAP@stream => stream,
                  stream_valid => stream_valid, count => count, done => done);

    drive : process
        variable text : line;
        variable pair, sum : natural := 0;
        -- The outputs against what the model says now, `step` clock edges
        -- after the start's.
        procedure check(phase : string; step : integer; expected_valid, expected_stream, expected_done : std_logic;
                        expected_count : natural) is
        begin
            if stream_valid /= expected_valid or stream /= expected_stream or done /= expected_done or
               is_x(count) or to_integer(unsigned(count)) /= expected_count then
                write(text, "FAIL: a = " & integer'image(TABLE(pair).a)@B_TEXT@ & ", " & phase);
                if step >= 0 then
                    write(text, " (clock edge " & integer'image(step) & " from the start" & ')');
end if;
                write(text, ": stream_valid " & to_string(stream_valid) & ", stream " & to_string(stream) & ", done " &
                            to_string(done) & ", count " & shown(count) & "; expected " & to_string(expected_valid) &
                            ", " & to_string(expected_stream) & ", " & to_string(expected_done) & ", " &
                            integer'image(expected_count));
                writeline(output, text);
                assert false report "@MODULE@ differs from the model" severity failure;
            end if;
        end procedure;

        -- A run for pair p from its start edge to verdict `verdicts` - 1.
        procedure start_run(p, verdicts : natural) is
            variable bit_now, counted : std_logic;
        begin
            pair := p;
            a <= std_logic_vector(to_unsigned(TABLE(p).a, @WIDTH_A@));
@B_SET@            start <= '1';
            wait until falling_edge(clk);
            start <= '0';
            check("after the start", 0, '0', '0', '0', 0);
            -- The references change during the run: the unit sampled them.
            a <= not std_logic_vector(to_unsigned(TABLE(p).a, @WIDTH_A@));
@B_FLIP@            sum := 0;
            for i in 0 to integer(verdicts) - 1 loop
                wait until falling_edge(clk);
                counted := '1' when i >= FROM else '0';
                bit_now := expected_bit(i, TABLE(p).a, TABLE(p).b) and counted;
                check("in the run", i + 1, counted, bit_now, '0', sum);
                if i = CYCLES / 2 and p mod 4 = 1 then
                    -- The clock enable low for two edges holds everything, a start too.
                    ce <= '0';
                    start <= '1';
                    wait for 1 ns;
                    check("with ce low", i + 1, '0', '0', '0', sum);
                    for hold in 1 to 2 loop
                        wait until falling_edge(clk);
                        check("with ce low", i + 1, '0', '0', '0', sum);
                    end loop;
                    ce <= '1';
                    start <= '0';
                    wait for 1 ns;
                    check("with ce high again", i + 1, counted, bit_now, '0', sum);
                end if;
                if bit_now = '1' then
                    sum := sum + 1;
                end if;
            end loop;
        end procedure;

        -- The edge that counts the last verdict raises done; done and count
        -- then hold until the next start.
        procedure finish_run(p : natural) is
        begin
            wait until falling_edge(clk);
            check("at done", CYCLES + 1, '0', '0', '1', TABLE(p).ones);
            for i in 0 to integer(p mod 3) - 1 loop
                wait until falling_edge(clk);
                check("after done", CYCLES + 2 + i, '0', '0', '1', TABLE(p).ones);
            end loop;
        end procedure;

        -- A reset clears the run, count and done, whatever the clock enable does.
        procedure reset_unit is
        begin
            @RESET@ <= '@RESET_ON@';
@AT_ONCE@            wait until falling_edge(clk);
            check("after the reset", -1, '0', '0', '0', 0);
            @RESET@ <= '@RESET_OFF@';
        end procedure;
    begin
        -- A reset over one clock edge, released between edges.
        wait until falling_edge(clk);
        check("after the reset", -1, '0', '0', '0', 0);
        @RESET@ <= '@RESET_OFF@';
        for p in TABLE'range loop
            start_run(p, CYCLES);
            finish_run(p);
        end loop;
        -- A reset in a run, and one with done high and the clock enable low:
        -- the next run counts from 0.
        start_run(@RESET_ROW@, CYCLES / 2 + 1);
        reset_unit;
        start_run(@RESET_ROW@, CYCLES);
        finish_run(@RESET_ROW@);
        ce <= '0';
        reset_unit;
        ce <= '1';
        start_run(@RESET_ROW@, CYCLES);
        finish_run(@RESET_ROW@);
        write(text, "PASS: " & integer'image(TABLE'length) & " pairs");
                writeline(output, text);
                finished_run <= true;
                wait;
                end process;
                end architecture bench;
)";

// A value of the model's register as a VHDL integer.
std::string IntegerLiteral(TRegister value) {
    // VHDL reads -2147483648 as a minus sign applied to 2147483648, which is beyond a 32-bit
    // integer, so the smallest value needs integer'low. Other negative values can be written as
    // they are.
    return value == std::numeric_limits<TRegister>::min() ? std::string("integer'low") : std::to_string(value);
}

// Named elements, a few a line: "        0 => 1, 1 => 5,\n".
std::string Elements(const std::vector<std::string>& values) {
    // Joins the elements into lines and writes the index of each, so that a table with a single
    // row is still an array aggregate. An empty list gives one line of blanks, so the caller has
    // to supply at least one value for valid VHDL.
    std::string text, line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string element = std::to_string(i) + " => " + values[i] + (i + 1 < values.size() ? "," : "");
        // The limit counts the space before the element but not the eight columns of indentation.
        // A line that is still empty takes its element whatever the length, so no blank line
        // arises and no element is split.
        if (!line.empty() && line.size() + 1 + element.size() > 110) {
            text += "        " + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + element;
    }
    // The loop writes a line out only when the next element does not fit, so the last line is
    // still pending here.
    return text + "        " + line + "\n";
}

// Passes the registers through IntegerLiteral first, since a wide register may hold the one value
// that cannot be written as a number.
std::string ValueElements(const std::vector<TRegister>& values) {
    std::vector<std::string> texts;
    for (const TRegister value : values) texts.push_back(IntegerLiteral(value));
    return Elements(texts);
}

// Fills in the unit's bench from a plan whose counts and register values are already worked out.
// The bench recomputes each stream bit from the register values and compares the total with the
// table's count, so the bits and the count are checked separately. Which optional pieces appear
// must follow the same plan fields as in Unit.
std::string UnitBench(const TUnitPlan& Plan, const TUnitBenchPlan& Bench, std::string_view ProducedBy) {
    const TUnitDesign& d = Plan.Design;
    THdlText text(UnitBenchTemplate);
    std::string comment = UnitComment(Plan, ProducedBy, "--");
    // Removes the first line of the unit's comment, because the bench template opens with a title
    // line of its own. If there is no newline, find returns npos, adding 1 wraps to 0 and the
    // whole comment is kept.
    comment = comment.substr(comment.find('\n') + 1);
    text.Fill("@COMMENT@", comment);
    text.Fill("@PLAN_SUMMARY@", UnitBenchSummary(Plan, Bench, "--"));
    text.Fill("@MODULE@", d.Options.ModuleName);
    text.Fill("@RESET@", std::string(ResetPort(Plan.First.Design)));
    text.Fill("@RESET_ON@", d.Options.ResetActiveLow ? "0" : "1");
    text.Fill("@RESET_OFF@", d.Options.ResetActiveLow ? "1" : "0");
    // An asynchronous reset has to show its effect before the next edge, so the bench looks 1 ns
    // after raising it. For a synchronous one this check would fail, as the old state is still
    // there until the clock rises.
    text.Fill("@AT_ONCE@", d.Options.Reset == TResetKind::Async ? "            -- At once, before the edge.\n"
                                                                  "            wait for 1 ns;\n"
                                                                  "            check(\"at the reset\", -1, '0', '0', "
                                                                  "'0', 0);\n"
                                                                : "");
    text.Fill("@FROM@", std::to_string(Plan.Window.From));
    // A run lasts from verdict 0 to the end of the window, including the verdicts before From.
    // CYCLES also sets the length of FIRSTS, SECONDS and SELECTS, so each list in the bench plan
    // must hold exactly that many values.
    text.Fill("@CYCLES@", std::to_string(Plan.Window.From + Plan.Window.Length));
    text.Fill("@SECOND_FROM@", Plan.SecondFrom ? "    -- The copy's verdicts before this one are 0.\n"
                                                 "    constant SECOND_FROM : natural := " +
                                                     std::to_string(Plan.SecondFrom) + ";\n"
                                               : "");
    text.Fill("@TOP_A@", std::to_string(Plan.WidthA - 1));
    text.Fill("@TOP_B@", std::to_string(Plan.WidthB - 1));
    text.Fill("@WIDTH_A@", std::to_string(Plan.WidthA));
    text.Fill("@WIDTH_B@", std::to_string(Plan.WidthB));
    text.Fill("@TOP_COUNT@", std::to_string(Plan.CountBits - 1));
    // As in the unit, a missing b removes its signal, its port mapping, its assignment and its
    // inversion together. The table keeps a b column in any case, so the record type need not
    // change.
    text.Fill("@B_SIGNAL@", Plan.HasB ? "    signal b : std_logic_vector(@TOP_B@ downto 0) := (others => '0');\n" : "");
    text.Fill("@B_MAP@", Plan.HasB ? "b => b, " : "");
    text.Fill("@B_SET@", Plan.HasB ? "            b <= std_logic_vector(to_unsigned(TABLE(p).b, @WIDTH_B@));\n" : "");
    text.Fill("@B_FLIP@",
              Plan.HasB ? "            b <= not std_logic_vector(to_unsigned(TABLE(p).b, @WIDTH_B@));\n" : "");
    // The order is that of the record TRow: a, b, ones. With a single reference the b value is
    // written but does not reach the unit.
    std::vector<std::string> rows;
    for (const TUnitBenchRow& row : Bench.Rows)
        rows.push_back("(" + std::to_string(row.A) + ", " + std::to_string(row.B) + ", " + std::to_string(row.Ones) +
                       ")");
    text.Fill("@TABLE@", Elements(rows));
    // These are the values each comparator looks at, not the verdicts. The bench applies the
    // comparison itself for each pair, so one list per register serves the whole table.
    text.Fill("@FIRSTS@", ValueElements(Bench.First));
    text.Fill("@SECONDS@", ValueElements(Bench.Second));
    text.Fill("@SELECTS@", Plan.Select ? "    constant SELECTS : TValues(0 to CYCLES - 1) := (\n" +
                                             ValueElements(Bench.Select) + "    );\n"
                                       : "");
    text.Fill("@VERDICT@", VhdlVerdict(d.Generator.CompareType, "value", "reference"));
    const std::string reference_b = Plan.HasB ? "rb" : "ra";
    // For a delayed copy the entries of SECONDS before SECOND_FROM are not used: y is '0' there,
    // like the placeholder the unit shows. This branch compares with ra, while Unit wires held_b
    // whenever HasB is set, so a plan with SecondFrom must not have a b of its own.
    text.Fill("@Y@", Plan.SecondFrom ? "        y := '0' when i < SECOND_FROM else verdict(SECONDS(i), ra);\n"
                                     : "        y := verdict(SECONDS(i), " + reference_b + ");\n");
    text.Fill("@S_DECL@", Plan.Select ? ", s" : "");
    // The select compares with half its range, its generator's seed.
    text.Fill("@S@", Plan.Select ? "        s := verdict(SELECTS(i), " +
                                       std::to_string(Plan.Select->Design.Generator.Seed) + ");\n"
                                 : "");
    // VHDL-2008 has no conditional expression in a return statement, so the multiplexer's choice
    // becomes an if. The other gates return the same expression that the unit assigns to gate_out.
    text.Fill("@RETURN@", d.Gate == TGate::Mux ? std::string("        if s = '1' then\n"
                                                             "            return y;\n"
                                                             "        end if;\n"
                                                             "        return x;\n")
                                               : "        return " + GateExpression(d.Gate) + ";\n");
    // An index into TABLE, so it must be below the number of rows. A pair with a count above 0
    // makes the better test, since a count that a reset failed to clear would then show.
    text.Fill("@RESET_ROW@", std::to_string(Bench.ResetRow));
    // Goes in the middle of a concatenation, so it begins with its own & and ends without one.
    // Left empty, the message names a alone.
    text.Fill("@B_TEXT@", Plan.HasB ? " & \", b = \" & integer'image(TABLE(pair).b)" : "");
    return text.Text();
}

}  // namespace

// The one name this file gives to the outside; the templates and the functions that fill them are
// reached through the table it returns.
const THdlLanguage& VhdlLanguage() {
    // The members are set by position, so their order must follow the fields of THdlLanguage.
    // Being static, the table is built at the first call and lasts until the program ends, so
    // callers may keep the reference.
    static const THdlLanguage language = {"vhdl", "VHDL",   "a VHDL-2008 entity", ReservedWords, Module, Bench,
                                          Unit,   UnitBench};
    return language;
}
