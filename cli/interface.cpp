// The table of kavrel-trace's reports and options, and how each value is read.
#include "cli/interface.h"

#include "cli/argument_text.h"
#include "cli/report_text.h"
#include "model/analysis/streams.h"
#include "model/codec.h"
#include "model/hardware/hardware.h"

#include <algorithm>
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

// The readers, by what they read into, each with how its value is shown.
using report::JsonText;

std::string BitsShown(TRegister value) { return JsonText(IntToBinStr(value)); }

template <class TValue, std::size_t Count>
std::string NameShown(const TNames<TValue, Count>& names, TValue value) {
    for (const auto& [name, named] : names)
        if (named == value) return JsonText(name);
    return "null";
}

template <auto Field>
void ReadFlag(TReading& r, std::string_view, std::string_view) {
    r.Options.*Field = true;
}
template <auto Field>
constexpr TValueAccess Flag = {ReadFlag<Field>,
                               [](const TTraceOptions& o) -> std::string { return o.*Field ? "true" : "false"; }};

template <auto Field>
void ReadBitsInto(TReading& r, std::string_view option, std::string_view text) {
    if (const auto value = ReadBits(r, option, text)) r.Options.*Field = *value;
}
template <auto Field>
constexpr TValueAccess Bits = {ReadBitsInto<Field>, [](const TTraceOptions& o) { return BitsShown(o.*Field); }};

template <TRegister TGeneratorSettings::*Field>
void ReadGeneratorBits(TReading& r, std::string_view option, std::string_view text) {
    if (const auto value = ReadBits(r, option, text)) r.Options.Generator.*Field = *value;
}
template <TRegister TGeneratorSettings::*Field>
constexpr TValueAccess GeneratorBits = {ReadGeneratorBits<Field>,
                                        [](const TTraceOptions& o) { return BitsShown(o.Generator.*Field); }};

// A decimal as it was read, exactly: its denominator is a power of ten.
std::string ExactDecimalText(const TFraction& fraction) {
    std::string places = std::to_string(fraction.Numerator % fraction.Denominator);
    const std::size_t width = std::to_string(fraction.Denominator).size() - 1;
    places.insert(0, width - std::min(width, places.size()), '0');
    while (!places.empty() && places.back() == '0') places.pop_back();
    return std::to_string(fraction.Numerator / fraction.Denominator) + (places.empty() ? "" : "." + places);
}

template <auto Field>
void ReadFractionInto(TReading& r, std::string_view option, std::string_view text) {
    if (const auto value = ReadFraction(r, option, text)) r.Options.*Field = *value;
}
// As it was given: the decimal exactly. Not given, the report works it out.
template <auto Field>
constexpr TValueAccess Fraction = {ReadFractionInto<Field>, [](const TTraceOptions& o) -> std::string {
                                       return o.*Field ? ExactDecimalText(*(o.*Field)) : "null";
                                   }};

template <auto Field, const auto& Names>
void ReadNamed(TReading& r, std::string_view option, std::string_view text) {
    if (const auto value = ReadName(r, option, text, Names)) r.Options.*Field = *value;
}
template <auto Field, const auto& Names>
constexpr TValueAccess Named = {ReadNamed<Field, Names>,
                                [](const TTraceOptions& o) { return NameShown(Names, o.*Field); }};

template <auto Field, std::uint64_t Low, std::uint64_t High>
void ReadWholeInto(TReading& r, std::string_view option, std::string_view text) {
    using TField = std::remove_reference_t<decltype(r.Options.*Field)>;
    if (const auto value = ReadWhole(r, option, text, Low, High)) r.Options.*Field = static_cast<TField>(*value);
}
template <auto Field, std::uint64_t Low, std::uint64_t High>
constexpr TValueAccess Whole = {ReadWholeInto<Field, Low, High>,
                                [](const TTraceOptions& o) { return std::to_string(o.*Field); }};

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
    std::string list;
    for (const std::string_view format : FormatsOf(r.Options.Action)) {
        if (format == text) {
            r.Options.Format = text == "json"  ? TReportFormat::Json
                               : text == "csv" ? TReportFormat::Csv
                                               : TReportFormat::Text;
            return;
        }
        list += (list.empty() ? "" : ", ") + std::string(format);
    }
    r.Fault(std::string(option) + " " + QuotedArgument(text) + " is not one of " + list);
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

// Without --cycles a pair and a search run one joint period.
constexpr TValueAccess Cycles = {ReadCycles, [](const TTraceOptions& o) -> std::string {
                                     const bool period = o.Action == Pair || o.Action == Search || o.Unit;
                                     return o.CyclesGiven || !period ? std::to_string(o.Cycles) : "null";
                                 }};
// How the report is written, not what it holds.
constexpr TValueAccess Format = {ReadFormat, nullptr};
constexpr TValueAccess ModuleName = {ReadModuleName, [](const TTraceOptions& o) { return JsonText(o.ModuleName); }};
constexpr TValueAccess SecondSource = {ReadSecondSource, [](const TTraceOptions& o) -> std::string {
                                           if (o.Source2 == TSourceKind::Rotated)
                                               return JsonText("rotate:" + std::to_string(o.Rotation2));
                                           if (o.Source2 == TSourceKind::Reversed) return JsonText("reverse");
                                           return NameShown(SourceNames, o.Source2);
                                       }};
constexpr TValueAccess CompareType = {
    [](TReading& r, std::string_view option, std::string_view text) {
        if (const auto type = ReadName(r, option, text, CompareNames)) r.Options.Generator.CompareType = *type;
    },
    [](const TTraceOptions& o) { return NameShown(CompareNames, o.Generator.CompareType); }};
// --polynomials without it: every width.
constexpr TValueAccess Width = {
    [](TReading& r, std::string_view option, std::string_view text) {
        if (const auto width = ReadWhole(r, option, text, 1, 8)) r.Options.Width = static_cast<int>(*width);
    },
    [](const TTraceOptions& o) -> std::string { return o.Width == 0 ? "null" : std::to_string(o.Width); }};
// A part of a second register given makes it a register of its own.
template <auto Field>
void ReadSecondRegister(TReading& r, std::string_view option, std::string_view text) {
    ReadBitsInto<Field>(r, option, text);
    r.Options.SecondRegister = true;
}

// An option a run takes no value of (--delay without --square) is shown as
// null, so that the options shown make the same report again.
template <const TValueAccess& Access, bool (*Takes)(const TTraceOptions&)>
constexpr TValueAccess When = {
    Access.Read, [](const TTraceOptions& o) -> std::string { return Takes(o) ? Access.Shown(o) : "null"; }};

bool Reference(TSourceKind kind) { return kind == TSourceKind::Sobol || kind == TSourceKind::Counter; }
bool Mux(const TTraceOptions& o) { return o.Gate == TGate::Mux; }
// A pair's first source is a register unless it is Sobol or the counter.
bool FirstIsRegister(const TTraceOptions& o) { return o.Action != Pair || o.Source == TSourceKind::Lfsr; }
// --correlate's second comparator reads the first register unless a part of a second is given.
bool SecondIsRegister(const TTraceOptions& o) {
    return o.Action == Correlate ? o.SecondRegister : !o.Square && o.Source2 == TSourceKind::Lfsr;
}
bool SecondStream(const TTraceOptions& o) { return !o.Square; }
bool SelectIsRegister(const TTraceOptions& o) { return Mux(o) && o.Source3 == TSourceKind::Lfsr; }
// Without --poly3 a search's select follows each polynomial searched.
bool SelectPolynomialGiven(const TTraceOptions& o) {
    return SelectIsRegister(o) && (o.Action != Search || o.Poly3Given);
}
bool Squared(const TTraceOptions& o) { return o.Square; }
// A pair starts Sobol and the counter there; a search its Sobol yardstick.
bool ReadsSobol(const TTraceOptions& o) {
    return o.Action == Search || Reference(o.Source) || (!o.Square && Reference(o.Source2)) ||
           (Mux(o) && Reference(o.Source3));
}

constexpr TValueAccess Start = When<GeneratorBits<&TGeneratorSettings::Start>, FirstIsRegister>;
constexpr TValueAccess Polynomial = When<GeneratorBits<&TGeneratorSettings::Polynomial>, FirstIsRegister>;
constexpr TValueAccess SecondPolynomialBits = {ReadSecondRegister<&TTraceOptions::Polynomial2>,
                                               Bits<&TTraceOptions::Polynomial2>.Shown};
constexpr TValueAccess SecondStartBits = {ReadSecondRegister<&TTraceOptions::Start2>,
                                          Bits<&TTraceOptions::Start2>.Shown};
constexpr TValueAccess SecondPolynomial = When<SecondPolynomialBits, SecondIsRegister>;
constexpr TValueAccess SecondStart = When<SecondStartBits, SecondIsRegister>;
constexpr TValueAccess SecondSourceTaken = When<SecondSource, SecondStream>;
constexpr TValueAccess SelectSource = When<Named<&TTraceOptions::Source3, SourceNames>, Mux>;
constexpr TValueAccess SelectPolynomial = When<Bits<&TTraceOptions::Polynomial3>, SelectPolynomialGiven>;
constexpr TValueAccess SelectStart = When<Bits<&TTraceOptions::Start3>, SelectIsRegister>;
constexpr TValueAccess Delay = When<Whole<&TTraceOptions::Delay, 1, 65535>, Squared>;
constexpr TValueAccess SobolSkip = When<Whole<&TTraceOptions::SobolSkip, 0, 65535>, ReadsSobol>;
// Without --jobs, every core.
constexpr TValueAccess Jobs = {ReadWholeInto<&TTraceOptions::Jobs, 1, 1024>, [](const TTraceOptions& o) -> std::string {
                                   return o.Jobs == 0 ? "null" : std::to_string(o.Jobs);
                               }};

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
         "the shift register at cycle 0", TValueKind::Bits, {}, Start, true},
        {"--poly", "BITS", {}, "the polynomial register (default 00001000)", "the polynomial register",
         TValueKind::Bits, {}, Polynomial, true},
        {"--seed", "BITS", {},
         "the seed register: the comparator's reference, the number the stream stands for (default 00000001)",
         "the seed register", TValueKind::Bits, {}, GeneratorBits<&TGeneratorSettings::Seed>, true},
        {"--compare", "TYPE", {}, "equal, less-equal or less (default equal)", "the compare type", TValueKind::Name,
         NamesOf(CompareNames), CompareType, true},
        {"--cycles", "N", {Listing, Testbench, Vcd, Pair, Search},
         "clock cycles, 0 to 4294967295 (default 16); a test bench's rows, 1 to 65536; --pair: the stream's length "
         "from cycle 0, 1 to 16777216, and --search 1 to 65536 (default: one joint period after the transients)",
         "clock cycles", TValueKind::Number, {}, Cycles, true},
        // The reports' own.
        {"--format", "FORMAT", {Listing, Summary, Polynomials, Accuracy, Correlate, Pair, Search},
         "text (the default) or json; csv too for the listing, --accuracy, --pair and --search", "the report's format",
         TValueKind::Format, {"text", "json", "csv"}, Format},
        {"--width", "W", {Polynomials, Search},
         "only the polynomials of width W, 1 to 8; --search: the width searched, default 8",
         "the polynomials' width", TValueKind::Name, {"1", "2", "3", "4", "5", "6", "7", "8"}, Width},
        {"--maximal", "", {Polynomials}, "only the maximal-length polynomials", "only the maximal-length polynomials",
         TValueKind::Flag, {}, Flag<&TTraceOptions::MaximalOnly>},
        {"--load-port", "", {Verilog, Vhdl, Testbench}, "a run-time load of a start value as inputs",
         "a run-time load as inputs", TValueKind::Flag, {}, Flag<&TTraceOptions::LoadPort>},
        {"--seed-port", "", {Verilog, Vhdl, Testbench}, "the seed register as an input, not a parameter",
         "the seed register as an input", TValueKind::Flag, {}, Flag<&TTraceOptions::SeedPort>},
        {"--module-name", "NAME", {Verilog, Vhdl, Testbench},
         "the module's (and entity's) name, default kavrel_generator; the bench is NAME_tb", "the module's name",
         TValueKind::Free, {}, ModuleName},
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
         "a second register's polynomial", TValueKind::Bits, {}, SecondPolynomial},
        {"--start2", "BITS", {Correlate, Pair}, "its start (default: the first's)", "its start", TValueKind::Bits, {},
         SecondStart},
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
         SecondSourceTaken},
        {"--source3", "SOURCE", {Pair, Search},
         "a multiplexer's select stream: lfsr, sobol or counter, compared with half its range",
         "the select stream's values", TValueKind::Name, NamesOf(SourceNames), SelectSource},
        {"--poly3", "BITS", {Pair, Search}, "the select register's polynomial (default: the first's)",
         "the select register's polynomial", TValueKind::Bits, {}, SelectPolynomial},
        {"--start3", "BITS", {Pair}, "its start (default: the first's)", "the select register's start",
         TValueKind::Bits, {}, SelectStart},
        {"--square", "", {Pair, Search}, "the second stream is the first, --delay cycles earlier: squaring with AND",
         "squaring: the second stream a delayed copy", TValueKind::Flag, {}, Flag<&TTraceOptions::Square>},
        {"--delay", "K", {Pair}, "the copy's delay, 1 to 65535 (default 1)", "the copy's delay", TValueKind::Number, {},
         Delay},
        {"--shared", "", {Search},
         "search the ways one register can be read for the second stream: each rotation and the reversal",
         "search one shared register's readings", TValueKind::Flag, {}, Flag<&TTraceOptions::Shared>},
        {"--sobol-skip", "S", {Pair, Search},
         "the point the Sobol and counter sources start at, 0 to 65535 (default 0)",
         "where Sobol starts", TValueKind::Number, {}, SobolSkip},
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
         TValueKind::Number, {}, Jobs},
    };
    // clang-format on
    return options;
}

bool Reads(const TOptionSpec& option, TTraceAction report, bool unit) {
    const auto reads = [&](TTraceAction action) {
        return std::find(option.ReadBy.begin(), option.ReadBy.end(), action) != option.ReadBy.end();
    };
    if (option.ReadBy.empty() || reads(report)) return true;
    return unit && reads(Pair) && option.Name != "--format" && option.Name != "--delay" &&
           option.Name != "--sobol-skip";
}

std::string KeywordOf(const TOptionSpec& option) {
    std::string keyword(option.Name.substr(2));
    std::replace(keyword.begin(), keyword.end(), '-', '_');
    return keyword;
}

std::string OptionsJson(const TTraceOptions& options) {
    std::string text;
    for (const TOptionSpec& option : OptionSpecs())
        if (option.Access.Shown && Reads(option, options.Action, options.Unit))
            text += (text.empty() ? "\"" : ",\"") + KeywordOf(option) + "\":" + option.Access.Shown(options);
    return "{" + text + "}";
}

std::string ReaderName(TTraceAction action) {
    if (action == Listing) return "the listing";
    for (const TReportSpec& report : ReportSpecs())
        if (report.Action == action) return std::string(report.Option);
    return {};
}

std::vector<std::string_view> FormatsOf(TTraceAction action) {
    // The listing's rows as a table for programs, its columns the rows' fields.
    if (action == Listing) return {"text", "csv", "json"};
    for (const TReportSpec& report : ReportSpecs())
        if (report.Action == action) return report.Formats;
    return {};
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
