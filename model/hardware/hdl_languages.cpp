// The languages, and what every language's file is given: the plans worked
// out once, and names that every language takes.
#include "model/hardware/hdl_language.h"

#include <algorithm>

// Each language's own file.
const THdlLanguage& VerilogLanguage();
const THdlLanguage& VhdlLanguage();

std::span<const THdlLanguage* const> HdlLanguages() {
    // Static, so the span returned stays valid after the call. The array is built on the first
    // call.
    static const THdlLanguage* const languages[] = {&VerilogLanguage(), &VhdlLanguage()};
    return languages;
}

bool IsHdlIdentifier(std::string_view Name) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Emptiness is tested first because front and back need a character.
    if (Name.empty() || Name.size() > 128 || !letter(Name.front()) || Name.back() == '_') return false;
    for (std::size_t i = 0; i < Name.size(); ++i) {
        const char c = Name[i];
        // Name[i - 1] is in range: the first character is already known to be a letter, so an
        // underscore stands at index 1 or later. a_b passes, and a__b fails at its second
        // underscore.
        if (c == '_' ? Name[i - 1] == '_' : !letter(c) && !digit(c)) return false;
    }
    std::string lower(Name);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // Only the name is lowered, so a list entry holding a capital would never match.
    for (const THdlLanguage* language : HdlLanguages())
        if (std::find(language->ReservedWords.begin(), language->ReservedWords.end(), lower) !=
            language->ReservedWords.end())
            return false;
    return true;
}

// The suffixes must be in lower case, as only the name's characters are lowered: Adder_TB gives
// _tb. A name that is nothing but a suffix gives none.
std::string_view InnerNameSuffix(std::string_view Name) {
    for (const std::string_view suffix : InnerNameSuffixes)
        if (Name.size() > suffix.size() &&
            std::equal(suffix.begin(), suffix.end(), Name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                       [](char s, char n) { return s == (n >= 'A' && n <= 'Z' ? n - 'A' + 'a' : n); }))
            return suffix;
    return {};
}

std::string GeneratorModule(const THdlLanguage& Language, const THardwareDesign& Design, std::string_view ProducedBy) {
    return Language.Module(PlanGenerator(Design), ProducedBy);
}

std::string GeneratorBench(const THdlLanguage& Language, const THardwareDesign& Design, std::uint64_t Rows,
                           std::string_view ProducedBy) {
    return Language.Bench(PlanGenerator(Design), BenchPlan(Design, Rows), Rows, ProducedBy);
}

std::string UnitModule(const THdlLanguage& Language, const TUnitDesign& Design, std::string_view ProducedBy) {
    return Language.Unit(PlanUnit(Design), ProducedBy);
}

// The bench plan is made from the very plan the language gets, so rows, widths and edge counts
// agree.
std::string UnitBench(const THdlLanguage& Language, const TUnitDesign& Design, std::string_view ProducedBy) {
    const TUnitPlan plan = PlanUnit(Design);
    return Language.UnitBench(plan, PlanUnitBench(plan), ProducedBy);
}
