// kavrel-trace's command line, from any bytes split at NUL, against a plain
// reading of the list written here from the README's rules: the reader
// accepts exactly the lists the plain reading accepts, an accepted list means
// what it says, and a refused one is one error line. The whole command then
// runs in-process (its writer and exit codes) into memory files.
#include "cli/trace_command.h"
#include "cli/trace_options.h"
#include "model/generator.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

void Require(bool Condition) {
    if (!Condition) std::abort();
}

// --- The plain reading ------------------------------------------------------

struct TPlain {
    bool Refused = false;
    std::string Action = "listing";
    std::map<std::string, std::string> Values;  // the last of each valued option
    std::set<std::string> Flags;
};

const std::set<std::string> ValuedOptions = {"--start",  "--poly",      "--seed",  "--compare",
                                             "--cycles", "--format",    "--width", "--target",
                                             "--tolerance", "--seed2", "--compare2"};
const std::map<std::string, std::string> ReportOptions = {{"--summary", "summary"},       {"--polynomials", "polynomials"},
                                                          {"--verilog", "verilog"},       {"--accuracy", "accuracy"},
                                                          {"--correlate", "correlate"}};

bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A whole number written in digits, within low..high.
bool WholeWithin(const std::string& text, std::uint64_t low, std::uint64_t high) {
    if (!AllDigits(text)) return false;
    const std::size_t first = text.find_first_not_of('0');
    if (first == std::string::npos) return low == 0;
    if (text.size() - first > 19) return false;
    const std::uint64_t value = std::stoull(text.substr(first));
    return value >= low && value <= high;
}

// A plain decimal from 0 to 1: what strtod reads whole, finite, without sign or hex.
std::optional<double> Fraction(const std::string& text) {
    if (text.empty() || text[0] == '+' || text[0] == ' ' || text[0] == '\t' || text[0] == '\n' || text[0] == '\v' ||
        text[0] == '\f' || text[0] == '\r' || text.find_first_of("xXpP") != std::string::npos)
        return std::nullopt;
    if (text.find('\0') != std::string::npos) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (errno == ERANGE || end != text.c_str() + text.size() || !std::isfinite(value) || value < 0 || value > 1)
        return std::nullopt;
    return value;
}

std::optional<int> CompareNamed(const std::string& text) {
    if (text == "equal") return 0;
    if (text == "less-equal") return 1;
    if (text == "less") return 2;
    return std::nullopt;
}

std::int32_t Bits(const std::string& text) {
    std::int32_t value = 0;
    for (const char c : text) value = value * 2 + (c == '0' ? 0 : 1);
    return value;
}

TPlain ReadPlainly(const std::vector<std::string>& words) {
    TPlain plain;
    std::string report;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--help" || word == "--version") {
            TPlain answer;
            answer.Action = word.substr(2);
            return answer;
        }
        if (word == "--maximal" || word == "--invert2") {
            plain.Flags.insert(word);
            continue;
        }
        if (ReportOptions.count(word)) {
            if (!report.empty() && report != word) return {true};
            report = word;
            plain.Action = ReportOptions.at(word);
            continue;
        }
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        if (!ValuedOptions.count(name)) return {true};
        if (equals != std::string::npos) plain.Values[name] = word.substr(equals + 1);
        else if (i + 1 < words.size()) plain.Values[name] = words[++i];
        else return {true};
    }
    const auto given = [&](const std::string& name) { return plain.Values.count(name) > 0; };
    const auto value = [&](const std::string& name, const std::string& otherwise) {
        return given(name) ? plain.Values.at(name) : otherwise;
    };
    bool ok = true;
    for (const char* name : {"--start", "--poly", "--seed", "--seed2"})
        if (given(name)) ok = ok && plain.Values.at(name).size() == 8;
    ok = ok && CompareNamed(value("--compare", "equal")).has_value();
    if (given("--compare2")) ok = ok && CompareNamed(plain.Values.at("--compare2")).has_value();
    ok = ok && WholeWithin(value("--cycles", "16"), 0, 4294967295ULL);
    const std::map<std::string, std::set<std::string>> formats = {{"summary", {"text", "json"}},
                                                                  {"polynomials", {"text", "json"}},
                                                                  {"accuracy", {"text", "csv", "json"}},
                                                                  {"correlate", {"text", "json"}}};
    if (given("--format"))
        ok = ok && formats.count(plain.Action) && formats.at(plain.Action).count(plain.Values.at("--format"));
    const auto only_with = [&](bool present, const std::string& action) { return !present || plain.Action == action; };
    ok = ok && only_with(given("--width") || plain.Flags.count("--maximal"), "polynomials");
    ok = ok && only_with(given("--target") || given("--tolerance"), "accuracy");
    ok = ok && only_with(given("--seed2") || given("--compare2") || plain.Flags.count("--invert2"), "correlate");
    if (plain.Action == "correlate") ok = ok && given("--seed2");
    if (given("--width")) ok = ok && WholeWithin(plain.Values.at("--width"), 1, 8);
    if (given("--target")) ok = ok && Fraction(plain.Values.at("--target")).has_value();
    if (given("--tolerance")) ok = ok && Fraction(plain.Values.at("--tolerance")).has_value();
    plain.Refused = !ok;
    return plain;
}

// What the reader's options must be, from the plain reading.
void RequireSameMeaning(const TPlain& plain, const TTraceOptions& o) {
    const auto value = [&](const std::string& name, const std::string& otherwise) {
        return plain.Values.count(name) ? plain.Values.at(name) : otherwise;
    };
    const std::map<std::string, TTraceAction> actions = {
        {"listing", TTraceAction::Listing},     {"summary", TTraceAction::Summary},
        {"polynomials", TTraceAction::Polynomials}, {"verilog", TTraceAction::Verilog},
        {"accuracy", TTraceAction::Accuracy},   {"correlate", TTraceAction::Correlate},
        {"help", TTraceAction::Help},           {"version", TTraceAction::Version}};
    Require(o.Action == actions.at(plain.Action));
    if (plain.Action == "help" || plain.Action == "version") return;
    const std::string seed = value("--seed", "00000001");
    Require(o.Seed == Bits(seed));
    Require(o.Start == Bits(value("--start", seed)));
    Require(o.Polynomial == Bits(value("--poly", "00001000")));
    const int compare = *CompareNamed(value("--compare", "equal"));
    Require(static_cast<int>(o.CompareType) == compare);
    Require(o.Cycles == std::stoull("0" + value("--cycles", "16")));
    const std::string format = value("--format", "text");
    Require((format == "text" && o.Format == TReportFormat::Text) || (format == "json" && o.Format == TReportFormat::Json) ||
            (format == "csv" && o.Format == TReportFormat::Csv));
    Require(o.Width == (plain.Values.count("--width") ? std::stoi(plain.Values.at("--width")) : 0));
    Require(o.MaximalOnly == (plain.Flags.count("--maximal") > 0));
    Require(o.Target == (plain.Values.count("--target") ? Fraction(plain.Values.at("--target")) : std::nullopt));
    Require(o.Tolerance == (plain.Values.count("--tolerance") ? Fraction(plain.Values.at("--tolerance")) : std::nullopt));
    Require(o.Seed2 == (plain.Values.count("--seed2") ? Bits(plain.Values.at("--seed2")) : 0));
    Require(static_cast<int>(o.CompareType2) == (plain.Values.count("--compare2") ? *CompareNamed(plain.Values.at("--compare2")) : compare));
    Require(o.Invert2 == (plain.Flags.count("--invert2") > 0));
}

// --- The whole command, in memory -------------------------------------------

std::string Contents(int fd) {
    std::string text;
    char block[65536];
    (void)::lseek(fd, 0, SEEK_SET);
    for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) text.append(block, static_cast<std::size_t>(got));
    return text;
}

struct TRun {
    int Exit;
    std::string Out, Err;
};

TRun RunCommand(const std::vector<std::string_view>& args) {
    const int out = ::memfd_create("out", 0), err = ::memfd_create("err", 0);
    Require(out >= 0 && err >= 0);
    TDescriptorOutput out_file(out), err_file(err);
    const int exit_code = RunTraceCommand(args, out_file, err_file);
    TRun run{exit_code, Contents(out), Contents(err)};
    ::close(out);
    ::close(err);
    return run;
}

std::string ReferenceListing(const TTraceOptions& o) {
    std::string text = TraceHeader + "\n";
    for (const TTraceRow& row : RunGenerator(o.Start, o.Polynomial, o.Seed, o.CompareType, static_cast<int>(o.Cycles)))
        text += FormatTraceRow(row) + "\n";
    return text;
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

    const TPlain plain = ReadPlainly(words);
    const TTraceParse parse = ParseTraceArguments(args);
    Require(parse.Options.has_value() == !plain.Refused);
    if (!parse.Options) {
        Require(parse.Error.starts_with("kavrel-trace: ") && parse.Error.size() > 14 && parse.Error.size() < 320);  // arguments are cut short
        for (const char c : parse.Error) Require(c >= 0x20 && c < 0x7F);
    } else {
        Require(parse.Error.empty());
        RequireSameMeaning(plain, *parse.Options);
    }

    const TTraceOptions* o = parse.Options ? &*parse.Options : nullptr;
    if (o && o->Action == TTraceAction::Listing && o->Cycles > 500) return 0;  // long listings are the benchmark's
    const TRun run = RunCommand(args);
    if (!o) {
        Require(run.Exit == ExitBadUsage && run.Out.empty() && run.Err == parse.Error + "\n");
        return 0;
    }
    Require(run.Exit == 0 && run.Err.empty() && !run.Out.empty() && run.Out.back() == '\n');
    if (o->Action == TTraceAction::Listing) Require(run.Out == ReferenceListing(*o));
    if (o->Action == TTraceAction::Help) Require(run.Out == TraceUsage);
    return 0;
}
