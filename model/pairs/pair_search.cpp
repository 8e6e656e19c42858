// The search for the configurations that make a gate's output most accurate:
// every one counted exactly on every core, ranked by whole numbers, and the
// listed ones worked out in full, again on every core.
#include "model/pairs/pair.h"
#include "model/pairs/pair_counts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <system_error>
#include <thread>
#include <tuple>

namespace {

// A polynomial's values from a start: the transient before its ring, then the ring.
struct TRing {
    TRegister Polynomial = 0;
    std::vector<TRegister> Before;  // the transient's values
    std::vector<TRegister> Values;  // the ring, from its entry
    TRegister At(std::uint64_t T) const {
        return T < Before.size() ? Before[T] : Values[(T - Before.size()) % Values.size()];
    }
};

TRing RingOf(TRegister Polynomial, TRegister Start) {
    const TSequenceCycle cycle = FindCycle(Start, Polynomial);
    TRing ring;
    ring.Polynomial = Polynomial;
    const TRegister mask = HighestBitMask(Polynomial);
    TRegister value = Start;
    for (std::uint64_t t = 0; t < cycle.Transient; ++t, value = StepRegister(value, Polynomial, mask))
        ring.Before.push_back(value);
    for (std::uint64_t t = 0; t < cycle.Period; ++t, value = StepRegister(value, Polynomial, mask))
        ring.Values.push_back(value);
    return ring;
}

// One configuration: the rings it reads and where along them.
struct TConfiguration {
    std::uint16_t First = 0, Second = 0;  // rings
    std::uint32_t Offset = 0;        // Pair, Mux: the second's ring position; Square: the delay; Shared: the reading
    std::uint32_t SelectOffset = 0;  // Mux: the select's ring position
};

// What a configuration is ranked by, exactly.
struct TCriterion {
    std::uint64_t Absolute = 0, Largest = 0;
    TWideSum AbsSccFixed = 0;  // past 2^20 cells, more than 64 bits
    std::uint64_t SccDefined = 0;
    TWideSum Squared = 0;
    bool Stopped = false;  // left off once it could no longer be listed: ranks last
};

// a before b: the smaller figure; every configuration of one search shares
// its length, scale and grid, so the sums compare as they are.
int CompareCriteria(const TCriterion& A, const TCriterion& B, TSearchOrder Order) {
    const auto sign = [](auto x, auto y) { return x < y ? -1 : x > y ? 1 : 0; };
    if (A.Stopped || B.Stopped) return sign(A.Stopped, B.Stopped);
    switch (Order) {
        case TSearchOrder::Mae: return sign(A.Absolute, B.Absolute);
        case TSearchOrder::Rmse: return sign(A.Squared, B.Squared);
        case TSearchOrder::Max: return sign(A.Largest, B.Largest);
        case TSearchOrder::Scc: {
            // Undefined ranks last; else sum_a / n_a against sum_b / n_b.
            if (A.SccDefined == 0 || B.SccDefined == 0) return sign(A.SccDefined == 0, B.SccDefined == 0);
            return sign(static_cast<TWideSum>(A.AbsSccFixed) * B.SccDefined,
                        static_cast<TWideSum>(B.AbsSccFixed) * A.SccDefined);
        }
    }
    return 0;
}

// Runs task(i) for i in 0..Count-1 on up to Jobs threads, the calling one
// among them (it also tells Progress how far they have got, now and then).
// A thread that cannot start is done without. Returns the threads that ran.
// What the calling thread throws (a Progress that stops the search) ends
// the run: the others finish the task in hand and take no more.
template <class TTask>
unsigned OnThreads(unsigned Jobs, std::size_t Count, TTask&& Task,
                   const std::function<void(std::uint64_t, std::uint64_t)>& Progress) {
    std::atomic<std::size_t> next{0}, done{0};
    const auto work = [&](bool reporting) {
        auto last = std::chrono::steady_clock::now();
        for (std::size_t i; (i = next.fetch_add(1)) < Count;) {
            Task(i);
            const std::size_t finished = done.fetch_add(1) + 1;
            if (reporting && Progress) {
                const auto now = std::chrono::steady_clock::now();
                if (now - last > std::chrono::milliseconds(100)) {
                    Progress(finished, Count);
                    last = now;
                }
            }
        }
    };
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < std::max(1u, Jobs); ++i) {
        try {
            workers.emplace_back(work, false);
        } catch (const std::system_error&) {
            break;  // fewer threads, the same answer
        }
    }
    try {
        work(true);
    } catch (...) {
        next = Count;
        for (std::thread& worker : workers) worker.join();
        throw;
    }
    for (std::thread& worker : workers) worker.join();
    return static_cast<unsigned>(workers.size()) + 1;
}

bool Symmetric(TGate Gate) { return Gate != TGate::Mux; }

struct TSearchPlan {
    const TSearchSetup& Setup;
    std::vector<TRing> Rings;        // the first's polynomials from the start
    std::vector<TRing> SelectRings;  // Mux, with an Lfsr select: one for each of Rings
    // Mux: the select stream's bit at each position of its ring, or at each Sobol or counter point.
    std::vector<std::vector<std::uint8_t>> SelectRingBits;
    std::vector<std::uint8_t> SobolSelectBits;
    const TRing& SelectRing(const TConfiguration& C) const { return SelectRings[C.First]; }
    int Width = 0;
    int BucketTotal = Buckets;  // BucketCount(Width)
    std::uint64_t Length = 0;
    bool PeriodWindow = true;
    std::vector<TConfiguration> Configurations;
    TExactGrid Grid;
    bool MirrorsFolded = false;

    explicit TSearchPlan(const TSearchSetup& S) : Setup(S) {}

    // How the second stream is read for a Shared configuration: rotations 1 to w - 1, then the reversal.
    TSource Reading(std::uint32_t Offset) const {
        TSource source;
        if (static_cast<int>(Offset) + 1 < Width) {
            source.Kind = TSourceKind::Rotated;
            source.Rotation = static_cast<int>(Offset) + 1;
        } else {
            source.Kind = TSourceKind::Reversed;
        }
        return source;
    }

    // The second register's start for a Pair or Mux configuration: with the
    // period window, where it must start at cycle 0 to be Offset along its
    // ring when the first enters its own; else its ring's value Offset.
    TRegister SecondStart(const TRing& First, const TRing& Second, std::uint64_t Offset) const {
        const std::uint64_t p2 = Second.Values.size();
        if (!PeriodWindow) return Second.Values[Offset % p2];
        return Second.Values[(Offset + p2 - First.Before.size() % p2) % p2];
    }

    // What a configuration's counting reuses from one configuration to the next.
    struct TScratch {
        std::vector<std::uint32_t> U, V;
        std::vector<std::uint8_t> Select;
        std::vector<std::uint32_t> RowCells;
        TJointCounts Counts;
    };

    // A ring read from an absolute cycle on: its transient, then around the ring, no division a cycle.
    struct TCursor {
        const TRing* Ring = nullptr;
        std::size_t At = 0;
        bool OnRing = false;
        TCursor(const TRing& R, std::uint64_t From) : Ring(&R) {
            OnRing = From >= R.Before.size();
            At = OnRing ? static_cast<std::size_t>((From - R.Before.size()) % R.Values.size())
                        : static_cast<std::size_t>(From);
        }
        TRegister Next() {
            if (!OnRing) {
                const TRegister value = Ring->Before[At];
                if (++At == Ring->Before.size()) OnRing = true, At = 0;
                return value;
            }
            const TRegister value = Ring->Values[At];
            if (++At == Ring->Values.size()) At = 0;
            return value;
        }
    };

    // The joint period every stream of the search repeats with, and the cycle it starts at.
    std::uint64_t JointPeriod = 1;

    // The window's cycles, counted: over one period each cycle once; over the
    // first N cycles each distinct cycle of the joint period once, with how
    // many times it comes round.
    void Count(const TConfiguration& C, TScratch& S) const {
        const TRing& first = Rings[C.First];
        const TRing& second = Rings[C.Second];
        const bool mux = Setup.Kind == TSearchKind::Mux;
        // Every stream repeats with JointPeriod from `periodic` on. A filled
        // delay line starts the first stream Delay cycles in, the copy at 0.
        const bool filled = !PeriodWindow && Setup.Kind == TSearchKind::Square && Setup.Filled;
        const std::uint64_t from = PeriodWindow ? first.Before.size() : filled ? C.Offset : 0;
        std::uint64_t periodic = PeriodWindow ? 0 : first.Before.size();
        if (!PeriodWindow && Setup.Kind == TSearchKind::Square && !filled) periodic += C.Offset;
        const std::uint64_t distinct = std::min(Length, periodic + JointPeriod);
        S.U.resize(distinct);
        S.V.resize(distinct);
        if (mux) S.Select.resize(distinct);

        TCursor x(first, from);
        const int w = Width, n = BucketTotal;
        const auto bucket = [n](TRegister value) { return BucketOf(value, n); };
        switch (Setup.Kind) {
            case TSearchKind::Pair:
            case TSearchKind::Mux: {
                // Offset along its ring at the window's first cycle.
                TCursor y(second, second.Before.size());
                y.At = C.Offset % second.Values.size();
                for (std::uint64_t t = 0; t < distinct; ++t) S.U[t] = bucket(x.Next()), S.V[t] = bucket(y.Next());
                break;
            }
            case TSearchKind::Square: {
                if (PeriodWindow) {
                    const std::uint64_t p = first.Values.size();
                    TCursor y(first, first.Before.size() + (p - C.Offset % p) % p);
                    for (std::uint64_t t = 0; t < distinct; ++t) S.U[t] = bucket(x.Next()), S.V[t] = bucket(y.Next());
                } else if (filled) {
                    TCursor y(first, 0);
                    for (std::uint64_t t = 0; t < distinct; ++t) S.U[t] = bucket(x.Next()), S.V[t] = bucket(y.Next());
                } else {
                    TCursor y(first, 0);
                    for (std::uint64_t t = 0; t < distinct; ++t)
                        S.U[t] = bucket(x.Next()),
                        S.V[t] = t < C.Offset ? static_cast<std::uint32_t>(n - 1) : bucket(y.Next());
                }
                break;
            }
            case TSearchKind::Shared: {
                const TSource reading = Reading(C.Offset);
                for (std::uint64_t t = 0; t < distinct; ++t) {
                    const TRegister value = x.Next();
                    S.U[t] = bucket(value);
                    S.V[t] = bucket(reading.Kind == TSourceKind::Rotated ? RotatedValue(value, w, reading.Rotation)
                                                                         : ReversedValue(value, w));
                }
                break;
            }
        }
        if (mux) {
            if (Setup.Select.Kind == TSourceKind::Lfsr) {
                const std::vector<std::uint8_t>& bits = SelectRingBits[C.First];
                std::size_t at = C.SelectOffset % bits.size();
                for (std::uint64_t t = 0; t < distinct; ++t) {
                    S.Select[t] = bits[at];
                    if (++at == bits.size()) at = 0;
                }
            } else {
                const std::uint64_t mask = SobolSelectBits.size() - 1;
                for (std::uint64_t t = 0; t < distinct; ++t)
                    S.Select[t] = SobolSelectBits[(Setup.Select.Skip + from + t) & mask];
            }
        }

        // Grouped by the first's bucket; a cycle of the periodic part stands
        // for q + 1 cycles among the first r of the period, else q.
        TJointCounts& counts = S.Counts;
        counts.Length = Length;
        const std::uint64_t repeating = Length - std::min(Length, periodic);
        const std::uint64_t q = repeating / JointPeriod, r = repeating % JointPeriod;
        const auto weight = [&](std::uint64_t t) -> std::uint32_t {
            return static_cast<std::uint32_t>(t < periodic ? 1 : q + (t - periodic < r ? 1 : 0));
        };
        const auto buckets = static_cast<std::size_t>(n);
        if (counts.BucketCount != n) {
            counts.BucketCount = n;
            counts.RowStart.assign(buckets + 1, 0);
        }
        counts.Rows.assign(buckets, 0);
        counts.Columns.assign(buckets, 0);
        S.RowCells.assign(buckets, 0);
        if (mux) {
            counts.FirstWhereSelectLow.assign(buckets, 0);
            counts.SecondWhereSelectHigh.assign(buckets, 0);
            counts.SelectOnes = 0;
        }
        for (std::uint64_t t = 0; t < distinct; ++t) {
            const std::uint32_t cycles = weight(t);
            const std::uint32_t u = S.U[t], v = S.V[t];
            ++S.RowCells[u];
            counts.Rows[u] += static_cast<std::int32_t>(cycles);
            counts.Columns[v] += static_cast<std::int32_t>(cycles);
            if (mux) {
                if (S.Select[t])
                    counts.SecondWhereSelectHigh[v] += static_cast<std::int32_t>(cycles), counts.SelectOnes += cycles;
                else counts.FirstWhereSelectLow[u] += static_cast<std::int32_t>(cycles);
            }
        }
        counts.RowStart[0] = 0;
        for (std::size_t u = 0; u < buckets; ++u) counts.RowStart[u + 1] = counts.RowStart[u] + S.RowCells[u];
        counts.Cells.resize(distinct);
        std::copy(counts.RowStart.begin(), counts.RowStart.end() - 1, S.RowCells.begin());
        for (std::uint64_t t = 0; t < distinct; ++t) counts.Cells[S.RowCells[S.U[t]]++] = {S.V[t], weight(t)};
    }

    TPairSums Evaluate(const TConfiguration& C, const TSumsWanted& Wanted, TScratch& S) const {
        Count(C, S);
        return SumGrid(S.Counts, Setup.Generator.CompareType, Setup.Gate, Grid, Wanted);
    }

    // The order ties go by: (polynomial, start, polynomial2, start2), then how the second is read.
    std::tuple<TRegister, TRegister, TRegister, std::uint64_t> TieKey(const TConfiguration& C) const {
        const TRing& first = Rings[C.First];
        const TRing& second = Rings[C.Second];
        switch (Setup.Kind) {
            case TSearchKind::Pair:
                return {first.Polynomial, second.Polynomial, SecondStart(first, second, C.Offset), 0};
            case TSearchKind::Mux:
                return {first.Polynomial, second.Polynomial, SecondStart(first, second, C.Offset),
                        Setup.Select.Kind == TSourceKind::Lfsr
                            ? static_cast<std::uint64_t>(SecondStart(first, SelectRing(C), C.SelectOffset))
                            : 0};
            case TSearchKind::Square:
            case TSearchKind::Shared: return {first.Polynomial, 0, 0, C.Offset};
        }
        return {};
    }
};

}  // namespace

TPairFigures SobolFigures(TSearchKind Kind, TCompareType Compare, TGate Gate, int Width, std::uint64_t Length,
                          std::uint64_t Skip) {
    TPairSetup setup;
    setup.First = {TSourceKind::Sobol, 0, 0, Width, 0, Skip};
    setup.Second = setup.First;
    setup.Select = setup.First;
    setup.Compare = Compare;
    setup.Gate = Gate;
    setup.Cycles = Length;
    setup.SameReference = Kind == TSearchKind::Square;
    return PairFigures(setup);
}

TSobolBest BestSobolWindow(TSearchKind Kind, TCompareType Compare, TGate Gate, int Width, std::uint64_t Length,
                           unsigned Jobs) {
    TPairSetup setup;
    setup.First = {TSourceKind::Sobol, 0, 0, Width, 0, 0};
    setup.Compare = Compare;
    setup.Gate = Gate;
    setup.Cycles = Length;
    setup.SameReference = Kind == TSearchKind::Square;
    const int width_b = setup.SameReference ? 0 : Width;
    const TExactGrid grid = MakeExactGrid(Compare, Gate, Width, width_b, Length);
    // Every window is the same 2^Width points from another one on: each
    // dimension's buckets are made once, and a window longer than the
    // sequence counts each point once with how many times it comes round.
    const std::uint64_t points = std::uint64_t{1} << Width;
    const TRegister half = TRegister{1} << std::max(Width - 1, 0);
    const int n = BucketCount(Width);
    const auto buckets = static_cast<std::size_t>(n);
    std::vector<std::uint32_t> first(points), second(points);
    std::vector<std::uint8_t> select(points);
    for (std::uint64_t i = 0; i < points; ++i) {
        first[i] = BucketOf(static_cast<TRegister>(SobolValue(1, i, Width)), n);
        second[i] = BucketOf(static_cast<TRegister>(SobolValue(2, i, Width)), n);
        select[i] = ::Compare(Compare, static_cast<TRegister>(SobolValue(3, i, Width)), half) ? 1 : 0;
    }
    const std::uint64_t distinct = std::min(Length, points), q = Length / points, r = Length % points;
    const bool mux = Gate == TGate::Mux;
    // Each thread counts into its own.
    struct TCounting {
        TJointCounts Counts;
        std::vector<std::uint32_t> RowCells;
    };
    const auto counting = [&] {
        TCounting c;
        c.Counts.BucketCount = n;
        c.Counts.RowStart.assign(buckets + 1, 0);
        c.Counts.Rows.assign(buckets, 0);
        c.Counts.Columns.assign(buckets, 0);
        c.RowCells.assign(buckets, 0);
        return c;
    };
    const auto count = [&](std::uint64_t skip, TCounting& c) -> const TJointCounts& {
        TJointCounts& counts = c.Counts;
        std::vector<std::uint32_t>& row_cells = c.RowCells;
        counts.Length = Length;
        std::fill(counts.Rows.begin(), counts.Rows.end(), 0);
        std::fill(counts.Columns.begin(), counts.Columns.end(), 0);
        std::fill(row_cells.begin(), row_cells.end(), 0);
        if (mux) {
            counts.FirstWhereSelectLow.assign(buckets, 0);
            counts.SecondWhereSelectHigh.assign(buckets, 0);
            counts.SelectOnes = 0;
        }
        const auto at = [&](std::uint64_t t) { return (skip + t) & (points - 1); };
        const auto weight = [&](std::uint64_t t) { return static_cast<std::uint32_t>(q + (t < r ? 1 : 0)); };
        for (std::uint64_t t = 0; t < distinct; ++t) {
            const std::uint64_t i = at(t);
            const std::uint32_t cycles = weight(t);
            const std::uint32_t u = first[i], v = second[i];
            ++row_cells[u];
            counts.Rows[u] += static_cast<std::int32_t>(cycles);
            counts.Columns[v] += static_cast<std::int32_t>(cycles);
            if (mux) {
                if (select[i])
                    counts.SecondWhereSelectHigh[v] += static_cast<std::int32_t>(cycles), counts.SelectOnes += cycles;
                else counts.FirstWhereSelectLow[u] += static_cast<std::int32_t>(cycles);
            }
        }
        counts.RowStart[0] = 0;
        for (std::size_t u = 0; u < buckets; ++u) counts.RowStart[u + 1] = counts.RowStart[u] + row_cells[u];
        counts.Cells.resize(distinct);
        std::copy(counts.RowStart.begin(), counts.RowStart.end() - 1, row_cells.begin());
        for (std::uint64_t t = 0; t < distinct; ++t)
            counts.Cells[row_cells[first[at(t)]]++] = {second[at(t)], weight(t)};
        return counts;
    };
    // The skips in runs, one a thread; the smallest MAE, the first skip among equals.
    const TSumsWanted mae;
    struct TBest {
        std::uint64_t Absolute = std::numeric_limits<std::uint64_t>::max(), Skip = 0;
    };
    const std::size_t runs = std::max<std::size_t>(1, std::min<std::uint64_t>(Jobs, points));
    std::vector<TBest> bests(runs);
    const auto run = [&](std::size_t part) {
        TCounting mine = counting();
        for (std::uint64_t skip = points * part / runs; skip < points * (part + 1) / runs; ++skip) {
            const std::uint64_t absolute = SumGrid(count(skip, mine), Compare, Gate, grid, mae).Absolute;
            if (absolute < bests[part].Absolute) bests[part] = {absolute, skip};
        }
    };
    std::vector<std::thread> threads;
    std::size_t started = 1;
    for (; started < runs; ++started) {
        try {
            threads.emplace_back(run, started);
        } catch (const std::system_error&) {
            break;  // the rest on this thread
        }
    }
    run(0);
    for (std::size_t rest = started; rest < runs; ++rest) run(rest);
    for (std::thread& thread : threads) thread.join();
    TSobolBest best;
    best.Skip = std::min_element(bests.begin(), bests.end(), [](const TBest& a, const TBest& b) {
                    return a.Absolute != b.Absolute ? a.Absolute < b.Absolute : a.Skip < b.Skip;
                })->Skip;
    TSumsWanted full;
    full.Squared = full.Largest = full.Scc = true;
    TCounting mine = counting();
    best.Figures = FiguresOfSums(SumGrid(count(best.Skip, mine), Compare, Gate, grid, full), Width, width_b);
    return best;
}

TSearchOutcome SearchPairs(const TSearchSetup& Setup,
                           const std::function<void(std::uint64_t Done, std::uint64_t Total)>& Progress) {
    TSearchPlan plan(Setup);
    std::vector<TRegister> polynomials;
    if (Setup.Polynomials == TSearchPolynomials::Given) {
        polynomials.push_back(Setup.Generator.Polynomial);
    } else {
        for (TRegister p = 1 << (Setup.Width - 1); p < (1 << Setup.Width); ++p)
            if (IsMaximalLength(p)) polynomials.push_back(p);
    }
    for (const TRegister p : polynomials) plan.Rings.push_back(RingOf(p, Setup.Generator.Start));
    plan.Width = RegisterWidth(polynomials.front());
    plan.BucketTotal = BucketCount(plan.Width);
    plan.PeriodWindow = !Setup.Cycles;
    const bool mux = Setup.Kind == TSearchKind::Mux;
    const bool select_searched = mux && Setup.Select.Kind == TSourceKind::Lfsr;
    // The select's polynomial, or (0) each first register's own.
    if (select_searched)
        for (const TRing& ring : plan.Rings)
            plan.SelectRings.push_back(
                RingOf(Setup.Select.Polynomial ? Setup.Select.Polynomial : ring.Polynomial, Setup.Generator.Start));
    // Every ring of one search has the same period (one polynomial, or the maximal ones of one width).
    const std::uint64_t period = plan.Rings.front().Values.size();
    plan.Length = Setup.Cycles ? *Setup.Cycles : period;
    plan.JointPeriod = period;
    if (mux) {
        // The select's ring may be another polynomial's; every select ring of one search has one period.
        const std::uint64_t select_period =
            select_searched ? plan.SelectRings.front().Values.size() : std::uint64_t{1} << Setup.Select.Bits;
        plan.JointPeriod = period / std::gcd(period, select_period) * select_period;
        if (!Setup.Cycles) plan.Length = plan.JointPeriod;
        const auto bit = [&](TRegister value, int width) -> std::uint8_t {
            return Compare(Setup.Generator.CompareType, value, TRegister{1} << std::max(width - 1, 0)) ? 1 : 0;
        };
        for (const TRing& ring : plan.SelectRings) {
            std::vector<std::uint8_t> bits;
            for (const TRegister value : ring.Values) bits.push_back(bit(value, RegisterWidth(ring.Polynomial)));
            plan.SelectRingBits.push_back(std::move(bits));
        }
        if (!select_searched)
            for (std::uint64_t i = 0; i < (std::uint64_t{1} << Setup.Select.Bits); ++i)
                plan.SobolSelectBits.push_back(
                    bit(static_cast<TRegister>(
                            SobolValue(Setup.Select.Kind == TSourceKind::Sobol ? 3 : 1, i, Setup.Select.Bits)),
                        Setup.Select.Bits));
    }

    // The configurations; with a symmetric gate and the period's window, a
    // configuration and its mirror (the streams swapped) are one, and the one
    // listed is the first in the order ties go by.
    const bool fold = Symmetric(Setup.Gate) && plan.PeriodWindow;
    plan.MirrorsFolded = fold && (Setup.Kind == TSearchKind::Pair || Setup.Kind == TSearchKind::Square);
    const auto rings = static_cast<std::uint16_t>(plan.Rings.size());
    for (std::uint16_t i = 0; i < rings; ++i) {
        switch (Setup.Kind) {
            case TSearchKind::Pair:
                for (std::uint16_t j = 0; j < rings; ++j) {
                    if (Setup.Polynomials != TSearchPolynomials::Maximal && i != j) continue;
                    for (std::uint32_t k = 0; k < period; ++k) {
                        if (fold) {
                            // The mirror of (i, j, k) is (j, i, period - k).
                            const TConfiguration mirror{j, i, static_cast<std::uint32_t>((period - k) % period), 0};
                            const TConfiguration self{i, j, k, 0};
                            if (plan.TieKey(mirror) < plan.TieKey(self)) continue;
                        }
                        plan.Configurations.push_back({i, j, k, 0});
                    }
                }
                break;
            case TSearchKind::Square:
                for (std::uint32_t k = 1; k < period; ++k)
                    if (!plan.MirrorsFolded || k <= period - k) plan.Configurations.push_back({i, i, k, 0});
                break;
            case TSearchKind::Shared:
                for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(plan.Width); ++k)
                    plan.Configurations.push_back({i, i, k, 0});
                break;
            case TSearchKind::Mux: {
                const std::uint64_t selects = select_searched ? plan.SelectRings[i].Values.size() : 1;
                for (std::uint32_t k = 0; k < period; ++k)
                    for (std::uint32_t s = 0; s < selects; ++s) plan.Configurations.push_back({i, i, k, s});
                break;
            }
        }
    }
    // A part of the search keeps its run of the configurations.
    const std::uint64_t whole = plan.Configurations.size();
    {
        const TSearchShard shard = Setup.Shard;
        const auto cut = [&](std::uint64_t k) {
            return static_cast<std::ptrdiff_t>(static_cast<TWideSum>(whole) * k / shard.Count);
        };
        plan.Configurations.erase(plan.Configurations.begin() + cut(shard.Index), plan.Configurations.end());
        plan.Configurations.erase(plan.Configurations.begin(), plan.Configurations.begin() + cut(shard.Index - 1));
    }
    plan.Grid = MakeExactGrid(Setup.Generator.CompareType, Setup.Gate, plan.Width,
                              Setup.Kind == TSearchKind::Square ? 0 : plan.Width, plan.Length);

    // Each configuration's criterion, on every core. Where most of them are
    // listed, each is worked out in full at once, not ranked first and then
    // worked out again.
    const std::size_t count = plan.Configurations.size();
    const std::size_t top = std::min(Setup.Top, count);
    const bool in_one_pass = top * 3 >= count * 2;
    std::vector<TCriterion> criteria(count);
    static std::atomic<std::uint64_t> searches{0};
    const std::uint64_t search = ++searches;
    TSumsWanted ranked, full;
    ranked.Squared = Setup.Order == TSearchOrder::Rmse;
    ranked.Largest = Setup.Order == TSearchOrder::Max;
    ranked.Scc = Setup.Order == TSearchOrder::Scc;
    ranked.Kernel = full.Kernel = Setup.Kernel;
    full.Squared = full.Largest = full.Scc = true;
    using TScratch = TSearchPlan::TScratch;
    // A configuration in full: its sums, its error percentiles and its select's 1s.
    struct TWorkedOut {
        TPairSums Sums;
        TErrorPercentiles Percentiles;
        std::uint64_t SelectOnes = 0;
    };
    const auto work_out = [&](const TConfiguration& c, TScratch& scratch) {
        TWorkedOut worked;
        thread_local std::vector<std::uint64_t> errors;
        TSumsWanted wanted = full;
        if (Setup.Percentiles) wanted.Errors = &errors;
        worked.Sums = plan.Evaluate(c, wanted, scratch);
        if (Setup.Percentiles)
            worked.Percentiles = PercentilesOf(errors, worked.Sums.Largest, plan.Length * plan.Grid.Scale);
        worked.SelectOnes = scratch.Counts.SelectOnes;
        return worked;
    };
    std::vector<TWorkedOut> worked_out(in_one_pass ? count : 0);
    // The Bernoulli yardstick is the same for every listed configuration: it
    // is worked out once, beside the ranking (a thread that cannot start
    // leaves it to after).
    TPairFigures bernoulli;
    bernoulli.Length = plan.Length;
    bernoulli.WidthA = plan.Width;
    bernoulli.WidthB = Setup.Kind == TSearchKind::Square ? 0 : plan.Width;
    const auto add_bernoulli = [&] {
        AddBernoulli(bernoulli, Setup.Generator.CompareType, Setup.Gate, Setup.Kind == TSearchKind::Square);
    };
    struct TJoined {
        std::thread Thread;
        ~TJoined() {
            if (Thread.joinable()) Thread.join();
        }
    } bernoulli_worker;
    std::thread& bernoulli_thread = bernoulli_worker.Thread;
    if (top > 0) {
        try {
            bernoulli_thread = std::thread(add_bernoulli);
        } catch (const std::system_error&) {}
    }
    TSearchOutcome outcome;
    outcome.Threads = OnThreads(
        Setup.Jobs, count,
        [&](std::size_t c) {
            thread_local TScratch mine;
            if (in_one_pass) {
                worked_out[c] = work_out(plan.Configurations[c], mine);
                const TPairSums& sums = worked_out[c].Sums;
                criteria[c] = {sums.Absolute, sums.Largest, sums.AbsSccFixed, sums.SccDefined, sums.Squared, false};
                return;
            }
            // Ranking by mean |SCC|, each thread keeps its own best `top`: a
            // configuration whose |SCC| sum passes the worst of them cannot be
            // listed, and its sums stop there (they only grow).
            thread_local std::uint64_t search_of_best = 0;
            thread_local std::vector<TCriterion> best;
            if (search_of_best != search) best.clear(), search_of_best = search;
            TSumsWanted wanted = ranked;
            // (A limit is a 64-bit sum: past it, the grid is summed whole.)
            if (Setup.Order == TSearchOrder::Scc && top > 0 && best.size() == top && best.back().SccDefined > 0 &&
                best.back().AbsSccFixed <= std::numeric_limits<std::uint64_t>::max())
                wanted.SccLimit =
                    TSumsWanted::TSccLimit{static_cast<std::uint64_t>(best.back().AbsSccFixed), best.back().SccDefined};
            // Once `top` are known, a configuration's |SCC| sum is first
            // bounded in single precision; only one whose bounds let it in is
            // worked out exactly.
            if (wanted.SccLimit) {
                TSumsWanted::TSccEstimate estimate;
                TSumsWanted bounded = wanted;
                bounded.SccEstimate = &estimate;
                plan.Count(plan.Configurations[c], mine);
                (void)SumGrid(mine.Counts, Setup.Generator.CompareType, Setup.Gate, plan.Grid, bounded);
                const double limit = std::ldexp(static_cast<double>(best.back().AbsSccFixed), -SccFixedBits) /
                                     static_cast<double>(best.back().SccDefined) * (1 + 0x1p-40);
                if (estimate.Done &&
                    (estimate.Stopped ||
                     (estimate.Defined > 0 && estimate.Low / static_cast<double>(estimate.Defined) > limit))) {
                    criteria[c] = {};
                    criteria[c].Stopped = true;
                    return;
                }
            }
            const TPairSums sums = plan.Evaluate(plan.Configurations[c], wanted, mine);
            criteria[c] = {sums.Absolute, sums.Largest, sums.AbsSccFixed, sums.SccDefined, sums.Squared, sums.Stopped};
            if (Setup.Order == TSearchOrder::Scc && !sums.Stopped && top > 0) {
                const auto worse = [&](const TCriterion& x, const TCriterion& y) {
                    return CompareCriteria(x, y, Setup.Order) < 0;
                };
                if (best.size() < top || worse(criteria[c], best.back())) {
                    best.insert(std::upper_bound(best.begin(), best.end(), criteria[c], worse), criteria[c]);
                    if (best.size() > top) best.pop_back();
                }
            }
        },
        Progress);

    // Best first; ties by the configurations' order, which is every
    // configuration's own, so that any sort gives the one order. Where most
    // are listed, each one's place in it is worked out once and all are sorted.
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    const auto ordered_by = [&](auto tie) {
        return [&, tie](std::size_t a, std::size_t b) {
            const int c = CompareCriteria(criteria[a], criteria[b], Setup.Order);
            return c != 0 ? c < 0 : tie(a) < tie(b);
        };
    };
    if (top * 2 >= count) {
        std::vector<decltype(plan.TieKey(plan.Configurations.front()))> ties;
        ties.reserve(count);
        for (const TConfiguration& c : plan.Configurations) ties.push_back(plan.TieKey(c));
        std::sort(order.begin(), order.end(), ordered_by([&](std::size_t i) -> const auto& { return ties[i]; }));
    } else {
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(top), order.end(),
                          ordered_by([&](std::size_t i) { return plan.TieKey(plan.Configurations[i]); }));
    }

    // The listed configurations in full, on every core.
    if (bernoulli_thread.joinable()) bernoulli_thread.join();
    else if (top > 0) add_bernoulli();
    outcome.Results.resize(top);
    // The listed results are not counted again: the search is done, and is heard to be.
    const auto listing = [&](std::uint64_t, std::uint64_t) {
        if (Progress) Progress(count, count);
    };
    const auto list = [&](std::size_t i) {
        thread_local TScratch local;
        const TConfiguration& c = plan.Configurations[order[i]];
        const TWorkedOut worked = in_one_pass ? worked_out[order[i]] : work_out(c, local);
        TSearchResult& result = outcome.Results[i];
        result.Figures = FiguresOfSums(worked.Sums, plan.Width, Setup.Kind == TSearchKind::Square ? 0 : plan.Width);
        result.Figures.Percentiles = worked.Percentiles;
        result.Figures.BernoulliMae = bernoulli.BernoulliMae;
        result.Figures.BernoulliRmse = bernoulli.BernoulliRmse;
        if (mux && plan.Length > 0)
            result.Figures.SelectOnes = static_cast<double>(worked.SelectOnes) / static_cast<double>(plan.Length);
        const TRing& first = plan.Rings[c.First];
        const TRing& second = plan.Rings[c.Second];
        result.Polynomial = first.Polynomial;
        result.Start = Setup.Generator.Start;
        result.Polynomial2 = second.Polynomial;
        switch (Setup.Kind) {
            case TSearchKind::Pair:
            case TSearchKind::Mux:
                result.Offset = c.Offset;
                result.Start2 = plan.SecondStart(first, second, c.Offset);
                result.Second = {TSourceKind::Lfsr, second.Polynomial, result.Start2, 8, 0, 0};
                result.Select = Setup.Select;
                if (select_searched) {
                    result.Select.Polynomial = plan.SelectRing(c).Polynomial;
                    result.Select.Start = plan.SecondStart(first, plan.SelectRing(c), c.SelectOffset);
                }
                break;
            case TSearchKind::Square:
                result.Delay = c.Offset;
                result.Start2 = result.Start;
                break;
            case TSearchKind::Shared:
                result.Second = plan.Reading(c.Offset);
                result.Start2 = result.Start;
                break;
        }
    };
    if (in_one_pass) {
        // Worked out already: only copied and turned into figures, a run of them to a thread at a time.
        constexpr std::size_t Run = 256;
        OnThreads(
            Setup.Jobs, (top + Run - 1) / Run,
            [&](std::size_t k) {
                for (std::size_t i = k * Run; i < std::min(top, (k + 1) * Run); ++i) list(i);
            },
            listing);
    } else {
        OnThreads(Setup.Jobs, top, list, listing);
    }
    if (Progress) Progress(count, count);

    outcome.Length = plan.Length;
    outcome.Width = plan.Width;
    outcome.Searched = count;
    outcome.Configurations = whole;
    outcome.MirrorsFolded = plan.MirrorsFolded;
    return outcome;
}

namespace {

// A result's place in the order ties go by, as TSearchPlan::TieKey gives its configuration's.
std::tuple<TRegister, TRegister, TRegister, std::uint64_t> ResultTie(const TSearchResult& R, const TSearchSetup& Setup,
                                                                     int Width) {
    switch (Setup.Kind) {
        case TSearchKind::Pair: return {R.Polynomial, R.Polynomial2, R.Start2, 0};
        case TSearchKind::Mux:
            return {R.Polynomial, R.Polynomial2, R.Start2,
                    Setup.Select.Kind == TSourceKind::Lfsr ? static_cast<std::uint64_t>(R.Select.Start) : 0};
        case TSearchKind::Square: return {R.Polynomial, 0, 0, R.Delay};
        case TSearchKind::Shared:
            return {R.Polynomial, 0, 0,
                    R.Second.Kind == TSourceKind::Rotated ? static_cast<std::uint64_t>(R.Second.Rotation - 1)
                                                          : static_cast<std::uint64_t>(Width - 1)};
    }
    return {};
}

TCriterion CriterionOf(const TPairSums& Sums) {
    return {Sums.Absolute, Sums.Largest, Sums.AbsSccFixed, Sums.SccDefined, Sums.Squared, false};
}

}  // namespace

std::vector<TSearchResult> BestOfParts(std::vector<TSearchResult> Results, const TSearchSetup& Setup) {
    std::sort(Results.begin(), Results.end(), [&](const TSearchResult& a, const TSearchResult& b) {
        const int c = CompareCriteria(CriterionOf(a.Figures.Sums), CriterionOf(b.Figures.Sums), Setup.Order);
        if (c != 0) return c < 0;
        return ResultTie(a, Setup, a.Figures.WidthA) < ResultTie(b, Setup, b.Figures.WidthA);
    });
    if (Results.size() > Setup.Top) Results.resize(Setup.Top);
    return Results;
}
