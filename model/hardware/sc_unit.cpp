// The stochastic unit's plan: its generators, widths and counts, what its
// file says at its head, and the table its bench checks.
#include "model/hardware/sc_unit.h"

#include "model/analysis/analysis.h"
#include "model/codec.h"

#include <algorithm>
#include <bit>
#include <map>

namespace {

// Bits needed to hold value itself, not just value different states: 255 takes 8 and 256 takes 9.
// Zero has a bit width of 0 and is raised to 1, so that no port or counter is declared without
// bits.
int Bits(std::uint64_t value) { return std::max(1, static_cast<int>(std::bit_width(value))); }

// A generator the unit is made of: a module of its own name that loads its
// start on `start` and compares with a reference input, or with `Seed`.
TGeneratorPlan PartPlan(const TUnitDesign& d, TRegister Start, TRegister Polynomial, std::optional<TRegister> Seed,
                        std::string_view Suffix) {
    // The part inherits the unit's reset and other options; the port options and the name are then
    // overridden on this copy. Without a Seed the reference becomes an input port and the 0 stored
    // here is only a filler.
    THardwareDesign design{{Start, Polynomial, Seed.value_or(0), d.Generator.CompareType}, d.Options};
    design.Options.LoadPort = true;
    design.Options.SeedPort = !Seed;
    design.Options.ModuleName += Suffix;
    return PlanGenerator(design);
}

}  // namespace

// The one translation from unit to pair. The plan's window, the widths and the bench's expected
// counts all come through it, so a field left out here would make the hardware and its bench
// disagree with the pair model.
TPairSetup UnitPair(const TUnitDesign& Design) {
    TPairSetup setup;
    setup.First = {TSourceKind::Lfsr, Design.Generator.Polynomial, Design.Generator.Start, 8, 0, 0};
    setup.Second = Design.Second;
    setup.Select = Design.Select;
    setup.Compare = Design.Generator.CompareType;
    setup.Gate = Design.Gate;
    setup.Cycles = Design.Cycles;
    setup.Delay = Design.Delay;
    setup.Filled = Design.Filled;
    return setup;
}

TPairWindow UnitWindow(const TUnitDesign& Design) { return PairWindow(UnitPair(Design)); }

namespace {

// A register's values from its start, one a cycle.
std::vector<TRegister> RegisterValues(TRegister Start, TRegister Polynomial, std::uint64_t Cycles) {
    // Only the register is kept from each state, so the seed and compare type given here do not
    // affect the result.
    const TGenerator generator = MakeGenerator(Polynomial, 0, ctEqualTo);
    std::vector<TRegister> values;
    values.reserve(Cycles);
    // The start itself is element 0, so element t is the register after t steps. Zero cycles give
    // an empty vector.
    for (TGeneratorState state = StartState(Start); values.size() < Cycles; state = Step(generator, state))
        values.push_back(state.Register);
    return values;
}

// Squaring around the ring: the state the second register starts at, so that
// from the transient on it shows the first's value Delay cycles earlier.
TRegister SquaringStart(const TUnitDesign& d, TPairWindow Window) {
    // back is minus Delay modulo the period. The remainder is taken before the subtraction because
    // the values are unsigned and a Delay longer than the period would wrap. With period 255 and
    // Delay 3, back is 252.
    const std::uint64_t period = Window.Length, back = (period - *d.Delay % period) % period;
    // The smallest index at or after From that equals back modulo the period. It may not lie in
    // the transient, whose states do not come round again. With From 2, period 7 and Delay 3, back
    // is 4 and at is 2 + (4 + 7 - 2) % 7 = 4; at cycle 2 the second register then shows the
    // first's state 6, one place before state 0 on a ring of 7.
    const std::uint64_t at = Window.From + ((back + period - Window.From % period) % period);
    // One more than at, because the values count from index 0 and the last one is wanted.
    return RegisterValues(d.Generator.Start, d.Generator.Polynomial, at + 1).back();
}

}  // namespace

TUnitPlan PlanUnit(const TUnitDesign& Design) {
    const TUnitDesign& d = Design;
    const TPairSetup pair = UnitPair(d);
    TUnitPlan plan;
    plan.Design = d;
    plan.Window = PairWindow(pair);
    plan.WidthA = std::max(1, RegisterWidth(d.Generator.Polynomial));
    plan.HasB = !d.Delay;
    plan.WidthB = plan.HasB ? std::max(1, SourceWidth(pair.Second, pair.First)) : plan.WidthA;
    // The count can reach the window's length when every verdict is 1, so it is sized for that
    // value and not for one less: a window of 256 needs 9 bits.
    plan.CountBits = Bits(plan.Window.Length);
    plan.IndexBits = Bits(plan.Window.From + plan.Window.Length);
    plan.Last = plan.Window.From + plan.Window.Length - 1;
    plan.First = PartPlan(d, d.Generator.Start, d.Generator.Polynomial, std::nullopt, "_first");
    if (d.Delay && d.Cycles) {
        // Started with the first, held until its first verdict is the one Delay
        // cycles on; filled, the window starts there too (PairWindow).
        plan.Second = PartPlan(d, d.Generator.Start, d.Generator.Polynomial, std::nullopt, "_second");
        plan.SecondFrom = *d.Delay;
    } else if (d.Delay) {
        // Needs plan.Window, set above. SecondFrom stays 0, so this register steps together with
        // the first and the delay lies wholly in its start.
        plan.Second = PartPlan(d, SquaringStart(d, plan.Window), d.Generator.Polynomial, std::nullopt, "_second");
    } else if (d.Second.Kind == TSourceKind::Lfsr) {
        plan.Second = PartPlan(d, d.Second.Start, d.Second.Polynomial, std::nullopt, "_second");
    } else {
        // No second register is built here; the reading is only wiring. The remainder of a
        // negative number is negative in C++, hence the added width: with width 8 and rotation 3,
        // bit 0 gives -3, then 5, so it reads register bit 5, and bit 3 reads bit 0.
        const int width = plan.WidthB;
        for (int i = 0; i < width; ++i)
            // Bit i of the reading is the register's bit (i - K) mod w, or w - 1 - i reversed.
            plan.ReadFrom.push_back(d.Second.Kind == TSourceKind::Rotated
                                        ? ((i - d.Second.Rotation) % width + width) % width
                                        : width - 1 - i);
        plan.Reading = d.Second.Kind == TSourceKind::Rotated ? "rotated left by " + std::to_string(d.Second.Rotation)
                                                             : std::string("with its bits reversed");
    }
    if (d.Gate == TGate::Mux) {
        const int width = RegisterWidth(d.Select.Polynomial);
        // The reference is a constant, the top bit of the select's register: 128 for 8 bits.
        // Passing it as the Seed leaves this part without a reference port. The max keeps the
        // shift from going negative when the width is 0.
        plan.Select =
            PartPlan(d, d.Select.Start, d.Select.Polynomial, TRegister{1} << std::max(width - 1, 0), "_select");
    }
    plan.BenchEdges = plan.Window.From + plan.Window.Length + 1;
    return plan;
}

std::string_view GateTitle(TGate Gate) {
    switch (Gate) {
        case TGate::And: return "AND";
        case TGate::Or: return "OR";
        case TGate::Xor: return "XOR";
        case TGate::Xnor: return "XNOR";
        case TGate::Mux: return "MUX";
    }
    // Reached only by a value with no case above. There is no default label, so a compiler can
    // warn about a gate that lacks a title.
    return {};
}

namespace {

// A register's text in the characters of its polynomial's register.
std::string Texted(TRegister Value, TRegister Polynomial) {
    // The width comes from the polynomial, so a start must be passed with its own register's
    // polynomial, not another's.
    return RegisterText(Value, RegisterCharacters(Polynomial));
}

}  // namespace

std::string UnitComment(const TUnitPlan& Plan, std::string_view ProducedBy, std::string_view Comment) {
    const TUnitDesign& d = Plan.Design;
    const std::string c = std::string(Comment) + " ";
    std::string produced;
    // Line breaks become spaces because the text sits in a one-line comment; a break would end it
    // and leave the rest to be read as code.
    for (const char ch : ProducedBy) produced += (ch == '\n' || ch == '\r') ? ' ' : ch;
    const TPairWindow window = Plan.Window;
    std::string text = c + "Kavrel Model stochastic unit\n" + c + "Produced by: " + produced + "\n";
    text += c + std::string(GateTitle(d.Gate)) + " of the first register (polynomial " +
            Texted(d.Generator.Polynomial, d.Generator.Polynomial) + ", start " +
            Texted(d.Generator.Start, d.Generator.Polynomial) + ") compared with a, and ";
    // Delay is tested before Second because squaring fills Second too. Both squaring branches of
    // PlanUnit set it, so it can be read here, and its start is taken from the plan since it may
    // be a derived one that the design does not hold.
    if (d.Delay)
        text +=
            "its stream " + std::to_string(*d.Delay) + " cycles earlier (the second register, start " +
            Texted(Plan.Second->Design.Generator.Start, d.Generator.Polynomial) +
            (!Plan.SecondFrom ? ", as many steps before the first's around its ring"
                              : ", from verdict " + std::to_string(Plan.SecondFrom) + (d.Filled ? "" : "; 0 before")) +
            ") compared with a";
    else if (Plan.Second)
        text += "the second (polynomial " + Texted(d.Second.Polynomial, d.Second.Polynomial) + ", start " +
                Texted(d.Second.Start, d.Second.Polynomial) + ") compared with b";
    else if (d.Second.Kind == TSourceKind::Rotated) text += "the first register " + Plan.Reading + " compared with b";
    else text += "the first register reversed compared with b";
    text += ", " + std::string(CompareTypeName(d.Generator.CompareType)) + "\n";
    if (Plan.Select)
        text += c + "Select: polynomial " + Texted(d.Select.Polynomial, d.Select.Polynomial) + ", start " +
                Texted(d.Select.Start, d.Select.Polynomial) +
                ", compared with half its range; the output is the second stream where it is 1\n";
    // For a window from 16 with length 256, filled, this reads verdicts 16 to 271, 256 cycles
    // after the 16 that fill the delay line, and 273 clock edges.
    text += c + "Counts verdicts " + std::to_string(window.From) + " to " + std::to_string(Plan.Last) + " of a run (" +
            std::to_string(window.Length) + " cycles" +
            (!d.Cycles  ? ", one joint period after the transients)"
             : d.Filled ? ", after the " + std::to_string(window.From) + " that fill the delay line)"
                        : ")") +
            "; a result takes " + std::to_string(Plan.BenchEdges) + " clock edges after the start's\n";
    return text;
}

std::string UnitResetComment(const TUnitPlan& Plan, std::string_view Prefix) {
    const THdlOptions& o = Plan.Design.Options;
    const std::string level = o.ResetActiveLow ? "active low" : "active high";
    // The two texts differ in when the reset acts: at a rising edge, or at once and until
    // released. Any kind other than Sync gets the asynchronous text.
    if (o.Reset == TResetKind::Sync)
        return WrappedComment("Synchronous, " + level +
                                  ": at a rising clock edge the run stops, count and done clear and stream_valid "
                                  "goes low; the unit then waits for start. A reset wins over everything else, the "
                                  "clock enable too.",
                              Prefix);
    return WrappedComment("Asynchronous, " + level +
                              ": at once, whatever the clock does, the run stops, count and done clear and "
                              "stream_valid goes low, and they hold until the reset is released. Release it in step "
                              "with the clock (a reset synchronizer's work); the unit then waits for start. A reset "
                              "wins over everything else.",
                          Prefix);
}

namespace {

// A fixed sample of `Count` pairs below (a_max, b_max), the four corners
// first, as a linear congruential walk gives the rest.
std::vector<std::pair<int, int>> SamplePairs(const TUnitDesign& d, int a_max, int b_max, std::size_t Count) {
    // Both maxima are included. When b_max is 0, as in squaring, the corners repeat each other and
    // the duplicates stay in the list. At least these four are returned, even for a smaller Count.
    std::vector<std::pair<int, int>> pairs = {{0, 0}, {0, b_max}, {a_max, 0}, {a_max, b_max}};
    // The walk starts from the design's own numbers and nothing else, so the same design gives the
    // same bench each time.
    std::uint32_t state = 0x2545F491u ^ static_cast<std::uint32_t>(d.Generator.Polynomial * 131 + d.Second.Start);
    while (pairs.size() < Count) {
        state = state * 1664525u + 1013904223u;
        // The walk's low bits repeat after few steps, so higher ones are used. The shift by 20
        // leaves 12 bits, enough to reach every b up to 4095.
        pairs.push_back({static_cast<int>((state >> 8) % static_cast<std::uint32_t>(a_max + 1)),
                         static_cast<int>((state >> 20) % static_cast<std::uint32_t>(b_max + 1))});
    }
    return pairs;
}

}  // namespace

TUnitBenchPlan PlanUnitBench(const TUnitPlan& Plan, std::uint64_t Edges) {
    const TUnitDesign& d = Plan.Design;
    const TPairSetup pair = UnitPair(d);
    TUnitBenchPlan bench;
    const int a_max = (1 << RegisterWidth(d.Generator.Polynomial)) - 1;
    const int b_max = Plan.HasB ? (1 << SourceWidth(pair.Second, pair.First)) - 1 : 0;
    // Widened before multiplying, so that the product is worked out in 64 bits.
    const std::uint64_t cells = static_cast<std::uint64_t>(a_max + 1) * static_cast<std::uint64_t>(b_max + 1);
    // A run is its edges and a few held after done.
    const std::uint64_t fit = std::max<std::uint64_t>(16, Edges / (Plan.BenchEdges + 4));
    std::vector<std::pair<int, int>> pairs;
    if (cells <= fit) {
        for (int a = 0; a <= a_max; ++a)
            for (int b = 0; b <= b_max; ++b) pairs.push_back({a, b});
    } else {
        pairs = SamplePairs(d, a_max, b_max, static_cast<std::size_t>(fit));
    }
    // Each chosen pair's 1s, from --pair's grid: only theirs are kept, the
    // grid at 12 bits being 2^24 cells.
    std::map<std::pair<int, int>, std::uint64_t> ones;
    // Each chosen pair gets an entry first, so the grid pass can skip the others by a failed find
    // and the at below cannot throw. Repeated pairs share one entry but keep their own rows.
    for (const auto& chosen : pairs) ones[chosen] = 0;
    for (const TPairCell& cell : PairGrid(pair))
        if (const auto kept = ones.find({cell.A, Plan.HasB ? cell.B : 0}); kept != ones.end()) kept->second = cell.Ones;
    for (const auto& [a, b] : pairs) bench.Rows.push_back({a, b, ones.at({a, b})});
    // The first row is the pair (0, 0), whose count may be 0, and a cleared count could not be
    // told from one that never grew. If every row has 0, ResetRow stays 0.
    for (std::size_t i = 0; i < bench.Rows.size(); ++i)
        if (bench.Rows[i].Ones > 0) {
            bench.ResetRow = i;
            break;
        }
    // What each comparator is shown, cycle by cycle.
    const std::uint64_t cycles = Plan.Window.From + Plan.Window.Length;
    bench.First = RegisterValues(d.Generator.Start, d.Generator.Polynomial, cycles);
    if (Plan.SecondFrom) {
        // The zeros stand for the cycles in which the second register is held. With SecondFrom 3,
        // cycle 3 is shown the first's value of cycle 0. If SecondFrom is not below cycles, all
        // stay 0.
        bench.Second.assign(cycles, 0);
        for (std::uint64_t t = Plan.SecondFrom; t < cycles; ++t) bench.Second[t] = bench.First[t - Plan.SecondFrom];
    } else if (Plan.Second) {
        // Taken from the part's plan and not from the design's Second, which squaring does not
        // fill in.
        const TGeneratorSettings& second = Plan.Second->Design.Generator;
        bench.Second = RegisterValues(second.Start, second.Polynomial, cycles);
    } else {
        // Worked out with the model's own functions rather than from ReadFrom, so the expected
        // values do not depend on the wiring table the hardware is written from.
        for (const TRegister value : bench.First)
            bench.Second.push_back(d.Second.Kind == TSourceKind::Rotated
                                       ? RotatedValue(value, Plan.WidthB, d.Second.Rotation)
                                       : ReversedValue(value, Plan.WidthB));
    }
    // Left empty for the gates that have no select.
    if (Plan.Select) bench.Select = RegisterValues(d.Select.Start, d.Select.Polynomial, cycles);
    return bench;
}

std::string UnitBenchSummary(const TUnitPlan& Plan, const TUnitBenchPlan& Bench, std::string_view Comment) {
    // The number of reference values the ports can carry: two of 8 bits give 65536. A sampled plan
    // has fewer rows than that, so it is described as corners and a sample.
    const std::uint64_t all = static_cast<std::uint64_t>(1) << (Plan.WidthA + (Plan.HasB ? Plan.WidthB : 0));
    const std::string references = Plan.HasB ? "a and b" : "a";
    std::string what =
        "Clock edge by clock edge it drives start, ce and " + references +
        " and compares stream_valid, stream, count and done with what the model works out. For each of its " +
        std::to_string(Bench.Rows.size()) + (Plan.HasB ? " pairs of references (" : " references (") +
        (Bench.Rows.size() >= all ? std::string("every one") : "the corners and a fixed sample") +
        "): a run from start, with " + references +
        " changed during it (the unit sampled them at start), the stream bit of each verdict where it is "
        "counted, count as it grows, done at the edge that counts the last bit and held until the next start; in "
        "every fourth run the clock enable low for two edges, a start then waiting. Then a reset in a run, and one "
        "with done high and the clock enable low";
    // Only an asynchronous reset can be seen to act before the edge; a synchronous one has not
    // taken effect by then.
    if (Plan.Design.Options.Reset == TResetKind::Async)
        what += " (checked before the edge too: it takes effect at once)";
    what += ", each followed by a whole run.";
    return WrappedComment(what, std::string(Comment) + " ");
}
