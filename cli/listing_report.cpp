// The listing: a header, then one row per clock cycle, streamed
// (cli/output.cpp); or for programs, each row's cycle, register, output bit
// and compare out as CSV or JSON, streamed a few thousand rows a write as the
// text is, from the same columns a program's arrays are filled with.
#include "cli/output.h"
#include "cli/reports.h"

#include "model/listing.h"

#include <array>
#include <charconv>
#include <limits>
#include <string>

namespace {

// This also sets the stack use of WriteListingTable: its five column arrays take 4 + 1 + 1 + 1 + 2
// bytes a row, 9 x 4096 = 36,864 bytes in all, while the text buffer is on the heap.
constexpr std::size_t RowsAWrite = 4096;
// The longest row: a 10-digit cycle, a 3-digit register, the JSON's keys.
constexpr std::size_t RowRoom = 96;

// Ten places hold the largest 32-bit value, 4294967295, so the conversion cannot run out of room.
// The pointer returned is one past the last digit, and no terminator is written.
char* Number(char* out, std::uint32_t value) { return std::to_chars(out, out + 10, value).ptr; }

// Returns the place after the last byte copied, so calls chain. No bound is checked: the caller's
// buffer must have the room.
char* Copy(char* out, std::string_view text) {
    for (const char c : text) *out++ = c;
    return out;
}

// Each row's fields as CSV or JSON.
int WriteListingTable(TOutput& out, const TTraceOptions& options) {
    const bool json = options.Format == TReportFormat::Json;
    // The JSON opened here, an object and its rows array, is closed by the last line of the
    // function. An errno from a write ends the run at once, leaving the text cut off there.
    if (const int error = out.Write(json ? "{\"options\":" + OptionsJson(options) + ",\"rows\":["
                                         : std::string("cycle,shift_register,output_bit,compare_out\n")))
        return error;
    const TGenerator generator = MakeGenerator(options.Generator);
    // Made once, outside the loop, because the batches share it: the rows of one batch go on from
    // where the batch before ended.
    TGeneratorState state = StartState(options.Generator.Start);
    std::array<std::uint32_t, RowsAWrite> cycles;
    std::array<std::uint8_t, RowsAWrite> registers, outputs, compares;
    std::array<std::uint16_t, RowsAWrite> wide_registers;
    // A register of more than 8 characters does not fit the byte column, so a 16-bit column is
    // filled too and the rows are read from that one.
    const bool wide = TraceRegisterCharacters(generator) > 8;
    std::string buffer(RowsAWrite * RowRoom, '\0');
    bool first = true;
    // With 10,000 cycles the batches are 4096, 4096 and 1808 rows. With 0 cycles the loop is
    // skipped, and the output is the CSV header alone or a JSON object with no rows.
    for (std::uint64_t left = options.Cycles; left > 0;) {
        const std::size_t rows = static_cast<std::size_t>(std::min<std::uint64_t>(left, RowsAWrite));
        FillTraceColumns(
            generator, state,
            {cycles.data(), registers.data(), outputs.data(), compares.data(), wide ? wide_registers.data() : nullptr},
            rows);
        const auto shown = [&](std::size_t i) -> std::uint32_t { return wide ? wide_registers[i] : registers[i]; };
        // Each batch writes over the one before. The longest JSON row, with its comma, a 10-digit
        // cycle and a 5-digit register, takes 75 bytes, within the 96 set aside for it.
        char* end = buffer.data();
        for (std::size_t i = 0; i < rows; ++i) {
            if (json) {
                // The comma goes before a row, not after it, so the last row needs no special
                // case. The flag lives outside the batch loop, since the first row of a later
                // batch needs its comma too.
                end = Copy(end, first ? "{\"cycle\":" : ",{\"cycle\":");
                first = false;
                end = Number(end, cycles[i]);
                end = Copy(end, ",\"shift_register\":");
                end = Number(end, shown(i));
                end = Copy(end, ",\"output_bit\":");
                *end++ = static_cast<char>('0' + outputs[i]);
                end = Copy(end, ",\"compare_out\":");
                *end++ = static_cast<char>('0' + compares[i]);
                *end++ = '}';
            } else {
                end = Number(end, cycles[i]);
                *end++ = ',';
                end = Number(end, shown(i));
                // The five bytes are laid down with zeros in the two bits' places and then
                // patched: counted back from the new end, the output bit is at -4 and the compare
                // out at -2, with the newline at -1.
                end = Copy(end, {",0,0\n", 5});
                end[-4] = static_cast<char>('0' + outputs[i]);
                end[-2] = static_cast<char>('0' + compares[i]);
            }
        }
        left -= rows;
        if (const int error = out.Write({buffer.data(), static_cast<std::size_t>(end - buffer.data())})) return error;
    }
    return json ? out.Write("]}\n") : 0;
}

}  // namespace

const TReportSpec& ListingSpec() {
    using enum TReportFormat;
    // One row, as the table reads: laid out by hand.
    // clang-format off
    static const TReportSpec spec = {
        .Run = [](const TTraceOptions& o, TOutput& out, TOutput&) {
            // Both writers stream to the output and return 0 or the errno of the write that
            // failed, which becomes the result of the run.
            return o.Format == Text ? WriteListing(out, o) : WriteListingTable(out, o);
        },
        .Formats = {Text, Csv, Json},
        .Cycles = {0, std::numeric_limits<std::uint32_t>::max(), "clock cycles, {range} (default 16)"},
        .Manual = R"roff(The listing is the header line
.PP
.RS
.nf
ShiftRegister  OutputBS CompareOut
.fi
.RE
.PP
followed by one row per clock cycle: the cycle number (with one space before
it below 10), one space, the shift register's lowest 8 bits (a register of
width w past 8: its w bits, the header padded after ShiftRegister by w \- 8
spaces), eight spaces, the output bit (the register's bit under the
polynomial's highest set bit), eight spaces and the comparator's verdict on
the previous cycle (0 in row 0). Every line ends with a newline. The register
is 32 bits wide in two's complement: bits above the polynomial's highest bit
move left until they leave bit 31. BITS arguments are read as UTF-8 and
counted in characters, 1 to 16 of them. With
\fB\-\-format csv\fR or \fBjson\fR each row's cycle, register, output bit and
compare out, for a program.)roff",
        .Fields = {
            OptionsField,
            {Json, "rows[].cycle", "the clock cycle, from 0"},
            {Json, "rows[].shift_register", "the shift register at the start of the cycle, as the row shows it: "
             "its lowest 8 bits as a number, 0 to 255 (a register of width w past 8: its w bits)"},
            {Json, "rows[].output_bit", "the register's mask bit: 0 or 1"},
            {Json, "rows[].compare_out", "the comparator's verdict on the previous cycle: 0 or 1"},
            {Csv, "cycle", "the clock cycle, from 0"},
            {Csv, "shift_register", "the shift register as the row shows it: its lowest 8 bits as a number (past 8, its w bits)"},
            {Csv, "output_bit", "the register's mask bit: 0 or 1"},
            {Csv, "compare_out", "the comparator's verdict on the previous cycle: 0 or 1"},
        },
        .Examples = {{"--poly", "10111000", "--cycles", "20"}},
    };
    // clang-format on
    return spec;
}
