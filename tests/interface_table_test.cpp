// The interface table holds together: every report has the words --help, the
// shells and the manual page show for it, writes what its row says, and
// runs its examples; every option a row or rule names is in the table; and a
// parsed option written back as its text reads as the same value.
#include "cli/interface.h"
#include "cli/interface_files.h"
#include "cli/reports.h"
#include "cli/trace_options.h"
#include "command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
    return text;
}

bool Has(const std::vector<TReportFormat>& formats, TReportFormat format) {
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

TEST(InterfaceTable, EveryReportHasItsWordsFormatsAndExamples) {
    std::set<std::string_view> words;
    for (const TReportSpec* report : ReaderSpecs()) {
        const bool listing = report == &ListingSpec();
        SCOPED_TRACE(listing ? "the listing" : std::string(report->Option));
        EXPECT_TRUE(words.insert(report->Option).second) << "two reports of one word";
        EXPECT_EQ(report->Option.empty(), listing);
        EXPECT_TRUE(listing || report->Option.starts_with("--"));
        EXPECT_NE(report->Run, nullptr);
        // --help's and the shells' words (the listing is what no report gives).
        EXPECT_EQ(report->Help.empty(), listing) << "--help's words";
        EXPECT_EQ(report->Summary.empty(), listing) << "the completions' words";
        EXPECT_FALSE(report->Manual.empty()) << "the manual page's words";
        EXPECT_EQ(report->Examples.empty(), report->Files) << "examples, but for a report of files (the tests')";
        ASSERT_FALSE(report->Formats.empty());
        EXPECT_EQ(report->Formats.front(), TReportFormat::Text) << "text is the default";
        EXPECT_EQ(std::set(report->Formats.begin(), report->Formats.end()).size(), report->Formats.size());
        for (const TReportFormat format : {TReportFormat::Json, TReportFormat::Csv}) {
            const bool documented = std::any_of(report->Fields.begin(), report->Fields.end(),
                                                [&](const TFieldSpec& field) { return field.Format == format; });
            EXPECT_EQ(documented, Has(report->Formats, format))
                << FormatName(format) << ": each format it writes has its keys or columns, and only those";
        }
        EXPECT_TRUE(report->Cycles.High == 0 || report->Cycles.Low <= report->Cycles.High);
    }
}

// A name that is no option would be a rule that never holds, or a report
// that reads nothing.
TEST(InterfaceTable, EveryOptionARowOrRuleNamesIsInTheTable) {
    std::set<std::string_view> names;
    for (const TOptionSpec& option : OptionSpecs()) {
        EXPECT_TRUE(names.insert(option.Name).second) << option.Name << " twice";
        EXPECT_FALSE(ReadersOf(option).empty()) << option.Name << " is read by nothing";
        EXPECT_FALSE(option.Summary.empty()) << option.Name;
        EXPECT_FALSE(OptionHelp(option).empty()) << option.Name;
        EXPECT_EQ(option.Value.empty(), option.Of.Kind == TValueKind::Flag) << option.Name;
        EXPECT_NE(option.Of.Read, nullptr) << option.Name;
        EXPECT_NE(option.Of.Written, nullptr) << option.Name;
    }
    std::vector<const TReportSpec*> rows = ReaderSpecs();
    rows.push_back(&UnitSpec());
    for (const TReportSpec* report : rows)
        for (const auto* list : {&report->Options, &report->Needs})
            for (const std::string_view name : *list)
                EXPECT_NE(FindOption(name), nullptr) << ReaderName(*report) << " names " << name;
    for (const TRuleSpec& rule : RuleSpecs()) {
        EXPECT_EQ(rule.Options.empty(), rule.Kind == TRuleKind::Fault) << rule.Says;
        for (const std::string_view name : rule.Options) EXPECT_NE(FindOption(name), nullptr) << rule.Says;
        // {--name} and {"--name"} in its line.
        for (std::size_t at = rule.Says.find("{--"); at != std::string_view::npos; at = rule.Says.find("{--", at + 1))
            EXPECT_NE(FindOption(rule.Says.substr(at + 1, rule.Says.find('}', at) - at - 1)), nullptr) << rule.Says;
        for (std::size_t at = rule.Says.find("{\""); at != std::string_view::npos; at = rule.Says.find("{\"", at + 1))
            EXPECT_NE(FindOption(rule.Says.substr(at + 2, rule.Says.find('"', at + 2) - at - 2)), nullptr) << rule.Says;
    }
}

// A line that says what an option goes with names nothing already on the
// line: every report alone, the unit beside each hardware report, a bench in
// each language, each option with and without the squaring and --cycles
// that some options need (a value where nothing reads it is never looked at).
TEST(InterfaceTable, NoLineSaysAnOptionGoesWithWhatIsOnTheLine) {
    std::vector<std::vector<std::string>> lines;
    for (const TReportSpec* report : ReaderSpecs())
        lines.push_back(report->Option.empty() ? std::vector<std::string>{} : std::vector{std::string(report->Option)});
    for (const TReportSpec* language : LanguageSpecs()) {
        lines.push_back({std::string(language->Option), "--pair", "--op", "and"});
        lines.push_back({"--testbench", std::string(language->Option)});
        lines.push_back({"--testbench", std::string(language->Option), "--pair", "--op", "and"});
    }
    lines.push_back({"--testbench", "--pair", "--op", "and"});
    lines.push_back({"--pair", "--op", "and"});
    lines.push_back({"--search", "--op", "and"});
    const std::vector<std::vector<std::string>> contexts = {
        {}, {"--square"}, {"--cycles", "20"}, {"--square", "--cycles", "20"}};
    std::size_t said = 0;
    for (const auto& line : lines)
        for (const auto& context : contexts)
            for (const TOptionSpec& option : OptionSpecs()) {
                std::vector<std::string> args = line;
                args.insert(args.end(), context.begin(), context.end());
                args.push_back(std::string(option.Name));
                if (option.Of.Kind != TValueKind::Flag) args.push_back("1");
                const std::vector<std::string_view> views(args.begin(), args.end());
                const TTraceParse parse = ParseTraceArguments(views);
                const std::size_t at = parse.Error.find(" goes with ");
                if (at == std::string::npos) continue;
                ++said;
                // The options it names, each with the values it names them at ("--op mux"): none may be
                // on the line as it names it.
                std::string list = parse.Error.substr(at + 11);
                list = list.substr(0, list.find(':'));
                std::replace(list.begin(), list.end(), ',', ' ');
                std::vector<std::string> words;
                for (std::size_t from = 0, to = 0; from < list.size(); from = to + 1) {
                    to = std::min(list.find(' ', from), list.size());
                    if (to > from) words.push_back(list.substr(from, to - from));
                }
                EXPECT_FALSE(line.empty() && list.find("the listing") != std::string::npos) << parse.Error;
                for (std::size_t i = 0; i < words.size(); ++i) {
                    if (!words[i].starts_with("--")) continue;
                    std::set<std::string> values;
                    for (std::size_t j = i + 1; j < words.size() && !words[j].starts_with("--"); ++j)
                        if (words[j] != "and" && words[j] != "or") values.insert(words[j]);
                    const auto given = std::find(args.begin(), args.end(), words[i]);
                    if (given == args.end()) continue;
                    const bool valued = given + 1 != args.end() && !(given + 1)->starts_with("--");
                    EXPECT_FALSE(values.empty() || (valued && values.count(*(given + 1))))
                        << Joined(args) << ": " << parse.Error;
                }
            }
    EXPECT_GT(said, lines.size()) << "the lines said what options go with";
}

TEST(InterfaceTable, EveryExampleRunsInEveryFormat) {
    for (const TReportSpec* report : ReaderSpecs())
        for (const auto& example : report->Examples)
            for (const TReportFormat format : report->Formats) {
                std::vector<std::string> args(example.begin(), example.end());
                if (!report->Option.empty()) args.insert(args.begin(), std::string(report->Option));
                if (report->Formats.size() > 1) args.insert(args.end(), {"--format", std::string(FormatName(format))});
                const TCommandRun run = RunCommand(args);
                EXPECT_EQ(run.Exit, 0) << Joined(args) << ": " << run.Err;
                EXPECT_FALSE(run.Out.empty()) << Joined(args);
            }
}

TTraceParse Parse(const std::vector<std::string>& args) {
    const std::vector<std::string_view> views(args.begin(), args.end());
    return ParseTraceArguments(views);
}

// Each option beside each report that reads it, with each name it takes or a
// value it takes, parsed; the options given, written back as their text
// (OptionWords), parse to the same values.
TEST(InterfaceTable, AnOptionWrittenBackReadsAsTheSameValue) {
    const TTraceOptions defaults;
    int round_trips = 0;
    for (const TOptionSpec& option : OptionSpecs()) {
        std::vector<std::string> values;
        switch (option.Of.Kind) {
            case TValueKind::Flag: values = {""}; break;
            case TValueKind::Bits: values = {"00000110", "10111000"}; break;
            case TValueKind::Name:
            case TValueKind::Format: values.assign(option.Of.Names.begin(), option.Of.Names.end()); break;
            case TValueKind::Number:
            case TValueKind::Free: values = {option.Of.Written(defaults).value_or("1"), "1", "0.25"}; break;
        }
        for (const TReportSpec* report : ReadersOf(option))
            for (const std::string& value : values) {
                std::vector<std::string> args;
                if (!report->Option.empty()) args.push_back(std::string(report->Option));
                for (const std::string_view need : report->Needs)
                    args.insert(args.end(), {std::string(need), need == "--op" ? "xor" : "00000011"});
                args.push_back(std::string(option.Name));
                if (option.Of.Kind != TValueKind::Flag) args.push_back(value);
                const TTraceParse first = Parse(args);
                if (!first.Options) continue;  // a value this report refuses, or a rule
                std::vector<std::string> again;
                if (!report->Option.empty()) again.push_back(std::string(report->Option));
                for (const TOptionSpec& given : OptionSpecs()) {
                    const bool named = std::find(args.begin(), args.end(), given.Name) != args.end();
                    const std::string words = named ? OptionWords(given, *first.Options) : "";
                    for (std::size_t at = 0; !words.empty() && at <= words.size();) {
                        const std::size_t space = std::min(words.find(' ', at), words.size());
                        again.push_back(words.substr(at, space - at));
                        at = space + 1;
                    }
                }
                SCOPED_TRACE(Joined(args) + " written back as " + Joined(again));
                const TTraceParse second = Parse(again);
                ASSERT_TRUE(second.Options) << second.Error;
                for (const TOptionSpec& each : OptionSpecs())
                    EXPECT_EQ(each.Of.Written(*first.Options), each.Of.Written(*second.Options)) << each.Name;
                ++round_trips;
            }
    }
    EXPECT_GT(round_trips, 100);
}

// The committed template has a place for each part the table fills in; the
// manual page holds every report's words under its option.
TEST(InterfaceTable, TheManualPageHoldsEveryReportsWords) {
    std::ifstream in(KAVREL_MANUAL_TEMPLATE, std::ios::binary);
    ASSERT_TRUE(in) << KAVREL_MANUAL_TEMPLATE;
    const auto include = ManualInclude(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(include) << "a place for the listing, the reports and the JSON and CSV reference";
    EXPECT_NE(include->find("[LISTING]\n" + std::string(ListingSpec().Manual) + "\n"), std::string::npos);
    for (const TReportSpec* report : ReportSpecs()) {
        std::string option;
        for (const char c : report->Option) option += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(include->find(".TP\n.B " + option + "\n" + std::string(report->Manual) + "\n"), std::string::npos)
            << report->Option;
    }
    EXPECT_FALSE(ManualInclude("[REPORTS]\n@REPORTS@\n")) << "a template without its places is refused";
}

}  // namespace
