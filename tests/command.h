// kavrel-trace's command run in this process, its bytes kept in memory.
#pragma once

#include "cli/trace_command.h"

#include <string>
#include <string_view>
#include <vector>

// Runs the trace command inside the test's process and returns its exit code and both outputs,
// which TStringOutput collects as strings.
class TStringOutput : public TOutput {
public:
    std::string Text;
    int Write(std::string_view bytes) override {
        Text += bytes;
        return 0;
    }
};

struct TCommandRun {
    int Exit = -1;
    std::string Out, Err;
};

inline TCommandRun RunCommand(const std::vector<std::string>& args) {
    // The views point into args, which stays alive throughout the call.
    const std::vector<std::string_view> views(args.begin(), args.end());
    TStringOutput out, err;
    const int exit_code = RunTraceCommand(views, out, err);
    return {exit_code, out.Text, err.Text};
}
