// The reports other than the listing, each a whole text in the chosen format.
#pragma once

#include "cli/trace_request.h"
#include "model/hardware/sc_unit.h"

#include <cstdint>
#include <functional>
#include <string>

std::string SummaryReport(const TTraceOptions& options);
std::string PolynomialsReport(const TTraceOptions& options);
// The module in options.Language.
std::string HdlReport(const TTraceOptions& options);
std::string TestbenchReport(const TTraceOptions& options);
// The stochastic unit the options ask for, and why its bench cannot be
// written (empty: it can).
TUnitDesign UnitDesignOf(const TTraceOptions& options);
std::string UnitBenchFault(const TTraceOptions& options);
std::string AccuracyReport(const TTraceOptions& options);
std::string CorrelationReport(const TTraceOptions& options);
std::string PairReport(const TTraceOptions& options);
// `progress` hears how far the search has got, now and then.
std::string SearchReport(const TTraceOptions& options,
                         const std::function<void(std::uint64_t Done, std::uint64_t Total)>& progress);
