#include "model/hardware/hardware.h"

#include "model/analysis/analysis.h"
#include "model/analysis/polynomials.h"
#include "model/analysis/streams.h"
#include "model/codec.h"

#include <cstdio>

int RegisterBits(const THardwareDesign& Design) {
    const int width = RegisterWidth(Design.Generator.Polynomial);
    if (width == 0) return 32;
    const auto start = static_cast<std::uint32_t>(Design.Generator.Start);
    return (start >> width) == 0 ? width : 32;
}

std::string DesignComment(const THardwareDesign& Design, std::string_view ProducedBy, std::string_view Comment) {
    const std::string c = std::string(Comment) + " ";
    std::string text;
    // A comment stays one line whatever it is given.
    std::string produced;
    for (const char ch : ProducedBy) produced += (ch == '\n' || ch == '\r') ? ' ' : ch;
    text += c + "Produced by: " + produced + "\n";

    const TPolynomialEntry entry = DescribePolynomial(Design.Generator.Polynomial);
    if (entry.Width == 0) {
        text += c + "Polynomial 00000000: no highest bit, so no mask: the output bit is always 0\n";
    } else {
        std::string taps;
        for (const int tap : entry.Taps) taps += (taps.empty() ? "" : ", ") + std::to_string(tap);
        text += c + "Polynomial " + IntToBinStr(Design.Generator.Polynomial) + ": Q(x) = " + entry.Characteristic +
                ", taps (" + taps + "), " + (entry.MaximalLength ? "maximal-length" : "not maximal-length") + "\n";
    }
    const TSequenceSummary summary = Summarize(Design.Generator);
    text += c + "From start " + IntToBinStr(Design.Generator.Start) + ": transient " +
            std::to_string(summary.Transient) + ", period " + std::to_string(summary.Period) + "\n";
    char probability[32];
    std::snprintf(probability, sizeof probability, "%.6f",
                  IntendedProbability(Design.Generator.CompareType, Design.Generator.Seed, entry.Width));
    text += c + "Comparator: register " + std::string(CompareTypeName(Design.Generator.CompareType)) + " seed " +
            IntToBinStr(Design.Generator.Seed) + (Design.SeedPort ? " (the seed input; this is the bench's)" : "") +
            ": stands for probability " + probability + "; gives 1 in " +
            std::to_string(CountOf(summary, Design.Generator.CompareType).Ones) + " of " +
            std::to_string(summary.Period) + " cycles of a period\n";
    const int bits = RegisterBits(Design);
    text += c + "Register: " + std::to_string(bits) + " bits" +
            (bits == 32 ? " (bits above the mask move on until they leave bit 31; signed compare)"
                        : " (the polynomial's width; the start fits in it)") +
            "\n";
    return text;
}

std::string_view ResetPort(const THardwareDesign& Design) { return Design.ResetActiveLow ? "rst_n" : "rst"; }

namespace {

// Verilog-2005 and SystemVerilog (which the benches are read as) keywords,
// VHDL-2008 reserved words, and the library names and library functions the
// VHDL reaches, which an entity of the same name would hide.
constexpr std::string_view ReservedWords[] = {
    "accept_on",
    "access",
    "after",
    "alias",
    "alias",
    "all",
    "always",
    "always_comb",
    "always_ff",
    "always_latch",
    "and",
    "architecture",
    "array",
    "assert",
    "assign",
    "assume",
    "attribute",
    "automatic",
    "before",
    "begin",
    "bind",
    "bins",
    "binsof",
    "bit",
    "block",
    "body",
    "boolean",
    "break",
    "buf",
    "bufif0",
    "bufif1",
    "buffer",
    "bus",
    "byte",
    "case",
    "casex",
    "casez",
    "cell",
    "chandle",
    "character",
    "checker",
    "class",
    "clocking",
    "cmos",
    "component",
    "config",
    "configuration",
    "const",
    "constant",
    "constraint",
    "context",
    "continue",
    "cover",
    "covergroup",
    "coverpoint",
    "cross",
    "deassign",
    "default",
    "defparam",
    "design",
    "disable",
    "disconnect",
    "dist",
    "do",
    "downto",
    "edge",
    "else",
    "elsif",
    "end",
    "endcase",
    "endchecker",
    "endclass",
    "endclocking",
    "endconfig",
    "endfunction",
    "endgenerate",
    "endgroup",
    "endinterface",
    "endmodule",
    "endpackage",
    "endprimitive",
    "endprogram",
    "endproperty",
    "endsequence",
    "endspecify",
    "endtable",
    "endtask",
    "entity",
    "enum",
    "event",
    "eventually",
    "exit",
    "expect",
    "export",
    "extends",
    "extern",
    "failure",
    "falling_edge",
    "false",
    "fairness",
    "file",
    "final",
    "first_match",
    "for",
    "force",
    "foreach",
    "forever",
    "fork",
    "forkjoin",
    "function",
    "generate",
    "generic",
    "genvar",
    "global",
    "group",
    "guarded",
    "highz0",
    "highz1",
    "ieee",
    "if",
    "iff",
    "ifnone",
    "ignore_bins",
    "illegal_bins",
    "implements",
    "implies",
    "import",
    "impure",
    "in",
    "incdir",
    "include",
    "inertial",
    "initial",
    "inout",
    "input",
    "inside",
    "instance",
    "int",
    "integer",
    "interconnect",
    "interface",
    "intersect",
    "is",
    "join",
    "join_any",
    "join_none",
    "label",
    "large",
    "let",
    "liblist",
    "library",
    "line",
    "linkage",
    "literal",
    "local",
    "localparam",
    "logic",
    "longint",
    "loop",
    "macromodule",
    "map",
    "matches",
    "medium",
    "mod",
    "modport",
    "module",
    "nand",
    "natural",
    "negedge",
    "net",
    "nettype",
    "new",
    "next",
    "nexttime",
    "nmos",
    "nor",
    "noshowcancelled",
    "not",
    "notif0",
    "notif1",
    "now",
    "null",
    "numeric_std",
    "of",
    "on",
    "open",
    "or",
    "others",
    "out",
    "output",
    "package",
    "packed",
    "parameter",
    "parameters",
    "pmos",
    "port",
    "posedge",
    "postponed",
    "primitive",
    "priority",
    "procedure",
    "process",
    "program",
    "property",
    "protect",
    "protected",
    "pull0",
    "pull1",
    "pulldown",
    "pullup",
    "pulsestyle_ondetect",
    "pulsestyle_onevent",
    "pure",
    "rand",
    "randc",
    "randcase",
    "randsequence",
    "range",
    "rcmos",
    "real",
    "realtime",
    "record",
    "ref",
    "reg",
    "register",
    "reject",
    "reject_on",
    "release",
    "rem",
    "repeat",
    "report",
    "resize",
    "restrict",
    "return",
    "rising_edge",
    "rnmos",
    "rol",
    "ror",
    "rpmos",
    "rtran",
    "rtranif0",
    "rtranif1",
    "s_always",
    "s_eventually",
    "s_nexttime",
    "s_until",
    "s_until_with",
    "scalared",
    "select",
    "sequence",
    "severity",
    "shared",
    "shift_left",
    "shortint",
    "shortreal",
    "showcancelled",
    "signal",
    "signed",
    "sla",
    "sll",
    "small",
    "soft",
    "solve",
    "specify",
    "specparam",
    "sra",
    "srl",
    "static",
    "std",
    "std_logic",
    "std_logic_1164",
    "std_logic_vector",
    "std_ulogic",
    "std_ulogic_vector",
    "strong",
    "strong0",
    "strong1",
    "struct",
    "string",
    "subtype",
    "super",
    "supply0",
    "supply1",
    "sync_accept_on",
    "sync_reject_on",
    "table",
    "tagged",
    "task",
    "textio",
    "then",
    "this",
    "throughout",
    "time",
    "timeprecision",
    "timeunit",
    "to",
    "to_integer",
    "to_string",
    "to_unsigned",
    "tran",
    "tranif0",
    "tranif1",
    "transport",
    "tri",
    "tri0",
    "tri1",
    "triand",
    "trior",
    "trireg",
    "true",
    "type",
    "typedef",
    "unaffected",
    "union",
    "unique",
    "unique0",
    "units",
    "unsigned",
    "until",
    "until_with",
    "untyped",
    "use",
    "uwire",
    "var",
    "variable",
    "vectored",
    "virtual",
    "void",
    "vmode",
    "vprop",
    "vunit",
    "wait",
    "wait_order",
    "wand",
    "weak",
    "weak0",
    "weak1",
    "when",
    "while",
    "wildcard",
    "wire",
    "with",
    "within",
    "wor",
    "work",
    "write",
    "writeline",
    "xnor",
    "xor",
};

}  // namespace

bool IsHdlIdentifier(std::string_view Name) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (Name.empty() || Name.size() > 128 || !letter(Name.front()) || Name.back() == '_') return false;
    for (std::size_t i = 0; i < Name.size(); ++i) {
        const char c = Name[i];
        if (c == '_' ? Name[i - 1] == '_' : !letter(c) && !digit(c)) return false;
    }
    std::string lower(Name);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const std::string_view word : ReservedWords)
        if (lower == word) return false;
    return true;
}

namespace {

// Words filled into lines of at most 78 columns, each after `Prefix`.
std::string Wrapped(std::string_view Words, std::string_view Prefix) {
    std::string text, line(Prefix);
    std::size_t at = 0;
    while (at < Words.size()) {
        std::size_t end = Words.find(' ', at);
        if (end == std::string_view::npos) end = Words.size();
        const std::string_view word = Words.substr(at, end - at);
        if (line.size() > Prefix.size() && line.size() + 1 + word.size() > 78) {
            text += line + "\n";
            line = std::string(Prefix);
        }
        if (line.size() > Prefix.size()) line += ' ';
        line += word;
        at = end + 1;
    }
    if (line.size() > Prefix.size()) text += line + "\n";
    return text;
}

}  // namespace

std::string ResetComment(const THardwareDesign& Design, std::string_view Prefix) {
    const std::string level = Design.ResetActiveLow ? "active low" : "active high";
    if (Design.Reset == TResetKind::Sync)
        return Wrapped("Synchronous, " + level +
                           ": at a rising clock edge the register takes START and compare_valid "
                           "goes low. A reset wins over everything else.",
                       Prefix);
    return Wrapped(
        "Asynchronous, " + level +
            ": at once, whatever the clock does, the register takes START and "
            "compare_valid goes low, and both hold until the reset is released. Release it in step with the "
            "clock (a reset synchronizer's work); the register steps from the first rising edge after. A reset "
            "wins over everything else.",
        Prefix);
}

std::string BenchPlanSummary(const THardwareDesign& Design, std::uint64_t Rows, std::string_view Comment) {
    std::string what =
        "Clock edge by clock edge it drives the inputs and compares what comes out with the rows the "
        "model worked out: the listing's " +
        std::to_string(Rows) +
        " rows from a reset, then the clock "
        "enable low, a reset with the clock enable low";
    if (Design.Reset == TResetKind::Async) what += " (checked before the edge too: it takes effect at once)";
    if (Design.LoadPort)
        what +=
            ", a load with the clock enable high and one with it low, a reset and a load on one edge (the "
            "reset wins)";
    if (Design.SeedPort) what += ", a seed that changes from edge to edge";
    what += ". A second instance that overrides no parameter is checked beside the first.";
    return Wrapped(what, std::string(Comment) + " ");
}

namespace {

// A seed input that makes the comparator say `Verdict` of `Value`, if one can.
TRegister SeedGiving(TCompareType Type, TRegister Value, bool Verdict, TRegister Otherwise) {
    for (int i = 0; i < 256; ++i) {
        const TRegister seed = (Otherwise + 97 * i) & 0xFF;
        if (Compare(Type, Value, seed) == Verdict) return seed;
    }
    return Otherwise;
}

}  // namespace

std::vector<TBenchStep> BenchPlan(const THardwareDesign& Design, std::uint64_t Rows) {
    const int bits = RegisterBits(Design);
    const std::uint32_t within = bits == 32 ? 0xFFu : (std::uint32_t{1} << bits) - 1;
    // Two load values other than the start, within what load_value holds.
    const auto load_value = [&](std::uint32_t pattern) {
        auto value = static_cast<TRegister>((static_cast<std::uint32_t>(Design.Generator.Start) ^ pattern) & within);
        return value == Design.Generator.Start
                   ? static_cast<TRegister>(static_cast<std::uint32_t>(Design.Generator.Start) ^ 1u)
                   : value;
    };
    const TRegister first_load = load_value(0x5Au), second_load = load_value(0xA5u);

    std::vector<TBenchStep> plan;
    TGeneratorState state = StartState(Design.Generator.Start);
    bool valid = false;
    // One edge: the inputs in `step`; what comes out follows from the model.
    const auto edge = [&](TBenchStep step) {
        if (step.Reset) {
            state = StartState(Design.Generator.Start);
            valid = false;
        } else if (Design.LoadPort && step.Load) {
            state = StartState(step.LoadValue);
            valid = false;
        } else if (step.ClockEnable) {
            state = Step(MakeGenerator(Design.Generator.Polynomial, step.Seed, Design.Generator.CompareType), state);
            valid = true;
        }
        const TTraceRow row =
            CurrentRow(MakeGenerator(Design.Generator.Polynomial, step.Seed, Design.Generator.CompareType), state);
        step.Expected = {row.Register, row.OutputBit, row.CompareOut, valid};
        if (!Design.LoadPort) step.Load = false, step.LoadValue = 0;
        plan.push_back(step);
    };
    // The inputs of one edge: reset, clock enable, and the design's seed.
    const auto inputs = [&](bool reset, bool clock_enable) {
        TBenchStep step;
        step.Reset = reset;
        step.ClockEnable = clock_enable;
        step.Seed = Design.Generator.Seed;
        return step;
    };
    const auto loading = [](TBenchStep step, TRegister value) {
        step.Load = true;
        step.LoadValue = value;
        return step;
    };
    const auto steps = [&](int count) {
        for (int i = 0; i < count; ++i) edge(inputs(false, true));
    };
    const auto holds = [&](int count) {
        for (int i = 0; i < count; ++i) edge(inputs(false, false));
    };

    // The listing's rows, from a reset.
    for (std::uint64_t row = 0; row < Rows; ++row) {
        TBenchStep step = inputs(row == 0, true);
        step.ListingRow = static_cast<std::int64_t>(row);
        edge(step);
    }
    // The clock enable low: nothing moves.
    holds(3);
    steps(2);
    // A reset with the clock enable low still resets; an asynchronous one
    // at once, between edges.
    TBenchStep reset = inputs(true, false);
    reset.AtOnce = Design.Reset == TResetKind::Async;
    edge(reset);
    steps(3);
    if (Design.LoadPort) {
        // A load with the clock enable high, and one with it low.
        edge(loading(inputs(false, true), first_load));
        steps(2);
        edge(loading(inputs(false, false), second_load));
        holds(1);
        steps(2);
        // A reset and a load on one edge: the reset wins.
        edge(loading(inputs(true, true), first_load));
        steps(2);
    }
    if (Design.SeedPort) {
        // A seed that changes from edge to edge, chosen so that the verdicts
        // alternate: a seed held from an earlier edge gives itself away.
        for (int i = 0; i < 8; ++i) {
            TBenchStep step = inputs(false, true);
            step.Seed =
                SeedGiving(Design.Generator.CompareType, state.Register, i % 2 == 0, Design.Generator.Seed ^ 0x3C);
            edge(step);
        }
        steps(2);
    }
    return plan;
}
