// The command line read by the interface's table: words sorted into reports,
// options and values, each value read by its option's reader, and the rules
// that hold between options.
#include "cli/trace_options.h"

#include "cli/argument_text.h"
#include "cli/interface.h"
#include "cli/reports.h"
#include "model/analysis/analysis.h"

#include <algorithm>
#include <variant>

namespace {

// The words of the command line sorted into what was given, before any
// value is read.
struct TGiven {
    TGivenOptions Options;
    const TReportSpec* Report = nullptr;
    // --testbench in a language: --verilog (the default) or --vhdl beside it.
    const TReportSpec* BenchLanguage = nullptr;
    // --pair beside a hardware report: the stochastic unit.
    bool Unit = false;
    // The words after --merge that name no option: its files.
    std::vector<std::string> Files;
};

TTraceParse Refuse(std::string error) { return {std::nullopt, "kavrel-trace: " + error}; }

// The reports that take another beside them: a hardware report the pair (the
// stochastic unit), a bench its language.
bool Language(const TReportSpec* report) { return LanguageOf(*report) != nullptr; }
bool Hardware(const TReportSpec* report) { return Language(report) || report == &TestbenchSpec(); }

// The words, left to right: options, values, reports. A fault here is in the
// word itself and ends the reading at once; --help and --version answer at
// once too, and -- ends the options.
std::variant<TGiven, TTraceParse> SortWords(std::span<const std::string_view> args) {
    TGiven given;
    const TReportSpec* const pair = &PairSpec();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "--version") {
            TTraceOptions answer;
            answer.Action = arg == "--help" ? TTraceAction::Help : TTraceAction::Version;
            return TTraceParse{answer, {}};
        }
        // The options end here; the command takes no other arguments, but
        // for --merge's files.
        if (arg == "--") {
            if (given.Report && given.Report->Files) {
                given.Files.insert(given.Files.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
                break;
            }
            if (i + 1 < args.size())
                return Refuse("unexpected argument " + QuotedArgument(args[i + 1]) + "; see --help");
            break;
        }
        const auto& reports = ReportSpecs();
        const auto found =
            std::find_if(reports.begin(), reports.end(), [&](const TReportSpec* r) { return r->Option == arg; });
        if (found != reports.end()) {
            const TReportSpec* report = *found;
            if (given.Report && report == pair && Hardware(given.Report)) {
                given.Unit = true;  // --verilog --pair
                continue;
            }
            if (given.Report == pair && Hardware(report) && !given.Unit) {
                given.Unit = true;  // --pair --verilog
                given.Report = report;
                continue;
            }
            if (given.Report == nullptr || given.Report == report) {
                given.Report = report;
            } else if (given.Report == &TestbenchSpec() && Language(report) &&
                       (given.BenchLanguage == nullptr || given.BenchLanguage == report)) {
                given.BenchLanguage = report;  // --testbench --vhdl
            } else if (report == &TestbenchSpec() && Language(given.Report) && given.BenchLanguage == nullptr) {
                given.BenchLanguage = given.Report;  // --vhdl --testbench
                given.Report = report;
            } else {
                const TReportSpec* first = given.BenchLanguage && Language(report) ? given.BenchLanguage : given.Report;
                return Refuse(std::string(first->Option) + " and " + std::string(report->Option) +
                              " are two reports; give one of them");
            }
            continue;
        }
        const std::string_view name = arg.substr(0, arg.find('='));
        const auto& options = OptionSpecs();
        const auto option = std::find_if(options.begin(), options.end(), [&](const TOptionSpec& o) {
            return o.Of.Kind == TValueKind::Flag ? o.Name == arg : o.Name == name;
        });
        if (option == options.end()) {
            if (arg.starts_with("-")) return Refuse("unknown option " + QuotedArgument(arg) + "; see --help");
            if (given.Report && given.Report->Files) {
                given.Files.push_back(std::string(arg));
                continue;
            }
            return Refuse("unexpected argument " + QuotedArgument(arg) + "; see --help");
        }
        if (option->Of.Kind == TValueKind::Flag) given.Options.Flags.insert(option->Name);
        else if (name.size() < arg.size()) given.Options.Values[option->Name] = arg.substr(name.size() + 1);
        else if (i + 1 < args.size()) given.Options.Values[option->Name] = args[++i];
        else return Refuse(std::string(name) + " needs a value");
    }
    if (given.Report == nullptr) given.Report = &ListingSpec();
    return given;
}

// What an option given without a report that reads it is told.
std::string GoesWith(const TOptionSpec& option) {
    const std::vector<const TReportSpec*> readers = ReadersOf(option);
    std::string names;
    for (std::size_t i = 0; i < readers.size(); ++i) {
        names += ReaderName(*readers[i]);
        if (i + 2 < readers.size()) names += ", ";
        else if (i + 2 == readers.size()) names += " or ";
    }
    return std::string(option.Name) + " goes with " + names;
}

// A rule's line, its words filled in.
std::string Said(const TRuleSpec& rule, std::string_view option, std::string_view report, const TGiven& given,
                 const TTraceOptions& options) {
    const std::string_view says = rule.Says;
    std::string text;
    for (std::size_t at = 0; at < says.size();) {
        const std::size_t open = says.find('{', at);
        if (open == std::string_view::npos) {
            text += says.substr(at);
            break;
        }
        text += says.substr(at, open - at);
        const std::size_t close = says.find('}', open);
        const std::string_view word = says.substr(open + 1, close - open - 1);
        at = close + 1;
        if (word == "option") text += option;
        else if (word == "value") text += given.Options.Value(option);
        else if (word == "report") text += report;
        else if (word == "width-1")
            text += std::to_string(std::max(RegisterWidth(options.Generator.Polynomial) - 1, 0));
        else if (word == "words" && rule.Words) text += rule.Words(options);
        else if (word == "characters" && rule.Characters) text += std::to_string(rule.Characters(options));
        else if (word.starts_with('"')) text += QuotedArgument(given.Options.Value(word.substr(1, word.size() - 2)));
        else text += given.Options.Value(word);
    }
    return text;
}

// The rules that hold between options, once every value is read: the
// report's needs, the unit's, then the table's rules.
void CheckCombinations(const TGiven& given, const TTraceOptions& options, TReading& reading) {
    const std::string report = std::string(given.Report->Option);
    const std::string unit = report + " --pair";
    for (const std::string_view option : given.Report->Needs)
        if (!given.Options.Has(option)) reading.Fault(report + " needs " + std::string(option));
    if (options.Unit)
        for (const std::string_view option : UnitSpec().Needs)
            if (!given.Options.Has(option)) reading.Fault(unit + " needs " + std::string(option));
    const std::string_view named = options.Unit ? std::string_view(unit) : std::string_view(report);
    for (const TRuleSpec& rule : RuleSpecs()) {
        if (!rule.Holds(options)) continue;
        if (rule.Kind == TRuleKind::Fault) reading.Fault(Said(rule, {}, named, given, options));
        for (const std::string_view option : rule.Options) {
            const bool has = given.Options.Has(option);
            const std::string_view value = given.Options.Value(option);
            const bool valued =
                rule.Values.empty() || std::find(rule.Values.begin(), rule.Values.end(), value) != rule.Values.end();
            if ((rule.Kind == TRuleKind::Needs && !has) || (rule.Kind == TRuleKind::Refuses && has && valued))
                reading.Fault(Said(rule, option, named, given, options));
        }
    }
}

// Each option given, in the table's order: first whether the report (or the
// unit beside it) reads it, then its value; then the rules between them.
std::string ReadValues(const TGiven& given, TTraceOptions& options) {
    options.Report = given.Report;
    options.Unit = given.Unit;
    TReading reading{options, {}};
    options.Files = given.Files;
    // --pair's options that the unit beside it does not build: --pair is on
    // the line, so the rules say why, not what the option goes with.
    std::vector<std::string_view> unbuilt;
    for (const TOptionSpec& option : OptionSpecs()) {
        if (!given.Options.Has(option.Name)) continue;
        options.Given.push_back(std::string(option.Name));
        if (!Reads(*given.Report, option) && !(given.Unit && Reads(UnitSpec(), option))) {
            if (given.Unit && Reads(PairSpec(), option)) unbuilt.push_back(option.Name);
            else reading.Fault(GoesWith(option));
            continue;
        }
        option.Of.Read(reading, option.Name, given.Options.Value(option.Name));
    }
    // The rules see every value, those that follow another's too.
    for (const TOptionSpec& option : OptionSpecs())
        if (option.Follow && !given.Options.Has(option.Name)) option.Follow(options);
    if (reading.Error.empty()) CheckCombinations(given, options, reading);
    for (const std::string_view option : unbuilt)
        reading.Fault(std::string(option) + " is not built by " + std::string(given.Report->Option) + " --pair");
    return reading.Error;
}

}  // namespace

std::vector<const TReportSpec*> CompanionsOf(const TReportSpec& report) {
    std::vector<const TReportSpec*> companions;
    if (&report == &TestbenchSpec()) companions = LanguageSpecs();
    if (Hardware(&report)) companions.push_back(&PairSpec());
    return companions;
}

TTraceParse ParseTraceArguments(std::span<const std::string_view> args) {
    auto words = SortWords(args);
    if (auto* answer = std::get_if<TTraceParse>(&words)) return std::move(*answer);
    const TGiven& given = std::get<TGiven>(words);

    TTraceOptions options;
    if (std::string error = ReadValues(given, options); !error.empty()) return Refuse(std::move(error));
    // The language a module or bench is written in: a bench's is the first unless one is named.
    options.Language = LanguageOf(given.BenchLanguage ? *given.BenchLanguage : *given.Report);
    if (options.Report == &TestbenchSpec() && !options.Language) options.Language = HdlLanguages().front();
    if (std::string error = UnitBenchFault(options); !error.empty()) return Refuse(std::move(error));
    return {options, {}};
}
