// The table of kavrel-trace's reports and options, and how each value is read.
#include "cli/interface.h"

#include "cli/argument_text.h"
#include "model/analysis/streams.h"
#include "model/codec.h"
#include "model/hardware/hardware.h"

#include <array>
#include <charconv>
#include <limits>
#include <utility>

namespace {

using enum TTraceAction;

// --- Values -------------------------------------------------------------------------

std::optional<TRegister> ReadBits(TReading& reading, std::string_view option, std::string_view text) {
    // Counted in characters, as the window counts them.
    const std::string register_text = RegisterTextFromUtf8(text);
    if (register_text.size() != RegisterTextLength) {
        reading.Fault(RegisterLengthMessage(option, register_text.size()));
        return std::nullopt;
    }
    return BinStrToInt(register_text);
}

std::optional<std::uint64_t> ReadWhole(TReading& reading, std::string_view option, std::string_view text,
                                       std::uint64_t low, std::uint64_t high) {
    std::uint64_t count = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (text.empty() || fault != std::errc{} || end != text.data() + text.size() || count < low || count > high) {
        reading.Fault(std::string(option) + " " + QuotedArgument(text) + " is not a whole number from " +
                      std::to_string(low) + " to " + std::to_string(high));
        return std::nullopt;
    }
    return count;
}

// A probability or an error: a decimal from 0 to 1, held exactly.
std::optional<TFraction> ReadFraction(TReading& reading, std::string_view option, std::string_view text) {
    if (const auto fraction = ExactDecimal(text)) return fraction;
    // A decimal from 0 to 1 that only its places keep out: digits and one point,
    // its whole part 0 or 1, and nothing but zeros after a whole 1.
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view places = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const std::string_view whole_value = whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
    const bool decimal =
        digits(whole) && digits(places) && !(whole.empty() && places.empty()) &&
        (whole_value.empty() || (whole_value == "1" && places.find_first_not_of('0') == std::string_view::npos));
    reading.Fault(std::string(option) + " " + QuotedArgument(text) +
                  (decimal ? " has more than 15 decimal places" : " is not a decimal from 0 to 1"));
    return std::nullopt;
}

template <class TValue, std::size_t Count>
using TNames = std::array<std::pair<std::string_view, TValue>, Count>;

// One of the names a list gives, or the fault that names them all.
template <class TValue, std::size_t Count>
std::optional<TValue> ReadName(TReading& reading, std::string_view option, std::string_view text,
                               const TNames<TValue, Count>& names) {
    std::string list;
    for (const auto& [name, value] : names) {
        if (name == text) return value;
        list += (list.empty() ? "" : ", ") + std::string(name);
    }
    reading.Fault(std::string(option) + " " + QuotedArgument(text) + " is not one of " + list);
    return std::nullopt;
}

template <class TValue, std::size_t Count>
std::vector<std::string_view> NamesOf(const TNames<TValue, Count>& names) {
    std::vector<std::string_view> list;
    for (const auto& [name, value] : names) list.push_back(name);
    return list;
}

constexpr TNames<TCompareType, 3> CompareNames = {
    {{"equal", ctEqualTo}, {"less-equal", ctLessOrEqual}, {"less", ctLessThan}}};
constexpr TNames<TGate, 5> GateNames = {
    {{"and", TGate::And}, {"or", TGate::Or}, {"xor", TGate::Xor}, {"xnor", TGate::Xnor}, {"mux", TGate::Mux}}};
constexpr TNames<TSourceKind, 3> SourceNames = {
    {{"lfsr", TSourceKind::Lfsr}, {"sobol", TSourceKind::Sobol}, {"counter", TSourceKind::Counter}}};
constexpr TNames<TSearchPolynomials, 3> SearchPolynomialNames = {{{"given", TSearchPolynomials::Given},
                                                                  {"same", TSearchPolynomials::Same},
                                                                  {"maximal", TSearchPolynomials::Maximal}}};
constexpr TNames<TSearchOrder, 4> OrderNames = {
    {{"mae", TSearchOrder::Mae}, {"rmse", TSearchOrder::Rmse}, {"max", TSearchOrder::Max}, {"scc", TSearchOrder::Scc}}};
constexpr TNames<TResetKind, 2> ResetNames = {{{"sync", TResetKind::Sync}, {"async", TResetKind::Async}}};
constexpr TNames<bool, 2> ResetLevelNames = {{{"high", false}, {"low", true}}};

// The readers, by what they read into.
template <auto Field>
void Flag(TReading& r, std::string_view, std::string_view) {
    r.Options.*Field = true;
}

template <auto Field>
void Bits(TReading& r, std::string_view option, std::string_view text) {
    if (const auto value = ReadBits(r, option, text)) r.Options.*Field = *value;
}

template <TRegister TGeneratorSettings::*Field>
void GeneratorBits(TReading& r, std::string_view option, std::string_view text) {
    if (const auto value = ReadBits(r, option, text)) r.Options.Generator.*Field = *value;
}

template <auto Field>
void Fraction(TReading& r, std::string_view option, std::string_view text) {
    if (const auto value = ReadFraction(r, option, text)) r.Options.*Field = *value;
}

template <auto Field, const auto& Names>
void Named(TReading& r, std::string_view option, std::string_view text) {
    if (const auto value = ReadName(r, option, text, Names)) r.Options.*Field = *value;
}

template <auto Field, std::uint64_t Low, std::uint64_t High>
void Whole(TReading& r, std::string_view option, std::string_view text) {
    using TField = std::remove_reference_t<decltype(r.Options.*Field)>;
    if (const auto value = ReadWhole(r, option, text, Low, High)) r.Options.*Field = static_cast<TField>(*value);
}

// The stream's length for --pair, the cycles of a search, the cycles of everything else.
constexpr std::uint64_t MaxPairCycles = std::uint64_t{1} << 24;
constexpr std::uint64_t MaxSearchCycles = 65536;

void ReadCycles(TReading& r, std::string_view option, std::string_view text) {
    // A bench embeds its rows, and a pair counts every cycle for every pair
    // of references, a search for every configuration: they hold fewer.
    const TTraceAction action = r.Options.Action;
    const bool unit = r.Options.Unit;
    const bool from_one = action == Testbench || action == Pair || action == Search || unit;
    const std::uint64_t high = unit                  ? MaxPairCycles
                               : action == Testbench ? MaxBenchRows
                               : action == Pair      ? MaxPairCycles
                               : action == Search    ? MaxSearchCycles
                                                     : std::numeric_limits<std::uint32_t>::max();
    if (const auto n = ReadWhole(r, option, text, from_one ? 1 : 0, high)) r.Options.Cycles = *n;
    r.Options.CyclesGiven = true;
}

void ReadFormat(TReading& r, std::string_view option, std::string_view text) {
    for (const TReportSpec& report : ReportSpecs()) {
        if (report.Action != r.Options.Action) continue;
        for (const std::string_view format : report.Formats)
            if (format == text) {
                r.Options.Format = text == "json"  ? TReportFormat::Json
                                   : text == "csv" ? TReportFormat::Csv
                                                   : TReportFormat::Text;
                return;
            }
        r.Fault(std::string(option) + " " + QuotedArgument(text) + " is not one of " + FormatList(report));
    }
}

void ReadModuleName(TReading& r, std::string_view option, std::string_view text) {
    if (!IsHdlIdentifier(text))
        return r.Fault(std::string(option) + " " + QuotedArgument(text) +
                       " is not a name Verilog and VHDL both take: a letter, then letters, digits and single "
                       "underscores, and no keyword");
    r.Options.ModuleName = std::string(text);
}

void ReadSecondSource(TReading& r, std::string_view option, std::string_view text) {
    // The first register read another way: rotate:K or reverse.
    if (text == "reverse") {
        r.Options.Source2 = TSourceKind::Reversed;
        return;
    }
    // rotate:K, K a whole number; its range (the first register's width less
    // one) is checked once the polynomial is read.
    const std::string_view places = text.starts_with("rotate:") ? text.substr(7) : std::string_view{};
    int rotation = 0;
    const auto [end, fault] = std::from_chars(places.data(), places.data() + places.size(), rotation);
    if (!places.empty() && places.front() >= '0' && places.front() <= '9' && fault == std::errc{} &&
        end == places.data() + places.size()) {
        r.Options.Source2 = TSourceKind::Rotated;
        r.Options.Rotation2 = rotation;
        return;
    }
    for (const auto& [name, kind] : SourceNames)
        if (name == text) {
            r.Options.Source2 = kind;
            return;
        }
    r.Fault(std::string(option) + " " + QuotedArgument(text) +
            " is not one of lfsr, sobol, counter, rotate:K, reverse");
}

}  // namespace

const std::vector<TReportSpec>& ReportSpecs() {
    // One row an entry, as the table reads: laid out by hand.
    // clang-format off
    static const std::vector<TReportSpec> reports = {
        {"--summary", Summary, {"text", "json"},
         "what the sequence does over its whole life: transient, period, bit and comparator counts, runs, "
         "autocorrelation, linear complexity",
         "the sequence over its whole life"},
        {"--polynomials", Polynomials, {"text", "json"}, "every non-zero polynomial with its Q(x), taps and period",
         "every non-zero polynomial"},
        {"--verilog", Verilog, {}, "the generator as a synthesizable Verilog-2005 module", "the generator as Verilog"},
        {"--vhdl", Vhdl, {}, "the generator as a VHDL-2008 entity", "the generator as VHDL"},
        {"--testbench", Testbench, {},
         "the module's self-checking bench, in Verilog, or beside --vhdl the entity's, in VHDL",
         "the module's self-checking bench"},
        {"--vcd", Vcd, {}, "the listing's run as a waveform (Value Change Dump)", "the listing as a waveform"},
        {"--accuracy", Accuracy, {"text", "csv", "json"}, "the comparator stream's estimate against its length",
         "the stream's estimate against its length"},
        {"--correlate", Correlate, {"text", "json"}, "two comparators on one register, or on two: overlaps and SCC",
         "two comparators: overlaps and SCC"},
        {"--pair", Pair, {"text", "json", "csv"},
         "two streams combined by a gate, over every pair of references: the error, SCC, and what independent "
         "random streams give; beside --verilog, --vhdl or --testbench the stochastic unit that counts them in "
         "hardware",
         "two streams combined by a gate"},
        {"--search", Search, {"text", "json", "csv"},
         "the configurations that make --pair most accurate: the second start (and polynomials), a squaring "
         "copy's delay, a shared register's reading, a multiplexer's starts",
         "the configurations that make --pair most accurate"},
    };
    // clang-format on
    return reports;
}

const std::vector<TOptionSpec>& OptionSpecs() {
    // One row an entry, as the table reads: laid out by hand.
    // clang-format off
    static const std::vector<TOptionSpec> options = {
        // The generator.
        {"--start", "BITS", {},
         "the shift register at cycle 0 (default: the seed, as the window's locked field); what papers on "
         "stochastic computing call the LFSR's seed",
         "the shift register at cycle 0", TValueKind::Bits, {}, GeneratorBits<&TGeneratorSettings::Start>, true},
        {"--poly", "BITS", {}, "the polynomial register (default 00001000)", "the polynomial register",
         TValueKind::Bits, {}, GeneratorBits<&TGeneratorSettings::Polynomial>, true},
        {"--seed", "BITS", {},
         "the seed register: the comparator's reference, the number the stream stands for (default 00000001)",
         "the seed register", TValueKind::Bits, {}, GeneratorBits<&TGeneratorSettings::Seed>, true},
        {"--compare", "TYPE", {}, "equal, less-equal or less (default equal)", "the compare type", TValueKind::Name,
         NamesOf(CompareNames),
         [](TReading& r, std::string_view option, std::string_view text) {
             if (const auto type = ReadName(r, option, text, CompareNames)) r.Options.Generator.CompareType = *type;
         },
         true},
        {"--cycles", "N", {Listing, Testbench, Vcd, Pair, Search},
         "clock cycles, 0 to 4294967295 (default 16); a test bench's rows, 1 to 65536; --pair: the stream's length "
         "from cycle 0, 1 to 16777216, and --search 1 to 65536 (default: one joint period after the transients)",
         "clock cycles", TValueKind::Number, {}, ReadCycles, true},
        // The reports' own.
        {"--format", "FORMAT", {Summary, Polynomials, Accuracy, Correlate, Pair, Search},
         "text (the default) or json; csv too for --accuracy, --pair and --search", "the report's format",
         TValueKind::Format, {"text", "json", "csv"}, ReadFormat},
        {"--width", "W", {Polynomials, Search},
         "only the polynomials of width W, 1 to 8; --search: the width searched (same or maximal), default 8",
         "the polynomials' width", TValueKind::Name, {"1", "2", "3", "4", "5", "6", "7", "8"},
         [](TReading& r, std::string_view option, std::string_view text) {
             if (const auto width = ReadWhole(r, option, text, 1, 8)) r.Options.Width = static_cast<int>(*width);
         }},
        {"--maximal", "", {Polynomials}, "only the maximal-length polynomials", "only the maximal-length polynomials",
         TValueKind::Flag, {}, Flag<&TTraceOptions::MaximalOnly>},
        {"--load-port", "", {Verilog, Vhdl, Testbench}, "a run-time load of a start value as inputs",
         "a run-time load as inputs", TValueKind::Flag, {}, Flag<&TTraceOptions::LoadPort>},
        {"--seed-port", "", {Verilog, Vhdl, Testbench}, "the seed register as an input, not a parameter",
         "the seed register as an input", TValueKind::Flag, {}, Flag<&TTraceOptions::SeedPort>},
        {"--module-name", "NAME", {Verilog, Vhdl, Testbench},
         "the module's (and entity's) name, default kavrel_generator; the bench is NAME_tb", "the module's name",
         TValueKind::Free, {}, ReadModuleName},
        {"--reset", "STYLE", {Verilog, Vhdl, Testbench},
         "sync (the default): the reset acts at a clock edge; async: at once, released with the clock",
         "the reset's style", TValueKind::Name, NamesOf(ResetNames), Named<&TTraceOptions::Reset, ResetNames>},
        {"--reset-active", "LEVEL", {Verilog, Vhdl, Testbench},
         "high (the default, port rst) or low (port rst_n)", "the reset's active level", TValueKind::Name,
         NamesOf(ResetLevelNames), Named<&TTraceOptions::ResetActiveLow, ResetLevelNames>},
        {"--target", "P", {Accuracy},
         "the probability to reach, 0 to 1 (default: what the seed and compare type stand for)",
         "the probability to reach", TValueKind::Number, {}, Fraction<&TTraceOptions::Target>},
        {"--tolerance", "E", {Accuracy}, "the error to settle within (default 1/2^(width+1), half the quantum)",
         "the error to settle within", TValueKind::Number, {}, Fraction<&TTraceOptions::Tolerance>},
        {"--seed2", "BITS", {Correlate}, "the second comparator's seed", "the second comparator's seed",
         TValueKind::Bits, {}, Bits<&TTraceOptions::Seed2>},
        {"--compare2", "TYPE", {Correlate}, "its compare type (default: --compare's)", "its compare type",
         TValueKind::Name, NamesOf(CompareNames), Named<&TTraceOptions::CompareType2, CompareNames>},
        {"--invert2", "", {Correlate}, "it compares the register's complement", "it compares the complement",
         TValueKind::Flag, {}, Flag<&TTraceOptions::Invert2>},
        {"--poly2", "BITS", {Correlate, Pair}, "a second register's polynomial (default: the first's)",
         "a second register's polynomial", TValueKind::Bits, {},
         [](TReading& r, std::string_view option, std::string_view text) {
             Bits<&TTraceOptions::Polynomial2>(r, option, text);
             r.Options.SecondRegister = true;
         }},
        {"--start2", "BITS", {Correlate, Pair}, "its start (default: the first's)", "its start", TValueKind::Bits, {},
         [](TReading& r, std::string_view option, std::string_view text) {
             Bits<&TTraceOptions::Start2>(r, option, text);
             r.Options.SecondRegister = true;
         }},
        {"--op", "GATE", {Pair, Search},
         "and, or, xor, xnor (bipolar multiplication) or mux (scaled addition, its select from --source3)", "the gate",
         TValueKind::Name, NamesOf(GateNames), Named<&TTraceOptions::Gate, GateNames>},
        {"--source", "SOURCE", {Pair}, "the first stream's values: lfsr (the default), sobol or counter (bit-reversed)",
         "the first stream's values", TValueKind::Name, NamesOf(SourceNames),
         Named<&TTraceOptions::Source, SourceNames>},
        {"--source2", "SOURCE", {Pair},
         "the second stream's values: lfsr, sobol, counter, or the first register read another way, rotate:K (left "
         "by K within its width) or reverse",
         "the second stream's values", TValueKind::Name,
         {"lfsr", "sobol", "counter", "rotate:1", "rotate:2", "rotate:3", "rotate:4", "rotate:5", "rotate:6",
          "rotate:7", "reverse"},
         ReadSecondSource},
        {"--source3", "SOURCE", {Pair, Search},
         "a multiplexer's select stream: lfsr, sobol or counter, compared with half its range",
         "the select stream's values", TValueKind::Name, NamesOf(SourceNames),
         Named<&TTraceOptions::Source3, SourceNames>},
        {"--poly3", "BITS", {Pair, Search}, "the select register's polynomial (default: the first's)",
         "the select register's polynomial", TValueKind::Bits, {}, Bits<&TTraceOptions::Polynomial3>},
        {"--start3", "BITS", {Pair}, "its start (default: the first's)", "the select register's start",
         TValueKind::Bits, {}, Bits<&TTraceOptions::Start3>},
        {"--square", "", {Pair, Search}, "the second stream is the first, --delay cycles earlier: squaring with AND",
         "squaring: the second stream a delayed copy", TValueKind::Flag, {}, Flag<&TTraceOptions::Square>},
        {"--delay", "K", {Pair}, "the copy's delay, 1 to 65535 (default 1)", "the copy's delay", TValueKind::Number, {},
         Whole<&TTraceOptions::Delay, 1, 65535>},
        {"--shared", "", {Search},
         "search the ways one register can be read for the second stream: each rotation and the reversal",
         "search one shared register's readings", TValueKind::Flag, {}, Flag<&TTraceOptions::Shared>},
        {"--sobol-skip", "S", {Pair, Search},
         "the point the Sobol and counter sources start at, 0 to 65535 (default 0)",
         "where Sobol starts", TValueKind::Number, {}, Whole<&TTraceOptions::SobolSkip, 0, 65535>},
        {"--search-polynomials", "WHICH", {Search},
         "given (the first's for both, the default), same (each maximal one with itself) or maximal "
         "(every pair of them)",
         "the polynomials searched", TValueKind::Name, NamesOf(SearchPolynomialNames),
         Named<&TTraceOptions::SearchPolynomials, SearchPolynomialNames>},
        {"--by", "FIGURE", {Search}, "rank by mae (the default), rmse, max or scc (mean |SCC|)",
         "the figure to rank by", TValueKind::Name, NamesOf(OrderNames), Named<&TTraceOptions::Order, OrderNames>},
        {"--top", "K", {Search}, "the best K (default 10)", "how many of the best", TValueKind::Number, {},
         Whole<&TTraceOptions::Top, 1, 1000000>},
        {"--jobs", "N", {Search}, "computing threads (default: every core)", "computing threads",
         TValueKind::Number, {}, Whole<&TTraceOptions::Jobs, 1, 1024>},
    };
    // clang-format on
    return options;
}

std::string ReaderName(TTraceAction action) {
    if (action == Listing) return "the listing";
    for (const TReportSpec& report : ReportSpecs())
        if (report.Action == action) return std::string(report.Option);
    return {};
}

std::string FormatList(const TReportSpec& report) {
    std::string list;
    for (const std::string_view format : report.Formats) list += (list.empty() ? "" : ", ") + std::string(format);
    return list;
}

std::string_view CompareOptionName(TCompareType type) {
    for (const auto& [name, value] : CompareNames)
        if (value == type) return name;
    return {};
}

std::string_view GateOptionName(TGate gate) {
    for (const auto& [name, value] : GateNames)
        if (value == gate) return name;
    return {};
}
