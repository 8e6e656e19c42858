// The stochastic unit as hardware: the generators a pair of streams comes
// from, the gate, and the counter that turns the combined stream back into a
// number, as one module (Verilog-2005) or entity (VHDL-2008), with a
// self-checking bench for each.
//
// Ports: clk; the reset (as THardwareDesign's options); start, a pulse on
// which every register takes its start and the count clears; the references
// a and b, held during a run; stream, the gate's output bit each cycle;
// count, the 1s among the run's N verdicts; done, high from the cycle the
// N-th verdict is counted until the next start. At done, count is the ones of
// --pair's grid for (a, b). The generators are instances of generated
// modules named NAME_first, NAME_second and NAME_select, so that units coexist.
#pragma once

#include "model/hardware/hardware.h"
#include "model/pairs/pair.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view DefaultUnitName = "kavrel_sc_unit";

struct TUnitDesign {
    // The first register: its start and polynomial, and every comparator's compare type.
    TGeneratorSettings Generator;
    // The second stream: a register (Lfsr), or the first register read rotated or reversed.
    TSource Second;
    TSource Select;  // Mux: its register, compared with half its range
    TGate Gate = TGate::And;
    std::optional<std::uint64_t> Cycles;  // N; none: one joint period after the transients
    std::string ModuleName = std::string(DefaultUnitName);
    TResetKind Reset = TResetKind::Sync;
    bool ResetActiveLow = false;
};

// The pair the unit stands for, and the cycles it counts: From to From + N - 1.
TPairSetup UnitPair(const TUnitDesign& Design);
TPairWindow UnitWindow(const TUnitDesign& Design);

// The widths of a and b, and of count.
int UnitWidthA(const TUnitDesign& Design);
int UnitWidthB(const TUnitDesign& Design);
int UnitCountBits(const TUnitDesign& Design);

std::string UnitVerilog(const TUnitDesign& Design, std::string_view ProducedBy);
std::string UnitVerilogBench(const TUnitDesign& Design, std::string_view ProducedBy);
std::string UnitVhdl(const TUnitDesign& Design, std::string_view ProducedBy);
std::string UnitVhdlBench(const TUnitDesign& Design, std::string_view ProducedBy);

// The reference pairs a bench tries: the four corners and a fixed sample.
std::vector<std::pair<int, int>> UnitBenchPairs(const TUnitDesign& Design);
