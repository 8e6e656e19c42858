// Every JSON report parsed and each of its keys held to the text report (or
// the CSV) of the same options: a figure that one form gets wrong, or a key
// that goes unread, fails here. The text forms are checked by hand elsewhere.
#include "cli/interface.h"
#include "cli/interface_files.h"
#include "command.h"
#include "model/codec.h"
#include "model/pairs/pair.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Joins with single spaces and no quoting, so the result serves traces and failure messages. It is
// not a form a shell would split back into the same arguments.
std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
    return text;
}

// Takes args by value so that the extra options can be appended without touching the caller's
// list. A non-zero exit is an EXPECT, because a function that returns a value can't use ASSERT:
// the caller goes on with whatever was printed, and the failure carries the command and its
// standard error.
std::string Output(std::vector<std::string> args, const std::vector<std::string>& more = {}) {
    args.insert(args.end(), more.begin(), more.end());
    const TCommandRun run = RunCommand(args);
    EXPECT_EQ(run.Exit, 0) << Joined(args) << ": " << run.Err;
    return run.Out;
}

// Runs the program anew with the JSON format added, so a report and its JSON come from two runs of
// the same options and must be repeatable. Text that isn't valid JSON makes parse throw, which
// ends the test as a failure.
json Json(std::vector<std::string> args) {
    const std::string text = Output(args, {"--format", "json"});
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "one line: " << Joined(args);
    return json::parse(text);
}

// The text report's rows "  name    value", by name; a leading "*" or two
// spaces before the name are kept apart in `chosen`.
struct TTextReport {
    // The report's opening line, kept whole and not searched for row names.
    std::string First;
    // Each value starts at its first non-blank character and keeps the rest of its line, remarks
    // in brackets included. Callers cut out the part they need with Word, FirstNumber or a regex.
    std::map<std::string, std::string> Rows;
    // Names whose row carried the star. The summary test holds them to the comparator's "chosen"
    // flags.
    std::set<std::string> Chosen;
};

// Collects just the rows whose names are asked for and passes over other lines. Lines after the
// first need at least two characters, since substr throws when asked to start past the end. If a
// name turns up twice, the later row's value stays.
TTextReport ReadText(const std::string& text, const std::vector<std::string>& names) {
    TTextReport report;
    std::istringstream lines(text);
    std::getline(lines, report.First);
    for (std::string line; std::getline(lines, line);) {
        const bool chosen = line.starts_with("  * ");
        // Both four-character prefixes are tested before falling back to two, so a starred row and
        // its unstarred neighbours give the same body: "  * Less Than  5" and "    Less Than  5"
        // both become "Less Than  5".
        const std::string body = line.substr(line.starts_with("  * ") || line.starts_with("    ") ? 4 : 2);
        for (const std::string& name : names)
            if (body.starts_with(name + "  ")) {  // names are padded to a column
                // The two blanks required after the name keep "Less Than" from claiming the row
                // "Less Than or Equal". The value is then looked for from the end of the name: in
                // "MAE  0.01" the search starts at 3, stops at 5 and leaves "0.01".
                report.Rows[name] = body.substr(body.find_first_not_of(' ', name.size()));
                if (chosen) report.Chosen.insert(name);
            }
    }
    // A missing row is reported here with the entire text, which says more than the out_of_range
    // that Rows.at would throw later in the test.
    for (const std::string& name : names)
        EXPECT_TRUE(report.Rows.contains(name)) << "no row " << name << " in\n" << text;
    return report;
}

// Gives the keys of one level; nested objects need a call of their own. Tests compare the result
// with a full set, so a key that was added fails just as one that was dropped does.
std::set<std::string> Keys(const json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.insert(key);
    return keys;
}

// The first whole number in the text.
std::uint64_t FirstNumber(const std::string& text) {
    // The match holds iterators into text, so it must not outlive the argument. A sign is not
    // read: "-5" gives 5. With no digits the expectation fails first, and then stoull throws on
    // the empty match.
    std::smatch match;
    EXPECT_TRUE(std::regex_search(text, match, std::regex("[0-9]+"))) << text;
    return std::stoull(match.str());
}

// A JSON figure as the text and CSV forms show it: six decimals, never -0.
std::string Six(const json& value) {
    // A negative zero compares equal to 0 and is swapped for plain 0.0, because printf would keep
    // its sign. A null has no double to give and makes get throw, so callers test for null
    // beforehand.
    char text[64];
    const double x = value.get<double>();
    std::snprintf(text, sizeof text, "%.6f", x == 0 ? 0.0 : x);
    return text;
}

// Formats like Six but with the caller's own format, such as "%+.6f" for correlations, and leaves
// the sign of zero alone. Results are cut at 127 characters, and the values must match the
// format's conversions, as for printf.
template <typename... TValues>
std::string Printed(const char* format, TValues... values) {
    char text[128];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// The first word of a text row.
std::string Word(const std::string& text) { return text.substr(0, text.find(' ')); }

// Register options shared by the listing, summary, accuracy and correlation tests, which append
// them to their own. The empty entry runs the defaults, and all-zero starts and polynomials are
// among the rest. A new entry is thus run by four tests, and by the correlation test three times
// over.
const std::vector<std::vector<std::string>> Generators = {
    {},
    {"--poly", "10111000", "--seed", "01000000", "--compare", "less"},
    {"--start", "11111111"},
    {"--poly", "00000000", "--compare", "less-equal"},
    {"--start", "00000000", "--poly", "10111000"},
    {"--start", "11010100", "--poly", "10001110", "--seed", "10110111", "--compare", "less-equal"},
    {"--poly", "00000011", "--seed", "00000010", "--compare", "less"},
    {"--start", "10011001", "--poly", "00010110", "--seed", "11111111", "--compare", "less"},
};

// Walks three reports of the same run in step, one text line, one CSV line and one JSON entry per
// cycle. The text is the reference from which the other two are rebuilt.
TEST(ReportFormats, ListingCsvAndJsonHoldWhatTheTextSays) {
    for (const auto& generator : Generators) {
        std::vector<std::string> args = {"--cycles", "300"};
        args.insert(args.end(), generator.begin(), generator.end());
        SCOPED_TRACE(Joined(args));
        std::istringstream text(Output(args)), csv(Output(args, {"--format", "csv"}));
        const json j = Json(args);
        EXPECT_EQ(Keys(j), (std::set<std::string>{"options", "rows"}));
        std::string line, row;
        // Both headings must be taken off before the loop, or each text line would be held against
        // the wrong cycle.
        std::getline(text, line);
        std::getline(csv, row);
        EXPECT_EQ(row, "cycle,shift_register,output_bit,compare_out");
        // Has to stop the test: the loop below is driven by the JSON rows, so a short or empty
        // array would otherwise pass with little or nothing compared.
        ASSERT_EQ(j["rows"].size(), 300u);
        for (const json& entry : j["rows"]) {
            ASSERT_TRUE(std::getline(text, line) && std::getline(csv, row));
            std::istringstream words(line);
            std::string cycle, bits, output, compare;
            words >> cycle >> bits >> output >> compare;
            // The text shows the register as bits while the CSV and the JSON give it as a number,
            // so the bits are converted once and used for both.
            const std::string value = std::to_string(BinStrToInt(bits));
            EXPECT_EQ(row, cycle + "," + value + "," + output + "," + compare);
            // The entry is compared as a whole object, so an extra key fails as well as a wrong
            // figure. JSON numbers compare by value, so it doesn't matter that one side is signed
            // and the other unsigned.
            EXPECT_EQ(entry, (json{{"cycle", std::stoul(cycle)},
                                   {"shift_register", std::stoi(value)},
                                   {"output_bit", std::stoi(output)},
                                   {"compare_out", std::stoi(compare)}}));
        }
        // The loop ends with the JSON rows, so a surplus line in the other form shows up only by
        // trying to read one more. The later tests that read a CSV or a table line by line end in
        // the same way.
        EXPECT_FALSE(std::getline(csv, row)) << "a CSV row more than the text's";
    }
}

TEST(ReportFormats, SummaryJsonHoldsWhatTheTableSays) {
    // These must be spelled as the table prints them, since ReadText matches them literally. Their
    // order has no effect.
    const std::vector<std::string> names = {
        "register width",     "transient",  "period",     "maximal-length",  "output bit 1",      "longest run of 0s",
        "longest run of 1s",  "runs of 0s", "runs of 1s", "autocorrelation", "linear complexity", "Equal To",
        "Less Than or Equal", "Less Than"};
    for (const auto& generator : Generators) {
        SCOPED_TRACE(Joined(generator));
        std::vector<std::string> args = {"--summary"};
        args.insert(args.end(), generator.begin(), generator.end());
        const TTextReport text = ReadText(Output(args), names);
        const json j = Json(args);
        EXPECT_EQ(Keys(j), (std::set<std::string>{"options", "start", "polynomial", "seed", "width", "transient",
                                                  "period", "maximal_length", "output_ones", "output_ones_fraction",
                                                  "longest_run_zeros", "longest_run_ones", "runs", "autocorrelation",
                                                  "linear_complexity", "comparator"}));
        // The heading is rebuilt from the JSON strings, which ties the three register values and
        // their order to the text.
        EXPECT_EQ(text.First, "start " + j["start"].get<std::string>() + ", polynomial " +
                                  j["polynomial"].get<std::string>() + ", seed " + j["seed"].get<std::string>());
        const auto& rows = text.Rows;
        // A width the table calls "none" is 0 in the JSON, not null, unlike the missing
        // correlations further down.
        EXPECT_EQ(j["width"],
                  rows.at("register width").starts_with("none") ? 0 : FirstNumber(rows.at("register width")));
        EXPECT_EQ(j["transient"], FirstNumber(rows.at("transient")));
        // Kept as a number because it is also the denominator of the fractions checked below.
        const std::uint64_t period = FirstNumber(rows.at("period"));
        EXPECT_EQ(j["period"], period);
        EXPECT_EQ(j["maximal_length"], rows.at("maximal-length").starts_with("yes"));
        EXPECT_EQ(j["output_ones"], FirstNumber(rows.at("output bit 1")));
        // Exact equality is meant here: dividing the same two whole numbers gives the same double,
        // so a figure rounded on its way into the JSON would fail.
        EXPECT_EQ(j["output_ones_fraction"].get<double>(),
                  double(FirstNumber(rows.at("output bit 1"))) / double(period))
            << "the same double";
        EXPECT_EQ(j["longest_run_zeros"], FirstNumber(rows.at("longest run of 0s")));
        EXPECT_EQ(j["longest_run_ones"], FirstNumber(rows.at("longest run of 1s")));
        // Rebuilds the JSON object of run lengths from the text. For "3 runs (length:count 1:2
        // 4:1)" the pairs give {"1": 2, "4": 1}, and the counts add up to 2 + 1 = 3, the number
        // that opens the row. With "none" the object stays empty and the total is 0.
        for (const auto& [key, name] : {std::pair{"zeros", "runs of 0s"}, std::pair{"ones", "runs of 1s"}}) {
            // "64 runs (length:count 1:32 2:16)" or "0 runs (length:count none)"
            json from_text = json::object();
            const std::string& row = rows.at(name);
            // Needs a name of its own: sregex_iterator keeps a pointer to the regex, so a
            // temporary would be gone by the first step.
            const std::regex pair("([0-9]+):([0-9]+)");
            std::uint64_t total = 0;
            for (auto it = std::sregex_iterator(row.begin(), row.end(), pair); it != std::sregex_iterator(); ++it) {
                // The run length is a key and therefore a string in JSON; the count is a number.
                from_text[(*it)[1].str()] = std::stoull((*it)[2].str());
                total += std::stoull((*it)[2].str());
            }
            EXPECT_EQ(j["runs"][key], from_text) << name;
            EXPECT_EQ(total, FirstNumber(row)) << name;
        }
        EXPECT_EQ(Keys(j["runs"]), (std::set<std::string>{"zeros", "ones"}));
        EXPECT_EQ(Keys(j["autocorrelation"]), (std::set<std::string>{"min", "max"}));
        const std::string& autocorrelation = rows.at("autocorrelation");
        // With no autocorrelation to show, the JSON keeps both keys and sets them to null, so the
        // key check above holds in either case.
        if (autocorrelation.starts_with("none")) {
            EXPECT_TRUE(j["autocorrelation"]["min"].is_null() && j["autocorrelation"]["max"].is_null());
        } else {
            std::vector<double> fractions;
            // Reads signed fractions such as "-1/15" from the row. The first is taken as the
            // minimum and the last as the maximum, so the order in the text matters; a row with a
            // single fraction would serve for both.
            const std::regex fraction("([-+]?[0-9]+)/([0-9]+)");
            for (auto it = std::sregex_iterator(autocorrelation.begin(), autocorrelation.end(), fraction);
                 it != std::sregex_iterator(); ++it)
                fractions.push_back(std::stod((*it)[1].str()) / std::stod((*it)[2].str()));
            // Must stop the test, because front and back of an empty vector are undefined.
            ASSERT_FALSE(fractions.empty()) << autocorrelation;
            // EXPECT_DOUBLE_EQ allows a difference of four units in the last place, unlike the
            // exact checks of the other fractions.
            EXPECT_DOUBLE_EQ(j["autocorrelation"]["min"].get<double>(), fractions.front());
            EXPECT_DOUBLE_EQ(j["autocorrelation"]["max"].get<double>(), fractions.back());
        }
        EXPECT_EQ(j["linear_complexity"], FirstNumber(rows.at("linear complexity")));
        EXPECT_EQ(Keys(j["comparator"]), (std::set<std::string>{"equal", "less-equal", "less"}));
        // Pairs the JSON keys, spelled like the values of --compare, with the names in the table.
        // The count and the star of a comparator are read through the same name.
        for (const auto& [key, name] : {std::pair{"equal", "Equal To"}, std::pair{"less-equal", "Less Than or Equal"},
                                        std::pair{"less", "Less Than"}}) {
            const json& count = j["comparator"][key];
            EXPECT_EQ(Keys(count), (std::set<std::string>{"ones", "fraction", "chosen"}));
            EXPECT_EQ(count["ones"], FirstNumber(rows.at(name))) << name;
            // The share is taken over one period, the same denominator as for the output bit.
            EXPECT_EQ(count["fraction"].get<double>(), double(FirstNumber(rows.at(name))) / double(period));
            EXPECT_EQ(count["chosen"], text.Chosen.contains(name)) << name;
        }
    }
}

// Checks the headline figures against the text to six decimals, then the points against the CSV to
// the last digit, and finally joins the two by finding the last point in the text row for the end.
TEST(ReportFormats, AccuracyJsonHoldsWhatTheTextAndTheCsvSay) {
    const std::vector<std::string> names = {"target",        "tolerance",        "stream lengths",
                                            "largest error", "error at the end", "within tolerance"};
    for (const auto& generator : Generators) {
        // Each generator runs twice, once with the default target and tolerance and once with both
        // given.
        for (const std::vector<std::string>& extra :
             {std::vector<std::string>{}, std::vector<std::string>{"--target", "0.3", "--tolerance", "0.05"}}) {
            std::vector<std::string> args = {"--accuracy"};
            args.insert(args.end(), generator.begin(), generator.end());
            args.insert(args.end(), extra.begin(), extra.end());
            SCOPED_TRACE(Joined(args));
            const TTextReport text = ReadText(Output(args), names);
            const json j = Json(args);
            EXPECT_EQ(Keys(j), (std::set<std::string>{"options", "target", "tolerance", "transient", "period",
                                                      "max_error", "error_at_period", "settles_at", "points"}));
            const auto& rows = text.Rows;
            EXPECT_EQ(Six(j["target"]), Word(rows.at("target")));
            EXPECT_EQ(Six(j["tolerance"]), Word(rows.at("tolerance")));
            std::smatch lengths;
            // Takes the row apart in one match: "1 to 18 (transient 3 + period 15)" gives 18, 3
            // and 15. The match points into the stored row, which lives as long as the report, and
            // the 18 is used again below as the number of points expected.
            ASSERT_TRUE(std::regex_match(rows.at("stream lengths"), lengths,
                                         std::regex(R"(1 to ([0-9]+) \(transient ([0-9]+) \+ period ([0-9]+)\))")));
            EXPECT_EQ(j["transient"], std::stoull(lengths[2].str()));
            EXPECT_EQ(j["period"], std::stoull(lengths[3].str()));
            EXPECT_EQ(Six(j["max_error"]), Word(rows.at("largest error")));
            EXPECT_EQ(Six(j["error_at_period"]), Word(rows.at("error at the end")));
            // A stream that doesn't settle reads "never" in the text and null in the JSON, so the
            // null is tested before a number is looked for.
            const std::string& settles = rows.at("within tolerance");
            if (settles.starts_with("never")) EXPECT_TRUE(j["settles_at"].is_null());
            else EXPECT_EQ(j["settles_at"], FirstNumber(settles));

            // Every point, against the CSV's rows.
            std::istringstream csv(Output(args, {"--format", "csv"}));
            std::string line;
            std::getline(csv, line);
            EXPECT_EQ(line, "n,ones,estimate,error");
            // Ties the array to the text's range of stream lengths and stops the test if they
            // differ, before the points are walked.
            ASSERT_EQ(j["points"].size(), std::stoull(lengths[1].str()));
            for (const json& point : j["points"]) {
                ASSERT_TRUE(std::getline(csv, line));
                EXPECT_EQ(Keys(point), (std::set<std::string>{"n", "ones", "estimate", "error"}));
                // The whole numbers are compared as text and the figures as doubles. For n = 4 and
                // ones = 3 the line must start with "4,3,", and the rest, say "0.75,0.25", goes to
                // stod, which stops at the comma and so reads the estimate. The part after the
                // comma is the error.
                std::ostringstream row;
                row << point["n"].get<std::uint64_t>() << "," << point["ones"].get<std::uint64_t>() << ",";
                ASSERT_TRUE(line.starts_with(row.str())) << line;
                const std::string figures = line.substr(row.str().size());
                EXPECT_EQ(std::stod(figures), point["estimate"].get<double>()) << "every digit: " << line;
                EXPECT_EQ(std::stod(figures.substr(figures.find(',') + 1)), point["error"].get<double>()) << line;
                // Recomputes the estimate from its own counts: 3 ones in 4 must be exactly the
                // double 0.75.
                EXPECT_EQ(point["estimate"].get<double>(),
                          double(point["ones"].get<std::uint64_t>()) / double(point["n"].get<std::uint64_t>()))
                    << "the same double";
            }
            EXPECT_FALSE(std::getline(csv, line)) << "a CSV row more than the JSON's points";
            const json& last = j["points"].back();
            char end[96];
            // Builds the remark the text should end on, for example "(estimate 0.500000, 8 of
            // 16)". The casts are there because %llu wants unsigned long long, which std::uint64_t
            // need not be.
            std::snprintf(end, sizeof end, "(estimate %s, %llu of %llu)", Six(last["estimate"]).c_str(),
                          static_cast<unsigned long long>(last["ones"].get<std::uint64_t>()),
                          static_cast<unsigned long long>(last["n"].get<std::uint64_t>()));
            EXPECT_NE(rows.at("error at the end").find(end), std::string::npos) << rows.at("error at the end");
        }
    }
}

TEST(ReportFormats, CorrelationJsonHoldsWhatTheTextSays) {
    const std::vector<std::string> names = {"both give 1", "first only", "second only", "neither", "SCC"};
    // Eight generators against three second streams make 24 cases, each run once as text and once
    // as JSON.
    for (const auto& generator : Generators)
        for (const std::vector<std::string>& second :
             {std::vector<std::string>{"--seed2", "10100000"},
              std::vector<std::string>{"--seed2", "00000111", "--invert2"},
              std::vector<std::string>{"--seed2", "00000001", "--compare2", "equal"}}) {
            std::vector<std::string> args = {"--correlate"};
            args.insert(args.end(), generator.begin(), generator.end());
            args.insert(args.end(), second.begin(), second.end());
            SCOPED_TRACE(Joined(args));
            const std::string report = Output(args);
            const TTextReport text = ReadText(report, names);
            const json j = Json(args);
            EXPECT_EQ(Keys(j), (std::set<std::string>{"options", "period", "both", "first_only", "second_only",
                                                      "neither", "scc"}));
            // The search for a number starts at "over" so that digits earlier in the heading, such
            // as register bits, aren't taken for the period.
            EXPECT_EQ(j["period"], FirstNumber(text.First.substr(text.First.find("over"))));
            EXPECT_EQ(j["both"], FirstNumber(text.Rows.at("both give 1")));
            EXPECT_EQ(j["first_only"], FirstNumber(text.Rows.at("first only")));
            EXPECT_EQ(j["second_only"], FirstNumber(text.Rows.at("second only")));
            EXPECT_EQ(j["neither"], FirstNumber(text.Rows.at("neither")));
            // "undefined" in the text stands for null in the JSON. Otherwise the sign is part of
            // the comparison, which is why Printed is used with "%+.6f" and not Six.
            const std::string& scc = text.Rows.at("SCC");
            if (scc.starts_with("undefined")) EXPECT_TRUE(j["scc"].is_null());
            else EXPECT_EQ(Printed("%+.6f", j["scc"].get<double>()), Word(scc));
        }
}

// Reads the table line by line along with the JSON entries, so both must list the polynomials in
// the same order.
TEST(ReportFormats, PolynomialsJsonHoldsWhatTheTableSays) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--polynomials"}, std::vector<std::string>{"--polynomials", "--maximal"},
          std::vector<std::string>{"--polynomials", "--width", "3"}}) {
        SCOPED_TRACE(Joined(args));
        std::istringstream table(Output(args));
        const json j = Json(args);
        std::string line;
        std::getline(table, line);  // the legend
        std::getline(table, line);  // the heading
        EXPECT_EQ(Keys(j), (std::set<std::string>{"options", "polynomials"}));
        for (const json& entry : j["polynomials"]) {
            ASSERT_TRUE(std::getline(table, line));
            EXPECT_EQ(Keys(entry), (std::set<std::string>{"polynomial", "width", "characteristic", "taps", "period",
                                                          "maximal_length"}));
            std::smatch row;
            // The match must cover the whole line, so a column added to the table fails here. The
            // third group is lazy and stops at the first 1 that is followed by blanks and a
            // bracketed list; the groups are then used by position.
            ASSERT_TRUE(std::regex_match(
                line, row, std::regex(R"(([01]{8}) +([0-9]) +(x.*?1) +\(([0-9, ]+)\) +([0-9]+) +(yes|no))")))
                << line;
            EXPECT_EQ(entry["polynomial"], row[1].str());
            EXPECT_EQ(entry["width"], std::stoi(row[2].str()));
            EXPECT_EQ(entry["characteristic"], row[3].str());
            std::vector<int> taps;
            // Copied into a string of its own because the iterator needs a sequence that outlives
            // it, and row[4].str() is a temporary.
            const std::string tap_text = row[4].str();
            const std::regex number("[0-9]+");
            for (auto it = std::sregex_iterator(tap_text.begin(), tap_text.end(), number); it != std::sregex_iterator();
                 ++it)
                taps.push_back(std::stoi(it->str()));
            // Compares the order of the taps too: "(4, 1)" must be [4, 1] in the JSON, not [1, 4].
            EXPECT_EQ(entry["taps"].get<std::vector<int>>(), taps);
            EXPECT_EQ(entry["period"], std::stoull(row[5].str()));
            EXPECT_EQ(entry["maximal_length"], row[6].str() == "yes");
        }
        EXPECT_FALSE(std::getline(table, line)) << "a table row more than the JSON's entries: " << line;
    }
}

TEST(ReportFormats, PairJsonHoldsWhatTheTextSays) {
    // The operation's name must stay third in each list, since args[2] decides below which keys
    // and which extra checks apply.
    const std::vector<std::vector<std::string>> pairs = {
        {"--pair", "--op", "and", "--poly", "10111000", "--start2", "01000101", "--compare", "less"},
        {"--pair", "--op", "or", "--poly", "00001001", "--poly2", "00000110", "--compare", "less-equal"},
        {"--pair", "--op", "xor", "--poly", "00000000", "--poly2", "00001001"},
        {"--pair", "--op", "xnor", "--poly", "00010010", "--source2", "reverse", "--compare", "less"},
        {"--pair", "--op", "mux", "--poly", "00001001", "--start2", "00000111", "--source3", "lfsr", "--poly3",
         "00001100", "--compare", "less"},
        {"--pair", "--op", "and", "--poly", "00010010", "--square", "--delay", "5", "--compare", "less"},
        {"--pair", "--op", "and", "--source", "sobol", "--source2", "sobol", "--cycles", "255", "--compare", "less"}};
    for (const auto& args : pairs) {
        SCOPED_TRACE(Joined(args));
        const std::string report = Output(args);
        const TTextReport text =
            ReadText(report, {"MAE", "RMSE", "largest error", "|error| percentiles", "mean SCC", "mean |SCC|"});
        const json j = Json(args);
        // The keys common to the runs; the three lines that follow add those that come with xnor,
        // mux and --square. The set is compared whole, so a conditional key that appears without
        // its option fails.
        std::set<std::string> keys = {"options",   "op",           "length",   "mae",          "rmse",
                                      "max_error", "max_error_at", "mean_scc", "mean_abs_scc", "error_percentiles",
                                      "bernoulli"};
        if (args[2] == "xnor") keys.insert("bipolar");
        if (args[2] == "mux") keys.insert("select_ones_fraction");
        if (std::find(args.begin(), args.end(), "--square") != args.end()) keys.insert("delay_line");
        EXPECT_EQ(Keys(j), keys);
        EXPECT_EQ(j["op"], args[2]);
        EXPECT_NE(report.find(" over " + std::to_string(j["length"].get<int>()) + " cycles"), std::string::npos);
        // These two rows hold two figures, first the pair's and then the Bernoulli one, so they
        // are split into words instead of being cut by Word.
        std::istringstream mae(text.Rows.at("MAE")), rmse(text.Rows.at("RMSE"));
        std::string mae_pair, mae_bernoulli, rmse_pair, rmse_bernoulli;
        mae >> mae_pair >> mae_bernoulli;
        rmse >> rmse_pair >> rmse_bernoulli;
        EXPECT_EQ(Six(j["mae"]), mae_pair);
        EXPECT_EQ(Six(j["rmse"]), rmse_pair);
        EXPECT_EQ(Keys(j["bernoulli"]), (std::set<std::string>{"mae", "rmse"}));
        EXPECT_EQ(Six(j["bernoulli"]["mae"]), mae_bernoulli);
        EXPECT_EQ(Six(j["bernoulli"]["rmse"]), rmse_bernoulli);
        std::smatch at;
        // Splits a row such as "0.012000 at a = 3, b = 5" into the error and the two operands
        // where it occurs, which the JSON holds as an object with a and b.
        ASSERT_TRUE(std::regex_match(text.Rows.at("largest error"), at,
                                     std::regex(R"(([0-9.]+) at a = ([0-9]+), b = ([0-9]+))")));
        EXPECT_EQ(Six(j["max_error"]), at[1].str());
        EXPECT_EQ(j["max_error_at"], (json{{"a", std::stoi(at[2].str())}, {"b", std::stoi(at[3].str())}}));
        std::smatch percentiles;
        ASSERT_TRUE(std::regex_match(text.Rows.at("|error| percentiles"), percentiles,
                                     std::regex(R"(p50 ([0-9.]+), p95 ([0-9.]+), p99 ([0-9.]+) \(nearest rank\))")));
        EXPECT_EQ(Six(j["error_percentiles"]["p50"]), percentiles[1].str());
        EXPECT_EQ(Six(j["error_percentiles"]["p95"]), percentiles[2].str());
        EXPECT_EQ(Six(j["error_percentiles"]["p99"]), percentiles[3].str());
        // Compared on the full doubles, since six decimals could hide a percentile lying slightly
        // above the maximum.
        EXPECT_LE(j["error_percentiles"]["p99"].get<double>(), j["max_error"].get<double>());
        // The signed and the absolute mean go missing together. When they are there, the signed
        // one is printed with its sign and the absolute one without.
        if (text.Rows.at("mean SCC").starts_with("undefined")) {
            EXPECT_TRUE(j["mean_scc"].is_null() && j["mean_abs_scc"].is_null());
        } else {
            EXPECT_EQ(Printed("%+.6f", j["mean_scc"].get<double>()), Word(text.Rows.at("mean SCC")));
            EXPECT_EQ(Six(j["mean_abs_scc"]), Word(text.Rows.at("mean |SCC|")));
        }
        if (args[2] == "xnor") {
            // The bipolar reading maps a value v to 2v - 1, so a distance between two values
            // doubles: 0.51 against 0.50 becomes 0.02 against 0.00, twice the 0.01.
            EXPECT_DOUBLE_EQ(j["bipolar"]["mae"].get<double>(), 2 * j["mae"].get<double>());
            EXPECT_NE(report.find("(2p - 1) = (2x - 1)(2y - 1)"), std::string::npos) << "the bipolar reading, said";
        }
        if (args[2] == "mux") {
            // A register of width 4 with a full period holds 1 to 15 and not 0, so "less than 8"
            // is met by 1 to 7, seven of fifteen values and not half of them.
            EXPECT_DOUBLE_EQ(j["select_ones_fraction"].get<double>(), 7.0 / 15)
                << "a register of width 4 below 8 in 7 of its 15 values";
        }
    }
}

// Each JSON search, and its CSV, for each kind of search.
TEST(ReportFormats, SearchJsonHoldsWhatTheCsvSays) {
    // Each search is paired with the columns that identify a result. The names serve both as CSV
    // headings and as keys of the JSON results, and their order is the CSV's. The position of the
    // options counts too: args[1] and args[2] are tested below for "--square" and "mux".
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> searches = {
        {{"--search", "--op", "xor", "--search-polynomials", "maximal", "--width", "4", "--compare", "less", "--top",
          "6"},
         {"polynomial", "start", "polynomial2", "start2", "offset"}},
        {{"--search", "--op", "mux", "--source3", "lfsr", "--poly", "00001001", "--compare", "less", "--top", "4"},
         {"polynomial", "start", "start2", "offset", "select_start"}},
        {{"--search", "--square", "--op", "and", "--poly", "00010010", "--top", "5"}, {"polynomial", "start", "delay"}},
        {{"--search", "--shared", "--op", "or", "--poly", "00010010", "--top", "5"},
         {"polynomial", "start", "reading"}}};
    for (const auto& [args, columns] : searches) {
        SCOPED_TRACE(Joined(args));
        const json j = Json(args);
        std::set<std::string> top_keys = {"options",   "length", "width",      "searched", "mirrors_folded",
                                          "bernoulli", "sobol",  "sobol_best", "results"};
        if (args[1] == "--square") top_keys.insert("delay_line");
        EXPECT_EQ(Keys(j), top_keys);
        EXPECT_EQ(Keys(j["sobol_best"]), (std::set<std::string>{"mae", "rmse", "skip"}));
        EXPECT_LE(j["sobol_best"]["mae"].get<double>(), j["sobol"]["mae"].get<double>())
            << "the best window over every skip is no worse than the one --sobol-skip names";
        EXPECT_EQ(Keys(j["sobol"]), (std::set<std::string>{"mae", "rmse", "points", "first_index"}));
        EXPECT_EQ(j["sobol"]["points"], j["length"]);
        std::istringstream csv(Output(args, {"--format", "csv"}));
        // A register's column holds 0b and its bits, and its number follows the figures.
        const auto is_register = [](const std::string& column) {
            return column != "offset" && column != "delay" && column != "reading";
        };
        // Builds the expected heading in two parts, because the number columns come after the
        // figures. For polynomial, start and delay it is rank, those three, the five figures, then
        // polynomial_value and start_value; delay is a plain number already and gets no second
        // column.
        std::string line, header = "rank", values;
        for (const std::string& column : columns) {
            header += "," + column;
            if (is_register(column)) values += "," + column + "_value";
        }
        std::getline(csv, line);
        EXPECT_EQ(line, header + ",mae,rmse,max_error,mean_scc,mean_abs_scc" + values);
        int rank = 0;
        for (const json& r : j["results"]) {
            ASSERT_TRUE(std::getline(csv, line));
            // The percentiles are expected in the JSON results but have no column in the CSV
            // heading checked above.
            std::set<std::string> keys(columns.begin(), columns.end());
            keys.insert({"mae", "rmse", "max_error", "mean_scc", "mean_abs_scc", "error_percentiles"});
            if (args[2] == "mux") keys.insert("select_ones_fraction");
            EXPECT_EQ(Keys(r), keys);
            // Splitting at commas keeps an empty cell in the middle of a line, so the positions
            // after it still hold.
            std::vector<std::string> cells;
            std::istringstream fields(line);
            for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
            // Stops the test on a short line, since the cells below are reached by index.
            ASSERT_GE(cells.size(), columns.size() + 5) << line;
            EXPECT_EQ(cells[0], std::to_string(++rank));
            // The first number column comes after the rank, the identifying columns and five
            // figures: with three columns those fill 0, 1 to 3 and 4 to 8, so it is 9. The index
            // moves on only for registers.
            std::size_t value_at = columns.size() + 6;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const json& cell = r[columns[c]];
                if (is_register(columns[c])) {
                    EXPECT_EQ("0b" + cell.get<std::string>(), cells[c + 1]) << columns[c];
                    ASSERT_LT(value_at, cells.size()) << line;
                    EXPECT_EQ(std::to_string(BinStrToInt(cell.get<std::string>())), cells[value_at++]) << columns[c];
                } else {
                    // An offset or delay is a JSON number and a reading may be a string, so the
                    // cell is turned into text according to its type.
                    EXPECT_EQ(cell.is_string() ? cell.get<std::string>() : std::to_string(cell.get<int>()),
                              cells[c + 1])
                        << columns[c];
                }
            }
            // Having used up a number cell per register, the index must stand at the end of the
            // line; anything further would be a cell the heading doesn't name.
            EXPECT_EQ(value_at, cells.size()) << line;
            // The figures start right after the rank and the identifying columns: with three of
            // those, mae is cell 4, rmse 5 and max_error 6.
            const std::size_t at = columns.size() + 1;
            EXPECT_EQ(std::stod(cells[at]), r["mae"].get<double>()) << "every digit";
            EXPECT_EQ(std::stod(cells[at + 1]), r["rmse"].get<double>());
            EXPECT_EQ(std::stod(cells[at + 2]), r["max_error"].get<double>());
        }
        EXPECT_FALSE(std::getline(csv, line)) << "a CSV row more than the JSON's results";
    }
}

// The leaves of a JSON value as paths: "a.b" inside objects, "[]" for an
// array's members; an array of numbers is a leaf.
void Paths(const json& value, const std::string& at, std::set<std::string>& out) {
    // Walks down and collects into a set, so the members of an array fold into one path. {"runs":
    // {"zeros": {"1": 2}}, "points": [{"n": 1}]} gives "runs.zeros.1" and "points[].n". An empty
    // object adds no path.
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) Paths(member, at.empty() ? key : at + "." + key, out);
    } else if (value.is_array() && !value.empty() && (value.front().is_object() || value.front().is_array())) {
        // The first member decides for the whole array whether it is walked, so arrays are
        // expected to be uniform. An empty one counts as a leaf.
        for (const json& member : value) Paths(member, at + "[]", out);
    } else {
        out.insert(at);
    }
}

// Whether a documented path (an upper-case segment: any key) names an actual one.
bool Names(std::string_view documented, std::string_view actual) {
    // Splits at dots and adds the last part after the loop, so there is at least one segment, an
    // empty one for an empty path.
    const auto segments = [](std::string_view path) {
        std::vector<std::string> parts;
        std::string part;
        for (const char c : path) {
            if (c == '.') parts.push_back(part), part.clear();
            else part += c;
        }
        parts.push_back(part);
        return parts;
    };
    const std::vector<std::string> d = segments(documented), a = segments(actual);
    // An upper-case segment stands for exactly one key: "runs.zeros.LENGTH" would name
    // "runs.zeros.1" but not "runs.zeros".
    if (d.size() != a.size()) return false;
    for (std::size_t i = 0; i < d.size(); ++i) {
        // The test for an empty segment is needed because all_of is true of an empty range and
        // would make it match any key. A segment ending in "[]" isn't wholly upper-case, so it is
        // compared literally.
        const bool any = !d[i].empty() && std::all_of(d[i].begin(), d[i].end(),
                                                      [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; });
        if (!any && d[i] != a[i]) return false;
    }
    return true;
}

// The reference (kavrel-trace(1) and the guide, made from the reports' rows)
// names every JSON key and CSV column the reports write, and each of them is
// written: each report's examples are run in each of its formats.
TEST(ReportFormats, TheReferenceNamesEveryKeyAndColumnAndNoOther) {
    // Works in two steps per report: first gather what its examples write in each format, then
    // compare with the documented fields both ways. A new key therefore needs a field in the
    // report's table and an example that brings it out.
    for (const TReportSpec* report : ReaderSpecs()) {
        SCOPED_TRACE(ReaderName(*report));
        std::map<TReportFormat, std::set<std::string>> written;
        for (const auto& example : report->Examples) {
            std::vector<std::string> args;
            // A report with no option of its own is run by its examples' arguments alone.
            if (!report->Option.empty()) args.push_back(std::string(report->Option));
            args.insert(args.end(), example.begin(), example.end());
            SCOPED_TRACE(Joined(args));
            for (const TReportFormat format : report->Formats) {
                // Paths adds to the set, so a key counts as written if at least one of the
                // examples shows it.
                if (format == TReportFormat::Json) Paths(Json(args), "", written[format]);
                if (format != TReportFormat::Csv) continue;
                std::istringstream csv(Output(args, {"--format", "csv"}));
                std::string header, column;
                // The heading alone names the columns; the rows aren't read.
                std::getline(csv, header);
                std::istringstream columns(header);
                while (std::getline(columns, column, ',')) written[format].insert(column);
            }
        }
        for (const auto& [format, paths] : written)
            for (const std::string& path : paths) {
                // The format has to match as well, so a name documented for the CSV doesn't cover
                // the same name in the JSON.
                const bool documented = std::any_of(
                    report->Fields.begin(), report->Fields.end(),
                    [&](const TFieldSpec& field) { return field.Format == format && Names(field.Name, path); });
                EXPECT_TRUE(documented) << path << " is written but not in the reference";
            }
        for (const TFieldSpec& field : report->Fields) {
            // Looking up a format that no example wrote creates an empty set, for which any_of is
            // false, so its fields are reported as unwritten.
            const auto& paths = written[field.Format];
            EXPECT_TRUE(std::any_of(paths.begin(), paths.end(),
                                    [&](const std::string& path) { return Names(field.Name, path); }))
                << field.Name << " is in the reference but no example writes it";
        }
    }
}

// A JSON report's "options" make it again: each option as the command line
// takes it (null: left to its default) gives the very same report.
TEST(ReportFormats, EveryJsonReportsOptionsMakeItAgain) {
    // The lists mix flags, numbers, words and a value with a colon, so each way of writing an
    // option back is used. The first argument is the report's own option, except in the listing
    // run, which has none.
    const std::vector<std::vector<std::string>> runs = {
        {"--cycles", "3", "--poly", "10111000", "--compare", "less"},
        {"--summary", "--start", "11010100", "--poly", "10001110"},
        {"--polynomials", "--maximal"},
        {"--accuracy", "--poly", "00001001", "--target", "0.3", "--tolerance", ".050"},
        {"--accuracy", "--poly", "00001001"},
        {"--correlate", "--seed2", "00000011", "--invert2", "--start2", "00000101"},
        {"--pair", "--op", "xnor", "--poly", "00001001", "--source2", "rotate:2"},
        {"--pair", "--op", "mux", "--poly", "00001001", "--source3", "counter", "--sobol-skip", "3", "--cycles", "40"},
        {"--pair", "--op", "and", "--square", "--delay", "3", "--poly", "00010010"},
        {"--search", "--op", "mux", "--poly", "00001001", "--source3", "lfsr", "--top", "2", "--jobs", "2"},
        {"--search", "--shared", "--op", "or", "--poly", "00010010", "--by", "rmse"}};
    for (const auto& args : runs) {
        SCOPED_TRACE(Joined(args));
        const json j = Json(args);
        ASSERT_TRUE(j["options"].is_object());
        std::vector<std::string> again;
        // The options object doesn't name the report, so its option is put back by hand. The
        // listing needs none, and its --cycles comes back from the options like the rest.
        if (args[0] != "--cycles") again.push_back(args[0]);
        for (const auto& [keyword, value] : j["options"].items()) {
            std::string option = "--" + keyword;
            // JSON keys use underscores where the command line has hyphens: "sobol_skip" becomes
            // "--sobol-skip".
            std::replace(option.begin(), option.end(), '_', '-');
            // A flag is given by its presence alone, so true adds the option without a value and
            // false adds nothing. Null is left out as well, which lets the default apply again.
            if (value.is_boolean()) {
                if (value.get<bool>()) again.push_back(option);
            } else if (!value.is_null()) {
                again.push_back(option);
                // dump would put a string in quotes, which the command line would take as part of
                // the value; for a number it gives the bare digits.
                again.push_back(value.is_string() ? value.get<std::string>() : value.dump());
            }
        }
        // The whole reports are compared, options included, so the second run must also describe
        // itself in the same way.
        EXPECT_EQ(Json(again), j) << Joined(again);
        // What was given is there as it was given.
        for (std::size_t i = 1; i + 1 < args.size(); ++i) {
            // Picks out options followed by a value. A flag such as --invert2 is passed over
            // because another option comes after it, and a flag at the very end is kept out by the
            // loop's bound.
            if (!args[i].starts_with("--") || args[i + 1].starts_with("--")) continue;
            std::string keyword = args[i].substr(2);
            std::replace(keyword.begin(), keyword.end(), '-', '_');
            const json& value = j["options"][keyword];
            // Strings must come back letter for letter. A tolerance is held as a number, so ".050"
            // returns in its shortest form, 0.05, the one spelling that differs here.
            EXPECT_EQ(value.is_string() ? value.get<std::string>() : value.dump(),
                      args[i + 1] == ".050" ? "0.05" : args[i + 1])
                << keyword;
        }
    }
}

// The guide's reference is the table's: after a change to it, run
// build/release/cli/kavrel-trace-interface markdown doc/kavrel-trace-output.md
TEST(ReportFormats, TheGuidesReferenceIsTheTables) {
    // Opened as binary so that the comparison is byte for byte, with no translation of line ends.
    std::ifstream in(KAVREL_OUTPUT_REFERENCE, std::ios::binary);
    ASSERT_TRUE(in) << KAVREL_OUTPUT_REFERENCE;
    const std::string committed(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(committed, OutputReference());
}

// A JSON figure reads back as the very double the model worked out.
TEST(ReportFormats, JsonNumbersReadBackAsTheModelsDoubles) {
    // The second start is worked out by stepping the register 53 times from 1, and then goes both
    // into the setup and, as bits, onto the command line, so the two sides can't drift apart.
    TRegister start2 = 1;
    for (int i = 0; i < 53; ++i) start2 = StepRegister(start2, 0xB8, 0x80);
    // Mirrors the command line below: 0xB8 is 10111000 and 0x01 is 00000001. Change one side and
    // the other has to follow, or the exact comparisons fail.
    TPairSetup setup;
    setup.First = {TSourceKind::Lfsr, 0xB8, 0x01};
    setup.Second = {TSourceKind::Lfsr, 0xB8, start2};
    setup.Compare = ctLessThan;
    const TPairFigures f = PairFigures(setup);
    const json j = Json({"--pair", "--op", "and", "--poly", "10111000", "--start", "00000001", "--start2",
                         IntToBinStr(start2), "--compare", "less"});
    // Equality without tolerance asks that the JSON carry enough digits to give back the same
    // double; six decimals, as in the text form, wouldn't do.
    EXPECT_EQ(j["mae"].get<double>(), f.Mae);
    EXPECT_EQ(j["rmse"].get<double>(), f.Rmse);
    EXPECT_EQ(j["max_error"].get<double>(), f.MaxError);
    // The mean correlation is optional in the model, so this line relies on a setup for which it
    // is defined.
    EXPECT_EQ(j["mean_abs_scc"].get<double>(), *f.MeanAbsScc);
    EXPECT_EQ(j["bernoulli"]["mae"].get<double>(), f.BernoulliMae);
    EXPECT_EQ(j["error_percentiles"]["p95"].get<double>(), f.Percentiles.P95);
    // Written in the shortest form, without an exponent.
    const std::string text = Output({"--pair", "--op", "and", "--poly", "10111000", "--format", "json"});
    // Looks for a digit, an e and another digit or a sign with a digit, which catches
    // 1.52587890625e-05 but not the letters inside key names.
    EXPECT_FALSE(std::regex_search(text, std::regex("[0-9][eE][-+]?[0-9]"))) << text;
    EXPECT_NE(text.find("\"p50\":0.0000152587890625,"), std::string::npos)
        << "2^-16 in full, its shortest form: " << text;
}

}  // namespace
