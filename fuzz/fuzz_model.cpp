// The codec and the run, from any bytes: register texts of any length, values,
// a compare type and a bounded count, each result checked against the rule.
#include "model/analysis.h"
#include "model/generator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Require(bool Condition) {
    if (!Condition) std::abort();
}

// The conversion as its rule reads, character by character.
TRegister ByTheRule(const std::string& Text) {
    TRegister value = 0;
    for (std::size_t i = 0; i < 8; ++i) value = value * 2 + (Text[i] != '0');
    return value;
}

std::size_t RowLength(std::uint32_t Cycle) {
    const std::size_t digits = std::to_string(Cycle).size();
    return std::max<std::size_t>(digits, 2) + 1 + 8 + 8 + 1 + 8 + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size < 6) return 0;
    // Header: text length, compare type, count, then a 32-bit value; the rest is the text.
    const std::size_t text_length = Data[0] % 12;
    const auto compare_type = static_cast<TCompareType>(Data[1] % 3);
    const int count = static_cast<int>(Data[2]) * 2 - 40;  // -40..470
    TRegister value = 0;
    std::memcpy(&value, Data + 2, sizeof value);
    Data += 6;
    Size -= 6;

    // The text lives in a buffer of exactly its length, so ASan sees any read past it.
    const std::size_t length = std::min(text_length, Size);
    std::string text(reinterpret_cast<const char*>(Data), length);
    if (length < RegisterTextLength) {
        bool refused = false;
        try {
            (void)BinStrToInt(text, "fuzz");
        } catch (const EShortRegisterText& error) {
            refused = error.Length() == length;
        }
        Require(refused);
    } else {
        Require(BinStrToInt(text) == ByTheRule(text));
    }

    const std::string bits = IntToBinStr(value);
    Require(bits.size() == 8 && bits.find_first_not_of("01") == std::string::npos);
    Require(BinStrToInt(bits) == (value & 0xFF));

    const TRegister polynomial = static_cast<TRegister>(Size > 0 ? Data[0] : 0);
    const TRegister seed = static_cast<TRegister>(Size > 1 ? Data[1] : 0);
    const auto rows = RunGenerator(value, polynomial, seed, compare_type, count);
    Require(rows.size() == static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Require(rows[i].Cycle == i);
        Require(FormatTraceRow(rows[i]).size() == RowLength(rows[i].Cycle));
    }
    if (!rows.empty()) Require(!rows[0].CompareOut);

    const TSequenceSummary summary = Summarize(value, polynomial, seed, compare_type);
    Require(summary.Period >= 1 && summary.Transient <= 64);
    Require(summary.OutputOnes <= summary.Period);
    return 0;
}
