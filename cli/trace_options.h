// The command line of kavrel-trace, read into what to do.
#pragma once

#include "model/generator.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class TTraceAction { Listing, Summary, Help, Version };
enum class TSummaryFormat { Text, Json };

struct TTraceOptions {
    TTraceAction Action = TTraceAction::Listing;
    TRegister Start = 0;
    TRegister Polynomial = 0;
    TRegister Seed = 0;
    TCompareType CompareType = ctEqualTo;
    std::uint64_t Cycles = 0;
    TSummaryFormat Format = TSummaryFormat::Text;
};

// Either options, or the one line that says what is wrong with the arguments.
struct TTraceParse {
    std::optional<TTraceOptions> Options;
    std::string Error;
};

// `args` excludes the program name.
TTraceParse ParseTraceArguments(std::span<const std::string_view> args);

extern const std::string_view TraceUsage;
