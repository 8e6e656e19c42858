// A call's keywords as the command line they stand for, which the command's
// own reader then reads: the same refusals, in the same words.
#pragma once

#include "python/functions.h"

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

// The report, the reports beside it (pair=True: --pair), each keyword as its
// option, and --format json where the function gives the JSON back. A keyword
// no option has, or a value of a type the option cannot take, raises
// TypeError; a register's value out of its range raises ValueError.
std::vector<std::string> CommandLine(const TFunction& function, const pybind11::dict& keywords);
