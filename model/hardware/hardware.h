// The generator as hardware a designer drops into a design: a synthesizable
// module with a self-checking test bench, in any language (hdl_language.h),
// and the listing's run as a waveform (VCD) to open beside a simulation's.
// This is what the languages share: the design, its plan, the bench's steps
// and the file's head.
//
// The circuit: on each rising clock edge, a synchronous active-high reset
// puts START into the register and marks the carried compare bit invalid;
// else, with the clock enable high, the register steps (shift left, and where
// its mask bit was set take the feedback word 2p + 1) and the comparator's
// verdict on the old register is carried to compare_out. compare_valid is low
// exactly on the row whose compare_out is the placeholder 0 (row 0 after a
// reset or a load). The register is as wide as the behaviour needs (see
// RegisterBits); the cycle count lives in the bench.
#pragma once

#include "model/generator.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view DefaultModuleName = "kavrel_generator";

enum class TResetKind { Sync, Async };

// What the hardware reports take from their options beyond the generator's
// settings, as one value: a new option is one field here.
struct THdlOptions {
    bool LoadPort = false;  // a run-time load of a start value, as an input
    bool SeedPort = false;  // the comparator's reference as an input, not a parameter
    // The module's name (its bench is NAME_tb), so that variants coexist in one design.
    std::string ModuleName = std::string(DefaultModuleName);
    // Synchronous, or taking effect at once between clock edges.
    TResetKind Reset = TResetKind::Sync;
    bool ResetActiveLow = false;  // the port is then rst_n
};

struct THardwareDesign {
    // Seed: the comparator's reference, the number the stream stands for.
    TGeneratorSettings Generator;
    THdlOptions Options;
};

// The reset port's name: rst, or rst_n when active low.
std::string_view ResetPort(const THardwareDesign& Design);

// The register's bits: the polynomial's width, where no start can hold bits
// above the mask (then a w-bit unsigned comparison is the model's signed
// 32-bit one); else 32, with the model's wandering bits and signed compare
// (a start beyond the width, or polynomial 0, which has no mask).
int RegisterBits(const THardwareDesign& Design);

// The numbers every language writes a generator from, worked out once.
struct TGeneratorPlan {
    THardwareDesign Design;
    int Bits = 8;       // the register's: RegisterBits
    bool Wide = false;  // 32 bits, with the model's wandering bits and signed compare
};
TGeneratorPlan PlanGenerator(const THardwareDesign& Design);

// What the file says of itself at its head: the options that produced it,
// Q(x), the taps, the period from the start, whether the polynomial is
// maximal-length, and what the comparator stands for. One line each, after
// `comment` ("//" or "--").
std::string DesignComment(const THardwareDesign& Design, std::string_view ProducedBy, std::string_view Comment);

// Words filled into comment lines of at most 78 columns, each after `Prefix`.
std::string WrappedComment(std::string_view Words, std::string_view Prefix);

// What the reset port does, as comment lines after `Prefix` ("    // ").
std::string ResetComment(const THardwareDesign& Design, std::string_view Prefix);
// What a bench drives, as comment lines after `Comment` ("//" or "--").
std::string BenchPlanSummary(const THardwareDesign& Design, std::uint64_t Rows, std::string_view Comment);

// The largest number of rows a test bench embeds.
inline constexpr std::uint64_t MaxBenchRows = 65536;

// One row as the circuit shows it between two clock edges.
struct TCircuitRow {
    TRegister Register = 0;
    bool OutputBit = false;
    bool CompareOut = false;
    bool CompareValid = false;
    friend bool operator==(const TCircuitRow&, const TCircuitRow&) = default;
};

// What a bench drives and checks, clock edge by clock edge: the inputs
// before the edge, and the outputs after it.
struct TBenchStep {
    bool Reset = false;
    bool ClockEnable = true;
    bool Load = false;
    TRegister LoadValue = 0;  // load_value during the edge (a load port)
    TRegister Seed = 0;       // the seed input during the edge (a seed port)
    // The reset is asserted between edges and the outputs are checked before
    // the next edge as well: an asynchronous reset has taken effect at once.
    bool AtOnce = false;
    TCircuitRow Expected;
    std::int64_t ListingRow = -1;  // the listing's row shown then, or -1: not in the listing
};
// The listing's rows from a reset; the clock enable held low; a reset with
// the clock enable low; with a load port a load with the clock enable high
// and one with it low, and a reset and a load on one edge (the reset wins);
// with a seed port a seed that changes from edge to edge.
std::vector<TBenchStep> BenchPlan(const THardwareDesign& Design, std::uint64_t Rows);

// The listing's run as a Value Change Dump (IEEE 1364, section 18), with the
// bench's signals, widths and scope: a 10 ns clock from 0 that rises at 5 ns
// with row 0 (the reset edge; before it the outputs are unknown), and one row
// on at each later rising edge.
struct TVcdRun {
    THardwareDesign Design;
    std::uint64_t Rows = 0;
};
// Where a dump has got to: the next row's state and what is shown now.
struct TVcdState {
    TGeneratorState Generator;
    TCircuitRow Shown;
    std::uint64_t Row = 0;
};
// The declarations and the values at time 0: the clock low, the outputs
// unknown until the reset edge.
std::string VcdHeader(const TVcdRun& Run, std::string_view ProducedBy, TVcdState& State);
// The clock edges and changes of the next `Count` rows.
std::string VcdRows(const TVcdRun& Run, TVcdState& State, std::uint64_t Count);
