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
    case TTraceAction::Vhdl: return VhdlReport(options);
    case TTraceAction::Testbench: return TestbenchReport(options);
    case TTraceAction::Accuracy: return AccuracyReport(options);
    case TTraceAction::Correlate: return CorrelationReport(options);
    case TTraceAction::Listing:
    case TTraceAction::Vcd: break;
    }
    return {};
}

}  // namespace

int RunTraceCommand(std::span<const std::string_view> args, TOutput& out, TOutput& err) {
    const TTraceParse parse = ParseTraceArguments(args);
    if (!parse.Options) {
        (void)err.Write(parse.Error + "\n");
        return ExitBadUsage;
    }
    const TTraceOptions& options = *parse.Options;
    const int error = options.Action == TTraceAction::Listing ? WriteListing(out, options)
                      : options.Action == TTraceAction::Vcd   ? WriteVcd(out, options)
                                                              : out.Write(Report(options));
    if (error == 0) return 0;
    // A reader that stops early (head) is normal use: leave without a word.
    if (error == EPIPE) return 128 + SIGPIPE;
    (void)err.Write(std::string("kavrel-trace: cannot write to standard output: ") + std::strerror(error) + "\n");
    return ExitWriteFailed;
}
