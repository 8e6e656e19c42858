// Two bit-stream sources combined by a gate, as a stochastic-computing
// circuit combines them: how accurately the combined stream stands for the
// gate's function of the two probabilities, over every pair of references,
// and which pairs of generators do it best.
//
// A source's stream bit at cycle t is the comparator's verdict on the
// source's value at t against a reference (the convention of streams.h); the
// probability a reference stands for is IntendedProbability's.
#pragma once

#include "model/generator.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

enum class TGate { And, Or, Xor };

// What makes a stream's values: a generator's register, or one of the two
// reference sequences everyone compares with, 8 bits wide, period 256.
enum class TSourceKind { Lfsr, Sobol, Counter };

struct TSource {
    TSourceKind Kind = TSourceKind::Lfsr;
    TRegister Polynomial = 0;  // an LFSR's
    TRegister Start = 0;
};

// The references a source's comparator takes: 0 to 2^Width - 1.
int SourceWidth(const TSource& Source);

// The first Sobol dimension is the bit-reversed counter; the second, Joe and
// Kuo's, has the direction numbers m = 1, 3, 5, 15, 17, 51, 85, 255.
std::uint32_t SobolValue(int Dimension, std::uint64_t Index, int Bits);

struct TPairSetup {
    TSource First, Second;
    TCompareType Compare = ctLessThan;  // both comparators
    TGate Gate = TGate::And;
    // The stream's cycles: the first N from cycle 0; none: one joint period
    // after both transients (the lcm of the two periods).
    std::optional<std::uint64_t> Cycles;
};

// Where the streams are read: from cycle From, Length cycles.
struct TPairWindow {
    std::uint64_t From = 0;
    std::uint64_t Length = 0;
};
TPairWindow PairWindow(const TPairSetup& Setup);

// What the gate's output stands for, given the two inputs' probabilities.
double GateValue(TGate Gate, double X, double Y);

struct TPairFigures {
    std::uint64_t Length = 0;
    int WidthA = 0, WidthB = 0;  // the references are 0 .. 2^Width - 1
    double Mae = 0, Rmse = 0, MaxError = 0;
    int MaxErrorA = 0, MaxErrorB = 0;  // the first pair, in (a, b) order, with the largest error
    // Over the pairs where SCC is defined (neither stream constant).
    std::optional<double> MeanScc, MeanAbsScc;
    std::uint64_t SccDefined = 0;
    // What independent Bernoulli streams of the same length give on average,
    // worked out exactly from the binomial distribution.
    double BernoulliMae = 0, BernoulliRmse = 0;
};

// One pair of references.
struct TPairCell {
    int A = 0, B = 0;
    std::uint64_t Ones = 0;
    double Estimate = 0, Exact = 0, Error = 0;
    std::optional<double> Scc;
};

TPairFigures PairFigures(const TPairSetup& Setup);
// Every pair of references, a over b.
std::vector<TPairCell> PairGrid(const TPairSetup& Setup);

// SCC from the counts of a pair of streams of length n: `both`, and the 1s
// of each; none where a stream is constant.
std::optional<double> SccOfCounts(std::uint64_t Both, std::uint64_t Ones1, std::uint64_t Ones2, std::uint64_t Length);

// The mean of |K/n - p| for K ~ Binomial(n, p), exactly (de Moivre's closed form).
double BinomialMeanAbsoluteError(std::uint64_t N, double P);

// --- The search -------------------------------------------------------------------

enum class TSearchPolynomials { Given, Same, Maximal };
enum class TSearchOrder { Mae, Rmse, Max, Scc };

struct TSearchSetup {
    TRegister Polynomial = 0;  // the first register's, for Given
    TRegister Start = 0;       // the first register's start; the second's is searched
    int Width = 8;             // the width whose maximal polynomials Same and Maximal take
    TSearchPolynomials Polynomials = TSearchPolynomials::Given;
    TCompareType Compare = ctLessThan;
    TGate Gate = TGate::And;
    TSearchOrder Order = TSearchOrder::Mae;
    std::size_t Top = 10;
    unsigned Jobs = 1;
};

struct TSearchResult {
    TRegister Polynomial = 0, Start = 0, Polynomial2 = 0, Start2 = 0;
    std::uint64_t Offset = 0;  // the second start's steps along its ring from the first start
    TPairFigures Figures;
};

struct TSearchOutcome {
    // Distinct configurations: for one polynomial only the offset of the two
    // starts along the ring matters, for two of equal period only the phase.
    std::uint64_t Searched = 0;
    std::vector<TSearchResult> Results;  // best first
};

// `Progress` (if any) hears how many configurations are done, now and then,
// from the calling thread. The outcome is the same for any number of jobs.
TSearchOutcome SearchPairs(const TSearchSetup& Setup,
                           const std::function<void(std::uint64_t Done, std::uint64_t Total)>& Progress = {});
