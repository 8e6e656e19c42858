// Where the streams' values come from, and over which cycles they are read.
#include "model/pairs/pair.h"
#include "model/pairs/pair_counts.h"

#include "model/analysis/analysis.h"

#include <algorithm>
#include <numeric>

namespace {

// Dividing before multiplying keeps the intermediate no larger than the result, so it overflows
// only if the least common multiple itself does. A and B must not both be zero, since the divisor
// would then be zero.
std::uint64_t Lcm(std::uint64_t A, std::uint64_t B) { return A / std::gcd(A, B) * B; }

// Joe and Kuo's initial direction numbers and primitive polynomials: dimension
// 2 is x + 1 (s = 1, a = 0, m1 = 1), dimension 3 is x^2 + x + 1 (s = 2, a = 1,
// m1 = 1, m2 = 3); the rest follow from the recurrence.
struct TDirections {
    std::uint32_t M[3][16];
    TDirections() {
        // With every number equal to 1, dimension 1 just mirrors the index bits.
        for (int k = 0; k < 16; ++k) M[0][k] = 1;
        M[1][0] = 1;
        // Gives 1, 3, 5, 15, 17 and so on; entry k stays below 2^(k+1), which lets SobolValue
        // shift it into place without passing the top bit.
        for (int k = 1; k < 16; ++k) M[1][k] = (M[1][k - 1] << 1) ^ M[1][k - 1];
        M[2][0] = 1;
        M[2][1] = 3;
        for (int k = 2; k < 16; ++k) M[2][k] = (M[2][k - 1] << 1) ^ (M[2][k - 2] << 2) ^ M[2][k - 2];
    }
};

}  // namespace

// Rotated and reversed sources have no register of their own, so their width comes from First's
// polynomial.
int SourceWidth(const TSource& Source, const TSource& First) {
    switch (Source.Kind) {
        case TSourceKind::Lfsr: return RegisterWidth(Source.Polynomial);
        case TSourceKind::Sobol:
        case TSourceKind::Counter: return Source.Bits;
        case TSourceKind::Rotated:
        case TSourceKind::Reversed: return RegisterWidth(First.Polynomial);
    }
    return 0;
}

// XORs one direction number for each set index bit, lowest bit first, each aligned to the top of a
// Bits-wide word. In dimension 2 with 3 bits, index 3 gives (1 << 2) ^ (3 << 1) = 4 ^ 6 = 2.
// Dimension counts from 1 to 3, and Bits may not exceed the 16 stored numbers.
std::uint32_t SobolValue(int Dimension, std::uint64_t Index, int Bits) {
    static const TDirections directions;
    std::uint32_t value = 0;
    for (int k = 1; k <= Bits; ++k)
        if ((Index >> (k - 1)) & 1u) value ^= directions.M[Dimension - 1][k - 1] << (Bits - k);
    return value & ((std::uint32_t{1} << Bits) - 1);
}

// Rotates left within Width bits: 1001 by one place at width 4 becomes 0011. Places must lie
// between 0 and Width, or a shift count goes negative.
TRegister RotatedValue(TRegister Value, int Width, int Places) {
    const std::uint32_t mask = (std::uint32_t{1} << Width) - 1, v = static_cast<std::uint32_t>(Value) & mask;
    return static_cast<TRegister>(((v << Places) | (v >> (Width - Places))) & mask);
}

TRegister ReversedValue(TRegister Value, int Width) {
    std::uint32_t reversed = 0;
    for (int bit = 0; bit < Width; ++bit)
        if ((static_cast<std::uint32_t>(Value) >> bit) & 1u) reversed |= std::uint32_t{1} << (Width - 1 - bit);
    return static_cast<TRegister>(reversed);
}

TSequenceCycle SourceCycle(const TSource& Source, const TSource& First) {
    switch (Source.Kind) {
        case TSourceKind::Lfsr: return FindCycle(Source.Start, Source.Polynomial);
        case TSourceKind::Sobol:
        // Skip is left out because it only moves the starting point on a loop of 2^Bits values
        // that has no transient.
        case TSourceKind::Counter: return {0, std::uint64_t{1} << Source.Bits, 0};
        case TSourceKind::Rotated:
        // Rotating or reversing maps register states one to one, so the cycle is exactly First's.
        case TSourceKind::Reversed: return FindCycle(First.Start, First.Polynomial);
    }
    return {};
}

bool OneReference(const TPairSetup& Setup) { return Setup.Delay.has_value() || Setup.SameReference; }

TGridBits GridBits(const TPairSetup& Setup) {
    return {SourceWidth(Setup.First, Setup.First), OneReference(Setup) ? 0 : SourceWidth(Setup.Second, Setup.First)};
}

// Without a fixed cycle count, the window starts once the longest transient has passed and spans a
// common multiple of the periods, so each joined source completes whole cycles. Periods 7 and 8
// give 56 cycles.
TPairWindow PairWindow(const TPairSetup& Setup) {
    if (Setup.Cycles) return {Setup.Delay && Setup.Filled ? *Setup.Delay : 0, *Setup.Cycles};
    const TSequenceCycle first = SourceCycle(Setup.First, Setup.First);
    std::uint64_t from = first.Transient, length = first.Period;
    const auto join = [&](const TSource& source) {
        const TSequenceCycle cycle = SourceCycle(source, Setup.First);
        from = std::max(from, cycle.Transient);
        length = Lcm(length, cycle.Period);
    };
    // With a delay set, Second adds neither a transient nor a period.
    if (!Setup.Delay) join(Setup.Second);
    if (Setup.Gate == TGate::Mux) join(Setup.Select);
    return {from, length};
}

// Expected gate output for independent inputs that are 1 with probabilities X and Y; Mux assumes
// an evenly split select. Xor of 0.25 and 0.5 gives 0.75 - 0.25 = 0.5.
double GateValue(TGate Gate, double X, double Y) {
    switch (Gate) {
        case TGate::And: return X * Y;
        case TGate::Or: return X + Y - X * Y;
        case TGate::Xor: return X + Y - 2 * X * Y;
        case TGate::Xnor: return 1 - (X + Y - 2 * X * Y);
        case TGate::Mux: return (X + Y) / 2;
    }
    return 0;
}

// --- Values, cycle by cycle ---------------------------------------------------------

TSourceValues::TSourceValues(const TSource& Source, const TSource& First, int Dimension, std::uint64_t From)
    : source_(Source), first_(First), dimension_(Dimension), index_(From) {
    const bool register_of_its_own = Source.Kind == TSourceKind::Lfsr;
    const bool first_register = Source.Kind == TSourceKind::Rotated || Source.Kind == TSourceKind::Reversed;
    if (register_of_its_own || first_register) {
        const TSource& held = register_of_its_own ? Source : First;
        polynomial_ = held.Polynomial;
        mask_ = HighestBitMask(polynomial_);
        value_ = held.Start;
        width_ = RegisterWidth(First.Polynomial);
        // A register has to be walked to cycle From one step at a time, whereas the index-based
        // kinds simply start with index_ at From.
        for (std::uint64_t i = 0; i < From; ++i) value_ = StepRegister(value_, polynomial_, mask_);
    }
}

TRegister TSourceValues::Next() {
    switch (source_.Kind) {
        case TSourceKind::Sobol:
        case TSourceKind::Counter: {
            // The mask wraps the index after 2^Bits points, so reading can continue past a full
            // cycle.
            const std::uint64_t point = (source_.Skip + index_++) & ((std::uint64_t{1} << source_.Bits) - 1);
            return static_cast<TRegister>(
                SobolValue(source_.Kind == TSourceKind::Sobol ? dimension_ : 1, point, source_.Bits));
        }
        default: break;
    }
    // The state is saved before stepping, so the first call returns the value at cycle From
    // itself. Rotation and reversal apply to that copy and never feed back into the register.
    const TRegister value = value_;
    value_ = StepRegister(value_, polynomial_, mask_);
    if (source_.Kind == TSourceKind::Rotated) return RotatedValue(value, width_, source_.Rotation);
    if (source_.Kind == TSourceKind::Reversed) return ReversedValue(value, width_);
    return value;
}
