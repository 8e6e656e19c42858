// The stochastic unit's plan: its generators, widths and counts, what its
// file says at its head, and the table its bench checks.
#include "model/hardware/sc_unit.h"

#include "model/analysis/analysis.h"
#include "model/codec.h"

#include <algorithm>
#include <bit>

namespace {

int Bits(std::uint64_t value) { return std::max(1, static_cast<int>(std::bit_width(value))); }

// A generator the unit is made of: a module of its own name that loads its
// start on `start` and compares with a reference input, or with `Seed`.
TGeneratorPlan PartPlan(const TUnitDesign& d, TRegister Start, TRegister Polynomial, std::optional<TRegister> Seed,
                        std::string_view Suffix) {
    THardwareDesign design{{Start, Polynomial, Seed.value_or(0), d.Generator.CompareType}, d.Options};
    design.Options.LoadPort = true;
    design.Options.SeedPort = !Seed;
    design.Options.ModuleName += Suffix;
    return PlanGenerator(design);
}

}  // namespace

TPairSetup UnitPair(const TUnitDesign& Design) {
    TPairSetup setup;
    setup.First = {TSourceKind::Lfsr, Design.Generator.Polynomial, Design.Generator.Start, 8, 0, 0};
    setup.Second = Design.Second;
    setup.Select = Design.Select;
    setup.Compare = Design.Generator.CompareType;
    setup.Gate = Design.Gate;
    setup.Cycles = Design.Cycles;
    return setup;
}

TPairWindow UnitWindow(const TUnitDesign& Design) { return PairWindow(UnitPair(Design)); }

TUnitPlan PlanUnit(const TUnitDesign& Design) {
    const TUnitDesign& d = Design;
    const TPairSetup pair = UnitPair(d);
    TUnitPlan plan;
    plan.Design = d;
    plan.Window = PairWindow(pair);
    plan.WidthA = std::max(1, RegisterWidth(d.Generator.Polynomial));
    plan.WidthB = std::max(1, SourceWidth(pair.Second, pair.First));
    plan.CountBits = Bits(plan.Window.Length);
    plan.IndexBits = Bits(plan.Window.From + plan.Window.Length);
    plan.Last = plan.Window.From + plan.Window.Length - 1;
    plan.First = PartPlan(d, d.Generator.Start, d.Generator.Polynomial, std::nullopt, "_first");
    if (d.Second.Kind == TSourceKind::Lfsr) {
        plan.Second = PartPlan(d, d.Second.Start, d.Second.Polynomial, std::nullopt, "_second");
    } else {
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
    return {};
}

std::string UnitComment(const TUnitPlan& Plan, std::string_view ProducedBy, std::string_view Comment) {
    const TUnitDesign& d = Plan.Design;
    const std::string c = std::string(Comment) + " ";
    std::string produced;
    for (const char ch : ProducedBy) produced += (ch == '\n' || ch == '\r') ? ' ' : ch;
    const TPairWindow window = Plan.Window;
    std::string text = c + "Kavrel Model stochastic unit\n" + c + "Produced by: " + produced + "\n";
    text += c + std::string(GateTitle(d.Gate)) + " of the first register (polynomial " +
            IntToBinStr(d.Generator.Polynomial) + ", start " + IntToBinStr(d.Generator.Start) +
            ") compared with a, and ";
    if (Plan.Second)
        text += "the second (polynomial " + IntToBinStr(d.Second.Polynomial) + ", start " +
                IntToBinStr(d.Second.Start) + ")";
    else if (d.Second.Kind == TSourceKind::Rotated) text += "the first register " + Plan.Reading;
    else text += "the first register reversed";
    text += " compared with b, " + std::string(CompareTypeName(d.Generator.CompareType)) + "\n";
    if (Plan.Select)
        text += c + "Select: polynomial " + IntToBinStr(d.Select.Polynomial) + ", start " +
                IntToBinStr(d.Select.Start) +
                ", compared with half its range; the output is the second stream where it is 1\n";
    text += c + "Counts verdicts " + std::to_string(window.From) + " to " + std::to_string(Plan.Last) + " of a run (" +
            std::to_string(window.Length) + " cycles" + (d.Cycles ? ")" : ", one joint period after the transients)") +
            "\n";
    return text;
}

std::vector<TUnitBenchRow> UnitBenchRows(const TUnitPlan& Plan) {
    const TPairSetup pair = UnitPair(Plan.Design);
    const std::vector<TPairCell> grid = PairGrid(pair);
    const int references_b = 1 << SourceWidth(pair.Second, pair.First);
    std::vector<TUnitBenchRow> rows;
    for (const auto& [a, b] : UnitBenchPairs(Plan.Design))
        rows.push_back({a, b, grid[static_cast<std::size_t>(a * references_b + b)].Ones});
    return rows;
}

std::vector<std::pair<int, int>> UnitBenchPairs(const TUnitDesign& Design) {
    const int a_max = (1 << RegisterWidth(Design.Generator.Polynomial)) - 1;
    const TPairSetup pair = UnitPair(Design);
    const int b_max = (1 << SourceWidth(pair.Second, pair.First)) - 1;
    std::vector<std::pair<int, int>> pairs = {{0, 0}, {0, b_max}, {a_max, 0}, {a_max, b_max}};
    // A fixed sample, as a linear congruential walk gives it.
    std::uint32_t state =
        0x2545F491u ^ static_cast<std::uint32_t>(Design.Generator.Polynomial * 131 + Design.Second.Start);
    for (int i = 0; i < 12; ++i) {
        state = state * 1664525u + 1013904223u;
        pairs.push_back({static_cast<int>((state >> 8) % static_cast<std::uint32_t>(a_max + 1)),
                         static_cast<int>((state >> 20) % static_cast<std::uint32_t>(b_max + 1))});
    }
    return pairs;
}
