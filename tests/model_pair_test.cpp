// Two streams combined by a gate, against a plain bit-by-bit computation
// written here from the rules and sharing nothing with the model: each
// stream made bit by bit, the gate applied bit by bit, every figure summed
// plainly; and the structure the search relies on checked by brute force.
#include "model/pair.h"

#include "model/analysis.h"
#include "model/streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <vector>

namespace {

// --- The plain computation ----------------------------------------------------------

struct TPlainSource {
    int Kind = 0;  // 0 register, 1 Sobol, 2 bit-reversed counter
    std::int32_t Polynomial = 0, Start = 0;
};

int PlainWidth(const TPlainSource& s) {
    if (s.Kind != 0) return 8;
    int width = 0;
    for (int bit = 0; bit < 32; ++bit)
        if ((static_cast<std::uint32_t>(s.Polynomial) >> bit) & 1u) width = bit + 1;
    return width;
}

// With the mask bit set: XOR the polynomial, shift left, add 1; else shift left.
std::int32_t PlainStep(std::int32_t value, std::int32_t polynomial) {
    const int width = PlainWidth({0, polynomial, 0});
    const auto bits = static_cast<std::uint32_t>(value);
    if (width > 0 && ((bits >> (width - 1)) & 1u)) return static_cast<std::int32_t>(((bits ^ static_cast<std::uint32_t>(polynomial)) << 1) + 1);
    return static_cast<std::int32_t>(bits << 1);
}

// The Sobol sequence by its definition: x_n is the XOR of the direction
// numbers v_k = m_k / 2^k for the bits k of n; 8 bits.
std::int32_t PlainSobol(int dimension, std::uint64_t n) {
    const int m[8] = {1, 3, 5, 15, 17, 51, 85, 255};
    int x = 0;
    for (int k = 1; k <= 8; ++k)
        if ((n >> (k - 1)) & 1u) x ^= (dimension == 1 ? 1 : m[k - 1]) << (8 - k);
    return x;
}

// Every value a source takes, from cycle 0 to `count` - 1.
std::vector<std::int32_t> PlainValues(const TPlainSource& s, bool second, std::uint64_t count) {
    std::vector<std::int32_t> values;
    std::int32_t value = s.Start;
    for (std::uint64_t t = 0; t < count; ++t) {
        if (s.Kind == 0) {
            values.push_back(value);
            value = PlainStep(value, s.Polynomial);
        } else {
            values.push_back(PlainSobol(s.Kind == 1 && second ? 2 : 1, t % 256));
        }
    }
    return values;
}

// Transient and period by a table of the values seen.
std::pair<std::uint64_t, std::uint64_t> PlainCycle(const TPlainSource& s) {
    if (s.Kind != 0) return {0, 256};
    std::map<std::int32_t, std::uint64_t> seen;
    std::int32_t value = s.Start;
    for (std::uint64_t t = 0;; ++t, value = PlainStep(value, s.Polynomial)) {
        if (seen.count(value)) return {seen[value], t - seen[value]};
        seen[value] = t;
    }
}

bool PlainVerdict(int type, std::int32_t value, int reference) {
    if (type == 0) return value == reference;
    if (type == 1) return value <= reference;
    return value < reference;
}

double PlainProbability(int type, int reference, int width) {
    const double states = std::pow(2.0, width);
    const double p = type == 0 ? 1 / states : type == 1 ? (reference + 1) / states : reference / states;
    return std::min(p, 1.0);
}

// E|K/N - p| for K ~ Binomial(N, p), term by term (each term's log from the
// last one's), remembered by (N, p).
double PlainBernoulliError(std::uint64_t n, double p) {
    static std::map<std::pair<std::uint64_t, double>, double> known;
    if (const auto found = known.find({n, p}); found != known.end()) return found->second;
    double sum = 0;
    if (p <= 0 || p >= 1) return known[{n, p}] = 0;
    const double log_p = std::log(p), log_q = std::log1p(-p);
    double log_pmf = static_cast<double>(n) * log_q;  // k = 0
    for (std::uint64_t k = 0; k <= n; ++k) {
        sum += std::exp(log_pmf) * std::abs(static_cast<double>(k) / static_cast<double>(n) - p);
        if (k < n) log_pmf += std::log(static_cast<double>(n - k)) - std::log(static_cast<double>(k + 1)) + log_p - log_q;
    }
    return known[{n, p}] = sum;
}

struct TPlainFigures {
    std::uint64_t Length = 0;
    double Mae = 0, Rmse = 0, MaxError = -1;
    int MaxA = 0, MaxB = 0;
    double MeanScc = 0, MeanAbsScc = 0;
    std::uint64_t SccDefined = 0;
    double BernoulliMae = 0, BernoulliRmse = 0;
};

TPlainFigures PlainPair(const TPlainSource& first, const TPlainSource& second, int type, int gate,
                        std::optional<std::uint64_t> cycles) {
    std::uint64_t from = 0, length = 0;
    if (cycles) {
        length = *cycles;
    } else {
        const auto [t1, p1] = PlainCycle(first);
        const auto [t2, p2] = PlainCycle(second);
        from = std::max(t1, t2);
        length = std::lcm(p1, p2);
    }
    const std::vector<std::int32_t> x_values = PlainValues(first, false, from + length);
    const std::vector<std::int32_t> y_values = PlainValues(second, true, from + length);
    const int width_a = PlainWidth(first), width_b = PlainWidth(second);
    TPlainFigures f;
    f.Length = length;
    double sum = 0, squared = 0, bernoulli = 0, bernoulli_squared = 0;
    for (int a = 0; a < (1 << width_a); ++a)
        for (int b = 0; b < (1 << width_b); ++b) {
            std::uint64_t ones = 0, both = 0, ones_x = 0, ones_y = 0;
            for (std::uint64_t t = from; t < from + length; ++t) {
                const bool x = PlainVerdict(type, x_values[t], a), y = PlainVerdict(type, y_values[t], b);
                const bool out = gate == 0 ? (x && y) : gate == 1 ? (x || y) : (x != y);
                ones += out;
                both += x && y;
                ones_x += x;
                ones_y += y;
            }
            const double px = PlainProbability(type, a, width_a), py = PlainProbability(type, b, width_b);
            const double exact = gate == 0 ? px * py : gate == 1 ? px + py - px * py : px + py - 2 * px * py;
            const double error = std::abs(static_cast<double>(ones) / static_cast<double>(length) - exact);
            sum += error;
            squared += error * error;
            if (error > f.MaxError) f.MaxError = error, f.MaxA = a, f.MaxB = b;
            // SCC in its probability form; undefined where a stream is constant.
            if (ones_x != 0 && ones_x != length && ones_y != 0 && ones_y != length) {
                const double n = static_cast<double>(length);
                const double p1 = static_cast<double>(ones_x) / n, p2 = static_cast<double>(ones_y) / n,
                             p12 = static_cast<double>(both) / n;
                double scc = 0;
                if (p12 > p1 * p2) scc = (p12 - p1 * p2) / (std::min(p1, p2) - p1 * p2);
                else if (p12 < p1 * p2) scc = (p12 - p1 * p2) / (p1 * p2 - std::max(p1 + p2 - 1, 0.0));
                f.MeanScc += scc;
                f.MeanAbsScc += std::abs(scc);
                ++f.SccDefined;
            }
            bernoulli += PlainBernoulliError(length, exact);
            bernoulli_squared += exact * (1 - exact) / static_cast<double>(length);
        }
    const double pairs = std::pow(2.0, width_a + width_b);
    f.Mae = sum / pairs;
    f.Rmse = std::sqrt(squared / pairs);
    if (f.SccDefined) f.MeanScc /= static_cast<double>(f.SccDefined), f.MeanAbsScc /= static_cast<double>(f.SccDefined);
    f.BernoulliMae = bernoulli / pairs;
    f.BernoulliRmse = std::sqrt(bernoulli_squared / pairs);
    return f;
}

// --- The model against it -------------------------------------------------------------

TSource Model(const TPlainSource& s) {
    return {s.Kind == 0 ? TSourceKind::Lfsr : s.Kind == 1 ? TSourceKind::Sobol : TSourceKind::Counter, s.Polynomial, s.Start};
}

struct PairCase {
    TPlainSource first, second;
    int type, gate;
    std::optional<std::uint64_t> cycles;
};

class PairFiguresAgree : public testing::TestWithParam<PairCase> {};

TEST_P(PairFiguresAgree, WithThePlainComputation) {
    const PairCase& c = GetParam();
    const TPlainFigures plain = PlainPair(c.first, c.second, c.type, c.gate, c.cycles);
    const TPairFigures model = PairFigures({Model(c.first), Model(c.second), static_cast<TCompareType>(c.type),
                                            static_cast<TGate>(c.gate), c.cycles});
    EXPECT_EQ(model.Length, plain.Length);
    EXPECT_NEAR(model.Mae, plain.Mae, 1e-12);
    EXPECT_NEAR(model.Rmse, plain.Rmse, 1e-12);
    EXPECT_NEAR(model.MaxError, plain.MaxError, 1e-12);
    EXPECT_EQ(std::pair(model.MaxErrorA, model.MaxErrorB), std::pair(plain.MaxA, plain.MaxB)) << "the first largest, in (a, b) order";
    EXPECT_EQ(model.SccDefined, plain.SccDefined);
    ASSERT_EQ(model.MeanScc.has_value(), plain.SccDefined > 0);
    if (model.MeanScc) {
        EXPECT_NEAR(*model.MeanScc, plain.MeanScc, 1e-9);
        EXPECT_NEAR(*model.MeanAbsScc, plain.MeanAbsScc, 1e-9);
    }
    EXPECT_NEAR(model.BernoulliMae, plain.BernoulliMae, 1e-9);
    EXPECT_NEAR(model.BernoulliRmse, plain.BernoulliRmse, 1e-12);
}

// gtest names: lfsrb8_01_lfsrb8_45_less_and, sobol_sobol_less_and_255cycles, ...
std::string CaseName(const testing::TestParamInfo<PairCase>& case_info) {
    const auto source = [](const TPlainSource& s) {
        char text[24];
        if (s.Kind == 0) std::snprintf(text, sizeof text, "lfsr%02x_%02x", s.Polynomial & 0xFF, s.Start & 0xFF);
        else std::snprintf(text, sizeof text, "%s", s.Kind == 1 ? "sobol" : "counter");
        return std::string(text);
    };
    static const char* const types[] = {"equal", "lessequal", "less"};
    static const char* const gates[] = {"and", "or", "xor"};
    const PairCase& c = case_info.param;
    return source(c.first) + "_" + source(c.second) + "_" + types[c.type] + "_" + gates[c.gate] +
           (c.cycles ? "_" + std::to_string(*c.cycles) + "cycles" : std::string());
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, PairFiguresAgree,
    testing::Values(
        // The issue's pair: 10111000 from 00000001 and 53 steps on, AND, Less Than.
        PairCase{{0, 0xB8, 0x01}, {0, 0xB8, 0x45}, 2, 0, std::nullopt},
        // Different widths and periods (lcm 15 x 7), each compare type and gate.
        PairCase{{0, 0x09, 0x03}, {0, 0x06, 0x01}, 0, 1, std::nullopt},
        PairCase{{0, 0x09, 0x03}, {0, 0x06, 0x01}, 1, 2, std::nullopt},
        PairCase{{0, 0x0C, 0x05}, {0, 0x12, 0x07}, 2, 0, std::nullopt},
        // Transients: bits above the mask wander off first.
        PairCase{{0, 0x09, 0xF3}, {0, 0x0C, 0xA0}, 2, 2, std::nullopt},
        // A constant stream: polynomial 0 ends at 0, SCC undefined throughout.
        PairCase{{0, 0x00, 0x01}, {0, 0x09, 0x01}, 1, 0, std::nullopt},
        // The first cycles from 0, through a transient, and a window shorter than a period.
        PairCase{{0, 0x12, 0xFF}, {0, 0x09, 0x02}, 2, 1, 40},
        // The reference sources.
        PairCase{{1, 0, 0}, {1, 0, 0}, 2, 0, 255},
        PairCase{{2, 0, 0}, {0, 0x0C, 0x01}, 1, 2, std::nullopt}),
    CaseName);

TEST(PairFigures, GivesTheIssuesNumbers) {
    TRegister start2 = 1;
    for (int i = 0; i < 53; ++i) start2 = StepRegister(start2, 0xB8, 0x80);
    const TPairFigures f = PairFigures({{TSourceKind::Lfsr, 0xB8, 0x01}, {TSourceKind::Lfsr, 0xB8, start2}, ctLessThan,
                                        TGate::And, std::nullopt});
    EXPECT_EQ(f.Length, 255u);
    EXPECT_NEAR(f.Mae, 0.00246, 0.00001);
    EXPECT_NEAR(f.BernoulliMae, 0.0173, 0.0001) << "independent 255-bit streams";
}

TEST(SobolValue, BothDimensionsAreEachValueOnceInEvery256) {
    for (const int dimension : {1, 2}) {
        std::vector<int> seen(256, 0);
        for (std::uint64_t n = 0; n < 256; ++n) ++seen[SobolValue(dimension, n, 8)];
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 256) << dimension;
    }
    const std::vector<std::uint32_t> first8 = {0, 128, 192, 64, 160, 32, 96, 224};
    for (std::uint64_t n = 0; n < 8; ++n) EXPECT_EQ(SobolValue(2, n, 8), first8[n]) << n;
    EXPECT_EQ(SobolValue(1, 1, 8), 128u);
    EXPECT_EQ(SobolValue(1, 6, 8), 96u) << "the bit-reversed counter";
}

TEST(BinomialMeanAbsoluteError, IsDeMoivresClosedForm) {
    for (const std::uint64_t n : {1u, 2u, 7u, 255u, 256u})
        for (const double p : {0.0, 1.0 / 256, 0.1, 0.25, 0.5, 0.73, 255.0 / 256, 1.0})
            EXPECT_NEAR(BinomialMeanAbsoluteError(n, p), PlainBernoulliError(n, p), 1e-12) << n << " " << p;
}

// --- The structure the search relies on, by brute force on width 4 ----------------------

std::vector<TRegister> RingFrom(TRegister polynomial, TRegister start) {
    std::vector<TRegister> ring = {start};
    for (TRegister v = PlainStep(start, polynomial); v != start; v = PlainStep(v, polynomial)) ring.push_back(v);
    return ring;
}

TEST(PairStructure, OnePolynomialOnlyTheOffsetMattersTwoOfEqualPeriodOnlyThePhase) {
    for (const auto& [p1, p2] : {std::pair{0x09, 0x09}, std::pair{0x09, 0x0C}}) {
        const std::vector<TRegister> ring1 = RingFrom(p1, 1), ring2 = RingFrom(p2, 1);
        std::map<std::size_t, double> by_phase;
        for (std::size_t i = 0; i < ring1.size(); ++i)
            for (std::size_t j = 0; j < ring2.size(); ++j) {
                const TPairFigures f = PairFigures({{TSourceKind::Lfsr, p1, ring1[i]}, {TSourceKind::Lfsr, p2, ring2[j]},
                                                    ctLessThan, TGate::And, std::nullopt});
                const std::size_t phase = (j + ring2.size() - i) % ring2.size();
                if (by_phase.count(phase)) EXPECT_DOUBLE_EQ(f.Mae, by_phase[phase]) << p1 << " " << p2 << " phase " << phase;
                else by_phase[phase] = f.Mae;
            }
        EXPECT_EQ(by_phase.size(), 15u);
    }
}

TEST(SearchPairs, FindsTheBestOfEveryConfigurationAtWidthFive) {
    std::vector<TRegister> maximal;
    for (TRegister p = 16; p < 32; ++p)
        if (IsMaximalLength(p)) maximal.push_back(p);
    ASSERT_EQ(maximal.size(), 6u);
    for (const TGate gate : {TGate::And, TGate::Xor}) {
        double best = 2;
        for (const TRegister p1 : maximal)
            for (const TRegister p2 : maximal)
                for (TRegister start2 = 1; start2 < 32; ++start2)
                    best = std::min(best, PairFigures({{TSourceKind::Lfsr, p1, 0x01}, {TSourceKind::Lfsr, p2, start2},
                                                       ctLessThan, gate, std::nullopt})
                                              .Mae);
        TSearchSetup setup;
        setup.Start = 0x01;
        setup.Width = 5;
        setup.Polynomials = TSearchPolynomials::Maximal;
        setup.Gate = gate;
        setup.Top = 3;
        const TSearchOutcome outcome = SearchPairs(setup);
        EXPECT_EQ(outcome.Searched, 6u * 6u * 31u);
        ASSERT_EQ(outcome.Results.size(), 3u);
        EXPECT_NEAR(outcome.Results.front().Figures.Mae, best, 1e-15);
        EXPECT_LE(outcome.Results[0].Figures.Mae, outcome.Results[1].Figures.Mae) << "best first";
    }
}

TEST(SearchPairs, GivesTheSameAnswerForAnyNumberOfJobs) {
    TSearchSetup setup;
    setup.Start = 0x01;
    setup.Width = 6;
    setup.Polynomials = TSearchPolynomials::Same;
    setup.Order = TSearchOrder::Scc;
    setup.Top = 20;
    setup.Jobs = 1;
    const TSearchOutcome one = SearchPairs(setup);
    setup.Jobs = 7;
    const TSearchOutcome seven = SearchPairs(setup);
    ASSERT_EQ(one.Results.size(), seven.Results.size());
    EXPECT_EQ(one.Searched, 6u * 63u);
    for (std::size_t i = 0; i < one.Results.size(); ++i) {
        EXPECT_EQ(one.Results[i].Polynomial2, seven.Results[i].Polynomial2);
        EXPECT_EQ(one.Results[i].Start2, seven.Results[i].Start2);
        EXPECT_EQ(one.Results[i].Figures.MeanAbsScc, seven.Results[i].Figures.MeanAbsScc);
    }
}

}  // namespace
