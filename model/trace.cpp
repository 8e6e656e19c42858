/*
 * Builds a row by copying the tail template behind the cycle column and overwriting its R, O and C
 * places in the copy, so offsets found in the template decide the layout.
 */
#include "model/trace.h"

#include <charconv>
#include <cstring>

const std::string TraceHeader = "ShiftRegister  OutputBS CompareOut";

// Writes no terminating zero: the returned end is how FormatTraceRow learns the length.
char* FormatTraceRowTo(char* out, const TTraceRow& row) {
    if (row.Cycle < 10) *out++ = ' ';
    out = std::to_chars(out, out + 10, row.Cycle).ptr;
    std::memcpy(out, TraceRowTail.data(), TraceRowTail.size());
    for (std::size_t i = 0; i < 8; ++i)
        out[TailRegisterAt + i] = (static_cast<std::uint32_t>(row.Register) & (0x80u >> i)) ? '1' : '0';
    out[TailOutputAt] = row.OutputBit ? '1' : '0';
    out[TailCompareAt] = row.CompareOut ? '1' : '0';
    return out + TraceRowTail.size();
}

std::string FormatTraceRow(const TTraceRow& row) {
    char text[MaxTraceRowLength];
    return {text, FormatTraceRowTo(text, row)};
}
