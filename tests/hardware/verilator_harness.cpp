// One Verilated model holding every generated module of the sweep (top.v,
// made by hdl-check.sh), driven over the plans their benches embed: each
// module's inputs before a rising clock edge, its outputs after it (and, for
// an asynchronous reset, before it too). All modules share the clock and step
// together; one whose plan has ended holds.
//
//   harness PLAN    PLAN: one edge a line, "module step at_once reset ce load
//                   load_value seed register output_bit compare_out
//                   compare_valid bits", numbers in decimal
#include "Vtop.h"
#include "verilated.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TEdge {
    int AtOnce = 0, Reset = 0, ClockEnable = 0, Load = 0;
    std::uint32_t LoadValue = 0, Seed = 0, Register = 0;
    int OutputBit = 0, CompareOut = 0, CompareValid = 0, Bits = 0;
};

template <class TWide>
void SetBit(TWide& wide, int at, int value) {
    const std::uint32_t bit = std::uint32_t{1} << (at % 32);
    wide[at / 32] = value ? (wide[at / 32] | bit) : (wide[at / 32] & ~bit);
}

template <class TWide>
int GetBit(const TWide& wide, int at) {
    return static_cast<int>((wide[at / 32] >> (at % 32)) & 1u);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: harness PLAN\n");
        return 2;
    }
    std::map<int, std::vector<TEdge>> plans;
    std::ifstream file(argv[1]);
    for (std::string line; std::getline(file, line);) {
        std::istringstream words(line);
        int module = 0, step = 0;
        TEdge e;
        if (!(words >> module >> step >> e.AtOnce >> e.Reset >> e.ClockEnable >> e.Load >> e.LoadValue >> e.Seed >>
              e.Register >> e.OutputBit >> e.CompareOut >> e.CompareValid >> e.Bits)) {
            std::fprintf(stderr, "harness: cannot read the plan's line \"%s\"\n", line.c_str());
            return 2;
        }
        std::vector<TEdge>& plan = plans[module];
        if (step != static_cast<int>(plan.size())) {
            std::fprintf(stderr, "harness: module %d's step %d is out of order\n", module, step);
            return 2;
        }
        plan.push_back(e);
    }
    std::size_t longest = 0, edges = 0;
    for (const auto& [module, plan] : plans) longest = std::max(longest, plan.size()), edges += plan.size();

    const auto context = std::make_unique<VerilatedContext>();
    context->commandArgs(argc, argv);
    const auto top = std::make_unique<Vtop>(context.get());
    top->clk = 0;
    top->eval();

    // What a module shows against what its plan says; the first difference ends the run.
    const auto check = [&](int module, std::size_t step, const TEdge& e, const char* when) {
        const std::uint32_t mask = e.Bits == 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << e.Bits) - 1;
        const std::uint32_t value = top->shift_register[module] & mask;
        const int output_bit = GetBit(top->output_bit, module), compare_out = GetBit(top->compare_out, module),
                  compare_valid = GetBit(top->compare_valid, module);
        if (value == e.Register && output_bit == e.OutputBit && compare_out == e.CompareOut &&
            compare_valid == e.CompareValid)
            return true;
        std::printf("FAIL: module c%d, %s clock edge %zu: shift_register %u, output_bit %d, compare_out %d, "
                    "compare_valid %d; expected %u, %d, %d, %d\n",
                    module, when, step, value, output_bit, compare_out, compare_valid, e.Register, e.OutputBit,
                    e.CompareOut, e.CompareValid);
        return false;
    };

    for (std::size_t step = 0; step < longest; ++step) {
        bool at_once = false;
        for (const auto& [module, plan] : plans) {
            // Past its plan a module holds: no reset, no load, the clock enable low.
            const TEdge e = step < plan.size() ? plan[step] : TEdge{};
            SetBit(top->rst, module, e.Reset);
            SetBit(top->ce, module, e.ClockEnable);
            SetBit(top->load, module, e.Load);
            top->load_value[module] = e.LoadValue;
            const int byte = module % 4 * 8;
            top->seed[module / 4] = (top->seed[module / 4] & ~(0xFFu << byte)) | (e.Seed << byte);
            at_once = at_once || (step < plan.size() && e.AtOnce);
        }
        top->eval();
        if (at_once)
            for (const auto& [module, plan] : plans)
                if (step < plan.size() && plan[step].AtOnce && !check(module, step, plan[step], "before")) return 1;
        top->clk = 1;
        top->eval();
        top->clk = 0;
        top->eval();
        for (const auto& [module, plan] : plans)
            if (step < plan.size() && !check(module, step, plan[step], "after")) return 1;
    }
    top->final();
    std::printf("PASS: %zu modules, %zu edges\n", plans.size(), edges);
    return 0;
}
