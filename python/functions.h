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
    std::string Name;  // "search"; "listing" for the report no word asks for
    const TReportSpec* Report = nullptr;
    std::string_view Help;  // the table's words
    TReturned Returned = TReturned::Text;
    // Its keywords, in --help's order: each option it reads (beside a
    // hardware report the unit's too) but --format.
    std::vector<const TOptionSpec*> Options;
    // The reports it takes beside it as flags (verilog(pair=True)).
    std::vector<const TReportSpec*> Companions;
};

const std::vector<TFunction>& Functions();
const TFunction* FunctionNamed(std::string_view name);

// A report's function name: --pair's is pair; the listing's, which no word asks for, listing.
std::string NameOf(const TReportSpec& report);

// The listing's words, which its row leaves to the manual page.
inline constexpr std::string_view ListingHelp =
    "the trace listing, as the window shows it: one row per clock cycle with the shift register, the output bit and "
    "the comparator's output";
