#include "cli/trace_command.h"

#include "cli/output.h"
#include "cli/reports.h"
#include "cli/trace_options.h"
#include "cli/usage.h"
#include "model/release.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include <signal.h>
#include <unistd.h>

namespace {

// "about 3 min 20 s left", from the pace so far; nothing before any is done.
std::string TimeLeft(std::chrono::steady_clock::duration elapsed, std::uint64_t done, std::uint64_t total) {
    if (done == 0) return {};
    const double seconds =
        std::chrono::duration<double>(elapsed).count() * static_cast<double>(total - done) / static_cast<double>(done);
    const auto whole = static_cast<unsigned long long>(seconds + 0.5);
    char text[48];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, ", about %llu h %02llu min left", whole / 3600, whole / 60 % 60);
    else if (whole >= 60) std::snprintf(text, sizeof text, ", about %llu min %02llu s left", whole / 60, whole % 60);
    else std::snprintf(text, sizeof text, ", about %llu s left", whole);
    return text;
}

// A progress line that Ctrl-C (or a kill) ends the search on is ended first,
// so that the shell's prompt starts on a line of its own. The terminal is
// standard error: the only output that is one.
volatile std::sig_atomic_t ProgressLineOpen = 0;

extern "C" void EndProgressLineAndDie(int signal) {
    if (ProgressLineOpen) (void)!::write(STDERR_FILENO, "\n", 1);
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    ::sigaction(signal, &plain, nullptr);
    ::raise(signal);
}

void EndProgressLineOnSignals() {
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction now {};
        // A signal the caller ignores (nohup, a background job) stays ignored.
        if (::sigaction(signal, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
        struct sigaction ending {};
        ending.sa_handler = EndProgressLineAndDie;
        ::sigaction(signal, &ending, nullptr);
    }
}

}  // namespace

// `err` hears how far a search has got; one that runs longer than a second
// shows it too, with the time it has left at its pace so far, on a terminal
// only.
std::function<void(std::uint64_t, std::uint64_t)> SearchProgress(TOutput& err) {
    const bool terminal = err.Terminal();
    if (terminal) EndProgressLineOnSignals();
    const auto started = std::chrono::steady_clock::now();
    return [&err, terminal, started, shown = false](std::uint64_t done, std::uint64_t total) mutable {
        err.Progress(done, total);
        const auto elapsed = std::chrono::steady_clock::now() - started;
        if (!terminal || elapsed < std::chrono::seconds(1)) return;
        if (done == total) {
            if (shown) (void)err.Write("\r" + std::string(79, ' ') + "\r");
            shown = false;
            ProgressLineOpen = 0;
            return;
        }
        char line[128];
        std::snprintf(line, sizeof line, "\rsearching: %llu of %llu configurations (%llu %%)%s   ",
                      static_cast<unsigned long long>(done), static_cast<unsigned long long>(total),
                      static_cast<unsigned long long>(100 * done / total), TimeLeft(elapsed, done, total).c_str());
        // Open before it is written: a signal in between still ends the line.
        ProgressLineOpen = 1;
        (void)err.Write(line);
        shown = true;
    };
}

namespace {

int Run(const TTraceOptions& options, TOutput& out, TOutput& err) {
    switch (options.Action) {
        case TTraceAction::Help: return out.Write(TraceUsage() + "\n" + std::string(release::BugReports));
        case TTraceAction::Version: return out.Write(release::VersionText("kavrel-trace"));
        case TTraceAction::Report: break;
    }
    return options.Report->Run(options, out, err);
}

}  // namespace

int RunTraceCommand(std::span<const std::string_view> args, TOutput& out, TOutput& err) {
    const TTraceParse parse = ParseTraceArguments(args);
    if (!parse.Options) {
        (void)err.Write(parse.Error + "\n");
        return ExitBadUsage;
    }
    const TTraceOptions& options = *parse.Options;
    int error = 0;
    try {
        error = Run(options, out, err);
    } catch (const ETraceInput& fault) {
        (void)err.Write("kavrel-trace: " + std::string(fault.what()) + "\n");
        return ExitBadUsage;
    }
    if (error == 0) return 0;
    // A reader that stops early (head) is normal use: leave without a word.
    if (error == EPIPE) return 128 + SIGPIPE;
    (void)err.Write(std::string("kavrel-trace: cannot write to standard output: ") + std::strerror(error) + "\n");
    return ExitWriteFailed;
}
