// kavrel-trace: the window's listing and its analyses on standard output,
// for scripts and long runs.
#include "cli/trace_command.h"

#include <string_view>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return RunTraceCommand(args, STDOUT_FILENO, STDERR_FILENO);
}
