/*
 * Prepares what the hardware reports of a generator share: the register's width, the comment
 * texts, and the edge-by-edge plan of a test bench. BenchPlan feeds the inputs of each clock edge
 * through the software model and stores the outputs expected after it, so a bench only has to
 * replay the list. State and the valid flag carry over from edge to edge, which makes the order of
 * the edges part of the result. BenchPlanSummary tells the same sequence in words, under the same
 * options, and has to change along with the plan.
 */
#include "model/hardware/hardware.h"

#include "model/analysis/analysis.h"
#include "model/analysis/polynomials.h"
#include "model/analysis/streams.h"
#include "model/codec.h"

#include <cstdio>

int RegisterBits(const THardwareDesign& Design) {
    const int width = RegisterWidth(Design.Generator.Polynomial);
    if (width == 0) return 32;
    const auto start = static_cast<std::uint32_t>(Design.Generator.Start);
    // A start with bits above the mask needs the full register, because the model keeps shifting
    // those bits upward. Width 4 with start 0x0F gives 4, with start 0x13 it gives 32.
    return (start >> width) == 0 ? width : 32;
}

TGeneratorPlan PlanGenerator(const THardwareDesign& Design) {
    const int bits = RegisterBits(Design);
    // Wide is derived from the bits here, so the two fields cannot disagree in a fresh plan.
    return {Design, bits, bits == 32};
}

std::string DesignComment(const THardwareDesign& Design, std::string_view ProducedBy, std::string_view Comment) {
    const std::string c = std::string(Comment) + " ";
    std::string text;
    // A comment stays one line whatever it is given.
    std::string produced;
    for (const char ch : ProducedBy) produced += (ch == '\n' || ch == '\r') ? ' ' : ch;
    text += c + "Produced by: " + produced + "\n";

    const TPolynomialEntry entry = DescribePolynomial(Design.Generator.Polynomial);
    // Polynomial 0 has no taps or characteristic polynomial to print, so it gets a sentence of its
    // own. The lines after it are written for every polynomial.
    if (entry.Width == 0) {
        text += c + "Polynomial 00000000: no highest bit, so no mask: the output bit is always 0\n";
    } else {
        std::string taps;
        for (const int tap : entry.Taps) taps += (taps.empty() ? "" : ", ") + std::to_string(tap);
        text += c + "Polynomial " + IntToBinStr(Design.Generator.Polynomial) + ": Q(x) = " + entry.Characteristic +
                ", taps (" + taps + "), " + (entry.MaximalLength ? "maximal-length" : "not maximal-length") + "\n";
    }
    const TSequenceSummary summary = Summarize(Design.Generator);
    text += c + "From start " + IntToBinStr(Design.Generator.Start) + ": transient " +
            std::to_string(summary.Transient) + ", period " + std::to_string(summary.Period) + "\n";
    char probability[32];
    // The size passed keeps the text and its closing zero within the array.
    std::snprintf(probability, sizeof probability, "%.6f",
                  IntendedProbability(Design.Generator.CompareType, Design.Generator.Seed, entry.Width));
    text += c + "Comparator: register " + std::string(CompareTypeName(Design.Generator.CompareType)) + " seed " +
            IntToBinStr(Design.Generator.Seed) +
            (Design.Options.SeedPort ? " (the seed input; this is the bench's)" : "") + ": stands for probability " +
            probability + "; gives 1 in " + std::to_string(CountOf(summary, Design.Generator.CompareType).Ones) +
            " of " + std::to_string(summary.Period) + " cycles of a period\n";
    // Asked of RegisterBits again, so that the comment states the same width as PlanGenerator.
    const int bits = RegisterBits(Design);
    text += c + "Register: " + std::to_string(bits) + " bits" +
            (bits == 32 ? " (bits above the mask move on until they leave bit 31; signed compare)"
                        : " (the polynomial's width; the start fits in it)") +
            "\n";
    return text;
}

std::string_view ResetPort(const THardwareDesign& Design) { return Design.Options.ResetActiveLow ? "rst_n" : "rst"; }

// Fills lines greedily, one word at a time. The prefix counts toward the 78 columns and must bring
// its own trailing space, as none is added after it.
std::string WrappedComment(std::string_view Words, std::string_view Prefix) {
    std::string text, line(Prefix);
    std::size_t at = 0;
    while (at < Words.size()) {
        std::size_t end = Words.find(' ', at);
        // The last word has no space after it; it ends with the text, and at then passes the end
        // and stops the loop.
        if (end == std::string_view::npos) end = Words.size();
        const std::string_view word = Words.substr(at, end - at);
        // A line of 70 columns takes a word of 7, since 70 + 1 + 7 is 78, but not one of 8. A line
        // holding just the prefix takes its word whatever the length, so an overlong word exceeds
        // the limit instead of leaving an empty comment line.
        if (line.size() > Prefix.size() && line.size() + 1 + word.size() > 78) {
            text += line + "\n";
            line = std::string(Prefix);
        }
        if (line.size() > Prefix.size()) line += ' ';
        line += word;
        at = end + 1;
    }
    // Writes the last, partly filled line. Empty Words give an empty string, not a bare prefix.
    if (line.size() > Prefix.size()) text += line + "\n";
    return text;
}

std::string ResetComment(const THardwareDesign& Design, std::string_view Prefix) {
    const std::string level = Design.Options.ResetActiveLow ? "active low" : "active high";
    // The two texts differ in when the reset acts and in how it is released; the level and the
    // closing rule are common to both.
    if (Design.Options.Reset == TResetKind::Sync)
        return WrappedComment("Synchronous, " + level +
                                  ": at a rising clock edge the register takes START and compare_valid "
                                  "goes low. A reset wins over everything else.",
                              Prefix);
    return WrappedComment(
        "Asynchronous, " + level +
            ": at once, whatever the clock does, the register takes START and "
            "compare_valid goes low, and both hold until the reset is released. Release it in step with the "
            "clock (a reset synchronizer's work); the register steps from the first rising edge after. A reset "
            "wins over everything else.",
        Prefix);
}

std::string BenchPlanSummary(const THardwareDesign& Design, std::uint64_t Rows, std::string_view Comment) {
    std::string what =
        "Clock edge by clock edge it drives the inputs and compares what comes out with the rows the "
        "model worked out: the listing's " +
        std::to_string(Rows) +
        " rows from a reset, then the clock "
        "enable low, a reset with the clock enable low";
    // Goes with AtOnce in BenchPlan, which is set on this same reset.
    if (Design.Options.Reset == TResetKind::Async) what += " (checked before the edge too: it takes effect at once)";
    if (Design.Options.LoadPort)
        what +=
            ", a load with the clock enable high and one with it low, a reset and a load on one edge (the "
            "reset wins)";
    if (Design.Options.SeedPort) what += ", a seed that changes from edge to edge";
    what += ". A second instance that overrides no parameter is checked beside the first.";
    return WrappedComment(what, std::string(Comment) + " ");
}

namespace {

// A seed input that makes the comparator say `Verdict` of `Value`, if one can.
TRegister SeedGiving(TCompareType Type, TRegister Value, bool Verdict, TRegister Otherwise) {
    // 97 is odd, so 256 tries visit each value from 0 to 255 once, in scattered order. From 60 the
    // search goes 60, 157, 254, 95.
    for (int i = 0; i < 256; ++i) {
        const TRegister seed = (Otherwise + 97 * i) & 0xFF;
        if (Compare(Type, Value, seed) == Verdict) return seed;
    }
    // No seed fits where, for example, ctLessThan should hold for value 255; the verdict then
    // stays what this seed makes it.
    return Otherwise;
}

}  // namespace

std::vector<TBenchStep> BenchPlan(const THardwareDesign& Design, std::uint64_t Rows) {
    const int bits = RegisterBits(Design);
    const std::uint32_t within = bits == 32 ? 0xFFu : (std::uint32_t{1} << bits) - 1;
    // Two load values other than the start, within what load_value holds.
    const auto load_value = [&](std::uint32_t pattern) {
        // With 4 bits and start 3, pattern 0x5A gives 9 and 0xA5 gives 6. Where the pattern has no
        // bit within the width, as 0x5A in a 1-bit register, the result equals the start and bit 0
        // is flipped.
        auto value = static_cast<TRegister>((static_cast<std::uint32_t>(Design.Generator.Start) ^ pattern) & within);
        return value == Design.Generator.Start
                   ? static_cast<TRegister>(static_cast<std::uint32_t>(Design.Generator.Start) ^ 1u)
                   : value;
    };
    const TRegister first_load = load_value(0x5Au), second_load = load_value(0xA5u);

    std::vector<TBenchStep> plan;
    TGeneratorState state = StartState(Design.Generator.Start);
    bool valid = false;
    // One edge: the inputs in `step`; what comes out follows from the model.
    const auto edge = [&](TBenchStep step) {
        // The order of the branches is the circuit's priority: reset, then load, then clock
        // enable. With none of them the state and valid stay, which is a hold.
        if (step.Reset) {
            state = StartState(Design.Generator.Start);
            valid = false;
        } else if (Design.Options.LoadPort && step.Load) {
            state = StartState(step.LoadValue);
            valid = false;
        } else if (step.ClockEnable) {
            // The generator is made anew for each edge because the seed may change with it. The
            // verdict carried out is on the old register against this edge's seed.
            state = Step(MakeGenerator(Design.Generator.Polynomial, step.Seed, Design.Generator.CompareType), state);
            valid = true;
        }
        const TTraceRow row =
            CurrentRow(MakeGenerator(Design.Generator.Polynomial, step.Seed, Design.Generator.CompareType), state);
        step.Expected = {row.Register, row.OutputBit, row.CompareOut, valid};
        // Without a load port the step must not record a load that the circuit has no input for.
        if (!Design.Options.LoadPort) step.Load = false, step.LoadValue = 0;
        plan.push_back(step);
    };
    // The inputs of one edge: reset, clock enable, and the design's seed.
    const auto inputs = [&](bool reset, bool clock_enable) {
        TBenchStep step;
        step.Reset = reset;
        step.ClockEnable = clock_enable;
        step.Seed = Design.Generator.Seed;
        return step;
    };
    // Takes the step by value, so it adds a load to any mix of reset and clock enable.
    const auto loading = [](TBenchStep step, TRegister value) {
        step.Load = true;
        step.LoadValue = value;
        return step;
    };
    // These edges keep the default ListingRow of -1, so they are checked without counting as
    // listing rows.
    const auto steps = [&](int count) {
        for (int i = 0; i < count; ++i) edge(inputs(false, true));
    };
    const auto holds = [&](int count) {
        for (int i = 0; i < count; ++i) edge(inputs(false, false));
    };

    // The listing's rows, from a reset.
    for (std::uint64_t row = 0; row < Rows; ++row) {
        // Row 0 is a reset with the clock enable high. The reset wins, so it shows the start and
        // not the first step.
        TBenchStep step = inputs(row == 0, true);
        step.ListingRow = static_cast<std::int64_t>(row);
        edge(step);
    }
    // The clock enable low: nothing moves.
    holds(3);
    // Stepping on after the hold shows that the register kept its value and goes on from there.
    steps(2);
    // A reset with the clock enable low still resets; an asynchronous one
    // at once, between edges.
    TBenchStep reset = inputs(true, false);
    // Set on this one reset, which comes mid-run, where the register has already moved under the
    // model.
    reset.AtOnce = Design.Options.Reset == TResetKind::Async;
    edge(reset);
    // The rows begin again from the start, with the first step making compare_valid high again.
    steps(3);
    if (Design.Options.LoadPort) {
        // A load with the clock enable high, and one with it low.
        edge(loading(inputs(false, true), first_load));
        steps(2);
        edge(loading(inputs(false, false), second_load));
        // With the clock enable still low, the loaded value must stay and compare_valid must
        // remain low.
        holds(1);
        steps(2);
        // A reset and a load on one edge: the reset wins.
        edge(loading(inputs(true, true), first_load));
        // These rows follow from the start; had the load won, they would follow from first_load.
        steps(2);
    }
    if (Design.Options.SeedPort) {
        // A seed that changes from edge to edge, chosen so that the verdicts
        // alternate: a seed held from an earlier edge gives itself away.
        for (int i = 0; i < 8; ++i) {
            TBenchStep step = inputs(false, true);
            // state.Register is still the value before this edge, the one the comparator judges.
            // Even turns ask for true and odd ones for false; the search begins at a seed other
            // than the design's.
            step.Seed =
                SeedGiving(Design.Generator.CompareType, state.Register, i % 2 == 0, Design.Generator.Seed ^ 0x3C);
            edge(step);
        }
        // Back to the design's seed, so the last two edges check that the comparator follows the
        // input again.
        steps(2);
    }
    return plan;
}
