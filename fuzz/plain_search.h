// --pair's JSON and CSV and --search's CSV written out plainly: the streams
// counted bit by bit over every pair of references (tests/plain_pair.h), and
// the search's best by brute force over every configuration, each with its
// mirror folded as the search's guide says. Only small widths: an input stays cheap.
#pragma once

#include "plain_reports.h"
#include "tests/plain_pair.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace plain {

// Rotation2 and SobolSkip go into whichever source is built, so the first, the second and the
// select carry the same two values and differ in kind, polynomial and start.
inline TSource SourceOf(int kind, std::int32_t polynomial, std::int32_t start, const TAsked& a) {
    return {kind, polynomial, start, 8, a.Rotation2, a.SobolSkip};
}

// Cycles and Delay are set on a condition because being empty means something: without Cycles,
// PairCost takes the sources' common period, and without Delay the second source counts as one of
// its own. A stored 0 would read as given.
inline TSetup PairSetupOf(const TAsked& a) {
    TSetup s;
    s.First = SourceOf(a.Source, a.Polynomial, a.Start, a);
    s.Second = SourceOf(a.Source2, a.Polynomial2, a.Start2, a);
    s.Select = SourceOf(a.Source3, a.Polynomial3, a.Start3, a);
    s.Type = a.Compare;
    s.GateKind = a.Gate;
    if (a.CyclesGiven) s.Cycles = a.Cycles;
    if (a.Square) s.Delay = a.Delay;
    s.Filled = a.Filled;
    return s;
}

// The work a plain pair takes: cells times cycles.
inline std::uint64_t PairCost(const TSetup& s) {
    // Without given cycles the length is the common period of the sources in play, the select
    // among them for the multiplexer. Two 4-bit registers of period 15 cost 2^8 x (15 + 1) = 4096.
    // Under a delay there is no second width, so the cells are 2^wa. The + 1 keeps the cost above
    // zero at length 0.
    std::uint64_t length = 0;
    if (s.Cycles) {
        length = *s.Cycles;
    } else {
        length = Cycle(s.First, s.First).second;
        if (!s.Delay) length = std::lcm(length, Cycle(s.Second, s.First).second);
        if (s.GateKind == 4) length = std::lcm(length, Cycle(s.Select, s.First).second);
    }
    const int wa = SourceWidth(s.First, s.First), wb = s.Delay ? 0 : SourceWidth(s.Second, s.First);
    return (std::uint64_t{1} << (wa + wb)) * (length + 1);
}

// Seventeen significant digits bring a double back unchanged when read. The comparison with 0 also
// catches negative zero, which would print as "-0".
inline std::string Number(double value) { return Format("%.17g", value == 0 ? 0.0 : value); }
inline std::string Number(const std::optional<double>& value, const char* none) {
    return value ? Number(*value) : none;
}
inline std::string Six(double value) { return Format("%.6f", value == 0 ? 0.0 : value); }

// The gate must be 0 to 4. The order is tied to the tests for 3 (xnor) and 4 (mux) in the rest of
// the code, so a name cannot be put in between.
inline const char* GateName(int gate) {
    static const char* const names[] = {"and", "or", "xor", "xnor", "mux"};
    return names[gate];
}

// The figures' JSON, in the report's order.
inline std::string FiguresJson(const TFigures& f) {
    // These are members without braces, so the caller supplies the commas around them. An
    // undefined correlation prints null, since a 0 would read as a measured value.
    return "\"mae\":" + Number(f.Mae) + ",\"rmse\":" + Number(f.Rmse) + ",\"max_error\":" + Number(f.MaxError) +
           ",\"mean_scc\":" + (f.SccDefined ? Number(f.MeanScc) : "null") +
           ",\"mean_abs_scc\":" + (f.SccDefined ? Number(f.MeanAbsScc) : "null") +
           ",\"error_percentiles\":{\"p50\":" + Number(f.P50) + ",\"p95\":" + Number(f.P95) +
           ",\"p99\":" + Number(f.P99) + "}";
}

inline std::string PairReport(const TAsked& a) {
    const TSetup s = PairSetupOf(a);
    const TFigures f = Pair(s);
    if (a.Format == "csv") {
        std::string text = "a,b,ones,estimate,exact,error,scc\n";
        // An error is |Num| / (N D), D = 2 x 2^wa x 2^wb: the exact value is the estimate less Num / (N D).
        const int wa = SourceWidth(s.First, s.First), wb = s.Delay ? wa : SourceWidth(s.Second, s.First);
        // For a delayed square wb equals wa here, unlike in PairCost, because the exact value is
        // still a product of two references. With wa = wb = 2 and N = 3, D is 32 and unit 96: Ones
        // = 1 and Num = 8 give estimate 1/3, error 8/96 and exact (32 - 8)/96 = 1/4.
        const double n = static_cast<double>(f.Length), unit = n * std::ldexp(1.0, wa + wb + 1);
        for (const TCell& cell : f.Cells) {
            const double estimate = static_cast<double>(cell.Ones) / n;
            const double error = static_cast<double>(cell.Num < 0 ? -cell.Num : cell.Num) / unit;
            // The exact value as a ratio of whole numbers, so that it rounds once.
            const double exact =
                (static_cast<double>(cell.Ones) * std::ldexp(1.0, wa + wb + 1) - static_cast<double>(cell.Num)) / unit;
            text += std::to_string(cell.A) + "," + std::to_string(cell.B) + "," + std::to_string(cell.Ones) + "," +
                    JsonNumber(estimate) + "," + JsonNumber(exact) + "," + JsonNumber(error) + "," +
                    (cell.Scc ? JsonNumber(*cell.Scc) : "") + "\n";
        }
        return text;
    }
    std::string text = PlainOptions(a) + "\"op\":\"" + std::string(GateName(a.Gate)) +
                       "\",\"length\":" + std::to_string(f.Length) + "," + FiguresJson(f) +
                       ",\"max_error_at\":{\"a\":" + std::to_string(f.LargestA) +
                       ",\"b\":" + std::to_string(f.LargestB) + "},\"bernoulli\":{\"mae\":" + Number(f.BernoulliMae) +
                       ",\"rmse\":" + Number(f.BernoulliRmse) + "}";
    // A bipolar value is 2p - 1, so an error in p counts twice: 0.01 becomes 0.02. The stream
    // figures can therefore be doubled without another count.
    if (a.Gate == 3)
        text += ",\"bipolar\":{\"mae\":" + Number(2 * f.Mae) + ",\"rmse\":" + Number(2 * f.Rmse) +
                ",\"max_error\":" + Number(2 * f.MaxError) + "}";
    if (a.Gate == 4) text += ",\"select_ones_fraction\":" + Number(f.SelectOnes);
    if (a.Square)
        text += std::string(",\"delay_line\":\"") + (!a.CyclesGiven ? "ring" : a.Filled ? "filled" : "zero") + "\"";
    return text + "}\n";
}

// --- The search ---------------------------------------------------------------------

struct TConfiguration {
    // Fields that a kind of search does not vary keep a fixed value, so one Key orders the
    // configurations of all four kinds. Offset stays out of the key because it follows from the
    // polynomials and Start2.
    std::int32_t Polynomial = 0, Polynomial2 = 0, Start2 = 0, Select = 0;
    std::uint64_t Delay = 0;
    int Reading = 0;  // Shared: rotation 1 .. w - 1, or w for the reversal
    std::uint64_t Offset = 0;
    TFigures Figures;
    auto Key() const { return std::tuple(Polynomial, Polynomial2, Start2, Select, Delay, Reading); }
};

// The search's kind: 0 two registers, 1 squaring, 2 shared, 3 multiplexer.
inline int SearchKind(const TAsked& a) { return a.Square ? 1 : a.Shared ? 2 : a.Gate == 4 ? 3 : 0; }

// The given polynomial is used alone for 0, and the Maximal list for the width otherwise. Setting
// 2 differs from other non-zero settings in SearchCsv, where it lets two registers have unlike
// polynomials.
inline std::vector<std::int32_t> SearchedPolynomials(const TAsked& a) {
    if (a.SearchPolynomials == 0) return {a.Polynomial};
    return Maximal(a.Width);
}

// The work a plain search takes, roughly: configurations x cells x cycles.
inline std::uint64_t SearchCost(const TAsked& a) {
    const std::vector<std::int32_t> polynomials = SearchedPolynomials(a);
    // A cost of 0 is under the limit, so the search still runs and yields the header alone. The
    // return also keeps front() off an empty list.
    if (polynomials.empty()) return 0;
    const int w = Width(polynomials.front());
    const std::uint64_t period = Ring(polynomials.front(), a.Start).size();
    const std::uint64_t length = a.CyclesGiven ? a.Cycles : period;
    // The first polynomial's width and period stand for those of the whole list. One 4-bit
    // polynomial of period 15 costs 15 x 256 x 16 = 61440. Squaring and sharing are also charged a
    // full ring, though SearchCsv tries period - 1 delays or w readings.
    std::uint64_t configurations = polynomials.size() * period;
    if (a.SearchPolynomials == 2 && SearchKind(a) == 0) configurations *= polynomials.size();
    if (SearchKind(a) == 3)
        configurations *=
            a.Source3 == 0 ? Ring(a.Poly3Given ? a.Polynomial3 : polynomials.front(), a.Start).size() : 256;
    return configurations * (std::uint64_t{1} << (2 * w)) * (length + 1);
}

// Each configuration is built and measured by Pair, then sorted by key, thinned of mirrors,
// ranked, and the first Top are printed. Thinning has to come before ranking, or a mirror would
// take up a rank of its own.
inline std::string SearchCsv(const TAsked& a) {
    const int kind = SearchKind(a);
    const std::vector<std::int32_t> polynomials = SearchedPolynomials(a);
    std::vector<TConfiguration> all;
    const TSource select{a.Source3, a.Polynomial3, a.Start, 8, 0, a.SobolSkip};
    for (const std::int32_t p1 : polynomials)
        for (const std::int32_t p2 : polynomials) {
            // Unlike polynomials meet only for two registers under setting 2. Two polynomials p
            // and q then give four ordered pairs, pq and qp both included; otherwise just pp and
            // qq remain.
            if (p1 != p2 && (a.SearchPolynomials != 2 || kind != 0)) continue;
            const TSource first{0, p1, a.Start, 8, 0, 0};
            const std::vector<std::int32_t> ring = Ring(p2, a.Start);
            const int w = Width(p1);
            const std::uint64_t t1 = Cycle(first, first).first;
            TSetup base{first, {}, select, a.Compare, a.Gate, {}, {}, false};
            if (a.CyclesGiven) base.Cycles = a.Cycles;
            // Where the second stands when the window opens.
            const auto offset_of = [&](std::int32_t start2) {
                // Without given cycles the window opens after the first register's transient of t1
                // steps, and the second has moved on by as many. With given cycles it opens at
                // once, so the offset is the place of start2 itself on the ring.
                std::int32_t value = start2;
                if (!a.CyclesGiven)
                    for (std::uint64_t t = 0; t < t1; ++t) value = Step(value, p2);
                return static_cast<std::uint64_t>(std::find(ring.begin(), ring.end(), value) - ring.begin());
            };
            switch (kind) {
                case 0:
                case 3:
                    for (const std::int32_t start2 : ring) {
                        // Without --poly3 the select register takes each first's polynomial.
                        const std::int32_t select_polynomial = a.Poly3Given ? a.Polynomial3 : p1;
                        // The single 0 makes the loop below run once where no select register is
                        // searched. It is then a placeholder in the key, and the select in base
                        // stays as it is.
                        std::vector<std::int32_t> selects = {0};
                        if (kind == 3 && a.Source3 == 0) selects = Ring(select_polynomial, a.Start);
                        for (const std::int32_t select_start : selects) {
                            TSetup s = base;
                            s.Second = {0, p2, start2, 8, 0, 0};
                            if (kind == 3 && a.Source3 == 0)
                                s.Select.Polynomial = select_polynomial, s.Select.Start = select_start;
                            all.push_back({p1, p2, start2, select_start, 0, 0, offset_of(start2), Pair(s, false)});
                        }
                    }
                    break;
                case 1:
                    // Delay 0 would pair the stream with itself, and a whole ring would come round
                    // to that again. A ring of 15 is tried at 1 to 14.
                    for (std::uint64_t k = 1; k < ring.size(); ++k) {
                        TSetup s = base;
                        s.Delay = k;
                        all.push_back({p1, p1, a.Start, 0, k, 0, 0, Pair(s, false)});
                    }
                    break;
                case 2:
                    // One number covers both readings of the shared register: for w = 4, 1 to 3
                    // are rotations and 4 is the reversal. Printing below splits them again by
                    // comparing with w.
                    for (int reading = 1; reading <= w; ++reading) {
                        TSetup s = base;
                        s.Second = reading < w ? TSource{3, 0, 0, 8, reading, 0} : TSource{4, 0, 0, 8, 0, 0};
                        all.push_back({p1, p1, a.Start, 0, 0, reading, 0, Pair(s, false)});
                    }
                    break;
            }
        }
    // A configuration and its mirror are one where the gate cannot tell them apart.
    const bool symmetric = a.Gate != 4 && !a.CyclesGiven;
    std::vector<TConfiguration> distinct;
    // Sorting by key first decides which of two mirrors survives: the folding below keeps the one
    // it meets first, so the smaller key.
    std::sort(all.begin(), all.end(), [](const auto& x, const auto& y) { return x.Key() < y.Key(); });
    if (symmetric && kind == 0) {
        std::set<std::vector<std::pair<std::int32_t, std::int32_t>>> seen;
        for (const TConfiguration& c : all) {
            const TSource first{0, c.Polynomial, a.Start, 8, 0, 0}, second{0, c.Polynomial2, c.Start2, 8, 0, 0};
            const std::pair<std::uint64_t, std::uint64_t> cycle = Cycle(first, first);
            const std::uint64_t t1 = cycle.first, period = cycle.second;
            // Both value sequences are taken from the start, then the first t1 are dropped, so
            // that what is compared is one period as the window sees it.
            const auto x = Values(first, first, 1, t1 + period), y = Values(second, first, 2, t1 + period);
            std::vector<std::pair<std::int32_t, std::int32_t>> streams, mirror;
            for (std::uint64_t t = t1; t < t1 + period; ++t)
                streams.push_back({x[t], y[t]}), mirror.push_back({y[t], x[t]});
            // The least of all rotations names a loop wherever it starts. On a ring 1, 2, 3,
            // offset 1 gives (1,2)(2,3)(3,1), whose mirror is (2,1)(3,2)(1,3), with least rotation
            // (1,3)(2,1)(3,2). Offset 2 gives exactly that loop, so the two fold into one.
            const auto canonical = [](std::vector<std::pair<std::int32_t, std::int32_t>> v) {
                auto best = v;
                for (std::size_t r = 0; r < v.size(); ++r) {
                    std::rotate(v.begin(), v.begin() + 1, v.end());
                    best = std::min(best, v);
                }
                return best;
            };
            const auto mine = canonical(streams), theirs = canonical(mirror);
            // Storing one form is enough, since each later configuration is looked up both as it
            // is and mirrored.
            if (seen.count(mine) || seen.count(theirs)) continue;
            seen.insert(mine);
            distinct.push_back(c);
        }
    } else if (symmetric && kind == 1) {
        // Delay k seen from the other stream is period - k, so the shorter one stays. A ring of 15
        // keeps 1 to 7; a ring of 6 keeps 1 to 3, with 3 its own mirror.
        for (const TConfiguration& c : all)
            if (c.Delay <= Ring(c.Polynomial, a.Start).size() - c.Delay) distinct.push_back(c);
    } else {
        // Shared readings come here too, as do the multiplexer and given cycles, with nothing
        // folded.
        distinct = all;
    }
    // Best first, exactly; ties by the key; mean |SCC| within a hair, undefined last.
    std::stable_sort(distinct.begin(), distinct.end(), [&](const TConfiguration& x, const TConfiguration& y) {
        const TFigures &f = x.Figures, &g = y.Figures;
        if (a.Order == 3) {
            if ((f.SccDefined > 0) != (g.SccDefined > 0)) return f.SccDefined > 0;
            if (f.SccDefined && std::abs(f.MeanAbsScc - g.MeanAbsScc) > 1e-12) return f.MeanAbsScc < g.MeanAbsScc;
            return x.Key() < y.Key();
        }
        // These totals are compared without a tolerance, so the key decides only between figures
        // that are exactly equal.
        const TLong u = a.Order == 0 ? f.Absolute : a.Order == 1 ? f.Squared : f.Largest;
        const TLong v = a.Order == 0 ? g.Absolute : a.Order == 1 ? g.Squared : g.Largest;
        return u != v ? u < v : x.Key() < y.Key();
    });
    // Registers as 0b and their bits, their numbers after the figures.
    std::string text = "rank,";
    // The rows below repeat these conditions on kind and Source3 in the same order. A column added
    // here needs its field there, or the later columns shift.
    text += kind == 0   ? "polynomial,start,polynomial2,start2,offset"
            : kind == 3 ? std::string("polynomial,start,start2,offset") + (a.Source3 == 0 ? ",select_start" : "")
            : kind == 1 ? "polynomial,start,delay"
                        : "polynomial,start,reading";
    text += ",mae,rmse,max_error,mean_scc,mean_abs_scc";
    text += kind == 0   ? ",polynomial_value,start_value,polynomial2_value,start2_value"
            : kind == 3 ? std::string(",polynomial_value,start_value,start2_value") +
                              (a.Source3 == 0 ? ",select_start_value" : "")
                        : ",polynomial_value,start_value";
    text += "\n";
    const auto bits = [](std::int32_t value) { return "0b" + RegisterText(value); };
    // The mask prints the low eight bits as 0 to 255, so a register held as -72 appears as 184.
    const auto number = [](std::int32_t value) { return "," + std::to_string(value & 0xFF); };
    for (std::size_t i = 0; i < distinct.size() && i < a.Top; ++i) {
        const TConfiguration& c = distinct[i];
        const int w = Width(c.Polynomial);
        text += std::to_string(i + 1) + "," + bits(c.Polynomial) + "," + bits(a.Start);
        if (kind == 0) text += "," + bits(c.Polynomial2) + "," + bits(c.Start2) + "," + std::to_string(c.Offset);
        if (kind == 3) {
            text += "," + bits(c.Start2) + "," + std::to_string(c.Offset);
            if (a.Source3 == 0) text += "," + bits(c.Select);
        }
        if (kind == 1) text += "," + std::to_string(c.Delay);
        if (kind == 2) text += "," + (c.Reading < w ? "rotate:" + std::to_string(c.Reading) : std::string("reverse"));
        const TFigures& f = c.Figures;
        // Undefined correlations leave their fields empty but keep the commas, so the columns stay
        // in line.
        text += "," + JsonNumber(f.Mae) + "," + JsonNumber(f.Rmse) + "," + JsonNumber(f.MaxError) + "," +
                (f.SccDefined ? JsonNumber(f.MeanScc) : "") + "," + (f.SccDefined ? JsonNumber(f.MeanAbsScc) : "");
        text += number(c.Polynomial) + number(a.Start);
        if (kind == 0) text += number(c.Polynomial2) + number(c.Start2);
        if (kind == 3) text += number(c.Start2) + (a.Source3 == 0 ? number(c.Select) : "");
        text += "\n";
    }
    return text;
}

// --pair and --search, by name.
inline std::map<std::string, TPlainReport> PairReports() {
    return {
        {"pair",
         {1, 16777216,
          [](const TAsked& a, std::size_t) {
              // A direct count over every pair of references, where that stays cheap;
              // the text form is the JSON's figures with their words, left to the tests.
              TExpected expected;
              // The cost is checked before any counting. Two 4-bit registers at 4096 pass, while
              // two 8-bit ones of period 255 reach 2^24 and are skipped.
              expected.Skipped = PairCost(PairSetupOf(a)) > (1u << 20);
              if (expected.Skipped) return expected;
              if (a.Format == "text") expected.Whole = false;
              else expected.Text = PairReport(a);
              // Every digit of a figure worked out another way may differ in the last, and so in length.
              expected.Exact = false;
              return expected;
          }}},
        {"search",
         {1, 65536,
          [](const TAsked& a, std::size_t) {
              // The best by brute force over every configuration, at small widths.
              TExpected expected;
              // One 5-bit polynomial of period 31 costs 31 x 1024 x 32, about a million, and runs.
              // At 6 bits, 63 x 4096 x 64 is some 16 million and is skipped.
              expected.Skipped = SearchCost(a) > (1u << 22);
              if (expected.Skipped) return expected;
              // Only the CSV is worked out here; for another format Text stays unset and Whole is
              // cleared.
              if (a.Format == "csv") expected.Text = SearchCsv(a);
              else expected.Whole = false;
              expected.Exact = false;
              return expected;
          }}},
    };
}

}  // namespace plain
