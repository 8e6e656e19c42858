// Bit streams combined by a gate, as a stochastic-computing circuit combines
// them: how accurately the combined stream stands for the gate's function of
// the probabilities, over every pair of references, and which generators do
// it best.
//
// A source's stream bit at cycle t is the comparator's verdict on the
// source's value at t against a reference (the convention of streams.h); the
// probability a reference stands for is IntendedProbability's. Every figure
// is a ratio of whole numbers and is worked out exactly; doubles are made
// from them only to be shown.
#pragma once

#include "model/generator.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// AND multiplies (unipolar), OR and XOR are what they are, XNOR multiplies
// bipolar numbers, MUX adds with a scale of 1/2: where the select stream is 1
// the output is the second stream, else the first.
enum class TGate { And, Or, Xor, Xnor, Mux };

// What makes a stream's values: a generator's register; one of the two
// reference sequences everyone compares with (the Sobol sequence, the
// bit-reversed counter: period 2^Bits); or the first source's register read
// another way, with no register of its own (rotated left within its width,
// or its bits reversed within its width).
enum class TSourceKind { Lfsr, Sobol, Counter, Rotated, Reversed };

struct TSource {
    TSourceKind Kind = TSourceKind::Lfsr;
    TRegister Polynomial = 0;  // Lfsr
    TRegister Start = 0;       // Lfsr
    int Bits = 8;              // Sobol, Counter: the values' width
    int Rotation = 0;          // Rotated: places, 1 to width - 1
    std::uint64_t Skip = 0;    // Sobol, Counter: the point cycle 0 takes
};

// The references a source's comparator takes: 0 to 2^Width - 1 (a Rotated or
// Reversed source has the first's width).
int SourceWidth(const TSource& Source, const TSource& First);

// Sobol dimension 1 is the bit-reversed counter; dimensions 2 and 3 are Joe
// and Kuo's (direction numbers m = 1, 3, 5, 15, 17, 51, 85, 255 and 1, 3, 3,
// 9, 29, 23, 71, 197 for 8 bits). Index counts from 0; Bits from 1 to 16.
std::uint32_t SobolValue(int Dimension, std::uint64_t Index, int Bits);

// A register's lowest `Width` bits rotated left by `Places`, or reversed.
TRegister RotatedValue(TRegister Value, int Width, int Places);
TRegister ReversedValue(TRegister Value, int Width);

struct TPairSetup {
    TSource First, Second;
    TSource Select;                     // Mux: compared with 2^(w-1), half its range, under Compare
    TCompareType Compare = ctLessThan;  // every comparator
    TGate Gate = TGate::And;
    // The stream's cycles: the first N from cycle 0; none: one joint period
    // after every transient (the lcm of the periods).
    std::optional<std::uint64_t> Cycles;
    // Squaring: the second stream is the first, Delay cycles earlier (at
    // least 1), and every figure runs over the first's references alone, the
    // gate taking (x, x). Over one period the copy is read around the ring;
    // over N cycles its first Delay bits are 0, or (Filled) the register runs
    // Delay cycles before the N are counted, as hardware that fills its delay
    // line first does, and the copy's first bits are the register's own.
    std::optional<std::uint64_t> Delay;
    bool Filled = false;
    // The second stream's own source at the first's reference (a yardstick
    // for squaring); ignored with Delay.
    bool SameReference = false;
};

// Where the streams are read: from cycle From, Length cycles.
struct TPairWindow {
    std::uint64_t From = 0;
    std::uint64_t Length = 0;
};
TPairWindow PairWindow(const TPairSetup& Setup);

// Whether the grid is one-dimensional: squaring, or a second source at the first's reference.
bool OneReference(const TPairSetup& Setup);

// The grid's references: 2^A of the first's and 2^B of the second's (B 0
// where the grid is one-dimensional), at most 2^MaxGridBits cells in all.
struct TGridBits {
    int A = 0, B = 0;
};
TGridBits GridBits(const TPairSetup& Setup);
inline constexpr int MaxGridBits = 24;

// What the gate's output stands for, given the inputs' probabilities.
double GateValue(TGate Gate, double X, double Y);

// A whole number past 64 bits: a sum of squared errors.
__extension__ typedef unsigned __int128 TWideSum;

// The exact sums every figure is made from. An error is |num| / (Length x
// Scale), with num = ones x Scale - exact x Scale x Length a whole number.
struct TPairSums {
    std::uint64_t Length = 0;
    std::uint64_t Scale = 1;         // the exact values' common denominator
    std::uint64_t Pairs = 0;         // the cells of the grid
    std::uint64_t Absolute = 0;      // the sum of |num|
    TWideSum Squared = 0;            // the sum of num^2
    std::uint64_t Largest = 0;       // the largest |num|
    int LargestA = 0, LargestB = 0;  // the first cell, in (a, b) order, that has it
    // |SCC| of each cell where it is defined (neither input constant), rounded
    // to a multiple of 2^-44 and summed: the same for any order of the cells.
    TWideSum AbsSccFixed = 0;  // past 2^20 cells, more than 64 bits
    double Scc = 0;            // the signed SCCs' sum
    std::uint64_t SccDefined = 0;
    bool Stopped = false;  // a ranking's sums left off once they could no longer rank (TSumsWanted::SccLimit)
};

struct TErrorPercentiles {
    double P50 = 0, P95 = 0, P99 = 0;  // of |error| over the grid, by nearest rank
};

struct TPairFigures {
    std::uint64_t Length = 0;
    int WidthA = 0, WidthB = 0;  // the references are 0 .. 2^Width - 1; WidthB 0: the grid is a alone
    TPairSums Sums;
    double Mae = 0, Rmse = 0, MaxError = 0;
    int MaxErrorA = 0, MaxErrorB = 0;
    std::optional<double> MeanScc, MeanAbsScc;  // of the two inputs
    std::uint64_t SccDefined = 0;
    TErrorPercentiles Percentiles;
    // What independent Bernoulli streams of the same length give on average,
    // worked out exactly from the binomial distribution.
    double BernoulliMae = 0, BernoulliRmse = 0;
    // Mux: the select stream's fraction of 1s (127/255 is not 1/2).
    double SelectOnes = 0;
};

// One cell of the grid.
struct TPairCell {
    int A = 0, B = 0;
    std::uint64_t Ones = 0;
    double Estimate = 0, Exact = 0, Error = 0;
    std::optional<double> Scc;
};

// The figures from the sums: means, the largest error, mean SCCs.
TPairFigures FiguresOfSums(const TPairSums& Sums, int WidthA, int WidthB);

TPairFigures PairFigures(const TPairSetup& Setup);
// Every cell, a over b.
std::vector<TPairCell> PairGrid(const TPairSetup& Setup);

// SCC from the counts of a pair of streams of length n: `both`, and the 1s
// of each; none where a stream is constant.
std::optional<double> SccOfCounts(std::uint64_t Both, std::uint64_t Ones1, std::uint64_t Ones2, std::uint64_t Length);

// The mean of |K/n - p| for K ~ Binomial(n, p), exactly (de Moivre's closed form).
double BinomialMeanAbsoluteError(std::uint64_t N, double P);

// What independent Bernoulli streams of `Length` give, averaged over the grid
// the setup's widths and gate make.
void AddBernoulli(TPairFigures& Figures, TCompareType Compare, TGate Gate, bool OneReference);

// Where the sums are worked out: the fused vector kernel on the widest
// instruction set the processor has (Best), on a named one, or the generic
// row-by-row path that every grid can take. All give the same figures.
enum class TKernel { Best, Portable, Avx2, Avx512, Generic };
// The fused kernels this processor runs, Portable first.
std::vector<TKernel> AvailableKernels();
// "best", "portable", "AVX2", "AVX-512", "generic".
std::string_view KernelName(TKernel Kernel);

// --- The search -------------------------------------------------------------------

enum class TSearchPolynomials { Given, Same, Maximal };
enum class TSearchOrder { Mae, Rmse, Max, Scc };
// What is searched: the second register's start (and its polynomial), the
// delay of a squaring copy, the way one shared register is read for the
// second stream, or a multiplexer's second and select starts.
enum class TSearchKind { Pair, Square, Shared, Mux };

// One of Count parts of a search, from 1: the whole search's configurations,
// in the order it makes them, cut into Count runs as even as they go; part K
// holds those from floor((K - 1) M / Count) to floor(K M / Count) - 1.
struct TSearchShard {
    std::uint64_t Index = 1, Count = 1;
};

struct TSearchSetup {
    TSearchKind Kind = TSearchKind::Pair;
    // The first register's start (the second's is searched), its polynomial
    // (for Given) and every comparator's compare type; the seed is the
    // references', which take every value.
    TGeneratorSettings Generator{0, 0, 0, ctLessThan};
    int Width = 8;  // the width whose maximal polynomials Same and Maximal take
    TSearchPolynomials Polynomials = TSearchPolynomials::Given;
    TGate Gate = TGate::And;
    TSearchOrder Order = TSearchOrder::Mae;
    std::optional<std::uint64_t> Cycles;  // none: one period
    bool Filled = false;                  // Square over Cycles: the delay line filled first (TPairSetup::Filled)
    // Mux: an Lfsr's start is searched (its polynomial 0: each first
    // register's own); another source is taken as it is.
    TSource Select;
    std::size_t Top = 10;
    bool Percentiles = false;  // the listed results' error percentiles too
    unsigned Jobs = 1;         // computing threads, the calling one among them
    TKernel Kernel = TKernel::Best;
    TSearchShard Shard;  // the part searched: the whole by default
};

struct TSearchResult {
    TRegister Polynomial = 0, Start = 0, Polynomial2 = 0, Start2 = 0;
    std::uint64_t Offset = 0;  // the second start's steps along its ring from the first start's entry
    std::uint64_t Delay = 0;   // Square
    TSource Second;            // Shared: how the register is read; Pair, Mux: the second register
    TSource Select;            // Mux
    TPairFigures Figures;
};

struct TSearchOutcome {
    std::uint64_t Length = 0;  // each configuration's stream
    int Width = 0;
    // Distinct configurations: a configuration and its mirror (the streams
    // swapped, which a symmetric gate cannot tell apart) are one.
    std::uint64_t Searched = 0;
    std::uint64_t Configurations = 0;  // the whole search's, of which Shard took Searched
    bool MirrorsFolded = false;
    std::vector<TSearchResult> Results;  // best first; ties by (polynomial, start, polynomial2, start2)
    unsigned Threads = 0;                // the computing threads that ran
};

// The Sobol sequence in the configuration's place, as the yardstick a search
// is judged by: dimensions 1 and 2 at `Width` bits from point `Skip` on (and
// dimension 3 as a multiplexer's select; for squaring, dimension 2 at the
// first's reference), over `Length` points, read around after 2^Width.
TPairFigures SobolFigures(TSearchKind Kind, TCompareType Compare, TGate Gate, int Width, std::uint64_t Length,
                          std::uint64_t Skip);

// The best Sobol window of `Length` points over every skip (0 to 2^Width -
// 1, the sequence's period): the smallest MAE, the first skip among equals;
// its figures without percentiles.
struct TSobolBest {
    std::uint64_t Skip = 0;
    TPairFigures Figures;
};
// On up to `Jobs` threads, the calling one among them; the same for any number.
TSobolBest BestSobolWindow(TSearchKind Kind, TCompareType Compare, TGate Gate, int Width, std::uint64_t Length,
                           unsigned Jobs = 1);

// `Progress` (if any) hears how many of the configurations searched are done,
// now and then, from the calling thread: (Searched, Searched) while the listed
// results are worked out and once more at the end. What it throws stops the
// search within a configuration's time and goes on to the caller. The outcome
// is the same for any number of jobs; a thread that cannot start is done
// without.
TSearchOutcome SearchPairs(const TSearchSetup& Setup,
                           const std::function<void(std::uint64_t Done, std::uint64_t Total)>& Progress = {});

// The parts' results of one search (each part's best Top, with their exact
// sums) as the whole search lists them: ranked by the same whole numbers,
// ties by the same order, the best Top kept.
std::vector<TSearchResult> BestOfParts(std::vector<TSearchResult> Results, const TSearchSetup& Setup);
