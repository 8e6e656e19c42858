// Each report's row of the interface table, defined in the report's own file
// beside what it writes; ReportSpecs (cli/interface.cpp) lists them in
// --help's order.
#pragma once

#include "cli/interface.h"
#include "model/hardware/sc_unit.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

const TReportSpec& ListingSpec();      // listing_report.cpp
const TReportSpec& SummarySpec();      // summary_report.cpp
const TReportSpec& PolynomialsSpec();  // polynomials_report.cpp
// Each language's (model/hardware/hdl_language.h), in HdlLanguages' order,
// and the language a row is: none where it is no language's (hardware_reports.cpp).
const std::vector<const TReportSpec*>& LanguageSpecs();
const THdlLanguage* LanguageOf(const TReportSpec& report);
const TReportSpec& TestbenchSpec();
const TReportSpec& VcdSpec();
const TReportSpec& AccuracySpec();  // stream_reports.cpp
const TReportSpec& CorrelateSpec();
const TReportSpec& PairSpec();  // pair_reports.cpp
const TReportSpec& SearchSpec();
const TReportSpec& MergeSpec();  // merge_report.cpp
// --pair beside --verilog, --vhdl or --testbench: the stochastic unit, which
// no word asks for alone; what it reads and needs (hardware_reports.cpp).
const TReportSpec& UnitSpec();
// The stochastic unit the options ask for, and why its bench cannot be
// written (empty: it can).
TUnitDesign UnitDesignOf(const TTraceOptions& options);
std::string UnitBenchFault(const TTraceOptions& options);

// --pair's grid, a over b, as its CSV holds it (pair_reports.cpp).
std::vector<TPairCell> PairCells(const TTraceOptions& options);

// A report written whole: its text made, then written at once.
template <std::string (*Make)(const TTraceOptions&)>
int WrittenWhole(const TTraceOptions& options, TOutput& out, TOutput&) {
    return out.Write(Make(options));
}

// The search's report of an outcome, in the options' format: a whole
// search's, one part's, or the parts' merged (pair_reports.cpp).
std::string SearchText(const TTraceOptions& options, const TSearchOutcome& outcome);
TSearchSetup SearchSetupOf(const TTraceOptions& options);

// Bad input found while a report runs (a file --merge reads): one line and
// exit 2, with nothing written.
class ETraceInput : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What --pair combines, from the options (pair_reports.cpp).
TPairSetup PairSetupOf(const TTraceOptions& options);
// The cycles --pair counts at most: --cycles's range, and a joint period's.
inline constexpr std::uint64_t MaxPairCycles = std::uint64_t{1} << 24;
// Its grid's widths, as a refusal says them: "6 and 7 bits", or "6 bits" for a alone.
std::string GridWidths(const TGridBits& Bits);

// How far a search has got, now and then, for `err` to hear and, on a
// terminal, for a person to watch (trace_command.cpp).
std::function<void(std::uint64_t Done, std::uint64_t Total)> SearchProgress(TOutput& err);
