// Runs a program as a real process, bounded: it has a time limit and a limit
// on what it may write, and it leaves no file behind. A program that runs past
// either limit is killed, and the test that ran it fails.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

enum class TStandardOutput {
    Pipe,        // read by the test
    DevFull,     // every write fails with ENOSPC
    Closed,      // descriptor 1 is not open
    ClosedPipe,  // a pipe whose reader is gone before the program starts
};

struct TProcessOptions {
    std::chrono::milliseconds TimeLimit = std::chrono::seconds(20);
    // Bytes of standard output and of standard error each; more is a fault.
    std::size_t OutputLimit = std::size_t{4} << 20;
    // Reads this many bytes of standard output and then closes it, as head -c does.
    std::optional<std::size_t> ReadOnly;
    TStandardOutput Stdout = TStandardOutput::Pipe;
    bool IgnoreSigpipe = false;
    std::vector<std::string> Environment;  // NAME=value, on top of the test's own
    std::vector<std::string> Unset;        // names taken out of it
};

struct TProcessResult {
    int ExitCode = -1;  // 128 + signal when killed by one
    std::string Out;
    std::string Err;
    bool Killed = false;  // by the limits
};

TProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                          const TProcessOptions& options = {});

// Runs a program with its standard output and error on a terminal of its own
// (echo and output processing off, so Out is its bytes as written), under the
// same limits; once the terminal has shown `ctrl_c_after`, Ctrl-C is typed on
// it. Err stays empty.
TProcessResult RunOnTerminal(const std::string& program, const std::vector<std::string>& args,
                             const std::string& ctrl_c_after, const TProcessOptions& options = {});
