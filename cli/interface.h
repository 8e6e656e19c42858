// kavrel-trace's interface, declared once. Each report is one row (in its
// own file, beside what it writes: cli/reports.h lists them): the function
// that runs it, its --cycles range, its formats, the options it reads and
// needs, its words for --help, the shells and the manual page, its JSON keys
// and CSV columns, and examples. Each option is one row here: its value, how
// it is read and written back, which reports read it, its words. The rules
// between options are rows too. The reader, --help, the completions, the
// manual page, the output reference and the tests all follow the table; a new
// report or option is a new row.
#pragma once

#include "cli/output.h"
#include "cli/trace_request.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// One option's value being read into the options; the first fault found is
// the one reported.
struct TReading {
    TTraceOptions& Options;
    std::string Error;
    void Fault(std::string message) {
        if (Error.empty()) Error = std::move(message);
    }
};

// What a key of a report's JSON or a column of its CSV holds.
struct TFieldSpec {
    TReportFormat Format;  // Json or Csv
    // A JSON key as a path: "a.b" for b inside object a, "[]" for an array's
    // members, an upper-case word for a key that varies (TYPE, LENGTH); or a CSV column.
    std::string_view Name;
    std::string_view Meaning;
};

// The --cycles a report reads.
struct TCyclesSpec {
    std::uint64_t Low = 0, High = 0;  // High 0: it reads none
    // Its part of --cycles' words in --help, "{range}" standing for "Low to
    // High"; empty: it says nothing of its own.
    std::string_view Help;
    // Without --cycles it runs one joint period, and holds no count of its own.
    bool Period = false;
};

// Runs a report: writes on `out` what the options ask for, and on `err` how
// far a long run has got, for a person watching. 0, or the errno of the
// first write that failed: nothing is written after it.
using TReportRun = int (*)(const TTraceOptions& options, TOutput& out, TOutput& err);

struct TReportSpec {
    std::string_view Option = {};  // --summary; empty for the listing, which no word asks for
    TReportRun Run = nullptr;
    std::vector<TReportFormat> Formats = {TReportFormat::Text};  // text alone: it reads no --format
    TCyclesSpec Cycles = {};
    // The options it reads besides the generator's, and the --cycles and
    // --format that its range and formats give it.
    std::vector<std::string_view> Options = {};
    std::vector<std::string_view> Needs = {};  // options it cannot run without
    std::string_view Help = {};                // --help's words
    std::string_view Summary = {};             // a shell's one line
    std::string_view Manual = {};              // the manual page's words, in roff
    std::vector<TFieldSpec> Fields = {};       // every JSON key and CSV column it writes
    // Arguments beside its word that, between them, write every key and
    // column of every format (the tests and the fuzzer's seeds run them).
    std::vector<std::vector<std::string_view>> Examples = {};
};

// What a value is, for the completions.
enum class TValueKind {
    Flag,    // no value
    Bits,    // 8 characters
    Number,  // a whole number or a decimal: nothing to offer
    Name,    // one of Names
    Format,  // one of the report's formats
    Free,    // any text (a module name)
};

// An option's value: what it is, how its text is read into the options, and
// how the options' value is written back as that text.
struct TValueSpec {
    TValueKind Kind = TValueKind::Free;
    std::vector<std::string_view> Names = {};  // Name: the names, as --help and the completions list them
    // Reads the option's text (empty for a flag) into the options.
    void (*Read)(TReading&, std::string_view option, std::string_view text) = nullptr;
    // The value the options hold, as a command line writes it ("10111000",
    // "equal"; "" for a flag that is on); none where it holds none.
    std::optional<std::string> (*Written)(const TTraceOptions&) = nullptr;
};

// Which reports read an option.
enum class TReadBy {
    Every,    // every report and the listing
    Named,    // the reports whose rows name it
    Cycles,   // the reports with a --cycles range
    Formats,  // the reports with more than one format
};

struct TOptionSpec {
    std::string_view Name;   // --start
    std::string_view Value;  // BITS; empty for a flag
    TReadBy ReadBy;
    std::string_view Help;     // --help's words; empty where the reports' rows make them (--cycles, --format)
    std::string_view Summary;  // a shell's one line
    TValueSpec Of;
    // Where it is not given, its value follows another's (--start the seed's).
    void (*Follow)(TTraceOptions&) = nullptr;
    bool Generator = false;  // --help lists it with the generator's, not a report's
};

// The options given on a command line, by name: the last of a repeated option counts.
struct TGivenOptions {
    std::map<std::string_view, std::string_view, std::less<>> Values;
    std::set<std::string_view, std::less<>> Flags;
    bool Has(std::string_view option) const { return Values.contains(option) || Flags.contains(option); }
    std::string_view Value(std::string_view option) const {
        const auto found = Values.find(option);
        return found == Values.end() ? std::string_view{} : found->second;
    }
};

// A rule between options, looked at once every value is read.
enum class TRuleKind {
    Fault,    // where it holds, that is the fault
    Needs,    // where it holds, each of its options not given is one
    Refuses,  // where it holds, each of its options given is one
};

struct TRuleSpec {
    bool (*Holds)(const TTraceOptions&);
    TRuleKind Kind;
    std::vector<std::string_view> Options;
    // The error line: {option} is the option, {value} its text, {report} the
    // report ("--verilog --pair" for the unit), {--name} the text given for
    // --name, {"--name"} that text quoted as an error line quotes it, and
    // {width-1} the first register's width less one.
    std::string_view Says;
    // Refuses: only where the option's text is one of these; empty: whatever it is.
    std::vector<std::string_view> Values = {};
};

// The reports a word asks for, in the order --help lists them; the listing
// and then those; the options in the order --help lists them (which is the
// order their values are read in, and so decides which fault of several is
// reported); the rules, in the order they are looked at.
const std::vector<const TReportSpec*>& ReportSpecs();
const std::vector<const TReportSpec*>& ReaderSpecs();
const std::vector<TOptionSpec>& OptionSpecs();
const std::vector<TRuleSpec>& RuleSpecs();

// The report or option of that name (the listing: ""); none where there is none.
const TReportSpec* FindReport(std::string_view option);
const TOptionSpec* FindOption(std::string_view name);

// Whether a report (or the stochastic unit, UnitSpec) reads an option; the
// reports and the listing that read it, in --help's order.
bool Reads(const TReportSpec& report, const TOptionSpec& option);
std::vector<const TReportSpec*> ReadersOf(const TOptionSpec& option);

// "--summary", or "the listing".
std::string ReaderName(const TReportSpec& report);

// "json"; a report's formats as the error line and --help list them: "text, json".
std::string_view FormatName(TReportFormat format);
std::string FormatList(const TReportSpec& report);

// --help's words for an option: its own, or for --cycles and --format those
// the reports' rows make.
std::string OptionHelp(const TOptionSpec& option);

// An option as a command line gives the value the options hold: "--poly
// 10111000", "--load-port"; empty where it holds none.
std::string OptionWords(const TOptionSpec& option, const TTraceOptions& options);

// An option as a program names it: --sobol-skip is sobol_skip.
std::string KeywordOf(const TOptionSpec& option);

// What made a report, as JSON: each option it reads (beside a hardware
// report, the unit's too) by its keyword, with the value the run takes, a
// register as its text and a number as a number; null where the options
// hold none (the report works it out) or a rule refuses the option there
// (--delay without --square), so that the options given back make the same
// report. Every JSON report begins with it (OptionsField).
std::string OptionsJson(const TTraceOptions& options);
extern const TFieldSpec OptionsField;

// The names --compare and --op take.
std::string_view CompareOptionName(TCompareType type);
std::string_view GateOptionName(TGate gate);
