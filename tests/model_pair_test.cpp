// Streams combined by a gate, against the plain computation of plain_pair.h:
// every figure of every gate and source, and the search's best, its order,
// its ties and its mirrors by brute force over every configuration at small
// widths.
#include "model/pairs/pair.h"
#include "model/pairs/pair_counts.h"

#include "model/analysis/analysis.h"
#include "plain_pair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// Plain sources number their kinds 0 to 4 and this table maps them, so its order must follow that
// numbering: 0 a register, 1 Sobol, 2 the counter, 3 the shared register rotated, 4 the same
// reversed.
TSource Model(const plain::TSource& s) {
    static const TSourceKind kinds[] = {TSourceKind::Lfsr, TSourceKind::Sobol, TSourceKind::Counter,
                                        TSourceKind::Rotated, TSourceKind::Reversed};
    return {kinds[s.Kind], s.Polynomial, s.Start, s.Bits, s.Rotation, s.Skip};
}

// Turns a plain setup into the model's, field by field, so one table of cases drives both
// computations. The compare type and gate go by their numbers: 2 is Less Than, and gates 0 to 4
// are AND, OR, XOR, XNOR and the multiplexer.
TPairSetup Model(const plain::TSetup& s) {
    TPairSetup setup;
    setup.First = Model(s.First);
    setup.Second = Model(s.Second);
    setup.Select = Model(s.Select);
    setup.Compare = static_cast<TCompareType>(s.Type);
    setup.Gate = static_cast<TGate>(s.GateKind);
    setup.Cycles = s.Cycles;
    setup.Delay = s.Delay;
    setup.SameReference = s.SameReference;
    setup.Filled = s.Filled;
    return setup;
}

struct PairCase {
    const char* Name;
    plain::TSetup Setup;
};

class PairFiguresAgree : public testing::TestWithParam<PairCase> {};

TEST_P(PairFiguresAgree, WithThePlainComputation) {
    const plain::TSetup& s = GetParam().Setup;
    const plain::TFigures plain = plain::Pair(s);
    const TPairFigures model = PairFigures(Model(s));
    EXPECT_EQ(model.Length, plain.Length);
    // The sums are integers on both sides and must match exactly; the figures derived from them
    // further down are doubles and get a small tolerance.
    EXPECT_EQ(model.Sums.Absolute, static_cast<std::uint64_t>(plain.Absolute)) << "the exact sum of the errors";
    EXPECT_TRUE(model.Sums.Squared == static_cast<TWideSum>(plain.Squared)) << "the exact sum of their squares";
    EXPECT_EQ(model.Sums.Largest, static_cast<std::uint64_t>(plain.Largest));
    EXPECT_NEAR(model.Mae, plain.Mae, 1e-15);
    EXPECT_NEAR(model.Rmse, plain.Rmse, 1e-15);
    EXPECT_NEAR(model.MaxError, plain.MaxError, 1e-15);
    EXPECT_EQ(std::pair(model.MaxErrorA, model.MaxErrorB), std::pair(plain.LargestA, plain.LargestB))
        << "the first largest";
    EXPECT_EQ(model.SccDefined, plain.SccDefined);
    // The mean exists exactly when at least one cell has an SCC. An ASSERT, so the means below are
    // compared only once both sides agree that there is one.
    ASSERT_EQ(model.MeanScc.has_value(), plain.SccDefined > 0);
    if (model.MeanScc) {
        EXPECT_NEAR(*model.MeanScc, plain.MeanScc, 1e-9);
        EXPECT_NEAR(*model.MeanAbsScc, plain.MeanAbsScc, 1e-9);
    }
    EXPECT_NEAR(model.Percentiles.P50, plain.P50, 1e-15);
    EXPECT_NEAR(model.Percentiles.P95, plain.P95, 1e-15);
    EXPECT_NEAR(model.Percentiles.P99, plain.P99, 1e-15);
    EXPECT_NEAR(model.BernoulliMae, plain.BernoulliMae, 1e-9);
    EXPECT_NEAR(model.BernoulliRmse, plain.BernoulliRmse, 1e-12);
    EXPECT_NEAR(model.SelectOnes, plain.SelectOnes, 1e-15);

    // The grid, cell by cell.
    const std::vector<TPairCell> grid = PairGrid(Model(s));
    ASSERT_EQ(grid.size(), plain.Cells.size());
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const plain::TCell& cell = plain.Cells[i];
        // A and B are compared along with the ones, so the order of the cells is checked too.
        ASSERT_EQ(std::tuple(grid[i].A, grid[i].B, grid[i].Ones), std::tuple(cell.A, cell.B, cell.Ones)) << i;
        // Whether a cell has an SCC is checked here; its value enters the comparison through the
        // means above.
        ASSERT_EQ(grid[i].Scc.has_value(), cell.Scc.has_value()) << i;
    }
}

// Names go to googletest as they stand, so a case's name may hold letters, digits and underscores,
// and no name may come twice.
std::string PairCaseName(const testing::TestParamInfo<PairCase>& info) { return info.param.Name; }

using plain::TSetup;
using plain::TSource;
// The using lines above make TSource mean plain::TSource from here on; the model's own type is
// then written ::TSource. Both constants are 8 bits wide with no skip.
const TSource Sobol{1, 0, 0, 8, 0, 0}, Counter{2, 0, 0, 8, 0, 0};

// A setup reads: first, second and select source, compare type, gate, cycles, delay, same
// reference, filled. Empty cycles count over the streams' joint period, such as lcm(15, 7) = 105;
// a number counts that many cycles from 0. With a delay the second source stays empty, since a
// delayed copy of the first takes its place.
INSTANTIATE_TEST_SUITE_P(
    Configurations, PairFiguresAgree,
    testing::Values(
        // 10111000 from 00000001 and 53 steps on, AND, Less Than.
        PairCase{"maximal8_and", {{0, 0xB8, 0x01}, {0, 0xB8, 0x45}, {}, 2, 0, {}, {}, false}},
        // Different widths and periods (lcm 15 x 7), each compare type and gate.
        PairCase{"widths4and3_equal_or", {{0, 0x09, 0x03}, {0, 0x06, 0x01}, {}, 0, 1, {}, {}, false}},
        PairCase{"widths4and3_lessequal_xor", {{0, 0x09, 0x03}, {0, 0x06, 0x01}, {}, 1, 2, {}, {}, false}},
        PairCase{"widths4and5_less_xnor", {{0, 0x0C, 0x05}, {0, 0x12, 0x07}, {}, 2, 3, {}, {}, false}},
        // Transients: bits above the mask wander off first.
        PairCase{"transients_xor", {{0, 0x09, 0xF3}, {0, 0x0C, 0xA0}, {}, 2, 2, {}, {}, false}},
        // A constant stream: polynomial 0 ends at 0, SCC undefined throughout.
        PairCase{"polynomial0_and", {{0, 0x00, 0x01}, {0, 0x09, 0x01}, {}, 1, 0, {}, {}, false}},
        // The first cycles from 0, through a transient, shorter than a period.
        PairCase{"cycles40_or", {{0, 0x12, 0xFF}, {0, 0x09, 0x02}, {}, 2, 1, 40, {}, false}},
        // The reference sources, and a Sobol window that starts later.
        PairCase{"sobol255_and", {Sobol, Sobol, {}, 2, 0, 255, {}, false}},
        PairCase{"sobol4bit_skip1_xnor", {{1, 0, 0, 4, 0, 1}, {1, 0, 0, 4, 0, 1}, {}, 1, 3, 15, {}, false}},
        PairCase{"counter_lfsr_xor", {Counter, {0, 0x0C, 0x01}, {}, 1, 2, {}, {}, false}},
        // A register against a reference second stream: the window holds both periods (lcm 15 x 256, 7 x 256).
        PairCase{"lfsr_sobol_and", {{0, 0x09, 0x01}, Sobol, {}, 2, 0, {}, {}, false}},
        PairCase{"lfsr_counter_xnor", {{0, 0x06, 0x03}, Counter, {}, 1, 3, {}, {}, false}},
        // The multiplexer: its select from a third register, from Sobol's third dimension, from the counter.
        PairCase{"mux_registers", {{0, 0x09, 0x01}, {0, 0x09, 0x07}, {0, 0x0C, 0x03}, 2, 4, {}, {}, false}},
        PairCase{"mux_sobol_select", {{0, 0x12, 0x01}, {0, 0x12, 0x0B}, Sobol, 1, 4, {}, {}, false}},
        PairCase{"mux_counter_cycles", {{0, 0x09, 0xF1}, {0, 0x0C, 0x02}, {2, 0, 0, 3, 0, 0}, 0, 4, 50, {}, false}},
        // Squaring: a delayed copy around the ring, and from a reset register over the first cycles.
        PairCase{"square_delay1_and", {{0, 0x12, 0x01}, {}, {}, 2, 0, {}, 1, false}},
        PairCase{"square_delay7_xnor", {{0, 0x09, 0x05}, {}, {}, 1, 3, {}, 7, false}},
        PairCase{"square_cycles_or", {{0, 0x0C, 0xC1}, {}, {}, 2, 1, 37, 3, false}},
        PairCase{"square_cycles_filled_and", {{0, 0x0C, 0xC1}, {}, {}, 2, 0, 37, 5, false, true}},
        PairCase{"square_maximal_filled_xor", {{0, 0xB8, 0x01}, {}, {}, 1, 2, 256, 21, false, true}},
        PairCase{"square_sobol_same_reference", {Sobol, Sobol, {}, 2, 0, 256, {}, true}},
        // One shared register, read rotated or reversed.
        PairCase{"shared_rotate1", {{0, 0x12, 0x01}, {3, 0, 0, 8, 1, 0}, {}, 2, 0, {}, {}, false}},
        PairCase{"shared_rotate3_transient", {{0, 0x09, 0xF7}, {3, 0, 0, 8, 3, 0}, {}, 1, 2, {}, {}, false}},
        PairCase{"shared_reverse", {{0, 0x0C, 0x01}, {4, 0, 0, 8, 0, 0}, {}, 0, 3, {}, {}, false}}),
    PairCaseName);

TEST(PairFigures, GivesTheIssuesNumbers) {
    // Steps the second start out instead of writing it down: 53 steps from 1 under 0xB8 lead to
    // 0x45, the start used by the maximal8_and case. 0x80 is the top bit of 0xB8.
    TRegister start2 = 1;
    for (int i = 0; i < 53; ++i) start2 = StepRegister(start2, 0xB8, 0x80);
    TPairSetup setup;
    setup.First = {TSourceKind::Lfsr, 0xB8, 0x01};
    setup.Second = {TSourceKind::Lfsr, 0xB8, start2};
    const TPairFigures f = PairFigures(setup);
    EXPECT_EQ(f.Length, 255u);
    EXPECT_NEAR(f.Mae, 0.00246, 0.00001);
    EXPECT_NEAR(f.BernoulliMae, 0.0173, 0.0001) << "independent 255-bit streams";
}

TEST(SobolValue, EachDimensionIsEveryValueOnceInEvery256AndJoeAndKuos) {
    for (const int dimension : {1, 2, 3}) {
        std::vector<int> seen(256, 0);
        // A tally over 256 slots: if each slot ends at exactly 1, the 256 draws are a permutation
        // of 0 to 255.
        for (std::uint64_t n = 0; n < 256; ++n) ++seen[SobolValue(dimension, n, 8)];
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 256) << dimension;
        for (std::uint64_t n = 0; n < 256; ++n)
            EXPECT_EQ(SobolValue(dimension, n, 8), static_cast<std::uint32_t>(plain::Sobol(dimension, n, 8)))
                << dimension << " " << n;
    }
    const std::vector<std::uint32_t> first8 = {0, 128, 192, 64, 160, 32, 96, 224};
    for (std::uint64_t n = 0; n < 8; ++n) EXPECT_EQ(SobolValue(2, n, 8), first8[n]) << n;
    // 6 is 00000110, reversed 01100000, which is 96.
    EXPECT_EQ(SobolValue(1, 6, 8), 96u) << "the bit-reversed counter";
    // Point 3 is 64 at 8 bits; its top four bits, 0100, are 4.
    EXPECT_EQ(SobolValue(2, 3, 4), 4u) << "at 4 bits";
}

TEST(BinomialMeanAbsoluteError, IsDeMoivresClosedForm) {
    // At p of 0 and 1 the count of ones cannot vary, so the mean error there is 0.
    for (const std::uint64_t n : {1u, 2u, 7u, 255u, 256u})
        for (const double p : {0.0, 1.0 / 256, 0.1, 0.25, 0.5, 0.73, 255.0 / 256, 1.0})
            EXPECT_NEAR(BinomialMeanAbsoluteError(n, p), plain::BernoulliError(n, p), 1e-12) << n << " " << p;
}

TEST(SharedRegister, RotatesAndReversesWithinTheWidth) {
    // Bits leaving at the top return at the bottom of the width: 1001 by 1 pushes out a 1 and
    // gives 0011, and 10110001 by 3 brings 101 round to the low end, giving 10001101.
    EXPECT_EQ(RotatedValue(0b1001, 4, 1), 0b0011);
    EXPECT_EQ(RotatedValue(0b10110001, 8, 3), 0b10001101);
    EXPECT_EQ(ReversedValue(0b0001, 4), 0b1000);
    EXPECT_EQ(ReversedValue(0b11010000, 8), 0b00001011);
}

// --- The search, by brute force over every configuration ---------------------------------

// One configuration as the search lists it, with its plain figures.
struct TPlainConfiguration {
    // Parts that a kind of search does not vary hold one value for a given polynomial and so have
    // no say in the key. For squaring, the delay decides right after the polynomial.
    std::int32_t Polynomial = 0, Polynomial2 = 0, Start2 = 0, Select = 0;
    std::uint64_t Delay = 0;
    int Reading = 0;  // Shared: rotation 1 .. w - 1, or w for the reversal
    plain::TFigures Figures;
    // Equal figures are ranked by this tuple from left to right, so the order of its members is
    // the order in which the search must list them.
    auto Key() const { return std::tuple(Polynomial, Polynomial2, Start2, Select, Delay, Reading); }
};

plain::TLong PlainCriterion(const plain::TFigures& f, TSearchOrder order) {
    // RMSE ranks by the integer sum of squares, so no rounded roots are compared. SortPlainly
    // deals with SCC before it would ask here, hence the 0.
    switch (order) {
        case TSearchOrder::Mae: return f.Absolute;
        case TSearchOrder::Rmse: return f.Squared;
        case TSearchOrder::Max: return f.Largest;
        case TSearchOrder::Scc: return 0;
    }
    return 0;
}

// Best first by the figure, exactly; ties by the key; mean |SCC| within a
// hair, undefined last.
void SortPlainly(std::vector<TPlainConfiguration>& all, TSearchOrder order) {
    std::stable_sort(all.begin(), all.end(), [&](const TPlainConfiguration& a, const TPlainConfiguration& b) {
        if (order == TSearchOrder::Scc) {
            // A configuration with no defined SCC goes after one that has it. With both undefined,
            // or the means within 1e-12, the key decides.
            const bool da = a.Figures.SccDefined > 0, db = b.Figures.SccDefined > 0;
            if (da != db) return da;
            if (da && std::abs(a.Figures.MeanAbsScc - b.Figures.MeanAbsScc) > 1e-12)
                return a.Figures.MeanAbsScc < b.Figures.MeanAbsScc;
            return a.Key() < b.Key();
        }
        const plain::TLong x = PlainCriterion(a.Figures, order), y = PlainCriterion(b.Figures, order);
        return x != y ? x < y : a.Key() < b.Key();
    });
}

// The streams of a two-register configuration over its period, as (first value, second value) pairs.
std::vector<std::pair<std::int32_t, std::int32_t>> StreamsOver(const plain::TSetup& s, std::uint64_t from,
                                                               std::uint64_t period) {
    // Both lists run from cycle 0, so the entries before from are passed over; the caller gives
    // the transient there to get one turn of the ring.
    const auto x = plain::Values(s.First, s.First, 1, from + period),
               y = plain::Values(s.Second, s.First, 2, from + period);
    std::vector<std::pair<std::int32_t, std::int32_t>> streams;
    for (std::uint64_t t = from; t < from + period; ++t) streams.push_back({x[t], y[t]});
    return streams;
}

// One search and how its configurations are built plainly. Polynomial is 0 where the polynomials
// come from Width instead, and Type and Gate are the plain numbers.
struct SearchCase {
    const char* Name;
    TSearchKind Kind;
    TSearchPolynomials Polynomials;
    std::int32_t Polynomial, Start;
    int Width, Type, Gate;
    std::optional<std::uint64_t> Cycles;
    plain::TSource Select;
};

class SearchAgrees : public testing::TestWithParam<SearchCase> {};

// Builds the configurations plainly, drops mirrors, sorts them by each of the four orders, and
// holds the first twelve results of SearchPairs to the sorted list, rank by rank.
TEST_P(SearchAgrees, WithTheBruteForceForEveryFigure) {
    const SearchCase& c = GetParam();
    // Given searches the one polynomial of the case; otherwise the maximal ones of the width are
    // taken.
    std::vector<std::int32_t> polynomials =
        c.Polynomials == TSearchPolynomials::Given ? std::vector<std::int32_t>{c.Polynomial} : plain::Maximal(c.Width);
    // Every configuration, plainly.
    std::vector<TPlainConfiguration> all;
    for (const std::int32_t p1 : polynomials)
        for (const std::int32_t p2 : polynomials) {
            // Two different polynomials are combined only in a Pair search over Maximal; the other
            // searches keep both registers on one polynomial.
            if (p1 != p2 && (c.Polynomials != TSearchPolynomials::Maximal || c.Kind != TSearchKind::Pair)) continue;
            // The candidates for the second start. The size of this ring is also the period that
            // bounds the delays below.
            const std::vector<std::int32_t> ring = plain::Ring(p2, c.Start);
            const plain::TSource first{0, p1, c.Start, 8, 0, 0};
            const int w = plain::Width(p1);
            const auto setup = [&](plain::TSource second) {
                plain::TSetup s{first, second, c.Select, c.Type, c.Gate, c.Cycles, {}, false};
                return s;
            };
            switch (c.Kind) {
                case TSearchKind::Pair:
                case TSearchKind::Mux:
                    for (const std::int32_t start2 : ring) {
                        // A single 0 keeps the inner loop to one pass where there is no select
                        // register; a register select runs over its own ring instead.
                        std::vector<std::int32_t> selects = {0};
                        // A select polynomial of 0 follows each first register's own.
                        const std::int32_t select_polynomial = c.Select.Polynomial ? c.Select.Polynomial : p1;
                        if (c.Kind == TSearchKind::Mux && c.Select.Kind == 0)
                            selects = plain::Ring(select_polynomial, c.Start);
                        for (const std::int32_t select : selects) {
                            plain::TSetup s = setup({0, p2, start2, 8, 0, 0});
                            if (c.Kind == TSearchKind::Mux && c.Select.Kind == 0)
                                s.Select.Polynomial = select_polynomial, s.Select.Start = select;
                            all.push_back({p1, p2, start2, select, 0, 0, plain::Pair(s, false)});
                        }
                    }
                    break;
                case TSearchKind::Square:
                    // Delays run from 1 to the period less 1, so 14 of them for a register of
                    // period 15. Delay 0, the stream against itself, is left out.
                    for (std::uint64_t k = 1; k < ring.size(); ++k) {
                        plain::TSetup s = setup({});
                        s.Delay = k;
                        all.push_back({p1, p1, c.Start, 0, k, 0, plain::Pair(s, false)});
                    }
                    break;
                case TSearchKind::Shared:
                    // At width 5 that is rotations by 1 to 4, then the reversal as reading 5. A
                    // rotation by the full width would give the value back unchanged, so that
                    // number is free for the reversal.
                    for (int reading = 1; reading <= w; ++reading)
                        all.push_back({p1, p1, c.Start, 0, 0, reading,
                                       plain::Pair(setup(reading < w ? plain::TSource{3, 0, 0, 8, reading, 0}
                                                                     : plain::TSource{4, 0, 0, 8, 0, 0}),
                                                   false)});
                    break;
            }
        }
    // A configuration and its mirror (the streams swapped, up to a shift of the
    // period) are one where the gate cannot tell them apart; the first by key stays.
    const bool symmetric = c.Gate != 4 && !c.Cycles;
    // The configurations the search should count. The multiplexer treats its two inputs
    // differently, and a count from cycle 0 has no shift to undo a swap, so in those cases nothing
    // is folded.
    std::vector<TPlainConfiguration> distinct;
    if (symmetric && c.Kind == TSearchKind::Pair) {
        std::set<std::vector<std::pair<std::int32_t, std::int32_t>>> seen;
        // Sorted by key first, so that the one kept of a configuration and its mirror is the one
        // with the smaller key.
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.Key() < b.Key(); });
        for (const TPlainConfiguration& config : all) {
            const plain::TSetup s{{0, config.Polynomial, c.Start, 8, 0, 0},
                                  {0, config.Polynomial2, config.Start2, 8, 0, 0},
                                  {},
                                  c.Type,
                                  c.Gate,
                                  {},
                                  {},
                                  false};
            // The first register's period serves for the pair: both polynomials are maximal at one
            // width, or they are the same one. Reading both streams from the first's transient
            // puts them on their rings.
            const auto [t1, period] = plain::Cycle(s.First, s.First);
            const auto streams = StreamsOver(s, t1, period);
            // Its shifts and its mirror's, each as the smallest rotation.
            const auto canonical = [](std::vector<std::pair<std::int32_t, std::int32_t>> v) {
                // Turns the list through all its rotations and keeps the smallest. Lists that are
                // shifts of each other have the same rotations, so they come out equal:
                // (1,2)(2,4)(4,1) and (2,4)(4,1)(1,2) both give the first.
                std::vector<std::pair<std::int32_t, std::int32_t>> best = v;
                for (std::size_t r = 0; r < v.size(); ++r) {
                    std::rotate(v.begin(), v.begin() + 1, v.end());
                    best = std::min(best, v);
                }
                return best;
            };
            auto mirror = streams;
            for (auto& [x, y] : mirror) std::swap(x, y);
            const auto mine = canonical(streams), theirs = canonical(mirror);
            // Storing only its own form is enough, as each newcomer is looked up under its
            // mirror's form as well. One that is its own mirror is kept once.
            if (seen.count(mine) || seen.count(theirs)) continue;
            seen.insert(mine);
            distinct.push_back(config);
        }
    } else if (symmetric && c.Kind == TSearchKind::Square) {
        for (const TPlainConfiguration& config : all) {
            const std::uint64_t period = plain::Ring(config.Polynomial, c.Start).size();
            // A stream against its copy delayed by k is, shifted round the ring and swapped, the
            // stream against a copy delayed by period - k. With period 6, delays 1, 2 and 3 stay,
            // and 4 and 5 fold into 2 and 1.
            if (config.Delay <= period - config.Delay) distinct.push_back(config);
        }
    } else {
        distinct = all;
    }

    for (const TSearchOrder order : {TSearchOrder::Mae, TSearchOrder::Rmse, TSearchOrder::Max, TSearchOrder::Scc}) {
        SCOPED_TRACE(static_cast<int>(order));
        std::vector<TPlainConfiguration> sorted = distinct;
        SortPlainly(sorted, order);
        TSearchSetup setup;
        setup.Kind = c.Kind;
        setup.Generator.Polynomial = c.Polynomial;
        setup.Generator.Start = c.Start;
        setup.Width = c.Width;
        setup.Polynomials = c.Polynomials;
        setup.Generator.CompareType = static_cast<TCompareType>(c.Type);
        setup.Gate = static_cast<TGate>(c.Gate);
        setup.Order = order;
        setup.Cycles = c.Cycles;
        setup.Select = Model(c.Select);
        setup.Top = 12;
        setup.Percentiles = true;
        setup.Jobs = 3;
        const TSearchOutcome outcome = SearchPairs(setup);
        // Searched counts all the distinct configurations, though at most twelve are listed.
        EXPECT_EQ(outcome.Searched, distinct.size());
        // An ASSERT, since sorted is indexed by the result's rank below. A search with fewer than
        // twelve configurations must list them all, such as the four readings of one width-4
        // register.
        ASSERT_EQ(outcome.Results.size(), std::min<std::size_t>(12, distinct.size()));
        for (std::size_t i = 0; i < outcome.Results.size(); ++i) {
            SCOPED_TRACE(i);
            const TSearchResult& r = outcome.Results[i];
            const TPlainConfiguration& p = sorted[i];
            EXPECT_EQ(r.Polynomial, p.Polynomial);
            EXPECT_EQ(r.Start, c.Start);
            // The parts compared are those the kind varies. The key gives each configuration its
            // own rank, so equal figures do not excuse a different one.
            switch (c.Kind) {
                case TSearchKind::Pair:
                    EXPECT_EQ(std::pair(r.Polynomial2, r.Start2), std::pair(p.Polynomial2, p.Start2));
                    break;
                case TSearchKind::Mux:
                    EXPECT_EQ(r.Start2, p.Start2);
                    // A Sobol select has no start to vary, and the brute force left 0 for it.
                    if (c.Select.Kind == 0) {
                        EXPECT_EQ(r.Select.Start, p.Select);
                    }
                    break;
                case TSearchKind::Square: EXPECT_EQ(r.Delay, p.Delay); break;
                case TSearchKind::Shared:
                    // Maps the result back to the brute force's numbering, where the width stands
                    // for the reversal.
                    EXPECT_EQ(r.Second.Kind == TSourceKind::Reversed ? plain::Width(p.Polynomial) : r.Second.Rotation,
                              p.Reading);
                    break;
            }
            EXPECT_EQ(r.Figures.Sums.Absolute, static_cast<std::uint64_t>(p.Figures.Absolute));
            EXPECT_TRUE(r.Figures.Sums.Squared == static_cast<TWideSum>(p.Figures.Squared));
            EXPECT_EQ(r.Figures.Sums.Largest, static_cast<std::uint64_t>(p.Figures.Largest));
            EXPECT_EQ(r.Figures.SccDefined, p.Figures.SccDefined);
            // The optional may be read only where an SCC is defined; in the two-cycle square case
            // some of the listed results have none.
            if (p.Figures.SccDefined) {
                EXPECT_NEAR(*r.Figures.MeanAbsScc, p.Figures.MeanAbsScc, 1e-12);
            }
            EXPECT_NEAR(r.Figures.Percentiles.P95, p.Figures.P95, 1e-15);
        }
    }
}

std::string SearchCaseName(const testing::TestParamInfo<SearchCase>& info) { return info.param.Name; }

// A case reads: kind, choice of polynomials, polynomial, start, width, compare type, gate, cycles,
// select. Each is searched under all four orders.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SearchAgrees,
    testing::Values(
        SearchCase{"maximal_width4_and", TSearchKind::Pair, TSearchPolynomials::Maximal, 0, 1, 4, 2, 0, {}, {}},
        SearchCase{
            "maximal_width5_xor_lessequal", TSearchKind::Pair, TSearchPolynomials::Maximal, 0, 3, 5, 1, 2, {}, {}},
        // Ties galore: OR ranked by the largest error.
        SearchCase{"same_width4_or", TSearchKind::Pair, TSearchPolynomials::Same, 0, 1, 4, 2, 1, {}, {}},
        // A first register with a transient: the second's start must be worked back to cycle 0.
        SearchCase{"given_transient_xnor", TSearchKind::Pair, TSearchPolynomials::Given, 0x12, 0xE5, 5, 2, 3, {}, {}},
        // The first cycles from 0: no symmetry, both starts count.
        SearchCase{"given_cycles20_and", TSearchKind::Pair, TSearchPolynomials::Given, 0x09, 0x03, 4, 2, 0, 20, {}},
        SearchCase{"maximal_cycles9_xor", TSearchKind::Pair, TSearchPolynomials::Maximal, 0, 0x05, 4, 0, 2, 9, {}},
        SearchCase{"square_given_and", TSearchKind::Square, TSearchPolynomials::Given, 0x12, 1, 5, 2, 0, {}, {}},
        // An even period: the delay of half of it is its own mirror, and counts once.
        SearchCase{
            "square_given_even_period_xor", TSearchKind::Square, TSearchPolynomials::Given, 0x0A, 1, 4, 2, 2, {}, {}},
        SearchCase{"given_even_period_or", TSearchKind::Pair, TSearchPolynomials::Given, 0x0A, 1, 4, 2, 1, {}, {}},
        SearchCase{"square_same_cycles_or", TSearchKind::Square, TSearchPolynomials::Same, 0, 1, 4, 1, 1, 30, {}},
        SearchCase{"shared_same_and", TSearchKind::Shared, TSearchPolynomials::Same, 0, 1, 5, 2, 0, {}, {}},
        SearchCase{
            "shared_given_transient_xor", TSearchKind::Shared, TSearchPolynomials::Given, 0x0C, 0x71, 4, 2, 2, {}, {}},
        SearchCase{"mux_register_select",
                   TSearchKind::Mux,
                   TSearchPolynomials::Given,
                   0x09,
                   1,
                   4,
                   2,
                   4,
                   {},
                   {0, 0x0C, 1, 8, 0, 0}},
        SearchCase{"mux_same_select_follows",
                   TSearchKind::Mux,
                   TSearchPolynomials::Same,
                   0,
                   1,
                   3,
                   2,
                   4,
                   {},
                   {0, 0, 1, 8, 0, 0}},
        SearchCase{
            "mux_sobol_select", TSearchKind::Mux, TSearchPolynomials::Given, 0x09, 1, 4, 1, 4, {}, {1, 0, 0, 8, 0, 0}},
        // Fewer cycles than the select's period: its Sobol dimension shows.
        SearchCase{"mux_sobol_select_cycles5",
                   TSearchKind::Mux,
                   TSearchPolynomials::Given,
                   0x09,
                   1,
                   4,
                   2,
                   4,
                   5,
                   {1, 0, 0, 8, 0, 0}},
        // Two cycles: a copy delayed by 2 or more is all 0s, its SCC undefined, and ranks last by SCC.
        SearchCase{
            "square_cycles2_scc_undefined", TSearchKind::Square, TSearchPolynomials::Given, 0x09, 1, 4, 2, 0, 2, {}}),
    SearchCaseName);

TEST(SearchPairs, GivesTheSameAnswerForAnyNumberOfJobs) {
    TSearchSetup setup;
    setup.Generator.Start = 0x01;
    setup.Width = 6;
    setup.Polynomials = TSearchPolynomials::Same;
    setup.Order = TSearchOrder::Scc;
    setup.Top = 40;
    setup.Jobs = 1;
    const TSearchOutcome one = SearchPairs(setup);
    setup.Jobs = 7;
    const TSearchOutcome seven = SearchPairs(setup);
    EXPECT_EQ(one.Threads, 1u);
    EXPECT_EQ(seven.Threads, 7u) << "seven computing threads, the calling one among them";
    ASSERT_EQ(one.Results.size(), seven.Results.size());
    // Each of the six maximal polynomials of width 6 has 63 offsets between its two streams.
    // Offset 0 is its own mirror and the other 62 fold into 31, which makes 32.
    EXPECT_EQ(one.Searched, 6u * 32u) << "each offset but 0 folded with its mirror";
    for (std::size_t i = 0; i < one.Results.size(); ++i) {
        EXPECT_EQ(one.Results[i].Polynomial2, seven.Results[i].Polynomial2);
        EXPECT_EQ(one.Results[i].Start2, seven.Results[i].Start2);
        // Compared for equality, not nearness: how the work is shared among threads may not change
        // the mean by a single bit.
        EXPECT_EQ(one.Results[i].Figures.MeanAbsScc, seven.Results[i].Figures.MeanAbsScc);
    }
}

TEST(SearchPairs, CountsEachConfigurationOnceWithItsMirrorAtWidthEight) {
    // Width and Cycles keep their defaults; the counts below hold for width 8 over the full
    // period.
    TSearchSetup setup;
    setup.Generator.Start = 0x01;
    setup.Polynomials = TSearchPolynomials::Maximal;
    setup.Top = 3;
    setup.Jobs = 4;
    const TSearchOutcome outcome = SearchPairs(setup);
    // Two different polynomials are exchanged by the mirror, so the 120 unordered pairs keep all
    // 255 offsets. A polynomial with itself keeps 128: offset 0 and half of the other 254.
    // Together that is 30600 + 2048.
    EXPECT_EQ(outcome.Searched, 32648u) << "16 x 15 / 2 x 255 + 16 x 128";
    EXPECT_TRUE(outcome.MirrorsFolded);
    EXPECT_EQ(outcome.Length, 255u);
}

TEST(SearchPairs, HearsProgressFromTheCallingThreadInConfigurationsSearched) {
    TSearchSetup setup;
    setup.Generator.Start = 0x01;
    setup.Width = 5;
    setup.Polynomials = TSearchPolynomials::Maximal;
    setup.Top = 7;
    setup.Jobs = 3;
    std::uint64_t last_done = 0, last_total = 0;
    // The callback changes these locals with no lock, which is sound only while it runs on the
    // calling thread; elsewhere checks just that.
    const auto caller = std::this_thread::get_id();
    bool elsewhere = false;
    const TSearchOutcome outcome = SearchPairs(setup, [&](std::uint64_t done, std::uint64_t total) {
        // Stays true once a call has come from another thread, so one stray call among many is
        // enough to fail.
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
        EXPECT_GE(done, last_done);
        last_done = done;
        last_total = total;
    });
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(last_total, outcome.Searched) << "what the result says it searched, the listed ones not again";
    EXPECT_EQ(last_done, last_total) << "the end, once the listed results are worked out too";
}

// --- The fused kernels against the generic path -------------------------------------

void ExpectSameSums(const TPairSums& got, const TPairSums& want, const std::string& where) {
    // Equality throughout, with no tolerance: a faster path may not differ from the generic one in
    // a sum, in a count or in which cell is named as the largest error.
    EXPECT_EQ(got.Length, want.Length) << where;
    EXPECT_EQ(got.Scale, want.Scale) << where;
    EXPECT_EQ(got.Pairs, want.Pairs) << where;
    EXPECT_EQ(got.Absolute, want.Absolute) << where;
    EXPECT_TRUE(got.Squared == want.Squared) << where;
    EXPECT_EQ(got.Largest, want.Largest) << where;
    EXPECT_EQ(std::pair(got.LargestA, got.LargestB), std::pair(want.LargestA, want.LargestB)) << where;
    EXPECT_EQ(got.AbsSccFixed, want.AbsSccFixed) << where;
    EXPECT_EQ(got.SccDefined, want.SccDefined) << where;
    // The signed SCCs are added in one order on every path: the same double, bit for bit.
    EXPECT_EQ(got.Scc, want.Scc) << where;
}

TEST(FusedKernels, SumEveryGridAsTheGenericPathDoesOnEveryInstructionSet) {
    // Registers of 8, 4 and 3 bits (16- and 8-column rows), transients, Sobol windows whose rows hold many
    // cells, windows long enough for 64-bit lanes, a multiplexer: under every gate and compare type.
    struct TGridCase {
        // One window to count, with empty cycles for a full period. The select matters under the
        // multiplexer and is set in every grid, because each grid is run under all five gates.
        const char* Name;
        ::TSource First, Second, Select;
        std::optional<std::uint64_t> Cycles;
    };
    const ::TSource counter{TSourceKind::Counter, 0, 0, 8, 0, 0};
    const TGridCase grids[] = {
        {"maximal8", {TSourceKind::Lfsr, 0xB8, 0x01, 8, 0, 0}, {TSourceKind::Lfsr, 0xB8, 0x45, 8, 0, 0}, counter, {}},
        {"widths4and3",
         {TSourceKind::Lfsr, 0x09, 0x03, 8, 0, 0},
         {TSourceKind::Lfsr, 0x06, 0x01, 8, 0, 0},
         counter,
         {}},
        {"widths4and4_cycles",
         {TSourceKind::Lfsr, 0x09, 0x05, 8, 0, 0},
         {TSourceKind::Lfsr, 0x0C, 0x02, 8, 0, 0},
         counter,
         37},
        {"transient", {TSourceKind::Lfsr, 0x08, 0xFF, 8, 0, 0}, {TSourceKind::Lfsr, 0x09, 0x03, 8, 0, 0}, counter, 40},
        // One row of references, and grids whose every error is 0: the largest is at (0, 0).
        {"polynomial0",
         {TSourceKind::Lfsr, 0x00, 0x00, 8, 0, 0},
         {TSourceKind::Lfsr, 0x09, 0x03, 8, 0, 0},
         counter,
         {}},
        {"sobol1000", {TSourceKind::Sobol, 0, 0, 8, 0, 3}, {TSourceKind::Sobol, 0, 0, 8, 0, 3}, counter, 1000},
        {"sobol_reversed",
         {TSourceKind::Lfsr, 0x8E, 0x01, 8, 0, 0},
         {TSourceKind::Reversed, 0, 0, 8, 0, 0},
         {TSourceKind::Sobol, 0, 0, 8, 0, 0},
         {}},
        {"long_wide_lanes",
         {TSourceKind::Lfsr, 0xB8, 0x01, 8, 0, 0},
         {TSourceKind::Lfsr, 0xFA, 0x07, 8, 0, 0},
         counter,
         300001},
        {"power_of_two_cycles",
         {TSourceKind::Lfsr, 0xB8, 0x01, 8, 0, 0},
         {TSourceKind::Lfsr, 0xB8, 0x07, 8, 0, 0},
         {TSourceKind::Lfsr, 0xB8, 0x33, 8, 0, 0},
         65536},
    };
    std::vector<TKernel> kernels = AvailableKernels();
    ASSERT_EQ(kernels.front(), TKernel::Portable);
    // Which kernels are compared depends on the processor, so the ones that run are printed with
    // the test.
    std::printf("fused kernels on this processor:");
    for (const TKernel kernel : kernels) std::printf(" %s", std::string(KernelName(kernel)).c_str());
    std::printf("\n");
    for (const TGridCase& grid : grids)
        for (const TGate gate : {TGate::And, TGate::Or, TGate::Xor, TGate::Xnor, TGate::Mux})
            for (const TCompareType compare : {ctLessThan, ctLessOrEqual, ctEqualTo}) {
                TPairSetup setup;
                setup.First = grid.First;
                setup.Second = grid.Second;
                setup.Select = grid.Select;
                setup.Compare = compare;
                setup.Gate = gate;
                setup.Cycles = grid.Cycles;
                // The joint counts do not depend on the kernel, so one count serves the generic
                // sums and those of each kernel.
                const TJointCounts counts = CountWindow(setup);
                // The first source goes along in both calls: a reversed second source, as in
                // sobol_reversed, is a reading of the first register.
                const TExactGrid exact = MakeExactGrid(compare, gate, SourceWidth(setup.First, setup.First),
                                                       SourceWidth(setup.Second, setup.First), counts.Length);
                // Six sets of figures to ask for: 0 none beyond the base sums, 1 squares, 2 the
                // largest, 3 SCC, 4 all three, 5 all three and the list of errors.
                for (int wanted_set = 0; wanted_set < 6; ++wanted_set) {
                    std::vector<std::uint64_t> generic_errors;
                    TSumsWanted wanted;
                    wanted.Squared = wanted_set == 1 || wanted_set >= 4;
                    wanted.Largest = wanted_set == 2 || wanted_set >= 4;
                    wanted.Scc = wanted_set == 3 || wanted_set >= 4;
                    // The generic path runs first with the same flags. Its sums, including the
                    // figures not asked for in this set, are what each kernel has to give.
                    wanted.Kernel = TKernel::Generic;
                    if (wanted_set == 5) wanted.Errors = &generic_errors;
                    const TPairSums want = SumGrid(counts, compare, gate, exact, wanted);
                    for (const TKernel kernel : kernels) {
                        std::vector<std::uint64_t> errors;
                        wanted.Kernel = kernel;
                        // Points to a fresh list, else the kernel would be handed generic_errors,
                        // the very list it is compared with. In sets 0 to 4 no list is handed
                        // over, so both stay empty and compare equal.
                        if (wanted_set == 5) wanted.Errors = &errors;
                        const std::string where = std::string(grid.Name) + ", gate " +
                                                  std::to_string(static_cast<int>(gate)) + ", compare " +
                                                  std::to_string(static_cast<int>(compare)) + ", figures " +
                                                  std::to_string(wanted_set) + ", " + std::string(KernelName(kernel));
                        ExpectSameSums(SumGrid(counts, compare, gate, exact, wanted), want, where);
                        EXPECT_EQ(errors, generic_errors) << where;
                    }
                }
            }
}

TEST(FusedKernels, SearchAsTheGenericPathDoesOnEveryInstructionSet) {
    // Each kind of search and each ranking, over a period and over cycles that make the lanes 64 bits wide.
    struct TSearchCase {
        TSearchKind Kind;
        TSearchPolynomials Polynomials;
        int Width;
        TGate Gate;
        TCompareType Compare;
        TSearchOrder Order;
        std::optional<std::uint64_t> Cycles;
        TSourceKind Select;
    };
    // Cycles of 65535 and 65536 are the last count that fits in sixteen bits and the first that
    // does not, so a search on each side of that limit is compared.
    const TSearchCase cases[] = {
        {TSearchKind::Pair, TSearchPolynomials::Maximal, 6, TGate::And, ctLessThan, TSearchOrder::Mae, {}, {}},
        {TSearchKind::Pair, TSearchPolynomials::Maximal, 6, TGate::Xnor, ctLessOrEqual, TSearchOrder::Scc, {}, {}},
        {TSearchKind::Pair, TSearchPolynomials::Same, 7, TGate::Or, ctEqualTo, TSearchOrder::Max, {}, {}},
        {TSearchKind::Pair, TSearchPolynomials::Maximal, 5, TGate::Xor, ctLessThan, TSearchOrder::Rmse, 65535, {}},
        {TSearchKind::Pair, TSearchPolynomials::Maximal, 5, TGate::And, ctLessThan, TSearchOrder::Mae, 65536, {}},
        {TSearchKind::Shared, TSearchPolynomials::Same, 8, TGate::And, ctLessThan, TSearchOrder::Mae, 300, {}},
        {TSearchKind::Square, TSearchPolynomials::Same, 6, TGate::And, ctLessThan, TSearchOrder::Rmse, 200, {}},
        {TSearchKind::Mux,
         TSearchPolynomials::Given,
         5,
         TGate::Mux,
         ctLessThan,
         TSearchOrder::Mae,
         {},
         TSourceKind::Lfsr},
        {TSearchKind::Mux, TSearchPolynomials::Same, 5, TGate::Mux, ctEqualTo, TSearchOrder::Scc, 100,
         TSourceKind::Sobol},
    };
    for (const TSearchCase& c : cases) {
        TSearchSetup setup;
        setup.Kind = c.Kind;
        setup.Generator = {0x12, 0x01, 0, c.Compare};
        setup.Width = c.Width;
        setup.Polynomials = c.Polynomials;
        setup.Gate = c.Gate;
        setup.Order = c.Order;
        setup.Cycles = c.Cycles;
        setup.Select = {c.Select, 0, 0x01, 5, 0, 0};
        setup.Top = 25;
        setup.Percentiles = true;
        setup.Jobs = 3;
        // The generic search comes first and is kept. After that only the Kernel field of the
        // setup changes, so a difference points to the kernel.
        setup.Kernel = TKernel::Generic;
        const TSearchOutcome want = SearchPairs(setup);
        for (const TKernel kernel : AvailableKernels()) {
            setup.Kernel = kernel;
            const TSearchOutcome got = SearchPairs(setup);
            const std::string where = std::string("search kind ") + std::to_string(static_cast<int>(c.Kind)) +
                                      ", width " + std::to_string(c.Width) + ", " + std::string(KernelName(kernel));
            ASSERT_EQ(got.Results.size(), want.Results.size()) << where;
            for (std::size_t i = 0; i < want.Results.size(); ++i) {
                const TSearchResult &g = got.Results[i], &w = want.Results[i];
                // The same rank must hold the same configuration, down to offset, delay and select
                // start, so a tie broken differently fails even with equal sums.
                EXPECT_EQ(std::tuple(g.Polynomial, g.Polynomial2, g.Start2, g.Offset, g.Delay, g.Select.Start),
                          std::tuple(w.Polynomial, w.Polynomial2, w.Start2, w.Offset, w.Delay, w.Select.Start))
                    << where << ", rank " << i + 1;
                ExpectSameSums(g.Figures.Sums, w.Figures.Sums, where + ", rank " + std::to_string(i + 1));
                EXPECT_EQ(g.Figures.Percentiles.P99, w.Figures.Percentiles.P99) << where;
            }
        }
    }
}

TEST(BestSobolWindow, IsTheSmallestMaeOverEverySkipTheFirstAmongEquals) {
    for (const TGate gate : {TGate::And, TGate::Xor, TGate::Mux})
        for (const std::uint64_t length : {15u, 16u, 40u}) {
            const plain::TSource sobol{1, 0, 0, 4, 0, 0};
            // Here -1 means no window yet; a sum of absolute errors cannot be negative.
            plain::TLong best = -1;
            std::uint64_t best_skip = 0;
            double best_rmse = 0;
            // Skips 0 to 15 are tried in rising order, and the strict less-than below keeps the
            // first of equals.
            for (std::uint64_t skip = 0; skip < 16; ++skip) {
                plain::TSource first = sobol;
                first.Skip = skip;
                const plain::TFigures f =
                    plain::Pair({first, first, first, 2, static_cast<int>(gate), length, {}, false}, false);
                if (best < 0 || f.Absolute < best) best = f.Absolute, best_skip = skip, best_rmse = f.Rmse;
            }
            // On any number of threads, ties going to the first skip however the skips are shared out.
            for (const unsigned jobs : {1u, 3u, 7u, 16u, 40u}) {
                // 16 jobs are as many as the skips, 40 are more, and 3 and 7 do not divide them
                // evenly.
                const TSobolBest model = BestSobolWindow(TSearchKind::Pair, ctLessThan, gate, 4, length, jobs);
                EXPECT_EQ(model.Skip, best_skip)
                    << "gate " << static_cast<int>(gate) << ", " << length << " points, " << jobs << " jobs";
                EXPECT_EQ(model.Figures.Sums.Absolute, static_cast<std::uint64_t>(best));
                EXPECT_NEAR(model.Figures.Rmse, best_rmse, 1e-15);
            }
        }
}

TEST(SearchPairs, FillsTheDelayLineBeforeTheCountWhenAsked) {
    // Each delay's figures are --pair's with the same delay line: a maximal register, and one whose start is
    // off its ring, counted over fewer cycles than its transient and period.
    struct TFilledCase {
        // Delays is the number of results to expect, the period less 1: 254 for period 255 and 30
        // for period 31. Polynomial comes before Start here, while the generator below takes the
        // start first.
        TRegister Polynomial, Start;
        std::uint64_t Cycles, Delays;
    };
    // From 0xE5, bit 5 needs 27 shifts to leave bit 31, and the ring of 0x12 has 31 values, so 40
    // cycles end before the 58 of transient and period are done.
    for (const TFilledCase c : {TFilledCase{0xB8, 0x01, 256, 254}, TFilledCase{0x12, 0xE5, 40, 30}}) {
        TSearchSetup setup;
        setup.Kind = TSearchKind::Square;
        setup.Generator = {c.Start, c.Polynomial, 0, ctLessThan};
        // With a cycle count no mirrors are folded, so delay k and delay period - k are both
        // listed.
        setup.Cycles = c.Cycles;
        setup.Filled = true;
        // More than either case has delays, so every one of them is listed and checked.
        setup.Top = 1000;
        const TSearchOutcome outcome = SearchPairs(setup);
        ASSERT_EQ(outcome.Results.size(), c.Delays);
        for (const TSearchResult& r : outcome.Results) {
            plain::TSetup s{{0, c.Polynomial, c.Start}, {}, {}, 2, 0, c.Cycles, r.Delay, false, true};
            EXPECT_EQ(r.Figures.Sums.Absolute, static_cast<std::uint64_t>(plain::Pair(s, false).Absolute))
                << "polynomial " << c.Polynomial << ", delay " << r.Delay;
        }
    }
}

TEST(SearchPairs, StopsWhenProgressThrowsWithEveryThreadJoined) {
    TSearchSetup setup;
    setup.Generator.Start = 0x01;
    setup.Polynomials = TSearchPolynomials::Maximal;
    setup.Cycles = 4096;  // minutes of work on one core; stopped at the first word
    setup.Jobs = 4;
    // A type of its own, so EXPECT_THROW can tell this exception from one that the search might
    // throw itself.
    struct TStop {};
    std::uint64_t heard = 0;
    EXPECT_THROW(SearchPairs(setup,
                             [&](std::uint64_t, std::uint64_t) {
                                 // Counted before the throw, so the call that stops the search is
                                 // itself included in the 1 expected below.
                                 ++heard;
                                 throw TStop{};
                             }),
                 TStop);
    EXPECT_EQ(heard, 1u) << "nothing more is heard once the search has stopped";
}

}  // namespace
