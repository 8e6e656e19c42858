// What the hardware writers share: templates filled in by name, register
// values as literals, and the listing's row as a print format.
#pragma once

#include "model/generator.h"

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A template whose @NAME@ places are filled by name, in any order: a value
// may hold places of its own, which are filled in turn. Text() raises
// std::logic_error for a place left without a value.
class THdlText {
public:
    explicit THdlText(std::string_view Template) : template_(Template) {}
    void Fill(std::string_view Place, std::string Value) { values_[std::string(Place)] = std::move(Value); }
    std::string Text() const {
        std::string out;
        Expand(template_, out, 0);
        return out;
    }

private:
    static bool InName(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }
    void Expand(std::string_view Text, std::string& Out, int Depth) const {
        if (Depth > 8) throw std::logic_error("template places nest too deep");
        std::size_t at = 0;
        for (std::size_t open; (open = Text.find('@', at)) != std::string_view::npos;) {
            std::size_t close = open + 1;
            while (close < Text.size() && InName(Text[close])) ++close;
            // A place is @NAME@; any other @ (Verilog's event control) is text.
            if (close == open + 1 || close == Text.size() || Text[close] != '@') {
                Out.append(Text.substr(at, close - at));
                at = close;
                continue;
            }
            Out.append(Text.substr(at, open - at));
            const std::string place(Text.substr(open, close + 1 - open));
            const auto value = values_.find(place);
            if (value == values_.end()) throw std::logic_error("template place " + place + " has no value");
            Expand(value->second, Out, Depth + 1);
            at = close + 1;
        }
        Out.append(Text.substr(at));
    }
    std::string template_;
    std::map<std::string, std::string> values_;
};

// The lowest `Bits` bits, most significant first: "10111000".
inline std::string BinaryDigits(TRegister Value, int Bits) {
    std::string digits;
    for (int bit = Bits - 1; bit >= 0; --bit) digits += ((static_cast<std::uint32_t>(Value) >> bit) & 1u) ? '1' : '0';
    return digits;
}

// "8'b10111000"
inline std::string VerilogBinary(TRegister Value, int Bits) {
    return std::to_string(Bits) + "'b" + BinaryDigits(Value, Bits);
}

// The row's tail with the register's 8 bits, the output bit and the compare
// out each as `Placeholder`, the rest as the row has it.
inline std::string RowTailFormat(std::string_view Placeholder) {
    std::string format(TraceRowTail);
    format.replace(TailCompareAt, 1, Placeholder);
    format.replace(TailOutputAt, 1, Placeholder);
    format.replace(TailRegisterAt, 8, Placeholder);
    return format;
}

// The row's tail as pieces to join: its literal runs, as `Literal` writes
// them, and the three fields as given: "\" \" & to_string(r) & ...".
inline std::string RowTailExpression(std::string (*Literal)(std::string_view), const std::string& Register,
                                     const std::string& OutputBit, const std::string& CompareOut,
                                     std::string_view Join) {
    std::vector<std::string> pieces;
    std::string run;
    const auto field = [&](const std::string& expression) {
        if (!run.empty()) pieces.push_back(Literal(run));
        run.clear();
        pieces.push_back(expression);
    };
    for (std::size_t i = 0; i < TraceRowTail.size(); ++i) {
        if (i == TailRegisterAt) field(Register), i += 7;
        else if (i == TailOutputAt) field(OutputBit);
        else if (i == TailCompareAt) field(CompareOut);
        else run += TraceRowTail[i];
    }
    if (!run.empty()) pieces.push_back(Literal(run));
    std::string joined;
    for (const std::string& piece : pieces) joined += (joined.empty() ? "" : std::string(Join)) + piece;
    return joined;
}
