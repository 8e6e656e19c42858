// A register as the generator holds it.
#pragma once

#include <cstdint>

// A register as the generator holds it: 32-bit two's complement. Texts read
// into it give 0..255; the running shift register may grow beyond 8 bits.
using TRegister = std::int32_t;
