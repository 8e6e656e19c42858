// The stochastic unit as hardware: the generators a pair of streams comes
// from, the gate, and the counter that turns the combined stream back into a
// number, as one module with a self-checking bench, in any language
// (hdl_language.h). This is its plan: the numbers every language writes it
// from, worked out once.
//
// Ports: clk; the reset (as THdlOptions'); start, a pulse on which every
// register takes its start and the count clears; the references a and b,
// held during a run; stream, the gate's output bit each cycle; count, the 1s
// among the run's N verdicts; done, high from the cycle the N-th verdict is
// counted until the next start. At done, count is the ones of --pair's grid
// for (a, b). The generators are instances of generated modules named
// NAME_first, NAME_second and NAME_select, so that units coexist.
#pragma once

#include "model/hardware/hardware.h"
#include "model/pairs/pair.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr std::string_view DefaultUnitName = "kavrel_sc_unit";

struct TUnitDesign {
    // The first register: its start and polynomial, and every comparator's compare type.
    TGeneratorSettings Generator;
    // The second stream: a register (Lfsr), or the first register read rotated or reversed.
    TSource Second;
    TSource Select;  // Mux: its register, compared with half its range
    TGate Gate = TGate::And;
    std::optional<std::uint64_t> Cycles;  // N; none: one joint period after the transients
    // The module's name, its reset; the unit builds no load or seed port.
    THdlOptions Options{.ModuleName = std::string(DefaultUnitName)};
};

// The pair the unit stands for, and the cycles it counts: From to From + N - 1.
TPairSetup UnitPair(const TUnitDesign& Design);
TPairWindow UnitWindow(const TUnitDesign& Design);

// What the unit is made of, as every language writes it.
struct TUnitPlan {
    TUnitDesign Design;
    TPairWindow Window;
    int WidthA = 1, WidthB = 1;  // of a and b
    int CountBits = 1;           // of count: N
    int IndexBits = 1;           // of the verdicts' index: From + N
    std::uint64_t Last = 0;      // the index of the last verdict counted, From + N - 1
    // The generators, each a module of its own name that loads its start on
    // `start` and compares with a reference input (the select with half its
    // range); Second is none where the second stream reads the first register.
    TGeneratorPlan First;
    std::optional<TGeneratorPlan> Second, Select;
    // The first register read another way: bit i of the reading is bit
    // ReadFrom[i] of the register; and how, as a comment says it.
    std::vector<int> ReadFrom;
    std::string Reading;
    // The clock edges from the start edge to done: the verdicts, the
    // transient, and the placeholder row.
    std::uint64_t BenchEdges = 0;
};
TUnitPlan PlanUnit(const TUnitDesign& Design);

// The gate as a head comment names it: AND, OR, XOR, XNOR, MUX.
std::string_view GateTitle(TGate Gate);

// What the file says of the unit at its head, one line each after `Comment`
// ("//" or "--"): what the unit is, the options that produced it, its
// generators and gate, and the verdicts it counts.
std::string UnitComment(const TUnitPlan& Plan, std::string_view ProducedBy, std::string_view Comment);

// The table a bench holds: each pair of references and the 1s of --pair's
// grid for it.
struct TUnitBenchRow {
    int A = 0, B = 0;
    std::uint64_t Ones = 0;
};
std::vector<TUnitBenchRow> UnitBenchRows(const TUnitPlan& Plan);

// The reference pairs a bench tries: the four corners and a fixed sample.
std::vector<std::pair<int, int>> UnitBenchPairs(const TUnitDesign& Design);
