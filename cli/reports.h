// The reports other than the listing, each a whole text in the chosen format.
#pragma once

#include "cli/trace_options.h"

#include <string>

std::string SummaryReport(const TTraceOptions& options);
std::string PolynomialsReport(const TTraceOptions& options);
std::string VerilogReport(const TTraceOptions& options);
std::string VhdlReport(const TTraceOptions& options);
std::string TestbenchReport(const TTraceOptions& options);
std::string AccuracyReport(const TTraceOptions& options);
std::string CorrelationReport(const TTraceOptions& options);
