// --help, made from the interface's table (interface.h).
#pragma once

#include <string>

std::string TraceUsage();
