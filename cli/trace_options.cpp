#include "cli/trace_options.h"

#include "model/hardware.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <type_traits>
#include <set>
#include <utility>
#include <variant>
#include <vector>

namespace {

constexpr std::size_t ShownArgumentLength = 40;

struct TReportName {
    std::string_view Option;
    TTraceAction Action;
    std::string_view Formats;  // empty: the report has one form
};

constexpr std::array<TReportName, 10> Reports = {{
    {"--summary", TTraceAction::Summary, "text, json"},
    {"--polynomials", TTraceAction::Polynomials, "text, json"},
    {"--verilog", TTraceAction::Verilog, ""},
    {"--vhdl", TTraceAction::Vhdl, ""},
    {"--testbench", TTraceAction::Testbench, ""},
    {"--vcd", TTraceAction::Vcd, ""},
    {"--accuracy", TTraceAction::Accuracy, "text, csv, json"},
    {"--correlate", TTraceAction::Correlate, "text, json"},
    {"--pair", TTraceAction::Pair, "text, json, csv"},
    {"--search", TTraceAction::Search, "text, json, csv"},
}};

constexpr std::array<std::pair<std::string_view, TCompareType>, 3> CompareNames = {
    {{"equal", ctEqualTo}, {"less-equal", ctLessOrEqual}, {"less", ctLessThan}}};

// The words of the command line sorted into what was given, before any
// value is read: the last of a repeated option counts.
struct TGiven {
    std::map<std::string_view, std::string_view, std::less<>> Values;
    std::set<std::string_view, std::less<>> Flags;
    const TReportName* Report = nullptr;
    // --testbench in a language: --verilog (the default) or --vhdl beside it.
    const TReportName* BenchLanguage = nullptr;

    TTraceAction Action() const { return Report ? Report->Action : TTraceAction::Listing; }
    bool Has(std::string_view option) const { return Values.contains(option) || Flags.contains(option); }
};

// One option's value being read into the options; the first fault found is
// the one reported.
struct TReading {
    TTraceOptions& Options;
    std::string Error;

    void Fault(std::string message) {
        if (Error.empty()) Error = std::move(message);
    }
};

// --- Values ------------------------------------------------------------------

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
    const auto digits = [](std::string_view part) { return part.find_first_not_of("0123456789") == std::string_view::npos; };
    const std::string_view whole_value = whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
    const bool decimal = digits(whole) && digits(places) && !(whole.empty() && places.empty()) &&
                         (whole_value.empty() || (whole_value == "1" && places.find_first_not_of('0') == std::string_view::npos));
    reading.Fault(std::string(option) + " " + QuotedArgument(text) +
                  (decimal ? " has more than 15 decimal places" : " is not a decimal from 0 to 1"));
    return std::nullopt;
}

// One of the names a list gives, or the fault that names them all.
template <class TValue, std::size_t Count>
std::optional<TValue> ReadName(TReading& reading, std::string_view option, std::string_view text,
                               const std::array<std::pair<std::string_view, TValue>, Count>& names) {
    std::string list;
    for (const auto& [name, value] : names) {
        if (name == text) return value;
        list += (list.empty() ? "" : ", ") + std::string(name);
    }
    reading.Fault(std::string(option) + " " + QuotedArgument(text) + " is not one of " + list);
    return std::nullopt;
}

constexpr std::array<std::pair<std::string_view, TGate>, 3> GateNames = {
    {{"and", TGate::And}, {"or", TGate::Or}, {"xor", TGate::Xor}}};
constexpr std::array<std::pair<std::string_view, TSourceKind>, 3> SourceNames = {
    {{"lfsr", TSourceKind::Lfsr}, {"sobol", TSourceKind::Sobol}, {"counter", TSourceKind::Counter}}};
constexpr std::array<std::pair<std::string_view, TSearchPolynomials>, 3> SearchPolynomialNames = {
    {{"given", TSearchPolynomials::Given}, {"same", TSearchPolynomials::Same}, {"maximal", TSearchPolynomials::Maximal}}};
constexpr std::array<std::pair<std::string_view, TResetKind>, 2> ResetNames = {
    {{"sync", TResetKind::Sync}, {"async", TResetKind::Async}}};
constexpr std::array<std::pair<std::string_view, bool>, 2> ResetLevelNames = {{{"high", false}, {"low", true}}};
constexpr std::array<std::pair<std::string_view, TSearchOrder>, 4> OrderNames = {
    {{"mae", TSearchOrder::Mae}, {"rmse", TSearchOrder::Rmse}, {"max", TSearchOrder::Max}, {"scc", TSearchOrder::Scc}}};

// Whether `word` is one of the names of a list "a, b, c".
bool ListHas(std::string_view list, std::string_view word) {
    while (!list.empty()) {
        const std::size_t comma = list.find(", ");
        if (list.substr(0, comma) == word) return true;
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 2);
    }
    return false;
}

// --- The options -------------------------------------------------------------

// What one option is, which reports read it, and how its text is read. The
// table's order is the order values are read in, so it decides which fault
// of several is reported: the generator first, then each report's options.
struct TOptionRule {
    std::string_view Name;
    bool TakesValue;
    std::vector<TTraceAction> ReadBy;  // empty: the listing and every report
    // Reads the option's text (empty for a flag) into the options.
    void (*Read)(TReading&, std::string_view option, std::string_view text);
};

template <auto Field>
void Bits(TReading& r, std::string_view option, std::string_view text) {
    if (const auto value = ReadBits(r, option, text)) r.Options.*Field = *value;
}

template <auto Field>
void Fraction(TReading& r, std::string_view option, std::string_view text) {
    if (const auto value = ReadFraction(r, option, text)) r.Options.*Field = *value;
}

template <auto Field>
void Flag(TReading& r, std::string_view, std::string_view) {
    r.Options.*Field = true;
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

// The stream's length for --pair, the cycles of everything else.
constexpr std::uint64_t MaxPairCycles = std::uint64_t{1} << 24;

using enum TTraceAction;

const std::vector<TOptionRule>& OptionRules() {
    static const std::vector<TOptionRule> rules = {
        {"--start", true, {}, Bits<&TTraceOptions::Start>},
        {"--poly", true, {}, Bits<&TTraceOptions::Polynomial>},
        {"--seed", true, {}, Bits<&TTraceOptions::Seed>},
        {"--compare", true, {}, Named<&TTraceOptions::CompareType, CompareNames>},
        {"--cycles", true, {Listing, Testbench, Vcd, Pair},
         [](TReading& r, std::string_view option, std::string_view text) {
             // A bench embeds its rows, and a pair counts every cycle for
             // every pair of references: both hold fewer.
             const bool bench = r.Options.Action == Testbench, pair = r.Options.Action == Pair;
             const std::uint64_t low = bench || pair ? 1 : 0;
             const std::uint64_t high = bench ? MaxBenchRows : pair ? MaxPairCycles : std::numeric_limits<std::uint32_t>::max();
             if (const auto n = ReadWhole(r, option, text, low, high)) r.Options.Cycles = *n;
             r.Options.CyclesGiven = true;
         }},
        {"--format", true, {Summary, Polynomials, Accuracy, Correlate, Pair, Search},
         [](TReading& r, std::string_view option, std::string_view text) {
             const TReportName* report = nullptr;
             for (const TReportName& name : Reports)
                 if (name.Action == r.Options.Action) report = &name;
             if (!ListHas(report->Formats, text))
                 return r.Fault(std::string(option) + " " + QuotedArgument(text) + " is not one of " +
                                std::string(report->Formats));
             r.Options.Format = text == "json" ? TReportFormat::Json
                                : text == "csv" ? TReportFormat::Csv
                                                : TReportFormat::Text;
         }},
        {"--width", true, {Polynomials, Search},
         [](TReading& r, std::string_view option, std::string_view text) {
             if (const auto width = ReadWhole(r, option, text, 1, 8)) r.Options.Width = static_cast<int>(*width);
         }},
        {"--maximal", false, {Polynomials}, Flag<&TTraceOptions::MaximalOnly>},
        {"--load-port", false, {Verilog, Vhdl, Testbench}, Flag<&TTraceOptions::LoadPort>},
        {"--seed-port", false, {Verilog, Vhdl, Testbench}, Flag<&TTraceOptions::SeedPort>},
        {"--module-name", true, {Verilog, Vhdl, Testbench},
         [](TReading& r, std::string_view option, std::string_view text) {
             if (!IsHdlIdentifier(text))
                 return r.Fault(std::string(option) + " " + QuotedArgument(text) +
                                " is not a name Verilog and VHDL both take: a letter, then letters, digits and single "
                                "underscores, and no keyword");
             r.Options.ModuleName = std::string(text);
         }},
        {"--reset", true, {Verilog, Vhdl, Testbench}, Named<&TTraceOptions::Reset, ResetNames>},
        {"--reset-active", true, {Verilog, Vhdl, Testbench},
         [](TReading& r, std::string_view option, std::string_view text) {
             if (const auto low = ReadName(r, option, text, ResetLevelNames)) r.Options.ResetActiveLow = *low;
         }},
        {"--target", true, {Accuracy}, Fraction<&TTraceOptions::Target>},
        {"--tolerance", true, {Accuracy}, Fraction<&TTraceOptions::Tolerance>},
        {"--seed2", true, {Correlate}, Bits<&TTraceOptions::Seed2>},
        {"--compare2", true, {Correlate}, Named<&TTraceOptions::CompareType2, CompareNames>},
        {"--invert2", false, {Correlate}, Flag<&TTraceOptions::Invert2>},
        {"--poly2", true, {Correlate, Pair},
         [](TReading& r, std::string_view option, std::string_view text) {
             Bits<&TTraceOptions::Polynomial2>(r, option, text);
             r.Options.SecondRegister = true;
         }},
        {"--start2", true, {Correlate, Pair},
         [](TReading& r, std::string_view option, std::string_view text) {
             Bits<&TTraceOptions::Start2>(r, option, text);
             r.Options.SecondRegister = true;
         }},
        {"--op", true, {Pair, Search}, Named<&TTraceOptions::Gate, GateNames>},
        {"--source", true, {Pair}, Named<&TTraceOptions::Source, SourceNames>},
        {"--source2", true, {Pair}, Named<&TTraceOptions::Source2, SourceNames>},
        {"--search-polynomials", true, {Search}, Named<&TTraceOptions::SearchPolynomials, SearchPolynomialNames>},
        {"--by", true, {Search}, Named<&TTraceOptions::Order, OrderNames>},
        {"--top", true, {Search}, Whole<&TTraceOptions::Top, 1, 1000000>},
        {"--jobs", true, {Search}, Whole<&TTraceOptions::Jobs, 1, 1024>},
    };
    return rules;
}

// What an option given without a report that reads it is told.
std::string GoesWith(const TOptionRule& rule) {
    std::string names;
    for (std::size_t i = 0; i < rule.ReadBy.size(); ++i) {
        if (rule.ReadBy[i] == Listing) names += "the listing";
        for (const TReportName& report : Reports)
            if (report.Action == rule.ReadBy[i]) names += report.Option;
        if (i + 2 < rule.ReadBy.size()) names += ", ";
        else if (i + 2 == rule.ReadBy.size()) names += " or ";
    }
    return std::string(rule.Name) + " goes with " + names;
}

TTraceParse Refuse(std::string error) { return {std::nullopt, "kavrel-trace: " + error}; }

// The words, left to right: options, values, reports. A fault here is in the
// word itself and ends the reading at once; --help and --version answer at
// once too.
std::variant<TGiven, TTraceParse> SortWords(std::span<const std::string_view> args) {
    TGiven given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help") return TTraceParse{TTraceOptions{.Action = Help}, {}};
        if (arg == "--version") return TTraceParse{TTraceOptions{.Action = Version}, {}};
        // The options end here; the command takes no other arguments.
        if (arg == "--") {
            if (i + 1 < args.size()) return Refuse("unexpected argument " + QuotedArgument(args[i + 1]) + "; see --help");
            break;
        }
        const auto report = std::find_if(Reports.begin(), Reports.end(),
                                         [&](const TReportName& name) { return name.Option == arg; });
        if (report != Reports.end()) {
            const auto language = [](const TReportName* name) {
                return name->Action == Verilog || name->Action == Vhdl;
            };
            if (given.Report == nullptr || given.Report == &*report) {
                given.Report = &*report;
            } else if (given.Report->Action == Testbench && language(&*report) &&
                       (given.BenchLanguage == nullptr || given.BenchLanguage == &*report)) {
                given.BenchLanguage = &*report;  // --testbench --vhdl
            } else if (report->Action == Testbench && language(given.Report) && given.BenchLanguage == nullptr) {
                given.BenchLanguage = given.Report;  // --vhdl --testbench
                given.Report = &*report;
            } else {
                const TReportName* first = given.BenchLanguage && language(&*report) ? given.BenchLanguage : given.Report;
                return Refuse(std::string(first->Option) + " and " + std::string(report->Option) +
                              " are two reports; give one of them");
            }
            continue;
        }
        const std::string_view name = arg.substr(0, arg.find('='));
        const auto& rules = OptionRules();
        const auto rule = std::find_if(rules.begin(), rules.end(), [&](const TOptionRule& r) {
            return r.TakesValue ? r.Name == name : r.Name == arg;
        });
        if (rule == rules.end()) {
            if (arg.starts_with("-")) return Refuse("unknown option " + QuotedArgument(arg) + "; see --help");
            return Refuse("unexpected argument " + QuotedArgument(arg) + "; see --help");
        }
        if (!rule->TakesValue) given.Flags.insert(rule->Name);
        else if (name.size() < arg.size()) given.Values[rule->Name] = arg.substr(name.size() + 1);
        else if (i + 1 < args.size()) given.Values[rule->Name] = args[++i];
        else return Refuse(std::string(name) + " needs a value");
    }
    return given;
}

// Each option given, in the table's order: first whether the report reads
// it, then its value. The generator's options not given take their defaults.
std::string ReadValues(const TGiven& given, TTraceOptions& options) {
    options.Action = given.Action();
    TReading reading{options, {}};
    for (const TOptionRule& rule : OptionRules()) {
        if (!given.Has(rule.Name)) continue;
        if (!rule.ReadBy.empty() &&
            std::find(rule.ReadBy.begin(), rule.ReadBy.end(), options.Action) == rule.ReadBy.end()) {
            reading.Fault(GoesWith(rule));
            continue;
        }
        const auto value = given.Values.find(rule.Name);
        rule.Read(reading, rule.Name, value == given.Values.end() ? std::string_view{} : value->second);
    }
    if (options.Action == Correlate && !given.Has("--seed2")) reading.Fault("--correlate needs --seed2");
    if ((options.Action == Pair || options.Action == Search) && !given.Has("--op"))
        reading.Fault(std::string(given.Report->Option) + " needs --op");
    // A source that is no register has no polynomial and no start.
    for (const auto& [source, kind, options_of_it] :
         {std::tuple{"--source", options.Source, std::array<std::string_view, 2>{"--poly", "--start"}},
          std::tuple{"--source2", options.Source2, std::array<std::string_view, 2>{"--poly2", "--start2"}}})
        if (kind != TSourceKind::Lfsr)
            for (const std::string_view option : options_of_it)
                if (given.Has(option))
                    reading.Fault(std::string(option) + " names a register, which " + source + " " +
                                  std::string(given.Values.at(source)) + " has not");
    return reading.Error;
}

}  // namespace

std::string QuotedArgument(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    const bool cut = text.size() > ShownArgumentLength;
    if (cut) text = text.substr(0, ShownArgumentLength);
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            quoted += "\\x";
            quoted += hex[byte >> 4];
            quoted += hex[byte & 0xF];
        } else {
            quoted += c;
        }
    }
    return quoted + (cut ? "...\"" : "\"");
}

namespace {

template <class TValue, std::size_t Count>
std::string_view NameOf(const std::array<std::pair<std::string_view, TValue>, Count>& names, TValue value) {
    for (const auto& [name, named] : names)
        if (named == value) return name;
    return {};
}

}  // namespace

std::string_view CompareOptionName(TCompareType type) { return NameOf(CompareNames, type); }
std::string_view GateOptionName(TGate gate) { return NameOf(GateNames, gate); }

TTraceParse ParseTraceArguments(std::span<const std::string_view> args) {
    auto words = SortWords(args);
    if (auto* answer = std::get_if<TTraceParse>(&words)) return std::move(*answer);
    const TGiven& given = std::get<TGiven>(words);

    TTraceOptions options;
    // The defaults, as the window starts.
    options.Polynomial = BinStrToInt("00001000");
    options.Seed = BinStrToInt("00000001");
    options.CompareType = ctEqualTo;
    options.Cycles = 16;
    if (std::string error = ReadValues(given, options); !error.empty()) return Refuse(std::move(error));
    // As the window's locked field: the register starts from the seed.
    if (!given.Has("--start")) options.Start = options.Seed;
    if (!given.Has("--compare2")) options.CompareType2 = options.CompareType;
    options.BenchInVhdl = given.BenchLanguage != nullptr && given.BenchLanguage->Action == Vhdl;
    // The second register is the first's unless one of its parts is given.
    if (!given.Has("--poly2")) options.Polynomial2 = options.Polynomial;
    if (!given.Has("--start2")) options.Start2 = options.Start;
    if (options.Action == Search && !given.Has("--width")) options.Width = 8;
    return {options, {}};
}
