// The command line read by the interface's table: words sorted into reports,
// options and values, each value read by its option's reader, and the rules
// that hold between options.
#include "cli/trace_options.h"

#include "cli/argument_text.h"
#include "cli/interface.h"
#include "model/analysis/analysis.h"
#include "model/codec.h"
#include "model/hardware/sc_unit.h"

#include <algorithm>
#include <map>
#include <set>
#include <variant>

namespace {

using enum TTraceAction;

// The words of the command line sorted into what was given, before any
// value is read: the last of a repeated option counts.
struct TGiven {
    std::map<std::string_view, std::string_view, std::less<>> Values;
    std::set<std::string_view, std::less<>> Flags;
    const TReportSpec* Report = nullptr;
    // --testbench in a language: --verilog (the default) or --vhdl beside it.
    const TReportSpec* BenchLanguage = nullptr;
    // --pair beside a hardware report: the stochastic unit.
    bool Unit = false;

    TTraceAction Action() const { return Report ? Report->Action : Listing; }
    bool Has(std::string_view option) const { return Values.contains(option) || Flags.contains(option); }
    std::string_view Value(std::string_view option) const {
        const auto found = Values.find(option);
        return found == Values.end() ? std::string_view{} : found->second;
    }
};

TTraceParse Refuse(std::string error) { return {std::nullopt, "kavrel-trace: " + error}; }

// The words, left to right: options, values, reports. A fault here is in the
// word itself and ends the reading at once; --help and --version answer at
// once too, and -- ends the options.
std::variant<TGiven, TTraceParse> SortWords(std::span<const std::string_view> args) {
    TGiven given;
    const auto language = [](const TReportSpec* report) { return report->Action == Verilog || report->Action == Vhdl; };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "--version") {
            TTraceOptions answer;
            answer.Action = arg == "--help" ? Help : Version;
            return TTraceParse{answer, {}};
        }
        // The options end here; the command takes no other arguments.
        if (arg == "--") {
            if (i + 1 < args.size())
                return Refuse("unexpected argument " + QuotedArgument(args[i + 1]) + "; see --help");
            break;
        }
        const auto& reports = ReportSpecs();
        const auto report =
            std::find_if(reports.begin(), reports.end(), [&](const TReportSpec& r) { return r.Option == arg; });
        if (report != reports.end()) {
            const auto hardware = [&](const TReportSpec* r) { return language(r) || r->Action == Testbench; };
            if (given.Report && report->Action == Pair && hardware(given.Report)) {
                given.Unit = true;  // --verilog --pair
                continue;
            }
            if (given.Report && given.Report->Action == Pair && hardware(&*report) && !given.Unit) {
                given.Unit = true;  // --pair --verilog
                given.Report = &*report;
                continue;
            }
            if (given.Report == nullptr || given.Report == &*report) {
                given.Report = &*report;
            } else if (given.Report->Action == Testbench && language(&*report) &&
                       (given.BenchLanguage == nullptr || given.BenchLanguage == &*report)) {
                given.BenchLanguage = &*report;  // --testbench --vhdl
            } else if (report->Action == Testbench && language(given.Report) && given.BenchLanguage == nullptr) {
                given.BenchLanguage = given.Report;  // --vhdl --testbench
                given.Report = &*report;
            } else {
                const TReportSpec* first =
                    given.BenchLanguage && language(&*report) ? given.BenchLanguage : given.Report;
                return Refuse(std::string(first->Option) + " and " + std::string(report->Option) +
                              " are two reports; give one of them");
            }
            continue;
        }
        const std::string_view name = arg.substr(0, arg.find('='));
        const auto& options = OptionSpecs();
        const auto option = std::find_if(options.begin(), options.end(), [&](const TOptionSpec& o) {
            return o.Kind == TValueKind::Flag ? o.Name == arg : o.Name == name;
        });
        if (option == options.end()) {
            if (arg.starts_with("-")) return Refuse("unknown option " + QuotedArgument(arg) + "; see --help");
            return Refuse("unexpected argument " + QuotedArgument(arg) + "; see --help");
        }
        if (option->Kind == TValueKind::Flag) given.Flags.insert(option->Name);
        else if (name.size() < arg.size()) given.Values[option->Name] = arg.substr(name.size() + 1);
        else if (i + 1 < args.size()) given.Values[option->Name] = args[++i];
        else return Refuse(std::string(name) + " needs a value");
    }
    return given;
}

// What an option given without a report that reads it is told.
std::string GoesWith(const TOptionSpec& option) {
    std::string names;
    for (std::size_t i = 0; i < option.ReadBy.size(); ++i) {
        names += ReaderName(option.ReadBy[i]);
        if (i + 2 < option.ReadBy.size()) names += ", ";
        else if (i + 2 == option.ReadBy.size()) names += " or ";
    }
    return std::string(option.Name) + " goes with " + names;
}

// The rules that hold between options, once every value is read.
void CheckCombinations(const TGiven& given, TTraceOptions& options, TReading& reading) {
    const TTraceAction action = options.Action;
    const bool pair = action == Pair, search = action == Search;
    const auto has = [&](std::string_view option) { return given.Has(option); };
    if (action == Correlate && !has("--seed2")) reading.Fault("--correlate needs --seed2");
    if ((pair || search) && !has("--op")) reading.Fault(std::string(given.Report->Option) + " needs --op");
    if (options.Unit) {
        // The unit is registers, a gate and a counter.
        const std::string unit = std::string(given.Report->Option) + " --pair";
        if (!has("--op")) reading.Fault(unit + " needs --op");
        for (const std::string_view option : {"--load-port", "--seed-port", "--square"})
            if (has(option)) reading.Fault(std::string(option) + " is not built by " + unit);
        for (const std::string_view source : {"--source", "--source2", "--source3"}) {
            const std::string_view kind = given.Value(source);
            if (kind == "sobol" || kind == "counter")
                reading.Fault(std::string(source) + " " + std::string(kind) + " is not built by " + unit +
                              ": it holds registers");
        }
    }
    // A source that is no register has no polynomial and no start.
    const auto register_of = [&](std::string_view source, TSourceKind kind, std::string_view polynomial,
                                 std::string_view start) {
        if (kind == TSourceKind::Lfsr) return;
        for (const std::string_view option : {polynomial, start})
            if (has(option))
                reading.Fault(std::string(option) + " names a register, which " + std::string(source) + " " +
                              std::string(given.Value(source)) + " has not");
    };
    register_of("--source", options.Source, "--poly", "--start");
    register_of("--source2", options.Source2, "--poly2", "--start2");
    register_of("--source3", options.Source3, "--poly3", "--start3");
    // The first register read another way.
    if (options.Source2 == TSourceKind::Rotated || options.Source2 == TSourceKind::Reversed) {
        if (options.Source != TSourceKind::Lfsr)
            reading.Fault("--source2 " + std::string(given.Value("--source2")) +
                          " reads the first register, which --source " + std::string(given.Value("--source")) +
                          " has not");
        const int width = RegisterWidth(options.Generator.Polynomial);
        if (options.Source2 == TSourceKind::Rotated && (options.Rotation2 < 1 || options.Rotation2 >= width))
            reading.Fault("--source2 " + QuotedArgument(given.Value("--source2")) + " rotates by 1 to " +
                          std::to_string(std::max(width - 1, 0)) + " places, the first register's width less one");
    }
    // A multiplexer's select.
    const bool mux = options.Gate == TGate::Mux;
    if (mux && (pair || search || options.Unit) && !has("--source3"))
        reading.Fault("--op mux needs its select stream: --source3");
    if (!mux)
        for (const std::string_view option : {"--source3", "--poly3", "--start3"})
            if (has(option)) reading.Fault(std::string(option) + " goes with --op mux");
    // Squaring and a shared register are circuits of one register.
    if (options.Square) {
        if (mux) reading.Fault("--square and --op mux are two circuits; give one of them");
        for (const std::string_view option : {"--poly2", "--start2", "--source2"})
            if (has(option))
                reading.Fault("--square takes no second stream: its copy is the first's (" + std::string(option) + ")");
    }
    if (has("--delay") && !options.Square) reading.Fault("--delay goes with --square");
    if (options.Shared) {
        if (options.Square) reading.Fault("--shared and --square are two searches; give one of them");
        if (mux) reading.Fault("--shared and --op mux are two circuits; give one of them");
    }
    if (search && options.SearchPolynomials == TSearchPolynomials::Maximal) {
        if (mux) reading.Fault("--op mux searches one polynomial's starts: --search-polynomials given or same");
        if (options.Square)
            reading.Fault("--square searches one polynomial's delays: --search-polynomials given or same");
        if (options.Shared)
            reading.Fault("--shared searches one polynomial's readings: --search-polynomials given or same");
    }
    // The given polynomials have their own widths.
    if (search && has("--width") && options.SearchPolynomials == TSearchPolynomials::Given)
        reading.Fault("--width goes with --search-polynomials same or maximal: the given polynomials have their own");
    if ((pair || options.Unit) && has("--sobol-skip")) {
        const auto reference = [](TSourceKind kind) {
            return kind == TSourceKind::Sobol || kind == TSourceKind::Counter;
        };
        if (!reference(options.Source) && !reference(options.Source2) && !(mux && reference(options.Source3)))
            reading.Fault("--sobol-skip goes with a sobol or counter source");
    }
}

// Each option given, in the table's order: first whether the report reads
// it, then its value; then the rules between them.
std::string ReadValues(const TGiven& given, TTraceOptions& options) {
    options.Action = given.Action();
    options.Unit = given.Unit;
    TReading reading{options, {}};
    for (const TOptionSpec& option : OptionSpecs()) {
        if (!given.Has(option.Name)) continue;
        const auto reads = [&](TTraceAction action) {
            return std::find(option.ReadBy.begin(), option.ReadBy.end(), action) != option.ReadBy.end();
        };
        // The unit reads the pair's own options, but no report form and no Sobol.
        const bool unit_reads = options.Unit && reads(Pair) && option.Name != "--format" && option.Name != "--delay" &&
                                option.Name != "--sobol-skip";
        if (!option.ReadBy.empty() && !reads(options.Action) && !unit_reads) {
            reading.Fault(GoesWith(option));
            continue;
        }
        option.Read(reading, option.Name, given.Value(option.Name));
    }
    if (reading.Error.empty()) CheckCombinations(given, options, reading);
    return reading.Error;
}

}  // namespace

TTraceParse ParseTraceArguments(std::span<const std::string_view> args) {
    auto words = SortWords(args);
    if (auto* answer = std::get_if<TTraceParse>(&words)) return std::move(*answer);
    const TGiven& given = std::get<TGiven>(words);

    TTraceOptions options;
    // The defaults, as the window starts.
    options.Generator = {0, BinStrToInt("00001000"), BinStrToInt("00000001"), ctEqualTo};
    options.Cycles = 16;
    if (std::string error = ReadValues(given, options); !error.empty()) return Refuse(std::move(error));
    // As the window's locked field: the register starts from the seed.
    if (!given.Has("--start")) options.Generator.Start = options.Generator.Seed;
    if (!given.Has("--compare2")) options.CompareType2 = options.Generator.CompareType;
    options.BenchInVhdl = given.BenchLanguage != nullptr && given.BenchLanguage->Action == Vhdl;
    // The second and the select register are the first's unless a part of one is given.
    if (!given.Has("--poly2")) options.Polynomial2 = options.Generator.Polynomial;
    if (!given.Has("--start2")) options.Start2 = options.Generator.Start;
    options.Poly3Given = given.Has("--poly3");
    if (!given.Has("--poly3")) options.Polynomial3 = options.Generator.Polynomial;
    if (!given.Has("--start3")) options.Start3 = options.Generator.Start;
    if (options.Action == Search && !given.Has("--width")) options.Width = 8;
    if (options.Unit && !given.Has("--module-name")) options.ModuleName = std::string(DefaultUnitName);
    return {options, {}};
}
