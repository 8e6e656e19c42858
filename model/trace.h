// The trace listing's rows: one a clock cycle, as the window's memo shows
// them and kavrel-trace prints them.
#pragma once

#include "model/register.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One clock cycle as the listing shows it.
struct TTraceRow {
    std::uint32_t Cycle = 0;
    TRegister Register = 0;   // at the start of the cycle, before the step
    bool OutputBit = false;   // the register's mask bit
    bool CompareOut = false;  // the comparator's verdict on the previous cycle
    friend bool operator==(const TTraceRow&, const TTraceRow&) = default;
};

extern const std::string TraceHeader;

// A row is its cycle column (the number in decimal, one space before it below
// 10) and then this tail, where the R's are the register's lowest 8 bits, bit
// 7 first, O the output bit and C the compare out. Every writer of rows (the
// reference below, the fast listing, the hardware benches) is built from it.
inline constexpr std::string_view TraceRowTail = " RRRRRRRR        O        C";
inline constexpr std::size_t TailRegisterAt = TraceRowTail.find('R');
inline constexpr std::size_t TailOutputAt = TraceRowTail.find('O');
inline constexpr std::size_t TailCompareAt = TraceRowTail.find('C');
static_assert(TraceRowTail.substr(TailRegisterAt, 8) == "RRRRRRRR" &&
              TraceRowTail.find_last_of('R') == TailRegisterAt + 7);

// A register wider than 8 bits (the command's, up to 16) widens the register
// column to its width: its header is padded after ShiftRegister and the rest
// of the row moves right with it.
inline constexpr int WidestTraceRegister = 16;

// The longest row, for a cycle number of 10 digits and the widest register.
inline constexpr std::size_t MaxTraceRowLength = 10 + TraceRowTail.size() + (WidestTraceRegister - 8);

// The header for a register column of `characters` (8 to 16).
std::string TraceHeaderFor(int characters);

// Writes the row's text at `out` (room for MaxTraceRowLength characters) and
// returns the end; the register column shows its lowest `characters` bits.
char* FormatTraceRowTo(char* out, const TTraceRow& row, int characters = 8);
std::string FormatTraceRow(const TTraceRow& row, int characters = 8);
