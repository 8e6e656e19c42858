// The listing as a stream of lines, formatted at memory speed for long runs.
// The bytes are those of FormatTraceRow, each row followed by a line break.
#pragma once

#include "model/generator.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The cycle number of the next row, kept as its decimal text so that moving
// to the next row costs no division.
class TCycleText {
public:
    explicit TCycleText(std::uint32_t cycle = 0);
    // The row's leading column: " 0" to " 9", then "10", "11", ...
    const char* Data() const noexcept { return text_; }
    std::size_t Size() const noexcept { return size_; }
    void Increment() noexcept;
    // Rows from this one until the last digit carries: 1 to 10.
    std::size_t RowsBeforeCarry() const noexcept { return static_cast<std::size_t>('9' - text_[size_ - 1]) + 1; }
    // Moves on by `rows`, at most RowsBeforeCarry().
    void Advance(std::size_t rows) noexcept;

private:
    // Room beyond the 10 digits so that a line is written with whole-word copies.
    char text_[16];
    std::size_t size_;
};

// Bytes past the last line that a writer below may touch.
inline constexpr std::size_t TraceLineRoom = 48;

// Rows already made, in order, whatever their own cycle numbers: the
// numbers come from `cycle`, which moves on by one a row.
char* WriteTraceRows(char* out, TCycleText& cycle, std::span<const TTraceRow> rows) noexcept;

// A whole run from `state` on, `count` lines into `out` (room for
// count * (MaxTraceRowLength + 1) + TraceLineRoom bytes). Returns the end;
// `state` and `cycle` move on by `count` cycles.
char* WriteTraceLines(char* out, const TGenerator& generator, TGeneratorState& state, TCycleText& cycle,
                      std::size_t count) noexcept;

// The listing's rows as columns, for programs: the cycle, the register as the
// row shows it (its lowest 8 bits), the output bit and the compare out, each
// with room for the rows asked for.
struct TTraceColumns {
    std::uint32_t* Cycle = nullptr;
    std::uint8_t* Register = nullptr;
    std::uint8_t* OutputBit = nullptr;
    std::uint8_t* CompareOut = nullptr;
};

// `count` rows from `state` on, by the same step as the lines above; `state`
// moves on by `count` cycles.
void FillTraceColumns(const TGenerator& generator, TGeneratorState& state, const TTraceColumns& columns,
                      std::size_t count) noexcept;

// The same rows in parts on up to `jobs` threads, the calling one among them,
// each part from its own first row reached at once (JumpAhead); a thread
// that cannot start leaves its part to the calling one.
void FillTraceColumns(const TGenerator& generator, TGeneratorState& state, const TTraceColumns& columns,
                      std::size_t count, unsigned jobs);
