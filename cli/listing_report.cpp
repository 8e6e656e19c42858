// The listing: a header, then one row per clock cycle, streamed (cli/output.cpp).
#include "cli/output.h"
#include "cli/reports.h"

#include <limits>

const TReportSpec& ListingSpec() {
    // One row, as the table reads: laid out by hand.
    // clang-format off
    static const TReportSpec spec = {
        .Run = [](const TTraceOptions& o, TOutput& out, TOutput&) { return WriteListing(out, o); },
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
it below 10), one space, the shift register's lowest 8 bits, eight spaces, the
output bit (the register's bit under the polynomial's highest set bit), eight
spaces and the comparator's verdict on the previous cycle (0 in row 0). Every
line ends with a newline. The register is 32 bits wide in two's complement:
bits above the polynomial's highest bit move left until they leave bit 31.
BITS arguments are read as UTF-8 and counted in characters.)roff",
        .Examples = {{"--poly", "10111000", "--cycles", "20"}},
    };
    // clang-format on
    return spec;
}
