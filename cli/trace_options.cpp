#include "cli/trace_options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

const std::string_view TraceUsage =
    "usage: kavrel-trace [REPORT] [OPTIONS]\n"
    "\n"
    "Models the 8-bit generator: a shift register, a polynomial register, a seed\n"
    "register and a comparator. Without a report option it prints the trace\n"
    "listing: a header, then one row per clock cycle with the shift register, the\n"
    "output bit and the comparator's output.\n"
    "\n"
    "Reports (one at a time):\n"
    "  --summary       what the sequence does over its whole life: transient,\n"
    "                  period, bit and comparator counts, runs, autocorrelation,\n"
    "                  linear complexity\n"
    "  --polynomials   every non-zero polynomial with its Q(x), taps and period\n"
    "  --verilog       the generator and a test bench as one Verilog-2005 file\n"
    "  --accuracy      the comparator stream's estimate against its length\n"
    "  --correlate     two comparators on one register: overlaps and SCC\n"
    "\n"
    "The generator:\n"
    "  --start BITS    shift register at cycle 0 (default: the seed)\n"
    "  --poly BITS     polynomial register (default 00001000)\n"
    "  --seed BITS     seed register (default 00000001)\n"
    "  --compare TYPE  equal, less-equal or less (default equal)\n"
    "  --cycles N      clock cycles, 0 to 4294967295 (default 16)\n"
    "\n"
    "Report options:\n"
    "  --format FORMAT text (the default) or json; csv too for --accuracy\n"
    "  --width W       --polynomials: only those of width W, 1 to 8\n"
    "  --maximal       --polynomials: only the maximal-length ones\n"
    "  --target P      --accuracy: the probability to reach, 0 to 1\n"
    "                  (default: what the seed and compare type stand for)\n"
    "  --tolerance E   --accuracy: the error to settle within (default 1/2^width)\n"
    "  --seed2 BITS    --correlate: the second comparator's seed\n"
    "  --compare2 TYPE --correlate: its compare type (default: --compare's)\n"
    "  --invert2       --correlate: it compares the register's complement\n"
    "\n"
    "  --help          this text\n"
    "  --version       the program's version\n"
    "\n"
    "BITS is 8 characters, bit 7 first: '0' is a 0 bit, any other character a 1 bit.\n";

namespace {

constexpr std::size_t ShownArgumentLength = 40;

struct TReportName {
    std::string_view Option;
    TTraceAction Action;
    std::string_view Formats;  // empty: the report has one form
};

constexpr std::array<TReportName, 5> Reports = {{
    {"--summary", TTraceAction::Summary, "text, json"},
    {"--polynomials", TTraceAction::Polynomials, "text, json"},
    {"--verilog", TTraceAction::Verilog, ""},
    {"--accuracy", TTraceAction::Accuracy, "text, csv, json"},
    {"--correlate", TTraceAction::Correlate, "text, json"},
}};

constexpr std::array<std::pair<std::string_view, TCompareType>, 3> CompareNames = {
    {{"equal", ctEqualTo}, {"less-equal", ctLessOrEqual}, {"less", ctLessThan}}};

// The first fault found is the one reported.
void Note(std::string& error, std::string message) {
    if (error.empty()) error = std::move(message);
}

// The arguments as given, before any is read: an option not given is empty.
struct TRawOptions {
    std::optional<std::string_view> Start, Polynomial, Seed, Compare, Cycles, Format, Width, Target, Tolerance,
        Seed2, Compare2;
    bool Maximal = false, Invert2 = false;
    const TReportName* Report = nullptr;
};

std::optional<TRegister> ReadBits(std::string_view option, std::string_view text, std::string& error) {
    if (text.size() != RegisterTextLength) {
        Note(error, RegisterLengthMessage(option, text.size()));
        return std::nullopt;
    }
    return BinStrToInt(std::string(text));
}

std::optional<TCompareType> ReadCompare(std::string_view option, std::string_view text, std::string& error) {
    for (const auto& [name, type] : CompareNames)
        if (name == text) return type;
    Note(error, std::string(option) + " " + QuotedArgument(text) + " is not one of equal, less-equal, less");
    return std::nullopt;
}

std::optional<std::uint64_t> ReadWhole(std::string_view option, std::string_view text, std::uint64_t low,
                                       std::uint64_t high, std::string& error) {
    std::uint64_t count = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (text.empty() || fault != std::errc{} || end != text.data() + text.size() || count < low || count > high) {
        Note(error, std::string(option) + " " + QuotedArgument(text) + " is not a whole number from " +
                        std::to_string(low) + " to " + std::to_string(high));
        return std::nullopt;
    }
    return count;
}

// A probability or an error: a number from 0 to 1.
std::optional<double> ReadFraction(std::string_view option, std::string_view text, std::string& error) {
    double value = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || fault != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0 || value > 1) {
        Note(error, std::string(option) + " " + QuotedArgument(text) + " is not a number from 0 to 1");
        return std::nullopt;
    }
    return value;
}

// Whether `word` is one of the names of a list "a, b, c".
bool ListHas(std::string_view list, std::string_view word) {
    while (!list.empty()) {
        const std::size_t comma = list.find(", ");
        if (list.substr(0, comma) == word) return true;
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 2);
    }
    return false;
}

TTraceParse Refuse(std::string error) { return {std::nullopt, "kavrel-trace: " + error}; }

// What `read` makes of an option's text, or nothing when it was not given.
template <class TRead>
auto IfGiven(const std::optional<std::string_view>& text, TRead read) -> decltype(read(std::string_view{})) {
    return text ? read(*text) : std::nullopt;
}

// An option that only one report reads, given without it.
void NeedsReport(bool given, std::string_view option, const TRawOptions& raw, TTraceAction action,
                 std::string_view report, std::string& error) {
    if (given && (raw.Report == nullptr || raw.Report->Action != action))
        Note(error, std::string(option) + " goes with " + std::string(report));
}

}  // namespace

std::string QuotedArgument(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    const bool cut = text.size() > ShownArgumentLength;
    if (cut) text = text.substr(0, ShownArgumentLength);
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            quoted += "\\x";
            quoted += hex[byte >> 4];
            quoted += hex[byte & 0xF];
        } else {
            quoted += c;
        }
    }
    return quoted + (cut ? "...\"" : "\"");
}

std::string_view CompareOptionName(TCompareType type) {
    for (const auto& [name, compare] : CompareNames)
        if (compare == type) return name;
    return {};
}

TTraceParse ParseTraceArguments(std::span<const std::string_view> args) {
    TRawOptions raw;
    const std::map<std::string_view, std::optional<std::string_view>*> valued = {
        {"--start", &raw.Start},         {"--poly", &raw.Polynomial}, {"--seed", &raw.Seed},
        {"--compare", &raw.Compare},     {"--cycles", &raw.Cycles},   {"--format", &raw.Format},
        {"--width", &raw.Width},         {"--target", &raw.Target},   {"--tolerance", &raw.Tolerance},
        {"--seed2", &raw.Seed2},         {"--compare2", &raw.Compare2}};
    const std::map<std::string_view, bool*> flags = {{"--maximal", &raw.Maximal}, {"--invert2", &raw.Invert2}};

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help") return {TTraceOptions{.Action = TTraceAction::Help}, {}};
        if (arg == "--version") return {TTraceOptions{.Action = TTraceAction::Version}, {}};
        if (const auto flag = flags.find(arg); flag != flags.end()) {
            *flag->second = true;
            continue;
        }
        const TReportName* report = nullptr;
        for (const TReportName& name : Reports)
            if (name.Option == arg) report = &name;
        if (report != nullptr) {
            if (raw.Report != nullptr && raw.Report != report)
                return Refuse(std::string(raw.Report->Option) + " and " + std::string(report->Option) +
                              " are two reports; give one of them");
            raw.Report = report;
            continue;
        }

        const std::string_view name = arg.substr(0, arg.find('='));
        const auto option = valued.find(name);
        if (option == valued.end()) {
            if (arg.starts_with("-")) return Refuse("unknown option " + QuotedArgument(arg) + "; see --help");
            return Refuse("unexpected argument " + QuotedArgument(arg) + "; see --help");
        }
        if (name.size() < arg.size()) {
            *option->second = arg.substr(name.size() + 1);
        } else if (i + 1 < args.size()) {
            *option->second = args[++i];
        } else {
            return Refuse(std::string(name) + " needs a value");
        }
    }

    std::string error;
    const auto bits = [&](std::string_view option) {
        return [&, option](std::string_view text) { return ReadBits(option, text, error); };
    };
    const auto start = IfGiven(raw.Start, bits("--start"));
    const auto polynomial = ReadBits("--poly", raw.Polynomial.value_or("00001000"), error);
    const auto seed = ReadBits("--seed", raw.Seed.value_or("00000001"), error);
    const auto compare = ReadCompare("--compare", raw.Compare.value_or("equal"), error);
    const auto cycles =
        ReadWhole("--cycles", raw.Cycles.value_or("16"), 0, std::numeric_limits<std::uint32_t>::max(), error);
    if (raw.Format) {
        if (raw.Report == nullptr || raw.Report->Formats.empty())
            Note(error, "--format goes with --summary, --polynomials, --accuracy or --correlate");
        else if (!ListHas(raw.Report->Formats, *raw.Format))
            Note(error, "--format " + QuotedArgument(*raw.Format) + " is not one of " +
                            std::string(raw.Report->Formats));
    }
    NeedsReport(raw.Width.has_value(), "--width", raw, TTraceAction::Polynomials, "--polynomials", error);
    NeedsReport(raw.Maximal, "--maximal", raw, TTraceAction::Polynomials, "--polynomials", error);
    NeedsReport(raw.Target.has_value(), "--target", raw, TTraceAction::Accuracy, "--accuracy", error);
    NeedsReport(raw.Tolerance.has_value(), "--tolerance", raw, TTraceAction::Accuracy, "--accuracy", error);
    NeedsReport(raw.Seed2.has_value(), "--seed2", raw, TTraceAction::Correlate, "--correlate", error);
    NeedsReport(raw.Compare2.has_value(), "--compare2", raw, TTraceAction::Correlate, "--correlate", error);
    NeedsReport(raw.Invert2, "--invert2", raw, TTraceAction::Correlate, "--correlate", error);
    const auto width =
        IfGiven(raw.Width, [&](std::string_view text) { return ReadWhole("--width", text, 1, 8, error); });
    const auto target =
        IfGiven(raw.Target, [&](std::string_view text) { return ReadFraction("--target", text, error); });
    const auto tolerance =
        IfGiven(raw.Tolerance, [&](std::string_view text) { return ReadFraction("--tolerance", text, error); });
    const auto seed2 = IfGiven(raw.Seed2, bits("--seed2"));
    const auto compare2 =
        IfGiven(raw.Compare2, [&](std::string_view text) { return ReadCompare("--compare2", text, error); });
    if (raw.Report != nullptr && raw.Report->Action == TTraceAction::Correlate && !raw.Seed2)
        Note(error, "--correlate needs --seed2");
    if (!error.empty()) return Refuse(error);

    TTraceOptions options;
    if (raw.Report != nullptr) options.Action = raw.Report->Action;
    if (raw.Format == "json") options.Format = TReportFormat::Json;
    if (raw.Format == "csv") options.Format = TReportFormat::Csv;
    options.Start = start.value_or(*seed);
    options.Polynomial = *polynomial;
    options.Seed = *seed;
    options.CompareType = *compare;
    options.Cycles = *cycles;
    options.Width = width ? static_cast<int>(*width) : 0;
    options.MaximalOnly = raw.Maximal;
    options.Target = target;
    options.Tolerance = tolerance;
    options.Seed2 = seed2.value_or(0);
    options.CompareType2 = compare2.value_or(*compare);
    options.Invert2 = raw.Invert2;
    return {options, {}};
}
