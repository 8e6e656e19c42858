// The listing for programs: each row's cycle, register, output bit and
// compare out as CSV or JSON, streamed a few thousand rows a write as the
// text is, from the same columns a program's arrays are filled with.
#include "cli/interface.h"
#include "cli/output.h"
#include "cli/reports.h"

#include "model/listing.h"

#include <array>
#include <charconv>
#include <string>

namespace {

constexpr std::size_t RowsAWrite = 4096;
// The longest row: a 10-digit cycle, a 3-digit register, the JSON's keys.
constexpr std::size_t RowRoom = 96;

char* Number(char* out, std::uint32_t value) { return std::to_chars(out, out + 10, value).ptr; }

char* Copy(char* out, std::string_view text) {
    for (const char c : text) *out++ = c;
    return out;
}

}  // namespace

int WriteListingTable(TOutput& out, const TTraceOptions& options) {
    const bool json = options.Format == TReportFormat::Json;
    if (const int error = out.Write(json ? "{\"options\":" + OptionsJson(options) + ",\"rows\":["
                                         : std::string("cycle,shift_register,output_bit,compare_out\n")))
        return error;
    const TGenerator generator = MakeGenerator(options.Generator);
    TGeneratorState state = StartState(options.Generator.Start);
    std::array<std::uint32_t, RowsAWrite> cycles;
    std::array<std::uint8_t, RowsAWrite> registers, outputs, compares;
    std::string buffer(RowsAWrite * RowRoom, '\0');
    bool first = true;
    for (std::uint64_t left = options.Cycles; left > 0;) {
        const std::size_t rows = static_cast<std::size_t>(std::min<std::uint64_t>(left, RowsAWrite));
        FillTraceColumns(generator, state, {cycles.data(), registers.data(), outputs.data(), compares.data()}, rows);
        char* end = buffer.data();
        for (std::size_t i = 0; i < rows; ++i) {
            if (json) {
                end = Copy(end, first ? "{\"cycle\":" : ",{\"cycle\":");
                first = false;
                end = Number(end, cycles[i]);
                end = Copy(end, ",\"shift_register\":");
                end = Number(end, registers[i]);
                end = Copy(end, ",\"output_bit\":");
                *end++ = static_cast<char>('0' + outputs[i]);
                end = Copy(end, ",\"compare_out\":");
                *end++ = static_cast<char>('0' + compares[i]);
                *end++ = '}';
            } else {
                end = Number(end, cycles[i]);
                *end++ = ',';
                end = Number(end, registers[i]);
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
