// The module's functions, one a report, made from kavrel-trace's interface
// table: a new report or option reaches Python with nothing kept by hand.
#pragma once

#include "cli/interface.h"

#include <string>
#include <string_view>
#include <vector>

// How a function gives its report back.
enum class TReturned {
    Columns,  // the listing: a dict of 1-D arrays
    Text,     // the command's text (the hardware, the waveform)
    Json,     // the --format json structure
};

struct TFunction {
    std::string Name;  // "search"; "listing" for the report without an option
    TTraceAction Action = TTraceAction::Listing;
    std::string_view Option;  // "--search"; empty for the listing
    std::string_view Help;    // the table's words
    TReturned Returned = TReturned::Text;
    // Its keywords, in --help's order: each option it reads but --format.
    std::vector<const TOptionSpec*> Options;
    // The reports it takes beside it as flags (verilog(pair=True)).
    std::vector<TTraceAction> Companions;
};

const std::vector<TFunction>& Functions();
const TFunction* FunctionNamed(std::string_view name);

// A report's function name: --sobol-skip's keyword is sobol_skip, --pair's function pair.
std::string NameOf(std::string_view option);

// The listing's words, which the table has no row for.
inline constexpr std::string_view ListingHelp =
    "the trace listing, as the window shows it: one row per clock cycle with the shift register, the output bit and "
    "the comparator's output";
