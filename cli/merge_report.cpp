// The parts of a search joined: --merge reads the JSON that each part
// (--search --shard K/N --format json) wrote and writes the whole search's
// report, as one run over every configuration writes it.
#include "cli/argument_text.h"
#include "cli/interface.h"
#include "cli/reports.h"
#include "cli/trace_options.h"
#include "model/codec.h"
#include "model/pairs/pair.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include <sys/stat.h>

namespace {

using nlohmann::json;

// A part's JSON is a few rows a configuration listed: far below this.
constexpr std::uintmax_t MostPartBytes = std::uintmax_t{256} << 20;

// Always throws, which is why a caller such as Field can end on it without returning a value. The
// fault follows the quoted file name in the message, so it must read on from it, as "is not JSON"
// does.
[[noreturn]] void Refuse(const std::string& file, const std::string& fault) {
    throw ETraceInput("--merge: " + QuotedArgument(file) + " " + fault);
}

json ReadPart(const std::string& file) {
    // Only a regular file: a pipe or a device could block or never end.
    struct stat status {};
    // The file's kind and size are looked at before it is opened: opening a pipe could already
    // block, and the size bounds the memory that the read below takes. A file of exactly 256 x
    // 2^20 bytes still passes. The errno must be read before any other call can change it.
    if (::stat(file.c_str(), &status) != 0) Refuse(file, std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(status.st_mode)) Refuse(file, "is not a regular file");
    if (static_cast<std::uintmax_t>(status.st_size) > MostPartBytes) Refuse(file, "is larger than 256 MB");
    std::ifstream in(file, std::ios::binary);
    if (!in) Refuse(file, std::string("cannot be read: ") + std::strerror(errno));
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // The last argument turns the parser's exceptions off: a text that does not parse comes back
    // as a discarded value, so it is refused by file name like the other faults.
    json part = json::parse(text, nullptr, false);
    if (part.is_discarded()) Refuse(file, "is not JSON");
    return part;
}

// A key of a part as what it must be; a part that is not one is refused.
template <class TValue>
TValue Field(const json& object, const char* key, const std::string& file) {
    // Looking up a key in a value that is no object also gives end(), so a file holding just [] is
    // refused here for lacking the key.
    const auto found = object.find(key);
    if (found == object.end()) Refuse(file, std::string("has no \"") + key + "\": is it a part --search --shard made?");
    // A conversion to the wrong type throws the JSON library's own exception, which would not name
    // the file or the key. It is turned into a refusal that names both.
    try {
        return found->get<TValue>();
    } catch (const json::exception&) {
        Refuse(file, std::string("has a \"") + key + "\" of the wrong kind");
    }
}

// Reads back what WideText wrote. The sum travels as a decimal text because it can pass 64 bits.
// The digits are taken from the highest down: "407" goes through 4, 40 and 407. An empty text, a
// sign or a space is refused.
TWideSum WideOf(const json& object, const char* key, const std::string& file) {
    const std::string digits = Field<std::string>(object, key, file);
    TWideSum value = 0;
    if (digits.empty() || digits.size() > 39)
        Refuse(file, std::string("has a \"") + key + "\" that is no whole number");
    for (const char c : digits) {
        if (c < '0' || c > '9') Refuse(file, std::string("has a \"") + key + "\" that is no whole number");
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

// The text is checked before it is converted: RegisterOfText is given between 1 and
// LongestRegisterText characters, each 0 or 1.
TRegister BitsOf(const json& row, const char* key, const std::string& file) {
    const std::string text = Field<std::string>(row, key, file);
    if (text.empty() || text.size() > LongestRegisterText || text.find_first_not_of("01") != std::string::npos)
        Refuse(file, std::string("has a \"") + key + "\" that is no register text");
    return RegisterOfText(text);
}

// One row of a part: its configuration, its exact sums, and the figures the
// whole search would show for it, made from those sums as the search makes them.
TSearchResult ResultOf(const json& row, const TTraceOptions& o, const TSearchSetup& setup, int width,
                       const std::string& file) {
    TSearchResult r;
    r.Polynomial = BitsOf(row, "polynomial", file);
    r.Start = BitsOf(row, "start", file);
    // The second register starts out as the first. Pair and Mux rows then set its start, and Pair
    // rows its polynomial as well, while a Mux row keeps the first's polynomial for it.
    r.Start2 = r.Start;
    r.Polynomial2 = r.Polynomial;
    // The keys read for each kind are those that SearchText writes for it in JSON, so a key
    // renamed or added there has to change here as well.
    switch (setup.Kind) {
        case TSearchKind::Pair:
        case TSearchKind::Mux:
            if (setup.Kind == TSearchKind::Pair) r.Polynomial2 = BitsOf(row, "polynomial2", file);
            r.Start2 = BitsOf(row, "start2", file);
            r.Offset = Field<std::uint64_t>(row, "offset", file);
            r.Second = {TSourceKind::Lfsr, r.Polynomial2, r.Start2, 8, 0, 0};
            r.Select = setup.Select;
            if (setup.Kind == TSearchKind::Mux && o.Source3 == TSourceKind::Lfsr) {
                // A select polynomial of 0 in the setup means that --poly3 was not given. The
                // select register then takes the polynomial of this row.
                r.Select.Polynomial = setup.Select.Polynomial ? setup.Select.Polynomial : r.Polynomial;
                r.Select.Start = BitsOf(row, "select_start", file);
            }
            break;
        case TSearchKind::Square: r.Delay = Field<std::uint64_t>(row, "delay", file); break;
        case TSearchKind::Shared: {
            // Reads back the texts of ReadingName. After the 7 characters of "rotate:" there must
            // be one or two digits, since the whole text has to be shorter than 10, so std::stoi
            // cannot overflow: "rotate:3" gives 3.
            const std::string reading = Field<std::string>(row, "reading", file);
            if (reading == "reverse") r.Second.Kind = TSourceKind::Reversed;
            else if (reading.starts_with("rotate:") && reading.size() > 7 &&
                     reading.find_first_not_of("0123456789", 7) == std::string::npos && reading.size() < 10)
                r.Second.Kind = TSourceKind::Rotated, r.Second.Rotation = std::stoi(reading.substr(7));
            else Refuse(file, "has a \"reading\" that is neither rotate:K nor reverse");
            break;
        }
    }
    // The row's own mae, rmse and SCC means are not read. They are worked out again from the
    // whole-number sums, so the parts' rows can be ranked by the same exact values as in a single
    // run.
    const json sums = Field<json>(row, "sums", file);
    TPairSums s;
    s.Length = Field<std::uint64_t>(sums, "length", file);
    s.Scale = Field<std::uint64_t>(sums, "scale", file);
    s.Pairs = Field<std::uint64_t>(sums, "pairs", file);
    s.Absolute = Field<std::uint64_t>(sums, "absolute", file);
    s.Squared = WideOf(sums, "squared", file);
    s.Largest = Field<std::uint64_t>(sums, "largest", file);
    s.LargestA = Field<int>(sums, "largest_a", file);
    s.LargestB = Field<int>(sums, "largest_b", file);
    s.AbsSccFixed = WideOf(sums, "abs_scc_fixed", file);
    s.Scc = Field<double>(sums, "scc", file);
    s.SccDefined = Field<std::uint64_t>(sums, "scc_defined", file);
    const bool square = setup.Kind == TSearchKind::Square;
    // A squaring search has one reference for both inputs, so its grid has no second width. The
    // Bernoulli figures are added after this line because the assignment replaces the whole of
    // Figures.
    r.Figures = FiguresOfSums(s, width, square ? 0 : width);
    AddBernoulli(r.Figures, o.Generator.CompareType, o.Gate, square);
    // Percentiles depend on how the errors are spread over the grid, which the sums do not keep,
    // so they are taken as the part wrote them. The select's fraction of 1s is taken from the row
    // for the same reason.
    const json percentiles = Field<json>(row, "error_percentiles", file);
    r.Figures.Percentiles = {Field<double>(percentiles, "p50", file), Field<double>(percentiles, "p95", file),
                             Field<double>(percentiles, "p99", file)};
    if (setup.Kind == TSearchKind::Mux) r.Figures.SelectOnes = Field<double>(row, "select_ones_fraction", file);
    return r;
}

// Needs at least one file, which the option rules ensure before the report runs. All the parts are
// read first, then checked against each other, and only then are their rows rebuilt and ranked.
std::string MergeReport(const TTraceOptions& merge) {
    struct TPart {
        std::string File;
        json Json;
    };
    std::vector<TPart> parts;
    for (const std::string& file : merge.Files) parts.push_back({file, ReadPart(file)});

    // Every part of one search, each once.
    const TPart& first = parts.front();
    // The first file is the measure for the others: each part must name the same arguments, count
    // and number of configurations as it does.
    const json first_shard = Field<json>(first.Json, "shard", first.File);
    const auto arguments = Field<std::vector<std::string>>(first_shard, "arguments", first.File);
    const auto count = Field<std::uint64_t>(first_shard, "count", first.File);
    std::map<std::uint64_t, std::string> seen;
    for (const TPart& part : parts) {
        const json shard = Field<json>(part.Json, "shard", part.File);
        if (Field<std::vector<std::string>>(shard, "arguments", part.File) != arguments ||
            Field<std::uint64_t>(shard, "count", part.File) != count ||
            Field<std::uint64_t>(shard, "configurations", part.File) !=
                Field<std::uint64_t>(first_shard, "configurations", first.File))
            Refuse(part.File, "is a part of another search than " + QuotedArgument(first.File));
        const auto index = Field<std::uint64_t>(shard, "index", part.File);
        if (index < 1 || index > count) Refuse(part.File, "is no part of the " + std::to_string(count) + " parts");
        // A failed emplace leaves the earlier entry in place, so the message can name the file
        // that already gave this part.
        if (!seen.emplace(index, part.File).second)
            Refuse(part.File, "is part " + std::to_string(index) + " again, after " + QuotedArgument(seen[index]));
    }
    // The indexes are in range and distinct by now, so finding each from 1 to count proves the set
    // complete. With parts 1 and 3 of 3 it stops at 2, the first one lacking.
    for (std::uint64_t index = 1; index <= count; ++index)
        if (!seen.contains(index))
            throw ETraceInput("--merge lacks part " + std::to_string(index) + " of " + std::to_string(count));

    // The search the parts were cut from, read as the command reads it.
    std::vector<std::string> words = {"--search"};
    // The part's arguments are put back into a command line and parsed like one, so they meet the
    // same option rules. The format is the one asked of --merge, since ShardJson leaves the part's
    // own out.
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.insert(words.end(), {"--format", std::string(FormatName(merge.Format))});
    // The views point into the strings of words, which must not be changed or dropped while they
    // are in use.
    const std::vector<std::string_view> views(words.begin(), words.end());
    const TTraceParse parse = ParseTraceArguments(views);
    if (!parse.Options) Refuse(first.File, "names a search the command refuses: " + parse.Error);
    // From here on the options are the search's and not those of --merge, so the report shows the
    // search's. ShardJson leaves --shard out of the arguments, and so SearchText writes neither a
    // shard nor any sums.
    const TTraceOptions& o = *parse.Options;
    const TSearchSetup setup = SearchSetupOf(o);

    TSearchOutcome outcome;
    outcome.Length = Field<std::uint64_t>(first.Json, "length", first.File);
    outcome.Width = Field<int>(first.Json, "width", first.File);
    outcome.MirrorsFolded = Field<bool>(first.Json, "mirrors_folded", first.File);
    outcome.Configurations = Field<std::uint64_t>(first_shard, "configurations", first.File);
    std::vector<TSearchResult> results;
    for (const TPart& part : parts) {
        outcome.Searched += Field<std::uint64_t>(part.Json, "searched", part.File);
        for (const json& row : Field<json>(part.Json, "results", part.File))
            results.push_back(ResultOf(row, o, setup, outcome.Width, part.File));
    }
    // Each part says how many configurations it searched. If these do not add up to the whole,
    // some were left out or counted twice, and a ranking of the rows would not be the whole
    // search's.
    if (outcome.Searched != outcome.Configurations)
        Refuse(first.File, "and the other parts searched " + std::to_string(outcome.Searched) + " of " +
                               std::to_string(outcome.Configurations) + " configurations");
    // A row among the best K of the whole search is also among the best K of its own part, so the
    // parts' short lists are enough to rank from.
    outcome.Results = BestOfParts(std::move(results), setup);
    return SearchText(o, outcome);
}

// The keys and columns of the whole search's report: a part's own aside.
std::vector<TFieldSpec> WholeSearchFields() {
    std::vector<TFieldSpec> fields;
    // The fields are picked by the start of their names, so a new key that only a part carries
    // must begin with one of these two prefixes to stay out of this list. Calling SearchSpec
    // builds its table on first use, whichever report is asked for first.
    for (const TFieldSpec& field : SearchSpec().Fields)
        if (!field.Name.starts_with("shard.") && !field.Name.starts_with("results[].sums.")) fields.push_back(field);
    return fields;
}

}  // namespace

const TReportSpec& MergeSpec() {
    using enum TReportFormat;
    // One row, as the table reads: laid out by hand.
    // clang-format off
    static const TReportSpec spec = {
        .Option = "--merge",
        .Run = WrittenWhole<MergeReport>,
        .Formats = {Text, Json, Csv},
        .Files = true,
        .Help = "FILE...: the JSON of every part of a search (--search --shard K/N --format json), joined into the "
                "whole search's report: the same rows, ties and yardsticks",
        .Summary = "the parts of a search joined",
        .Manual = R"roff(The files named after it, each the JSON one part of a search wrote
(\fB\-\-search \-\-shard\fR \fIK\fR/\fIN\fR \fB\-\-format json\fR), joined
into the report the whole search writes, byte for byte: the rows ranked by
the same exact sums, ties by the same order, the same yardsticks. Every part
must be there once, of one search (the same options but \fB\-\-jobs\fR).
Only regular files of at most 256 MB are read. Text, JSON or CSV.)roff",
        .Fields = WholeSearchFields(),
    };
    // clang-format on
    return spec;
}
