// kavrel-trace as a whole, from any argument list, against a plain reading of
// the rules in doc/kavrel-trace.md: the same lists are refused, each with the
// very line the rules give; an accepted list means what it says; and every
// report prints what a plain second computation of it prints
// (plain_reports.h). Standard output then fails at a byte the input chooses,
// with the errno it chooses: the run must stop there, keep what was written,
// and say so in one line.
//
// Input: two bytes, where standard output fails (little-endian; 0xFFFF: it
// never fails); a byte choosing the errno; then the arguments, split at NUL.
#include "cli/interface.h"
#include "cli/trace_command.h"
#include "cli/trace_options.h"
#include "cli/usage.h"
#include "model/codec.h"
#include "model/hardware/hdl_language.h"
#include "model/release.h"
#include "plain_reports.h"
#include "plain_search.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The line that failed is said, for inlined checks leave no trace of it.
void Require(bool Condition, unsigned Line = __builtin_LINE()) {
    if (Condition) return;
    std::fprintf(stderr, "fuzz_trace_arguments: the check at line %u failed\n", Line);
    std::abort();
}

// --- The plain reading --------------------------------------------------------

// An argument as an error line shows it: in double quotes, `\` and `"` escaped,
// each byte outside printable ASCII as \xNN, and only its first 40 bytes, with
// "..." when more were left out.
std::string Quoted(const std::string& text) {
    std::string shown = "\"";
    // The limit counts bytes of the argument, not of what is shown: 40 bytes of 0x0A become 160
    // characters of \x0a and get no "...", while a 41st byte adds it.
    for (std::size_t i = 0; i < text.size() && i < 40; ++i) {
        // Unsigned, so that a byte from 0x80 up compares as a large number and prints as two hex
        // digits instead of a sign-extended value.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\\' || byte == '"') shown += std::string("\\") + text[i];
        else if (byte >= 0x20 && byte <= 0x7E) shown += text[i];
        else shown += plain::Format("\\x%02x", byte);
    }
    return shown + (text.size() > 40 ? "...\"" : "\"");
}

// UTF-8 text split into characters, decoded by arithmetic: a sequence that is
// not the shortest form of a code point up to U+10FFFF outside the surrogates
// is taken byte by byte.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the sequence length. A continuation byte (10xxxxxx) or a
        // lead from 0xF8 up matches none of the patterns and gets 0, which is not valid.
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        // Keeps the lead's payload bits: five, four or three of them. For a length of 1 or 0 the
        // result does not matter, since the test below does not look at it then.
        std::uint32_t code = length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
        // The length is held against the end of the text first, so the loop does not read past it
        // when a sequence is cut short.
        bool valid = length >= 1 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next >> 6) == 0x2;
            // Six bits are added for each continuation byte: C3 A9 gives 3, then 3 * 64 + 0x29 =
            // 0xE9, one character.
            code = (code << 6) | (next & 0x3Fu);
        }
        // The smallest code point that needs a sequence of this length, indexed by length. C0 80
        // decodes to 0, below 0x80, so it is an overlong form and counts as two characters.
        const std::uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
        valid =
            valid && (length == 1 || (code >= least[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)));
        // A bad sequence gives up one byte, and the next byte is judged afresh as a possible lead.
        // This also keeps the loop moving; the pieces joined give back the text.
        const std::size_t taken = valid ? static_cast<std::size_t>(length) : 1;
        characters.push_back(text.substr(i, taken));
        i += taken;
    }
    return characters;
}

// True for one or more ASCII digits. Empty text, signs, blanks and points are refused, so the
// conversions that follow see digits alone.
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
    // The text is zeros throughout, such as "000", which is in range only when the range starts at
    // 0.
    if (first == std::string::npos) return low == 0;
    // Nineteen digits reach at most 9999999999999999999, which fits in 64 bits, so stoull cannot
    // throw. A longer number is above the limits used here, the largest being 4294967295. Leading
    // zeros do not count, so "0000000000000000000000016" is 16.
    if (text.size() - first > 19) return false;
    const std::uint64_t value = std::stoull(text.substr(first));
    return value >= low && value <= high;
}

// A plain decimal from 0 to 1: digits with at most one point, nothing else.
std::optional<double> Fraction(const std::string& text) {
    if (text.find_first_not_of("0123456789.") != std::string::npos ||
        text.find_first_of("0123456789") == std::string::npos || std::count(text.begin(), text.end(), '.') > 1)
        return std::nullopt;
    // At most 1, read from the digits: a whole part of 0, or of 1 with nothing after it but zeros.
    const std::size_t point = std::min(text.find('.'), text.size());
    // Without a point the whole text is the whole part and the places are empty. ".5" and "1."
    // both pass the shape test above; "." does not, having no digit.
    const std::string whole = text.substr(0, point), places = point < text.size() ? text.substr(point + 1) : "";
    const std::size_t first = whole.find_first_not_of('0');
    // Decided on the digits because a double could round the excess away: "1.00000000000000000001"
    // would convert to exactly 1, yet it is more than 1 and is refused, while "1.000" passes.
    const bool at_most_one = first == std::string::npos ||
                             (whole.substr(first) == "1" && places.find_first_not_of('0') == std::string::npos);
    if (!at_most_one) return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

// The numbers are compared in RequireSameMeaning() with the reader's comparator type cast to int,
// so they must follow that type's order.
std::optional<int> CompareNamed(const std::string& text) {
    if (text == "equal") return 0;
    if (text == "less-equal") return 1;
    if (text == "less") return 2;
    return std::nullopt;
}

// 1 to 16 characters, the first the highest bit: a lone '0' is a 0 bit, any other character a 1 bit.
// (A text too long for it is read too, wrapping, before it is refused.)
std::int32_t Bits(const std::string& text) {
    std::uint32_t value = 0;
    for (const std::string& character : Characters(text)) value = value * 2u + (character == "0" ? 0u : 1u);
    return static_cast<std::int32_t>(value);
}

struct TPlainArguments {
    std::string Error;  // the line after "kavrel-trace: "; empty when accepted
    std::string Action = "listing";
    std::string BenchLanguage;                  // "--verilog" or "--vhdl" beside --testbench
    bool Unit = false;                          // --pair beside a hardware report: the stochastic unit
    std::map<std::string, std::string> Values;  // the last of each valued option
    std::set<std::string> Flags;
    std::vector<std::string> Files;  // --merge's
};

// Which reports and options there are, which reports read each option, and
// each report's formats come from the interface table, so that none is
// missed here; how each is read and what each report prints are this file's
// and plain_reports.h's own.
const std::vector<std::string> ReportNames = [] {
    std::vector<std::string> names;
    for (const TReportSpec* report : ReportSpecs()) names.emplace_back(report->Option);
    return names;
}();
const std::set<std::string> FlagNames = [] {
    std::set<std::string> names;
    for (const TOptionSpec& option : OptionSpecs())
        if (option.Of.Kind == TValueKind::Flag) names.emplace(option.Name);
    return names;
}();
// Every option in the order --help lists them, with the reports that read it (none: all of them).
const std::vector<std::pair<std::string, std::vector<std::string>>> OptionNames = [] {
    std::vector<std::pair<std::string, std::vector<std::string>>> options;
    for (const TOptionSpec& option : OptionSpecs()) {
        std::vector<std::string> readers;
        if (option.ReadBy != TReadBy::Every)
            for (const TReportSpec* report : ReadersOf(option)) readers.push_back(ReaderName(*report));
        options.emplace_back(option.Name, readers);
    }
    return options;
}();
// The formats of each report that has a choice of them, as the error line lists them.
const std::map<std::string, std::string> Formats = [] {
    std::map<std::string, std::string> formats;
    for (const TReportSpec* report : ReaderSpecs())
        if (report->Formats.size() > 1)
            formats[report->Option.empty() ? "listing" : std::string(report->Option.substr(2))] = FormatList(*report);
    return formats;
}();
// The options that take one of a list of names, and the list.
const std::map<std::string, std::vector<std::string>> NamedValues = {
    {"--op", {"and", "or", "xor", "xnor", "mux"}},
    {"--source", {"lfsr", "sobol", "counter"}},
    {"--source3", {"lfsr", "sobol", "counter"}},
    {"--search-polynomials", {"given", "same", "maximal"}},
    {"--by", {"mae", "rmse", "max", "scc"}},
    {"--reset", {"sync", "async"}},
    {"--reset-active", {"high", "low"}}};

// Every report's plain reading, by its name: the hardware and its waveform
// are the simulators' to judge, in make test.
const std::map<std::string, plain::TPlainReport> PlainReports = [] {
    std::map<std::string, plain::TPlainReport> reports = plain::SequenceReports();
    reports.merge(plain::PairReports());
    const auto unjudged = [](const plain::TAsked&, std::size_t) { return plain::TExpected{{}, false}; };
    for (const std::string name : {"verilog", "vhdl"}) reports[name] = {0, 0, unjudged};
    // A unit's bench takes its counts from --pair's grid: one too large for --pair's plain reading is left, as
    // --pair's is (2^23 cells take half a minute under the sanitizers).
    reports["testbench"] = {1, 65536, [](const plain::TAsked& a, std::size_t) {
                                plain::TExpected expected{{}, false};
                                expected.Skipped = a.Unit && plain::PairCost(plain::PairSetupOf(a)) > (1u << 20);
                                return expected;
                            }};
    // The files an input names are not the plain reading's to judge (nor to read).
    reports["merge"] = {0, 0, [](const plain::TAsked&, std::size_t) {
                            plain::TExpected expected{{}, false};
                            expected.Skipped = true;
                            return expected;
                        }};
    reports["vcd"] = {0, 4294967295ULL, [](const plain::TAsked& a, std::size_t fail_at) {
                          // A long waveform is run only where its output fails early.
                          plain::TExpected expected{{}, false};
                          expected.Skipped = a.Cycles > 400 && fail_at > 12000;
                          return expected;
                      }};
    return reports;
}();

// The words no module may take, in any case: every language's reserved
// words, read from the languages themselves so that no list is copied.
const std::set<std::string> HdlWords = [] {
    std::set<std::string> words;
    for (const THdlLanguage* language : HdlLanguages())
        for (const std::string_view word : language->ReservedWords) words.emplace(word);
    return words;
}();

// A basic VHDL identifier that is also a simple Verilog one: a letter, then
// letters, digits and underscores, never two together nor one at the end;
// at most 128 characters, and no word of either language.
bool ModuleNamed(const std::string& text) {
    // Compares against the ASCII ranges, so neither the locale nor a byte above 0x7F can make a
    // letter.
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    // Emptiness is tested first, because the first and last characters are read in the same
    // condition.
    if (text.empty() || text.size() > 128 || !letter(text[0]) || text.back() == '_' ||
        text.find("__") != std::string::npos)
        return false;
    // The word list is in lower case and VHDL does not tell cases apart, so the name is lowered
    // before the lookup: "Wire" and "WIRE" are refused like "wire".
    std::string lower;
    for (const char c : text) {
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
        lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return !HdlWords.count(lower);
}

// The decimal places a decimal text needs: its places less its trailing zeros.
int DecimalPlaces(const std::string& text) {
    // Expects a text that Fraction() accepted. "0.50" has its point at 1 and its last non-zero at
    // 2, so it needs one place. In "0.00" the last character that is not a zero is the point
    // itself, which gives 0.
    const std::size_t point = text.find('.');
    if (point == std::string::npos) return 0;
    const std::size_t last = text.find_last_not_of('0');
    return last == std::string::npos || last <= point ? 0 : static_cast<int>(last - point);
}

// Joins the names as a sentence does: "a", "a or b", "a, b or c". The test for the first name
// comes before the test for the last, so a single name gets no "or".
std::string OneOf(const std::vector<std::string>& names) {
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return list;
}

plain::TAsked Asked(const TPlainArguments& p);

// What is wrong with an option's value, as the error line says it: "" for
// nothing; none for an option this reading does not know.
std::optional<std::string> ValueFault(const std::string& option, const std::string& value,
                                      const TPlainArguments& plain) {
    const auto fault = [](const std::string& message) { return std::optional<std::string>(message); };
    const std::set<std::string> registers = {"--start", "--poly",   "--seed",  "--seed2",
                                             "--poly2", "--start2", "--poly3", "--start3"};
    if (registers.count(option)) {
        const std::size_t n = Characters(value).size();
        if (n < 1 || n > 16)
            return fault(option + " holds " + std::to_string(n) + (n == 1 ? " character" : " characters") +
                         "; a register needs 1 to 16 characters of 0 and 1");
    } else if (option == "--compare" || option == "--compare2") {
        if (!CompareNamed(value)) return fault(option + " " + Quoted(value) + " is not one of equal, less-equal, less");
    } else if (option == "--cycles") {
        // The unit counts --pair's streams.
        const plain::TPlainReport& report = PlainReports.at(plain.Unit ? "pair" : plain.Action);
        const std::uint64_t low = report.CyclesLow, high = report.CyclesHigh;
        if (!WholeWithin(value, low, high))
            return fault(option + " " + Quoted(value) + " is not a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high));
    } else if (option == "--source2") {
        // A source's name, or the first register rotated by K places or reversed.
        const std::vector<std::string> names = {"lfsr", "sobol", "counter", "rotate:K", "reverse"};
        // rotate:K with K digits that an int holds; its range is a rule between options.
        const bool rotation = value.rfind("rotate:", 0) == 0 && WholeWithin(value.substr(7), 0, 2147483647);
        if (!rotation && (std::find(names.begin(), names.end(), value) == names.end() || value == "rotate:K"))
            return fault(option + " " + Quoted(value) + " is not one of lfsr, sobol, counter, rotate:K, reverse");
    } else if (option == "--delay") {
        if (!WholeWithin(value, 1, 65535))
            return fault(option + " " + Quoted(value) + " is not a whole number from 1 to 65535");
    } else if (option == "--sobol-skip") {
        if (!WholeWithin(value, 0, 65535))
            return fault(option + " " + Quoted(value) + " is not a whole number from 0 to 65535");
    } else if (NamedValues.count(option)) {
        const std::vector<std::string>& names = NamedValues.at(option);
        if (std::find(names.begin(), names.end(), value) == names.end()) {
            std::string list;
            for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
            return fault(option + " " + Quoted(value) + " is not one of " + list);
        }
    } else if (option == "--module-name") {
        if (!ModuleNamed(value))
            return fault(
                option + " " + Quoted(value) +
                " is not a name Verilog and VHDL both take: a letter, then letters, digits and single underscores, "
                "and no keyword");
        // A unit's generators are NAME_first, _second and _select, a bench NAME_tb: no name ends so.
        std::string lower;
        for (const char c : value) lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        for (const std::string suffix : {"_first", "_second", "_select", "_tb"})
            if (lower.size() > suffix.size() && lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0)
                return fault(option + " " + Quoted(value) + " ends in " + suffix +
                             ", as a unit's generators and the benches are named (NAME_first, _second, _select, _tb): "
                             "give another name");
    } else if (option == "--top") {
        if (!WholeWithin(value, 1, 1000000))
            return fault(option + " " + Quoted(value) + " is not a whole number from 1 to 1000000");
    } else if (option == "--shard") {
        // K/N: part K of N, 1 <= K <= N <= 1000000, each plain digits.
        const std::size_t slash = value.find('/');
        const bool parts = slash != std::string::npos && WholeWithin(value.substr(0, slash), 1, 1000000) &&
                           WholeWithin(value.substr(slash + 1), 1, 1000000) &&
                           std::stoull(value.substr(0, slash)) <= std::stoull(value.substr(slash + 1));
        if (!parts) return fault(option + " " + Quoted(value) + " is not K/N, part K of N, 1 <= K <= N <= 1000000");
    } else if (option == "--jobs") {
        if (!WholeWithin(value, 1, 1024))
            return fault(option + " " + Quoted(value) + " is not a whole number from 1 to 1024");
    } else if (option == "--width") {
        if (!WholeWithin(value, 1, 16))
            return fault(option + " " + Quoted(value) + " is not a whole number from 1 to 16");
    } else if (option == "--target" || option == "--tolerance") {
        if (!Fraction(value)) return fault(option + " " + Quoted(value) + " is not a decimal from 0 to 1");
        else if (DecimalPlaces(value) > 15)
            return fault(option + " " + Quoted(value) + " has more than 15 decimal places");
    } else if (option == "--format") {
        const std::string& formats = Formats.at(plain.Action);
        if (value.empty() || value.find(',') != std::string::npos || value.find(' ') != std::string::npos ||
            formats.find(value) == std::string::npos || (value != "text" && value != "json" && value != "csv"))
            return fault("--format " + Quoted(value) + " is not one of " + formats);
    } else {
        return std::nullopt;
    }
    return std::string();
}

TPlainArguments ReadPlainly(const std::vector<std::string>& words) {
    TPlainArguments plain;
    std::string report;
    const auto refuse = [&](const std::string& error) {
        TPlainArguments refused;
        refused.Error = error;
        return refused;
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--help" || word == "--version") {
            TPlainArguments answer;
            answer.Action = word.substr(2);
            return answer;
        }
        // --merge reads the words after it that name no option as its files, those after -- too.
        if (word == "--") {
            if (report == "--merge") {
                plain.Files.insert(plain.Files.end(), words.begin() + static_cast<std::ptrdiff_t>(i) + 1, words.end());
                break;
            }
            if (i + 1 < words.size()) return refuse("unexpected argument " + Quoted(words[i + 1]) + "; see --help");
            break;
        }
        if (std::find(ReportNames.begin(), ReportNames.end(), word) != ReportNames.end()) {
            // --testbench takes one language beside it, before or after; --pair
            // beside a hardware report asks for the stochastic unit.
            const bool language = word == "--verilog" || word == "--vhdl";
            const auto hardware = [](const std::string& r) {
                return r == "--verilog" || r == "--vhdl" || r == "--testbench";
            };
            if (!report.empty() && word == "--pair" && hardware(report)) {
                plain.Unit = true;
                continue;
            }
            if (report == "--pair" && hardware(word) && !plain.Unit) {
                plain.Unit = true;
                report = word;
                plain.Action = report.substr(2);
                continue;
            }
            if (report.empty() || report == word) {
                report = word;
            } else if (report == "--testbench" && language &&
                       (plain.BenchLanguage.empty() || plain.BenchLanguage == word)) {
                plain.BenchLanguage = word;
            } else if (word == "--testbench" && (report == "--verilog" || report == "--vhdl") &&
                       plain.BenchLanguage.empty()) {
                plain.BenchLanguage = report;
                report = word;
            } else {
                const std::string first = !plain.BenchLanguage.empty() && language ? plain.BenchLanguage : report;
                return refuse(first + " and " + word + " are two reports; give one of them");
            }
            plain.Action = report.substr(2);
            continue;
        }
        if (FlagNames.count(word)) {
            plain.Flags.insert(word);
            continue;
        }
        const std::string name = word.substr(0, word.find('='));
        bool valued = false;
        for (const auto& [option, readers] : OptionNames)
            valued = valued || (option == name && !FlagNames.count(option));
        if (!valued && report == "--merge" && !word.starts_with("-")) {
            plain.Files.push_back(word);
            continue;
        }
        if (!valued)
            return refuse((word.starts_with("-") ? "unknown option " : "unexpected argument ") + Quoted(word) +
                          "; see --help");
        if (name.size() < word.size()) plain.Values[name] = word.substr(name.size() + 1);
        else if (i + 1 < words.size()) plain.Values[name] = words[++i];
        else return refuse(name + " needs a value");
    }

    std::string error;
    const auto fault = [&](const std::string& message) {
        if (error.empty()) error = message;
    };
    for (const auto& [option, readers] : OptionNames) {
        if (!plain.Values.count(option) && !plain.Flags.count(option)) continue;
        const std::string reader = plain.Action == "listing" ? "the listing" : "--" + plain.Action;
        // The unit reads the pair's options but its report form and Sobol's start, which it refuses below.
        const bool pair_reads = std::find(readers.begin(), readers.end(), "--pair") != readers.end();
        if (!readers.empty() && std::find(readers.begin(), readers.end(), reader) == readers.end() &&
            !(plain.Unit && pair_reads)) {
            fault(option + " goes with " + OneOf(readers));
            continue;
        }
        if (plain.Unit && (option == "--format" || option == "--sobol-skip")) continue;
        if (plain.Flags.count(option)) continue;
        const std::optional<std::string> value_fault = ValueFault(option, plain.Values.at(option), plain);
        Require(value_fault.has_value());  // an option this reading does not know
        if (!value_fault->empty()) fault(*value_fault);
    }
    if (plain.Action == "correlate" && !plain.Values.count("--seed2")) fault("--correlate needs --seed2");
    if ((plain.Action == "pair" || plain.Action == "search") && !plain.Values.count("--op"))
        fault("--" + plain.Action + " needs --op");
    if (plain.Unit) {
        const std::string unit = "--" + plain.Action + " --pair";
        if (!plain.Values.count("--op")) fault(unit + " needs --op");
        for (const std::string option : {"--load-port", "--seed-port"})
            if (plain.Flags.count(option)) fault(option + " is not built by " + unit);
        for (const std::string source : {"--source", "--source2", "--source3"}) {
            const auto value = plain.Values.find(source);
            if (value != plain.Values.end() && (value->second == "sobol" || value->second == "counter"))
                fault(source + " " + value->second + " is not built by " + unit + ": it holds registers");
        }
        if (plain.Values.count("--sobol-skip")) fault("--sobol-skip is not built by " + unit + ": it holds registers");
        if (plain.Values.count("--format"))
            fault("--format is not taken by " + unit + ": the unit's file has one form");
    }
    const auto given = [&](const std::string& option) {
        return plain.Values.count(option) || plain.Flags.count(option);
    };
    const auto named = [&](const std::string& option, const std::string& otherwise) {
        return plain.Values.count(option) ? plain.Values.at(option) : otherwise;
    };
    // Each register's texts hold max(8, its width) characters, and a value given must fit them. The width of
    // the first register is its polynomial's, or for a search of every maximal polynomial --width's.
    if (error.empty()) {
        const auto characters = [&](const std::string& polynomial_option, const std::string& otherwise) {
            return std::max(8, plain::PlainWidth(Bits(named(polynomial_option, otherwise))));
        };
        const bool searches_width = plain.Action == "search" && named("--search-polynomials", "given") != "given";
        const int first =
            searches_width ? std::max(8, std::stoi(named("--width", "8"))) : characters("--poly", "00001000");
        const std::string first_polynomial = named("--poly", "00001000");
        const int second = characters("--poly2", first_polynomial);
        const int select =
            plain.Action == "search" && !given("--poly3") ? first : characters("--poly3", first_polynomial);
        const bool second_register = given("--poly2") || given("--start2");
        for (const auto& [option, width] : {std::pair<std::string, int>{"--seed", first},
                                            {"--start", first},
                                            {"--seed2", second_register ? second : first},
                                            {"--start2", second},
                                            {"--start3", select}})
            if (given(option) && (static_cast<std::uint32_t>(Bits(named(option, ""))) >> width) != 0)
                fault(option + " " + Quoted(named(option, "")) + " has a 1 past the " + std::to_string(width) +
                      " bits its register is written in (its polynomial's width, and at least 8)");
    }
    // A source that is no register has no polynomial and no start.
    for (const auto& [source, register_options] :
         {std::pair<std::string, std::vector<std::string>>{"--source", {"--poly", "--start"}},
          std::pair<std::string, std::vector<std::string>>{"--source2", {"--poly2", "--start2"}},
          std::pair<std::string, std::vector<std::string>>{"--source3", {"--poly3", "--start3"}}}) {
        if (named(source, "lfsr") == "lfsr") continue;
        for (const std::string& option : register_options)
            if (plain.Values.count(option))
                fault(option + " names a register, which " + source + " " + named(source, "") + " has not");
    }
    // The second stream read from the first register: it needs one, and a rotation within its width.
    const std::string second = named("--source2", "lfsr");
    if (second == "reverse" || second.rfind("rotate:", 0) == 0) {
        if (named("--source", "lfsr") != "lfsr")
            fault("--source2 " + second + " reads the first register, which --source " + named("--source", "") +
                  " has not");
        const std::string polynomial = named("--poly", "00001000");
        const int width = plain::PlainWidth(Bits(polynomial));
        if (second != "reverse" && WholeWithin(second.substr(7), 0, 2147483647)) {
            const std::uint64_t places = std::stoull(second.substr(7));
            if (places < 1 || places >= static_cast<std::uint64_t>(width))
                fault("--source2 " + Quoted(second) + " rotates by 1 to " + std::to_string(std::max(width - 1, 0)) +
                      " places, the first register's width less one");
        }
    }
    const bool pair_or_search = plain.Action == "pair" || plain.Action == "search" || plain.Unit;
    const bool mux = named("--op", "and") == "mux";
    if (mux && pair_or_search && !given("--source3")) fault("--op mux needs its select stream: --source3");
    if (!mux)
        for (const std::string option : {"--source3", "--poly3", "--start3"})
            if (given(option)) fault(option + " goes with --op mux");
    const bool square = given("--square"), shared = given("--shared");
    if (square) {
        if (mux) fault("--square and --op mux are two circuits; give one of them");
        for (const std::string option : {"--poly2", "--start2", "--source2"})
            if (given(option)) fault("--square takes no second stream: its copy is the first's (" + option + ")");
    }
    if (given("--delay") && !square) fault("--delay goes with --square");
    if (given("--filled") && !(square && given("--cycles"))) {
        const std::string period = "--cycles: over a period the copy is read around the ring";
        fault("--filled goes with " + (square              ? period
                                       : given("--cycles") ? std::string("--square")
                                                           : "--square and " + period));
    }
    if (shared) {
        if (square) fault("--shared and --square are two searches; give one of them");
        if (mux) fault("--shared and --op mux are two circuits; give one of them");
    }
    if (plain.Action == "search" && named("--search-polynomials", "given") == "maximal") {
        if (mux) fault("--op mux searches one polynomial's starts: --search-polynomials given or same");
        if (square) fault("--square searches one polynomial's delays: --search-polynomials given or same");
        if (shared) fault("--shared searches one polynomial's readings: --search-polynomials given or same");
    }
    if (plain.Action == "search" && given("--width") && named("--search-polynomials", "given") == "given")
        fault("--width goes with --search-polynomials same or maximal: the given polynomials have their own");
    if (plain.Action == "pair" && given("--sobol-skip")) {
        const auto reference = [](const std::string& source) { return source == "sobol" || source == "counter"; };
        if (!reference(named("--source", "lfsr")) && !reference(second) &&
            !(mux && reference(named("--source3", "lfsr"))))
            fault("--sobol-skip goes with a sobol or counter source");
    }
    // A second register of width 0 has no references b to take, where the first has some.
    if (plain.Action == "pair" && !square && second == "lfsr" && given("--poly2") &&
        plain::PlainWidth(Bits(named("--poly2", ""))) == 0 && plain::PlainWidth(Bits(named("--poly", "00001000"))) > 0)
        fault("--poly2 " + Quoted(named("--poly2", "")) +
              " has no highest bit: --pair's references b need a second register of width 1 or more");
    if (plain.Action == "merge" && plain.Files.empty())
        fault("--merge needs FILE...: the JSON of every part of one search");
    if (plain.Action == "merge")
        for (const std::string option : {"--start", "--poly", "--seed", "--compare"})
            if (given(option)) fault(option + " is the parts' to say: --merge takes only --format");
    // --pair and --search hold a grid of at most 2^24 cells, --pair a joint period of at most 2^24 cycles, and
    // both sums of errors (up to length x 2^(wa + wb + 1) each) within 64 bits.
    if (error.empty()) {
        const auto width = [&](const std::string& option, const std::string& otherwise) {
            return plain::PlainWidth(Bits(named(option, otherwise)));
        };
        const std::string first_polynomial = named("--poly", "00001000");
        const bool searches_width = plain.Action == "search" && named("--search-polynomials", "given") != "given";
        const int first = searches_width ? std::stoi(named("--width", "8")) : width("--poly", "00001000");
        if (plain.Action == "search") {
            // The grid at the width searched (a alone for squaring), and exact sums within 64 bits over its length.
            const int wa = first, wb = given("--square") ? 0 : first;
            const std::string bits = std::to_string(wa) + " bits";
            std::uint64_t length = 0;
            if (named("--search-polynomials", "given") == "given") {
                length = plain::Cycle(plain::TSource{0, Bits(first_polynomial),
                                                     Bits(named("--start", named("--seed", "00000001")))},
                                      plain::TSource{})
                             .second;
            } else {
                length = (std::uint64_t{1} << wa) - 1;
            }
            if (mux) {
                std::uint64_t select_period = 256;
                if (named("--source3", "lfsr") == "lfsr")
                    select_period =
                        given("--poly3")
                            ? plain::Cycle(plain::TSource{0, Bits(named("--poly3", "")),
                                                          Bits(named("--start", named("--seed", "00000001")))},
                                           plain::TSource{})
                                  .second
                            : length;
                length = std::lcm(length, select_period);
            }
            if (given("--cycles")) length = std::stoull(named("--cycles", "1"));
            if (wa + wb > 24)
                fault("--search counts every cell of its grid, 2^" + std::to_string(wa + wb) + " at " + bits +
                      ": at most 2^24 (12 bits)");
            else if (length > (std::uint64_t{1} << (62 - 2 * (wa + wb))))
                fault("--search over " + std::to_string(length) + " cycles at " + bits +
                      " would pass its exact sums' 64 bits: at most " +
                      std::to_string(std::uint64_t{1} << (62 - 2 * (wa + wb))));
        }
        if (plain.Action == "pair" && error.empty()) {
            const plain::TSetup setup = plain::PairSetupOf(Asked(plain));
            const int wa = plain::SourceWidth(setup.First, setup.First);
            const int wb = setup.Delay ? 0 : plain::SourceWidth(setup.Second, setup.First);
            const std::string widths = std::to_string(wa) + (wb ? " and " + std::to_string(wb) + " bits" : " bits");
            std::uint64_t length = setup.Cycles ? *setup.Cycles : 0;
            if (!setup.Cycles) {
                length = plain::Cycle(setup.First, setup.First).second;
                if (!setup.Delay) length = std::lcm(length, plain::Cycle(setup.Second, setup.First).second);
                if (setup.GateKind == 4) length = std::lcm(length, plain::Cycle(setup.Select, setup.First).second);
            }
            const std::uint64_t most = std::uint64_t{1} << 24;
            if (wa + wb > 24)
                fault("--pair counts every cell of its grid, 2^" + std::to_string(wa + wb) + " at " + widths +
                      ": at most 2^24");
            else if (!setup.Cycles && length > most)
                fault("--pair over one joint period counts " + std::to_string(length) + " cycles, more than its " +
                      std::to_string(most) + ": give --cycles");
            else if (wa + wb > 0 && length > (std::uint64_t{1} << (62 - 2 * (wa + wb))))
                fault("--pair over " + std::to_string(length) + " cycles at " + widths +
                      " would pass its exact sums' 64 bits: at most " +
                      std::to_string(std::uint64_t{1} << (62 - 2 * (wa + wb))));
        }
    }
    // A unit's bench checks each cycle of a run, its transient and its verdicts.
    if (plain.Unit && plain.Action == "testbench" && error.empty()) {
        const auto bits = [&](const std::string& option, std::int32_t otherwise) {
            return plain.Values.count(option) ? Bits(plain.Values.at(option)) : otherwise;
        };
        const std::int32_t poly = bits("--poly", 0x08), start = bits("--start", bits("--seed", 0x01));
        std::uint64_t from = 0, length = 0;
        const auto join = [&](std::int32_t s, std::int32_t p) {
            const plain::TPlainCycle cycle = plain::PlainCycle(s, p);
            from = std::max(from, cycle.Transient);
            length = length == 0 ? cycle.Period : length / std::gcd(length, cycle.Period) * cycle.Period;
        };
        join(start, poly);
        if (!square && second == "lfsr") join(bits("--start2", start), bits("--poly2", poly));
        if (mux) join(bits("--start3", start), bits("--poly3", poly));
        const std::uint64_t cycles = given("--cycles") ? std::stoull(plain.Values.at("--cycles")) : from + length;
        if (cycles > 65536) {
            fault("--testbench --pair checks each cycle of a run, at most 65536, and this one takes " +
                  std::to_string(cycles) + ": give --cycles");
        } else {
            // Its counts are --pair's, whose grid holds at most 2^24 cells.
            const plain::TSetup setup = plain::PairSetupOf(Asked(plain));
            const int wa = plain::SourceWidth(setup.First, setup.First);
            const int wb = setup.Delay ? 0 : plain::SourceWidth(setup.Second, setup.First);
            if (wa + wb > 24)
                fault("--testbench --pair takes its counts from --pair's grid, 2^" + std::to_string(wa + wb) +
                      " cells at " + std::to_string(wa) + (wb ? " and " + std::to_string(wb) + " bits" : " bits") +
                      ": at most 2^24");
        }
    }
    plain.Error = error;
    return plain;
}

// The options the plain reading stands for.
plain::TAsked Asked(const TPlainArguments& p) {
    const auto value = [&](const std::string& name, const std::string& otherwise) {
        return p.Values.count(name) ? p.Values.at(name) : otherwise;
    };
    plain::TAsked a;
    a.Report = p.Action;
    a.Format = value("--format", "text");
    a.Seed = Bits(value("--seed", "00000001"));
    a.Start = p.Values.count("--start") ? Bits(p.Values.at("--start")) : a.Seed;
    a.Polynomial = Bits(value("--poly", "00001000"));
    a.Compare = *CompareNamed(value("--compare", "equal"));
    a.Cycles = std::stoull("0" + value("--cycles", "16"));
    a.Width = p.Values.count("--width") ? std::stoi(p.Values.at("--width")) : 0;
    a.Maximal = p.Flags.count("--maximal") > 0;
    if (p.Values.count("--target")) a.Target = Fraction(a.TargetText = p.Values.at("--target"));
    if (p.Values.count("--tolerance")) a.Tolerance = Fraction(a.ToleranceText = p.Values.at("--tolerance"));
    a.Seed2 = p.Values.count("--seed2") ? Bits(p.Values.at("--seed2")) : 0;
    a.Compare2 = p.Values.count("--compare2") ? *CompareNamed(p.Values.at("--compare2")) : a.Compare;
    a.Invert2 = p.Flags.count("--invert2") > 0;
    a.LoadPort = p.Flags.count("--load-port") > 0;
    a.SeedPort = p.Flags.count("--seed-port") > 0;
    a.Unit = p.Unit;
    a.ModuleName = value("--module-name", p.Unit ? "kavrel_sc_unit" : "kavrel_generator");
    a.ResetAsync = value("--reset", "sync") == "async";
    a.ResetActiveLow = value("--reset-active", "high") == "low";
    a.BenchInVhdl = p.BenchLanguage == "--vhdl";
    a.CyclesGiven = p.Values.count("--cycles") > 0;
    a.SecondRegister = p.Values.count("--poly2") || p.Values.count("--start2");
    a.Polynomial2 = p.Values.count("--poly2") ? Bits(p.Values.at("--poly2")) : a.Polynomial;
    a.Start2 = p.Values.count("--start2") ? Bits(p.Values.at("--start2")) : a.Start;
    const auto index = [&](const std::string& option, const std::string& otherwise) {
        const std::vector<std::string>& names = NamedValues.at(option);
        return static_cast<int>(std::find(names.begin(), names.end(), value(option, otherwise)) - names.begin());
    };
    a.Gate = index("--op", "and");
    a.Source = index("--source", "lfsr");
    // --source2: lfsr, sobol, counter (0, 1, 2), rotate:K (3), reverse (4).
    const std::string second = value("--source2", "lfsr");
    a.Source2 = second == "reverse"               ? 4
                : second.rfind("rotate:", 0) == 0 ? 3
                : second == "sobol"               ? 1
                : second == "counter"             ? 2
                                                  : 0;
    a.Rotation2 = a.Source2 == 3 ? static_cast<int>(std::stoul(second.substr(7))) : 0;
    a.Source3 = index("--source3", "lfsr");
    a.Polynomial3 = p.Values.count("--poly3") ? Bits(p.Values.at("--poly3")) : a.Polynomial;
    a.Poly3Given = p.Values.count("--poly3") > 0;
    a.Start3 = p.Values.count("--start3") ? Bits(p.Values.at("--start3")) : a.Start;
    a.Square = p.Flags.count("--square") > 0;
    a.Shared = p.Flags.count("--shared") > 0;
    a.Filled = p.Flags.count("--filled") > 0;
    a.Delay = std::stoull(value("--delay", "1"));
    a.SobolSkip = std::stoull(value("--sobol-skip", "0"));
    a.SearchPolynomials = index("--search-polynomials", "given");
    a.Order = index("--by", "mae");
    a.Top = std::stoull(value("--top", "10"));
    a.Jobs = static_cast<unsigned>(std::stoul(value("--jobs", "0")));
    if (a.Report == "search" && !p.Values.count("--width")) a.Width = 8;
    if (p.Values.count("--shard")) {
        const std::string& shard = p.Values.at("--shard");
        a.ShardIndex = std::stoull(shard.substr(0, shard.find('/')));
        a.ShardCount = std::stoull(shard.substr(shard.find('/') + 1));
        a.ShardGiven = true;
    }
    a.Files = p.Files;
    return a;
}

// What the reader's options must be.
void RequireSameMeaning(const plain::TAsked& a, const TTraceOptions& o) {
    if (a.Report == "help" || a.Report == "version") {
        Require(o.Action == (a.Report == "help" ? TTraceAction::Help : TTraceAction::Version));
        return;
    }
    Require(o.Action == TTraceAction::Report && o.Report->Option == (a.Report == "listing" ? "" : "--" + a.Report));
    Require(o.Generator.Seed == a.Seed && o.Generator.Start == a.Start && o.Generator.Polynomial == a.Polynomial);
    Require(static_cast<int>(o.Generator.CompareType) == a.Compare && o.Cycles == a.Cycles);
    Require((a.Format == "text" && o.Format == TReportFormat::Text) ||
            (a.Format == "json" && o.Format == TReportFormat::Json) ||
            (a.Format == "csv" && o.Format == TReportFormat::Csv));
    Require(o.Width == a.Width && o.MaximalOnly == a.Maximal);
    Require(o.Target.has_value() == a.Target.has_value() && (!o.Target || o.Target->Value() == *a.Target));
    Require(o.Tolerance.has_value() == a.Tolerance.has_value() &&
            (!o.Tolerance || o.Tolerance->Value() == *a.Tolerance));
    Require(o.CyclesGiven == a.CyclesGiven && o.SecondRegister == a.SecondRegister);
    Require(o.Polynomial2 == a.Polynomial2 && o.Start2 == a.Start2);
    Require(static_cast<int>(o.Gate) == a.Gate && static_cast<int>(o.Source) == a.Source &&
            static_cast<int>(o.Source2) == a.Source2 && o.Rotation2 == a.Rotation2);
    Require(static_cast<int>(o.Source3) == a.Source3 && o.Polynomial3 == a.Polynomial3 && o.Start3 == a.Start3);
    Require(o.Square == a.Square && o.Shared == a.Shared && o.Filled == a.Filled && o.Delay == a.Delay &&
            o.SobolSkip == a.SobolSkip);
    Require(static_cast<int>(o.SearchPolynomials) == a.SearchPolynomials && static_cast<int>(o.Order) == a.Order);
    Require(o.Top == a.Top && o.Jobs == a.Jobs);
    Require(o.Seed2 == a.Seed2 && static_cast<int>(o.CompareType2) == a.Compare2 && o.Invert2 == a.Invert2);
    Require(o.Hdl.LoadPort == a.LoadPort && o.Hdl.SeedPort == a.SeedPort);
    // The module's or bench's language: a bench's is Verilog unless --vhdl is beside it.
    const std::string language = a.Report == "verilog" || a.Report == "vhdl" ? a.Report
                                 : a.Report == "testbench"                   ? (a.BenchInVhdl ? "vhdl" : "verilog")
                                                                             : "";
    Require(language.empty() ? o.Language == nullptr : o.Language && o.Language->Name == language);
    Require(o.Unit == a.Unit);
    Require(o.Shard.Index == a.ShardIndex && o.Shard.Count == a.ShardCount && o.Files == a.Files);
    Require(o.Hdl.ModuleName == a.ModuleName && (o.Hdl.Reset == TResetKind::Async) == a.ResetAsync &&
            o.Hdl.ResetActiveLow == a.ResetActiveLow);
}

// --- Where the bytes go --------------------------------------------------------

// Takes every byte up to `fail_at`, then fails with `error` (a write that
// crosses the place keeps what came before it, as a short write would).
class TFailingOutput : public TOutput {
public:
    TFailingOutput(std::size_t fail_at, int error) : fail_at_(fail_at), error_(error) {}
    std::string Text;
    bool Failed = false;
    int Write(std::string_view bytes) override {
        Require(!Failed);  // nothing is written after a failed write
        // The bytes left before the failing place; min keeps the subtraction from wrapping. With
        // fail_at 10 and 8 bytes held, a write of 5 keeps 2 and returns the error.
        const std::size_t room = fail_at_ - std::min(fail_at_, Text.size());
        // A write that ends exactly at the place still succeeds, so a report of just that length
        // does not fail; the next byte does.
        if (bytes.size() <= room) {
            Text += bytes;
            return 0;
        }
        Text += bytes.substr(0, room);
        Failed = true;
        return error_;
    }

private:
    std::size_t fail_at_;
    int error_;
};

// The errors a write can end with here. EPIPE is the odd one out: the checks at the end expect no
// message for it.
constexpr int Errors[] = {ENOSPC, EIO, EPIPE, EBADF, EFBIG, EDQUOT, EAGAIN, EINVAL};

// Every report and option of the table has its plain reading here: a missing
// one stops the fuzzer at its first input, whatever the input.
bool EveryReportAndOptionIsReadPlainly() {
    Require(PlainReports.count("listing") == 1);
    for (const std::string& name : ReportNames) Require(PlainReports.count(name.substr(2)) == 1);
    for (const auto& [option, readers] : OptionNames) {
        if (FlagNames.count(option)) continue;
        TPlainArguments probe;
        if (!readers.empty() && readers.front() != "the listing") probe.Action = readers.front().substr(2);
        Require(ValueFault(option, "", probe).has_value());
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    static const bool read_plainly = EveryReportAndOptionIsReadPlainly();
    (void)read_plainly;
    if (Size < 3) return 0;
    const std::size_t fail_at = Data[0] | (Data[1] << 8);
    const bool fails = fail_at != 0xFFFF;
    const int error = Errors[Data[2] % (sizeof Errors / sizeof Errors[0])];
    std::vector<std::string> words(1);
    for (std::size_t i = 3; i < Size; ++i) {
        if (Data[i] == 0) words.emplace_back();
        else words.back() += static_cast<char>(Data[i]);
    }
    const std::vector<std::string_view> args(words.begin(), words.end());

    const TPlainArguments plain = ReadPlainly(words);
    const TTraceParse parse = ParseTraceArguments(args);
    if (!plain.Error.empty()) {
        Require(!parse.Options && parse.Error == "kavrel-trace: " + plain.Error);
        TFailingOutput out(0xFFFF, 0), err(0xFFFF, 0);
        Require(RunTraceCommand(args, out, err) == ExitBadUsage && out.Text.empty() && err.Text == parse.Error + "\n");
        return 0;
    }
    Require(parse.Options.has_value() && parse.Error.empty());
    const plain::TAsked asked = Asked(plain);
    RequireSameMeaning(asked, *parse.Options);

    // What the run must print, as far as it is looked at.
    plain::TExpected expected;
    if (asked.Report == "help") {
        expected.Text = TraceUsage() + "\n" + std::string(release::BugReports);
    } else if (asked.Report == "version") {
        expected.Text =
            "kavrel-trace (Kavrel Model) " + std::string(release::Version) + "\n" + std::string(release::Notice);
    } else {
        expected = PlainReports.at(asked.Report).Expect(asked, fails ? fail_at : SIZE_MAX);
        if (expected.Skipped) return 0;
    }
    const bool whole = expected.Whole, exact = expected.Exact;

    TFailingOutput out(fails ? fail_at : SIZE_MAX, error), err(0xFFFF, 0);
    const int exit_code = RunTraceCommand(args, out, err);
    const bool known = (whole && exact) || expected.Prefix;
    if (whole && exact) Require(out.Failed == (fails && expected.Text.size() > fail_at));
    if (!out.Failed) {
        Require(exit_code == 0 && err.Text.empty() && !out.Text.empty() && out.Text.back() == '\n');
        if (whole) Require(plain::SameReport(out.Text, expected.Text));
        return 0;
    }
    Require(out.Text.size() == fail_at);
    if (known)
        Require(expected.Text.size() >= fail_at && plain::SameReport(out.Text, expected.Text.substr(0, fail_at)));
    if (error == EPIPE) {
        Require(exit_code == 128 + 13 && err.Text.empty());  // a reader that left: quietly
    } else {
        Require(exit_code == ExitWriteFailed);
        Require(err.Text ==
                std::string("kavrel-trace: cannot write to standard output: ") + std::strerror(error) + "\n");
    }
    return 0;
}
