#include "cli/trace_options.h"

#include <charconv>
#include <limits>
#include <map>
#include <utility>

const std::string_view TraceUsage =
    "usage: kavrel-trace [--start BITS] [--poly BITS] [--seed BITS]\n"
    "                    [--compare equal|less-equal|less] [--cycles N]\n"
    "       kavrel-trace --summary [--format text|json] [--start BITS] [--poly BITS]\n"
    "                    [--seed BITS] [--compare equal|less-equal|less]\n"
    "\n"
    "Prints the trace listing of the 8-bit generator: a header, then one row per\n"
    "clock cycle with the shift register, the output bit and the comparator's output.\n"
    "\n"
    "  --start BITS    shift register at cycle 0 (default: the seed)\n"
    "  --poly BITS     polynomial register (default 00001000)\n"
    "  --seed BITS     seed register (default 00000001)\n"
    "  --compare TYPE  equal, less-equal or less (default equal)\n"
    "  --cycles N      clock cycles, 0 to 4294967295 (default 16)\n"
    "  --summary       instead of the listing, what the sequence does over its\n"
    "                  whole life: transient, period, bit and comparator counts\n"
    "  --format FORMAT the summary as a table (text, the default) or as JSON (json)\n"
    "  --help          this text\n"
    "  --version       the program's version\n"
    "\n"
    "BITS is 8 characters, bit 7 first: '0' is a 0 bit, any other character a 1 bit.\n";

namespace {

// An argument as the error line shows it: control bytes escaped, so that the
// message stays one line whatever a script passed.
std::string Quoted(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            quoted += "\\x";
            quoted += hex[byte >> 4];
            quoted += hex[byte & 0xF];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// The first fault found is the one reported.
void Note(std::string& error, std::string message) {
    if (error.empty()) error = std::move(message);
}

struct TRawOptions {
    std::string_view Start, Polynomial = "00001000", Seed = "00000001", Compare = "equal",
                     Cycles = "16", Format;
    bool HasStart = false;
    bool Summary = false;
};

std::optional<TRegister> ReadBits(std::string_view option, std::string_view text,
                                  std::string& error) {
    if (text.size() != RegisterTextLength) {
        Note(error, RegisterLengthMessage(option, text.size()));
        return std::nullopt;
    }
    return BinStrToInt(std::string(text));
}

std::optional<TCompareType> ReadCompare(std::string_view text, std::string& error) {
    static const std::map<std::string_view, TCompareType> names = {
        {"equal", ctEqualTo}, {"less-equal", ctLessOrEqual}, {"less", ctLessThan}};
    if (const auto found = names.find(text); found != names.end()) return found->second;
    Note(error, "--compare " + Quoted(text) + " is not one of equal, less-equal, less");
    return std::nullopt;
}

std::optional<std::uint64_t> ReadCycles(std::string_view text, std::string& error) {
    std::uint64_t count = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (text.empty() || fault != std::errc{} || end != text.data() + text.size() ||
        count > std::numeric_limits<std::uint32_t>::max()) {
        Note(error, "--cycles " + Quoted(text) + " is not a whole number from 0 to 4294967295");
        return std::nullopt;
    }
    return count;
}

TTraceParse Refuse(std::string error) { return {std::nullopt, "kavrel-trace: " + error}; }

}  // namespace

TTraceParse ParseTraceArguments(std::span<const std::string_view> args) {
    TRawOptions raw;
    const std::map<std::string_view, std::string_view*> valued = {
        {"--start", &raw.Start},     {"--poly", &raw.Polynomial}, {"--seed", &raw.Seed},
        {"--compare", &raw.Compare}, {"--cycles", &raw.Cycles}, {"--format", &raw.Format}};

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help") return {TTraceOptions{.Action = TTraceAction::Help}, {}};
        if (arg == "--version") return {TTraceOptions{.Action = TTraceAction::Version}, {}};
        if (arg == "--summary") {
            raw.Summary = true;
            continue;
        }

        const std::string_view name = arg.substr(0, arg.find('='));
        const auto option = valued.find(name);
        if (option == valued.end()) {
            if (arg.starts_with("-")) return Refuse("unknown option " + Quoted(arg) + "; see --help");
            return Refuse("unexpected argument " + Quoted(arg) + "; see --help");
        }
        if (name.size() < arg.size()) {
            *option->second = arg.substr(name.size() + 1);
        } else if (i + 1 < args.size()) {
            *option->second = args[++i];
        } else {
            return Refuse(std::string(name) + " needs a value");
        }
        if (name == "--start") raw.HasStart = true;
    }

    std::string error;
    TTraceOptions options;
    const auto start = raw.HasStart ? ReadBits("--start", raw.Start, error) : std::nullopt;
    const auto polynomial = ReadBits("--poly", raw.Polynomial, error);
    const auto seed = ReadBits("--seed", raw.Seed, error);
    const auto compare = ReadCompare(raw.Compare, error);
    const auto cycles = ReadCycles(raw.Cycles, error);
    if (!raw.Format.empty() && !raw.Summary) Note(error, "--format goes with --summary");
    else if (!raw.Format.empty() && raw.Format != "text" && raw.Format != "json")
        Note(error, "--format " + Quoted(raw.Format) + " is not one of text, json");
    if (!error.empty()) return Refuse(error);
    if (raw.Summary) options.Action = TTraceAction::Summary;
    if (raw.Format == "json") options.Format = TSummaryFormat::Json;
    options.Start = raw.HasStart ? *start : *seed;
    options.Polynomial = *polynomial;
    options.Seed = *seed;
    options.CompareType = *compare;
    options.Cycles = *cycles;
    return {options, {}};
}
