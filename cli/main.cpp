// kavrel-trace: the window's listing on standard output, for scripts and long runs.
#include "cli/summary_report.h"
#include "cli/trace_options.h"
#include "model/analysis.h"
#include "model/generator.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

constexpr int ExitBadUsage = 2;

// Writes all of it; false once the reader is gone or the write fails.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Streams the listing through one buffer, so memory stays flat for any count.
bool WriteListing(const TTraceOptions& options) {
    constexpr std::size_t BufferSize = 1 << 16;
    std::vector<char> buffer(BufferSize);
    char* out = buffer.data();
    char* const flush_at = buffer.data() + BufferSize - (MaxTraceRowLength + 1);

    out = std::copy(TraceHeader.begin(), TraceHeader.end(), out);
    *out++ = '\n';
    const TGenerator generator =
        MakeGenerator(options.Polynomial, options.Seed, options.CompareType);
    TGeneratorState state = StartState(options.Start);
    for (std::uint64_t cycle = 0; cycle < options.Cycles; ++cycle) {
        out = FormatTraceRowTo(out, CurrentRow(generator, state));
        *out++ = '\n';
        if (out >= flush_at) {
            if (!WriteAll(STDOUT_FILENO, buffer.data(), static_cast<std::size_t>(out - buffer.data())))
                return false;
            out = buffer.data();
        }
        state = Step(generator, state);
    }
    return WriteAll(STDOUT_FILENO, buffer.data(), static_cast<std::size_t>(out - buffer.data()));
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const TTraceParse parse = ParseTraceArguments(args);
    if (!parse.Options) {
        std::fprintf(stderr, "%s\n", parse.Error.c_str());
        return ExitBadUsage;
    }
    switch (parse.Options->Action) {
    case TTraceAction::Help:
        std::fwrite(TraceUsage.data(), 1, TraceUsage.size(), stdout);
        return 0;
    case TTraceAction::Version:
        std::printf("kavrel-trace %s\n", KAVREL_VERSION);
        return 0;
    case TTraceAction::Summary: {
        const TTraceOptions& o = *parse.Options;
        const TSequenceSummary summary = Summarize(o.Start, o.Polynomial, o.Seed, o.CompareType);
        const std::string report =
            o.Format == TSummaryFormat::Json ? SummaryJson(o, summary) : SummaryTable(o, summary);
        return WriteAll(STDOUT_FILENO, report.data(), report.size()) ? 0 : 1;
    }
    case TTraceAction::Listing:
        break;
    }
    if (WriteListing(*parse.Options)) return 0;
    // A reader that stops early (head) is normal use: leave without a word.
    if (errno == EPIPE) return 128 + SIGPIPE;
    std::fprintf(stderr, "kavrel-trace: cannot write the listing: %s\n", std::strerror(errno));
    return 1;
}
