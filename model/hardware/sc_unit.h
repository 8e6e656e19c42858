// The stochastic unit as hardware: the generators a pair of streams comes
// from, the gate, and the counter that turns the combined stream back into a
// number, as one module with a self-checking bench, in any language
// (hdl_language.h). This is its plan: the numbers every language writes it
// from, worked out once.
//
// Ports: clk; the reset (as THdlOptions'); ce, low to hold everything; start,
// a pulse on which every register takes its start, the references a and b
// are sampled and the count clears; stream, the gate's output bit where
// stream_valid is high, and stream_valid, high exactly in the cycles whose bit
// the next rising edge counts; count, the 1s among the run's N verdicts; done,
// high from the edge that counts the N-th verdict until the next start. At
// done, count is the ones of --pair's grid for (a, b). Squaring has a alone.
// The generators are instances of generated modules named NAME_first,
// NAME_second and NAME_select, so that units coexist.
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
    // Squaring: the second stream is the first, Delay cycles earlier, and both
    // compare with a (Second is not read). Filled (with Cycles): the run's
    // first Delay verdicts fill the delay line and are not counted.
    std::optional<std::uint64_t> Delay;
    bool Filled = false;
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
    bool HasB = true;            // squaring compares both streams with a
    int CountBits = 1;           // of count: N
    int IndexBits = 1;           // of the verdicts' index: From + N
    std::uint64_t Last = 0;      // the index of the last verdict counted, From + N - 1
    // The generators, each a module of its own name that loads its start on
    // start and compares with a reference input (the select with half its
    // range); Second is none where the second stream reads the first register.
    TGeneratorPlan First;
    std::optional<TGeneratorPlan> Second, Select;
    // Squaring over N cycles: the second register, started with the first,
    // steps from the edge that shows verdict SecondFrom (its verdicts before
    // are the placeholder 0, or with Filled verdicts not counted); 0: it
    // steps with the first.
    std::uint64_t SecondFrom = 0;
    // The first register read another way: bit i of the reading is bit
    // ReadFrom[i] of the register; and how, as a comment says it.
    std::vector<int> ReadFrom;
    std::string Reading;
    // The clock edges from the start edge to the one that raises done: the
    // verdicts, the transient, and the placeholder row.
    std::uint64_t BenchEdges = 0;
};
TUnitPlan PlanUnit(const TUnitDesign& Design);

// The gate as a head comment names it: AND, OR, XOR, XNOR, MUX.
std::string_view GateTitle(TGate Gate);

// What the file says of the unit at its head, one line each after `Comment`
// ("//" or "--"): what the unit is, the options that produced it, its
// generators and gate, and the verdicts it counts.
std::string UnitComment(const TUnitPlan& Plan, std::string_view ProducedBy, std::string_view Comment);
// What the unit's reset does, as comment lines after `Prefix`.
std::string UnitResetComment(const TUnitPlan& Plan, std::string_view Prefix);

// The largest run (transient and counted verdicts) a bench embeds.
inline constexpr std::uint64_t MaxUnitBenchCycles = 65536;

// What a unit's bench holds: pairs of references with the 1s of --pair's
// grid for each, and what each comparator is shown at each cycle of a run,
// as the model steps the registers, from which it works out the stream bit
// of every cycle for every pair.
struct TUnitBenchRow {
    int A = 0, B = 0;
    std::uint64_t Ones = 0;
};
struct TUnitBenchPlan {
    std::vector<TUnitBenchRow> Rows;
    // Cycles 0 to From + N - 1: the first register, the second stream's
    // value (a register, or the first read another way), the select.
    std::vector<TRegister> First, Second, Select;
    // A row whose count is not 0 (else 0): the reset is tried on it.
    std::size_t ResetRow = 0;
};
// Every pair where the grid is small; else the four corners and a fixed
// sample, as many as keep the bench's clock edges near `Edges`.
TUnitBenchPlan PlanUnitBench(const TUnitPlan& Plan, std::uint64_t Edges = 1 << 17);
// What a unit's bench drives and checks, as comment lines after `Comment`.
std::string UnitBenchSummary(const TUnitPlan& Plan, const TUnitBenchPlan& Bench, std::string_view Comment);
