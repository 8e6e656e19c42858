// Runs a program as a real process and collects what it said.
#pragma once

#include <string>
#include <vector>

struct TProcessResult {
    int ExitCode = -1;  // 128 + signal when killed by one
    std::string Out;
    std::string Err;
};

TProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args);
