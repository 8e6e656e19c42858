// The command line of kavrel-trace, read into what to do.
#pragma once

#include "cli/trace_request.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Either options, or the one line that says what is wrong with the arguments.
struct TTraceParse {
    std::optional<TTraceOptions> Options;
    std::string Error;
};

// `args` excludes the program name.
TTraceParse ParseTraceArguments(std::span<const std::string_view> args);

// The reports that may stand beside a report, it staying the report: beside
// a hardware report --pair (the stochastic unit, UnitSpec), beside
// --testbench its language.
std::vector<const TReportSpec*> CompanionsOf(const TReportSpec& report);
