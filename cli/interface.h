// kavrel-trace's interface, declared once: every report and every option
// with its value, the reports that read it, how its value is read, and the
// words --help, the manual page and the shells' completions show for it.
// The reader, --help, the completions and the manual page all follow this
// table; a new report or option is a new row here.
#pragma once

#include "cli/trace_request.h"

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

struct TReportSpec {
    std::string_view Option;  // --summary
    TTraceAction Action;
    std::vector<std::string_view> Formats;   // empty: one form, text
    std::string_view Help;                   // --help's words
    std::string_view Summary;                // a shell's one line
    const THdlLanguage* Language = nullptr;  // a language's report (Hdl): the module in it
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

struct TOptionSpec {
    std::string_view Name;   // --start
    std::string_view Value;  // BITS; empty for a flag
    // The reports that read it (TTraceAction::Listing: the listing); empty: all of them.
    std::vector<TTraceAction> ReadBy;
    std::string_view Help;     // --help's words
    std::string_view Summary;  // a shell's one line
    TValueKind Kind = TValueKind::Free;
    std::vector<std::string_view> Names;  // Name: the names, as --help lists them
    // Reads the option's text (empty for a flag) into the options.
    void (*Read)(TReading&, std::string_view option, std::string_view text) = nullptr;
    bool Generator = false;  // --help lists it with the generator's, not a report's
    // An option of the hardware's design: how the command line that makes
    // the same file says it (" --reset async"; empty where it is the default).
    std::string (*Written)(std::string_view option, const TTraceOptions&) = nullptr;
};

// The reports, and the options in the order --help lists them (which is the
// order their values are read in, and so decides which fault of several is
// reported).
const std::vector<TReportSpec>& ReportSpecs();
const std::vector<TOptionSpec>& OptionSpecs();

// The reports an action is, by their options ("--verilog", "--vhdl"), or
// "the listing".
std::vector<std::string> ReaderNames(TTraceAction action);
// The reports that read an option, in its order: "the listing", "--verilog", ...
std::vector<std::string> ReaderNames(const TOptionSpec& option);

// The formats a report takes, as the error line and --help list them: "text, json".
std::string FormatList(const TReportSpec& report);

// The names --compare and --op take.
std::string_view CompareOptionName(TCompareType type);
std::string_view GateOptionName(TGate gate);
