/*
 * Lays out the listing as fixed-width text: a row is its cycle number and a copy of TraceRowTail
 * with the value places overwritten, and header and row both grow by characters - 8.
 */
#include "model/trace.h"

#include <charconv>
#include <cstring>

const std::string TraceHeader = "ShiftRegister  OutputBS CompareOut";

std::string TraceHeaderFor(int characters) {
    std::string header = TraceHeader;
    // Below 8 characters the difference would wrap to a huge size.
    header.insert(std::string_view("ShiftRegister").size(), static_cast<std::size_t>(characters - 8), ' ');
    return header;
}

char* FormatTraceRowTo(char* out, const TTraceRow& row, int characters) {
    if (row.Cycle < 10) *out++ = ' ';
    // Ten digits hold any 32-bit cycle, so the error code is not looked at.
    out = std::to_chars(out, out + 10, row.Cycle).ptr;
    const auto wider = static_cast<std::size_t>(characters - 8);
    std::memcpy(out, TraceRowTail.data(), TailRegisterAt);
    std::memset(out + TailRegisterAt, ' ', wider);
    std::memcpy(out + TailRegisterAt + wider, TraceRowTail.data() + TailRegisterAt,
                TraceRowTail.size() - TailRegisterAt);
    const auto bits = static_cast<std::uint32_t>(row.Register);
    for (std::size_t i = 0; i < static_cast<std::size_t>(characters); ++i)
        out[TailRegisterAt + i] = (bits >> (static_cast<std::size_t>(characters) - 1 - i)) & 1u ? '1' : '0';
    out[TailOutputAt + wider] = row.OutputBit ? '1' : '0';
    out[TailCompareAt + wider] = row.CompareOut ? '1' : '0';
    return out + TraceRowTail.size() + wider;
}

std::string FormatTraceRow(const TTraceRow& row, int characters) {
    char text[MaxTraceRowLength];
    // The row has no terminating null, so the string is built from its two ends.
    return {text, FormatTraceRowTo(text, row, characters)};
}
