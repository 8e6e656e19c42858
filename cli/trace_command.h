// kavrel-trace as a whole, apart from the process: arguments in, one report
// out, and the exit code.
#pragma once

#include "cli/output.h"
#include "cli/trace_request.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

inline constexpr int ExitWriteFailed = 1;
inline constexpr int ExitBadUsage = 2;

// Writes the report on `out`; a refused argument list or a failed write is
// one line on `err`. A reader that left early (EPIPE) ends it quietly.
int RunTraceCommand(std::span<const std::string_view> args, TOutput& out, TOutput& err);

// How far a long report (a search) has got, now and then; what it throws
// stops the report and goes on to the caller.
using TProgress = std::function<void(std::uint64_t Done, std::uint64_t Total)>;

// The report the options ask for, on `out` (the listing and the waveform
// streamed), as the command writes it: 0, or the errno of the write that failed.
int WriteReport(const TTraceOptions& options, TOutput& out, const TProgress& progress);
