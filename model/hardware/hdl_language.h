// A hardware description language the generator and the stochastic unit are
// written in. Each language is one file that fills this in from the plans
// the designs share (hardware.h, sc_unit.h), and one line in HdlLanguages.
#pragma once

#include "model/hardware/hardware.h"
#include "model/hardware/sc_unit.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct THdlLanguage {
    std::string_view Name;   // "verilog": the report that writes it is --verilog
    std::string_view Title;  // "Verilog", as a sentence names it
    std::string_view What;   // "a synthesizable Verilog-2005 module": what its generator is
    // The words no module may take, in any case: the language's keywords and
    // the names its files reach in their libraries.
    std::span<const std::string_view> ReservedWords;
    std::string (*Module)(const TGeneratorPlan& Plan, std::string_view ProducedBy);
    // The bench over the plan's steps, of which the first `Rows` are the listing's.
    std::string (*Bench)(const TGeneratorPlan& Plan, const std::vector<TBenchStep>& Steps, std::uint64_t Rows,
                         std::string_view ProducedBy);
    std::string (*Unit)(const TUnitPlan& Plan, std::string_view ProducedBy);
    std::string (*UnitBench)(const TUnitPlan& Plan, const TUnitBenchPlan& Bench, std::string_view ProducedBy);
};

// Every language, the default (a bench's, where none is named) first.
std::span<const THdlLanguage* const> HdlLanguages();

// Whether NAME can name a module in every language: a letter, then letters,
// digits and single underscores, not ending in one, at most 128 characters,
// and no language's reserved word in any case.
bool IsHdlIdentifier(std::string_view Name);

// What a design's own modules add to its name: a unit's generators, and the
// bench. No name may end in one, in any case (VHDL's names have none), so
// that no two names' modules are one.
inline constexpr std::string_view InnerNameSuffixes[] = {"_first", "_second", "_select", "_tb"};
// The suffix of those that NAME ends in, or none.
std::string_view InnerNameSuffix(std::string_view Name);

// The generator and its bench, the unit and its bench, in a language.
std::string GeneratorModule(const THdlLanguage& Language, const THardwareDesign& Design, std::string_view ProducedBy);
std::string GeneratorBench(const THdlLanguage& Language, const THardwareDesign& Design, std::uint64_t Rows,
                           std::string_view ProducedBy);
std::string UnitModule(const THdlLanguage& Language, const TUnitDesign& Design, std::string_view ProducedBy);
std::string UnitBench(const THdlLanguage& Language, const TUnitDesign& Design, std::string_view ProducedBy);
