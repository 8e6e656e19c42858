// The search for the configurations that make a gate's output most accurate:
// every one counted exactly on every core, ranked by whole numbers, and the
// listed ones worked out in full, again on every core.
#include "model/pairs/pair.h"
#include "model/pairs/pair_counts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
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
    std::uint64_t Absolute = 0, Largest = 0, AbsSccFixed = 0, SccDefined = 0;
    TWideSum Squared = 0;
};

// a before b: the smaller figure; every configuration of one search shares
// its length, scale and grid, so the sums compare as they are.
int CompareCriteria(const TCriterion& A, const TCriterion& B, TSearchOrder Order) {
    const auto sign = [](auto x, auto y) { return x < y ? -1 : x > y ? 1 : 0; };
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
    const TRing& SelectRing(const TConfiguration& C) const { return SelectRings[C.First]; }
    int Width = 0;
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

    // Every cycle of the configuration's window, as buckets.
    void Points(const TConfiguration& C, std::vector<std::pair<std::uint16_t, std::uint16_t>>& Out,
                std::vector<std::uint8_t>* SelectBits) const {
        const TRing& first = Rings[C.First];
        const TRing& second = Rings[C.Second];
        Out.resize(Length);
        if (SelectBits) SelectBits->resize(Length);
        const std::uint64_t from = PeriodWindow ? first.Before.size() : 0;
        const int w = Width;
        for (std::uint64_t t = 0; t < Length; ++t) {
            const TRegister x = first.At(from + t);
            std::uint16_t v = 0;
            switch (Setup.Kind) {
                case TSearchKind::Pair:
                case TSearchKind::Mux:
                    // Offset along its ring at the window's first cycle.
                    v = BucketOf(second.Values[(t + C.Offset) % second.Values.size()]);
                    break;
                case TSearchKind::Square:
                    if (PeriodWindow)
                        v = BucketOf(first.Values[(t + first.Values.size() - C.Offset % first.Values.size()) %
                                                  first.Values.size()]);
                    else v = t < C.Offset ? NeverOne : BucketOf(first.At(t - C.Offset));
                    break;
                case TSearchKind::Shared: {
                    const TSource reading = Reading(C.Offset);
                    v = BucketOf(reading.Kind == TSourceKind::Rotated ? RotatedValue(x, w, reading.Rotation)
                                                                      : ReversedValue(x, w));
                    break;
                }
            }
            Out[t] = {BucketOf(x), v};
            if (SelectBits) {
                TRegister s = 0;
                if (Setup.Select.Kind == TSourceKind::Lfsr) {
                    const TRing& ring = SelectRing(C);
                    s = ring.Values[(t + C.SelectOffset) % ring.Values.size()];
                } else {
                    s = static_cast<TRegister>(
                        SobolValue(Setup.Select.Kind == TSourceKind::Sobol ? 3 : 1,
                                   (Setup.Select.Skip + from + t) & ((std::uint64_t{1} << Setup.Select.Bits) - 1),
                                   Setup.Select.Bits));
                }
                const int select_width = Setup.Select.Kind == TSourceKind::Lfsr
                                             ? RegisterWidth(SelectRing(C).Polynomial)
                                             : Setup.Select.Bits;
                (*SelectBits)[t] =
                    Compare(Setup.Generator.CompareType, s, TRegister{1} << std::max(select_width - 1, 0)) ? 1 : 0;
            }
        }
    }

    TPairSums Evaluate(const TConfiguration& C, const TSumsWanted& Wanted,
                       std::vector<std::pair<std::uint16_t, std::uint16_t>>& Scratch, std::vector<std::uint8_t>& Bits,
                       TJointCounts& Counts) const {
        const bool mux = Setup.Kind == TSearchKind::Mux;
        Points(C, Scratch, mux ? &Bits : nullptr);
        Counts.Group(Scratch);
        if (mux) {
            Counts.FirstWhereSelectLow.assign(Buckets, 0);
            Counts.SecondWhereSelectHigh.assign(Buckets, 0);
            Counts.SelectOnes = 0;
            for (std::size_t t = 0; t < Scratch.size(); ++t) {
                if (Bits[t]) ++Counts.SecondWhereSelectHigh[Scratch[t].second], ++Counts.SelectOnes;
                else ++Counts.FirstWhereSelectLow[Scratch[t].first];
            }
        }
        return SumGrid(Counts, Setup.Generator.CompareType, Setup.Gate, Grid, Wanted);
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
    if (mux && !Setup.Cycles) {
        const std::uint64_t select_period =
            select_searched ? plan.SelectRings.front().Values.size() : std::uint64_t{1} << Setup.Select.Bits;
        plan.Length = period / std::gcd(period, select_period) * select_period;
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
    plan.Grid = MakeExactGrid(Setup.Generator.CompareType, Setup.Gate, plan.Width,
                              Setup.Kind == TSearchKind::Square ? 0 : plan.Width, plan.Length);

    // Each configuration's criterion, on every core.
    const std::size_t count = plan.Configurations.size();
    const std::size_t top = std::min(Setup.Top, count);
    std::vector<TCriterion> criteria(count);
    TSumsWanted ranked;
    ranked.Squared = Setup.Order == TSearchOrder::Rmse;
    ranked.Largest = Setup.Order == TSearchOrder::Max;
    ranked.Scc = Setup.Order == TSearchOrder::Scc;
    struct TScratch {
        std::vector<std::pair<std::uint16_t, std::uint16_t>> Points;
        std::vector<std::uint8_t> Bits;
        TJointCounts Counts;
    };
    TSearchOutcome outcome;
    outcome.Threads = OnThreads(
        Setup.Jobs, count,
        [&](std::size_t c) {
            thread_local TScratch mine;
            const TPairSums sums = plan.Evaluate(plan.Configurations[c], ranked, mine.Points, mine.Bits, mine.Counts);
            criteria[c] = {sums.Absolute, sums.Largest, sums.AbsSccFixed, sums.SccDefined, sums.Squared};
        },
        Progress);

    // Best first; ties by the configurations' order.
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(top), order.end(),
                      [&](std::size_t a, std::size_t b) {
                          const int c = CompareCriteria(criteria[a], criteria[b], Setup.Order);
                          if (c != 0) return c < 0;
                          return plan.TieKey(plan.Configurations[a]) < plan.TieKey(plan.Configurations[b]);
                      });

    // The listed configurations in full, on every core; the Bernoulli
    // yardstick is the same for all of them, so it is worked out once.
    TPairFigures bernoulli;
    bernoulli.Length = plan.Length;
    bernoulli.WidthA = plan.Width;
    bernoulli.WidthB = Setup.Kind == TSearchKind::Square ? 0 : plan.Width;
    if (top > 0) AddBernoulli(bernoulli, Setup.Generator.CompareType, Setup.Gate, Setup.Kind == TSearchKind::Square);
    outcome.Results.resize(top);
    // The listed results are not counted again: the search is done, and is heard to be.
    const auto listing = [&](std::uint64_t, std::uint64_t) {
        if (Progress) Progress(count, count);
    };
    OnThreads(
        Setup.Jobs, top,
        [&](std::size_t i) {
            thread_local TScratch local;
            const TConfiguration& c = plan.Configurations[order[i]];
            std::vector<std::uint64_t> errors;
            TSumsWanted full;
            full.Squared = full.Largest = full.Scc = true;
            if (Setup.Percentiles) full.Errors = &errors;
            const TPairSums sums = plan.Evaluate(c, full, local.Points, local.Bits, local.Counts);
            TSearchResult& result = outcome.Results[i];
            result.Figures = FiguresOfSums(sums, plan.Width, Setup.Kind == TSearchKind::Square ? 0 : plan.Width);
            if (Setup.Percentiles)
                result.Figures.Percentiles = PercentilesOf(std::move(errors), plan.Length * plan.Grid.Scale);
            result.Figures.BernoulliMae = bernoulli.BernoulliMae;
            result.Figures.BernoulliRmse = bernoulli.BernoulliRmse;
            if (mux && plan.Length > 0)
                result.Figures.SelectOnes =
                    static_cast<double>(local.Counts.SelectOnes) / static_cast<double>(plan.Length);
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
        },
        listing);
    if (Progress) Progress(count, count);

    outcome.Length = plan.Length;
    outcome.Width = plan.Width;
    outcome.Searched = count;
    outcome.MirrorsFolded = plan.MirrorsFolded;
    return outcome;
}
