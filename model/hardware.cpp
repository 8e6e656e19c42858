/*
 * Describes a generator design as hardware: how wide its register is, what the comment at the head
 * of its file says, and which steps a test bench takes. BenchPlan runs the software model beside
 * the planned circuit and stores the row expected after each step. One state runs through the
 * whole plan, so each step's expected row depends on those before it, and the order of the blocks
 * matters. RegisterBits serves both the comment and the plan, which keeps their widths in
 * agreement.
 */
#include "model/hardware.h"

#include "model/analysis.h"
#include "model/polynomials.h"
#include "model/streams.h"

#include <cstdio>

int RegisterBits(const THardwareDesign& Design) {
    const int width = RegisterWidth(Design.Polynomial);
    if (width == 0) return 32;
    const auto start = static_cast<std::uint32_t>(Design.Start);
    // With width 5, start 0x1F fits and gives 5, while 0x20 has a bit above the mask and gives 32.
    // The unsigned cast makes the shift bring in zeros for a negative start.
    return (start >> width) == 0 ? width : 32;
}

std::string DesignComment(const THardwareDesign& Design, std::string_view ProducedBy, std::string_view Comment) {
    const std::string c = std::string(Comment) + " ";
    std::string text;
    // A comment stays one line whatever it is given.
    std::string produced;
    for (const char ch : ProducedBy) produced += (ch == '\n' || ch == '\r') ? ' ' : ch;
    text += c + "Produced by: " + produced + "\n";

    const TPolynomialEntry entry = DescribePolynomial(Design.Polynomial);
    // Width 0 stands for polynomial 0, for which the line leaves out Q(x) and the taps.
    if (entry.Width == 0) {
        text += c + "Polynomial 00000000: no highest bit, so no mask: the output bit is always 0\n";
    } else {
        std::string taps;
        // The separator goes before each tap but the first: taps 5 and 3 give "5, 3".
        for (const int tap : entry.Taps) taps += (taps.empty() ? "" : ", ") + std::to_string(tap);
        text += c + "Polynomial " + IntToBinStr(Design.Polynomial) + ": Q(x) = " + entry.Characteristic + ", taps (" +
                taps + "), " + (entry.MaximalLength ? "maximal-length" : "not maximal-length") + "\n";
    }
    const TSequenceSummary summary = Summarize(Design.Start, Design.Polynomial, Design.Seed, Design.CompareType);
    text += c + "From start " + IntToBinStr(Design.Start) + ": transient " + std::to_string(summary.Transient) +
            ", period " + std::to_string(summary.Period) + "\n";
    char probability[32];
    std::snprintf(probability, sizeof probability, "%.6f",
                  IntendedProbability(Design.CompareType, Design.Seed, entry.Width));
    text += c + "Comparator: register " + std::string(CompareTypeName(Design.CompareType)) + " seed " +
            IntToBinStr(Design.Seed) + (Design.SeedPort ? " (the seed input; this is the bench's)" : "") +
            ": stands for probability " + probability + "; gives 1 in " +
            std::to_string(CountOf(summary, Design.CompareType).Ones) + " of " + std::to_string(summary.Period) +
            " cycles of a period\n";
    const int bits = RegisterBits(Design);
    text += c + "Register: " + std::to_string(bits) + " bits" +
            (bits == 32 ? " (bits above the mask move on until they leave bit 31; signed compare)"
                        : " (the polynomial's width; the start fits in it)") +
            "\n";
    return text;
}

TBenchPlan BenchPlan(const THardwareDesign& Design, std::uint64_t Rows) {
    using TKind = TBenchStep::TKind;
    const TGenerator generator = MakeGenerator(Design.Polynomial, Design.Seed, Design.CompareType);
    // The state does not record whether its compare bit is a real verdict, so the caller says so:
    // false after a reset or a load, true after a step.
    const auto row_of = [&](const TGeneratorState& state, bool valid) {
        const TTraceRow row = CurrentRow(generator, state);
        return TCircuitRow{row.Register, row.OutputBit, row.CompareOut, valid};
    };
    TBenchPlan plan;
    const int bits = RegisterBits(Design);
    // The bits a load value may differ in: 5 register bits give 0x1F, the 32-bit register uses the
    // low 8.
    const std::uint32_t within = bits == 32 ? 0xFFu : (std::uint32_t{1} << bits) - 1;
    // Start 0x03 in 5 bits: 0x03 ^ 0x5A is 0x59, cut to 0x19.
    plan.ReloadStart = static_cast<TRegister>((static_cast<std::uint32_t>(Design.Start) ^ 0x5Au) & within);
    // In a 1-bit register the pattern's low bit is 0 and changes nothing, so bit 0 is flipped
    // instead. A reload equal to the start could not be told from a reset.
    if (plan.ReloadStart == Design.Start) plan.ReloadStart = static_cast<TRegister>(static_cast<std::uint32_t>(Design.Start) ^ 1u);

    // The listing's rows, from a reset.
    TGeneratorState state = StartState(Design.Start);
    plan.Steps.push_back({TKind::Reset, row_of(state, false), 0});
    // Row 0 is the reset above, so the loop begins at 1 and Rows counts the reset.
    for (std::uint64_t row = 1; row < Rows; ++row) {
        state = Step(generator, state);
        plan.Steps.push_back({TKind::Step, row_of(state, true), static_cast<std::int64_t>(row)});
    }
    // The clock enable held low: nothing moves; then two rows more.
    for (int i = 0; i < 3; ++i) plan.Steps.push_back({TKind::Hold, plan.Steps.back().Expected, -1});
    // The holds left state alone, so these steps go on from the last listing row. The -1 marks
    // steps that are not in the listing.
    for (int i = 0; i < 2; ++i) {
        state = Step(generator, state);
        plan.Steps.push_back({TKind::Step, row_of(state, true), -1});
    }
    // A reset mid-run starts the rows again.
    state = StartState(Design.Start);
    plan.Steps.push_back({TKind::Reset, row_of(state, false), -1});
    for (int i = 0; i < 3; ++i) {
        state = Step(generator, state);
        plan.Steps.push_back({TKind::Step, row_of(state, true), -1});
    }
    // A run-time load: the rows from the loaded start, as from a reset there.
    if (Design.LoadPort) {
        // StartState also clears the compare bit, so nothing carries over from the rows before the
        // load.
        state = StartState(plan.ReloadStart);
        plan.Steps.push_back({TKind::Load, row_of(state, false), -1});
        // The hold repeats the loaded row, still without a valid verdict, before the register
        // moves.
        plan.Steps.push_back({TKind::Hold, row_of(state, false), -1});
        for (int i = 0; i < 3; ++i) {
            state = Step(generator, state);
            plan.Steps.push_back({TKind::Step, row_of(state, true), -1});
        }
    }
    return plan;
}
