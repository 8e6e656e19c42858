#include "model/generator.h"

#include <charconv>
#include <cstring>

const std::string TraceHeader = "ShiftRegister  OutputBS CompareOut";

char* FormatTraceRowTo(char* out, const TTraceRow& row) {
    if (row.Cycle < 10) *out++ = ' ';
    out = std::to_chars(out, out + 10, row.Cycle).ptr;
    *out++ = ' ';
    for (std::uint32_t bit = 0x80; bit != 0; bit >>= 1)
        *out++ = (static_cast<std::uint32_t>(row.Register) & bit) ? '1' : '0';
    std::memset(out, ' ', 8);
    out += 8;
    *out++ = row.OutputBit ? '1' : '0';
    std::memset(out, ' ', 8);
    out += 8;
    *out++ = row.CompareOut ? '1' : '0';
    return out;
}

std::string FormatTraceRow(const TTraceRow& row) {
    char text[MaxTraceRowLength];
    return {text, FormatTraceRowTo(text, row)};
}
