// Each report's row of the interface table, defined in the report's own file
// beside what it writes; ReportSpecs (cli/interface.cpp) lists them in
// --help's order.
#pragma once

#include "cli/interface.h"
#include "model/hardware/sc_unit.h"

#include <cstdint>
#include <functional>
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

// How far a search has got, now and then, for `err` to hear and, on a
// terminal, for a person to watch (trace_command.cpp).
std::function<void(std::uint64_t Done, std::uint64_t Total)> SearchProgress(TOutput& err);
