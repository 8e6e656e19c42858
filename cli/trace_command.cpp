#include "cli/trace_command.h"

#include "cli/output.h"
#include "cli/reports.h"
#include "cli/trace_options.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

namespace {

std::string Report(const TTraceOptions& options) {
    switch (options.Action) {
    case TTraceAction::Help: return std::string(TraceUsage);
    case TTraceAction::Version: return std::string("kavrel-trace ") + KAVREL_VERSION + "\n";
    case TTraceAction::Summary: return SummaryReport(options);
    case TTraceAction::Polynomials: return PolynomialsReport(options);
    case TTraceAction::Verilog: return VerilogReport(options);
    case TTraceAction::Accuracy: return AccuracyReport(options);
    case TTraceAction::Correlate: return CorrelationReport(options);
    case TTraceAction::Listing: break;
    }
    return {};
}

}  // namespace

int RunTraceCommand(std::span<const std::string_view> args, int out, int err) {
    const TTraceParse parse = ParseTraceArguments(args);
    if (!parse.Options) {
        (void)WriteAll(err, parse.Error + "\n");
        return ExitBadUsage;
    }
    const TTraceOptions& options = *parse.Options;
    EnlargePipe(out);
    const bool written = options.Action == TTraceAction::Listing ? WriteListing(out, options)
                                                                 : WriteAll(out, Report(options));
    if (written) return 0;
    // A reader that stops early (head) is normal use: leave without a word.
    if (errno == EPIPE) return 128 + SIGPIPE;
    (void)WriteAll(err, std::string("kavrel-trace: cannot write to standard output: ") + std::strerror(errno) + "\n");
    return ExitWriteFailed;
}
