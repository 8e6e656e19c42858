// The generator as hardware: a synthesizable Verilog-2005 module with the
// model's 32-bit arithmetic, and a test bench that prints the listing.
#pragma once

#include "model/generator.h"

#include <cstdint>
#include <string>
#include <string_view>

struct TVerilogDesign {
    TRegister Start = 0;
    TRegister Polynomial = 0;
    TRegister Seed = 0;
    TCompareType CompareType = ctEqualTo;
    std::uint64_t Cycles = 0;  // rows the test bench prints, at most 4294967295
};

// One self-contained file: module kavrel_generator and module
// kavrel_generator_tb, whose simulation writes exactly the listing of
// `design`. `produced_by` goes into the comment at its head.
std::string GeneratorVerilog(const TVerilogDesign& design, std::string_view produced_by);
