// kavrel-trace's command line, from any bytes split at NUL: either options
// that run, or one error line.
#include "cli/reports.h"
#include "cli/trace_options.h"
#include "model/analysis.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool Condition) {
    if (!Condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < Size; ++i) {
        if (Data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(Data[i]);
        }
    }
    words.push_back(word);
    const std::vector<std::string_view> args(words.begin(), words.end());

    const TTraceParse parse = ParseTraceArguments(args);
    if (!parse.Options) {
        Require(parse.Error.starts_with("kavrel-trace: ") && parse.Error.size() > 14);
        Require(parse.Error.find('\n') == std::string::npos);
        return 0;
    }
    Require(parse.Error.empty());
    const TTraceOptions& o = *parse.Options;
    Require(o.Start >= 0 && o.Start <= 255 && o.Polynomial >= 0 && o.Polynomial <= 255 && o.Seed >= 0 && o.Seed <= 255);
    Require(o.Cycles <= 4294967295ULL);
    if (o.Action == TTraceAction::Listing) {
        const auto rows = RunGenerator(o.Start, o.Polynomial, o.Seed, o.CompareType, static_cast<int>(std::min<std::uint64_t>(o.Cycles, 300)));
        for (const TTraceRow& row : rows) Require(FormatTraceRow(row).size() <= MaxTraceRowLength);
    } else if (o.Action == TTraceAction::Summary) {
        const std::string report = SummaryReport(o);
        Require(!report.empty() && report.back() == '\n');
    }
    return 0;
}
