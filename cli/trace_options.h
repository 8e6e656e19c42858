// The command line of kavrel-trace, read into what to do.
#pragma once

#include "cli/trace_request.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

// Either options, or the one line that says what is wrong with the arguments.
struct TTraceParse {
    std::optional<TTraceOptions> Options;
    std::string Error;
};

// `args` excludes the program name.
TTraceParse ParseTraceArguments(std::span<const std::string_view> args);
