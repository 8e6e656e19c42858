// kavrel-trace as a whole, apart from the process: arguments in, one report
// out, and the exit code.
#pragma once

#include "cli/output.h"

#include <span>
#include <string_view>

inline constexpr int ExitWriteFailed = 1;
inline constexpr int ExitBadUsage = 2;

// Writes the report on `out`; a refused argument list or a failed write is
// one line on `err`. A reader that left early (EPIPE) ends it quietly.
int RunTraceCommand(std::span<const std::string_view> args, TOutput& out, TOutput& err);
