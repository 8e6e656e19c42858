// kavrel-trace: the window's listing and its analyses on standard output,
// for scripts and long runs.
#include "cli/trace_command.h"

#include <string_view>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    TDescriptorOutput out(STDOUT_FILENO), err(STDERR_FILENO);
    EnlargePipe(STDOUT_FILENO);
    return RunTraceCommand(args, out, err);
}
