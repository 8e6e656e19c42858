// A sequence summary written for people (an aligned table) or for scripts (JSON).
#pragma once

#include "cli/trace_options.h"
#include "model/analysis.h"

#include <string>

std::string SummaryTable(const TTraceOptions& options, const TSequenceSummary& summary);
std::string SummaryJson(const TTraceOptions& options, const TSequenceSummary& summary);
