// Every JSON report parsed and each of its keys held to the text report (or
// the CSV) of the same options: a figure that one form gets wrong, or a key
// that goes unread, fails here. The text forms are checked by hand elsewhere.
#include "command.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
    return text;
}

std::string Output(std::vector<std::string> args, const std::vector<std::string>& more = {}) {
    args.insert(args.end(), more.begin(), more.end());
    const TCommandRun run = RunCommand(args);
    EXPECT_EQ(run.Exit, 0) << Joined(args) << ": " << run.Err;
    return run.Out;
}

json Json(std::vector<std::string> args) {
    const std::string text = Output(args, {"--format", "json"});
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "one line: " << Joined(args);
    return json::parse(text);
}

// The text report's rows "  name    value", by name; a leading "*" or two
// spaces before the name are kept apart in `chosen`.
struct TTextReport {
    std::string First;
    std::map<std::string, std::string> Rows;
    std::set<std::string> Chosen;
};

TTextReport ReadText(const std::string& text, const std::vector<std::string>& names) {
    TTextReport report;
    std::istringstream lines(text);
    std::getline(lines, report.First);
    for (std::string line; std::getline(lines, line);) {
        const bool chosen = line.starts_with("  * ");
        const std::string body = line.substr(line.starts_with("  * ") || line.starts_with("    ") ? 4 : 2);
        for (const std::string& name : names)
            if (body.starts_with(name + "  ")) {  // names are padded to a column
                report.Rows[name] = body.substr(body.find_first_not_of(' ', name.size()));
                if (chosen) report.Chosen.insert(name);
            }
    }
    for (const std::string& name : names) EXPECT_TRUE(report.Rows.contains(name)) << "no row " << name << " in\n" << text;
    return report;
}

std::set<std::string> Keys(const json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.insert(key);
    return keys;
}

// The first whole number in the text.
std::uint64_t FirstNumber(const std::string& text) {
    std::smatch match;
    EXPECT_TRUE(std::regex_search(text, match, std::regex("[0-9]+"))) << text;
    return std::stoull(match.str());
}

double Six(double value) { return std::round(value * 1e6) / 1e6; }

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

TEST(ReportFormats, SummaryJsonHoldsWhatTheTableSays) {
    const std::vector<std::string> names = {"register width", "transient", "period", "maximal-length",
                                            "output bit 1", "longest run of 0s", "longest run of 1s", "runs of 0s",
                                            "runs of 1s", "autocorrelation", "linear complexity", "Equal To",
                                            "Less Than or Equal", "Less Than"};
    for (const auto& generator : Generators) {
        SCOPED_TRACE(Joined(generator));
        std::vector<std::string> args = {"--summary"};
        args.insert(args.end(), generator.begin(), generator.end());
        const TTextReport text = ReadText(Output(args), names);
        const json j = Json(args);
        EXPECT_EQ(Keys(j), (std::set<std::string>{"start", "polynomial", "seed", "width", "transient", "period",
                                                   "maximal_length", "output_ones", "output_ones_fraction",
                                                   "longest_run_zeros", "longest_run_ones", "runs",
                                                   "autocorrelation", "linear_complexity", "comparator"}));
        EXPECT_EQ(text.First, "start " + j["start"].get<std::string>() + ", polynomial " +
                                  j["polynomial"].get<std::string>() + ", seed " + j["seed"].get<std::string>());
        const auto& rows = text.Rows;
        EXPECT_EQ(j["width"], rows.at("register width").starts_with("none") ? 0 : FirstNumber(rows.at("register width")));
        EXPECT_EQ(j["transient"], FirstNumber(rows.at("transient")));
        const std::uint64_t period = FirstNumber(rows.at("period"));
        EXPECT_EQ(j["period"], period);
        EXPECT_EQ(j["maximal_length"], rows.at("maximal-length").starts_with("yes"));
        EXPECT_EQ(j["output_ones"], FirstNumber(rows.at("output bit 1")));
        EXPECT_DOUBLE_EQ(j["output_ones_fraction"].get<double>(), Six(double(FirstNumber(rows.at("output bit 1"))) / double(period)));
        EXPECT_EQ(j["longest_run_zeros"], FirstNumber(rows.at("longest run of 0s")));
        EXPECT_EQ(j["longest_run_ones"], FirstNumber(rows.at("longest run of 1s")));
        for (const auto& [key, name] : {std::pair{"zeros", "runs of 0s"}, std::pair{"ones", "runs of 1s"}}) {
            // "64 runs (length:count 1:32 2:16)" or "0 runs (length:count none)"
            json from_text = json::object();
            const std::string& row = rows.at(name);
            const std::regex pair("([0-9]+):([0-9]+)");
            std::uint64_t total = 0;
            for (auto it = std::sregex_iterator(row.begin(), row.end(), pair); it != std::sregex_iterator(); ++it) {
                from_text[(*it)[1].str()] = std::stoull((*it)[2].str());
                total += std::stoull((*it)[2].str());
            }
            EXPECT_EQ(j["runs"][key], from_text) << name;
            EXPECT_EQ(total, FirstNumber(row)) << name;
        }
        EXPECT_EQ(Keys(j["runs"]), (std::set<std::string>{"zeros", "ones"}));
        EXPECT_EQ(Keys(j["autocorrelation"]), (std::set<std::string>{"min", "max"}));
        const std::string& autocorrelation = rows.at("autocorrelation");
        if (autocorrelation.starts_with("none")) {
            EXPECT_TRUE(j["autocorrelation"]["min"].is_null() && j["autocorrelation"]["max"].is_null());
        } else {
            std::vector<double> fractions;
            const std::regex fraction("([-+]?[0-9]+)/([0-9]+)");
            for (auto it = std::sregex_iterator(autocorrelation.begin(), autocorrelation.end(), fraction);
                 it != std::sregex_iterator(); ++it)
                fractions.push_back(Six(std::stod((*it)[1].str()) / std::stod((*it)[2].str())));
            ASSERT_FALSE(fractions.empty()) << autocorrelation;
            EXPECT_DOUBLE_EQ(j["autocorrelation"]["min"].get<double>(), fractions.front());
            EXPECT_DOUBLE_EQ(j["autocorrelation"]["max"].get<double>(), fractions.back());
        }
        EXPECT_EQ(j["linear_complexity"], FirstNumber(rows.at("linear complexity")));
        EXPECT_EQ(Keys(j["comparator"]), (std::set<std::string>{"equal", "less-equal", "less"}));
        for (const auto& [key, name] : {std::pair{"equal", "Equal To"}, std::pair{"less-equal", "Less Than or Equal"},
                                        std::pair{"less", "Less Than"}}) {
            const json& count = j["comparator"][key];
            EXPECT_EQ(Keys(count), (std::set<std::string>{"ones", "fraction", "chosen"}));
            EXPECT_EQ(count["ones"], FirstNumber(rows.at(name))) << name;
            EXPECT_DOUBLE_EQ(count["fraction"].get<double>(), Six(double(FirstNumber(rows.at(name))) / double(period)));
            EXPECT_EQ(count["chosen"], text.Chosen.contains(name)) << name;
        }
    }
}

TEST(ReportFormats, AccuracyJsonHoldsWhatTheTextAndTheCsvSay) {
    const std::vector<std::string> names = {"target", "tolerance", "stream lengths", "largest error",
                                            "error at the end", "within tolerance"};
    for (const auto& generator : Generators) {
        for (const std::vector<std::string>& extra : {std::vector<std::string>{},
                                                     std::vector<std::string>{"--target", "0.3", "--tolerance", "0.05"}}) {
            std::vector<std::string> args = {"--accuracy"};
            args.insert(args.end(), generator.begin(), generator.end());
            args.insert(args.end(), extra.begin(), extra.end());
            SCOPED_TRACE(Joined(args));
            const TTextReport text = ReadText(Output(args), names);
            const json j = Json(args);
            EXPECT_EQ(Keys(j), (std::set<std::string>{"target", "tolerance", "transient", "period", "max_error",
                                                       "error_at_period", "settles_at", "points"}));
            const auto& rows = text.Rows;
            EXPECT_DOUBLE_EQ(j["target"].get<double>(), std::stod(rows.at("target")));
            EXPECT_DOUBLE_EQ(j["tolerance"].get<double>(), std::stod(rows.at("tolerance")));
            std::smatch lengths;
            ASSERT_TRUE(std::regex_match(rows.at("stream lengths"), lengths,
                                         std::regex(R"(1 to ([0-9]+) \(transient ([0-9]+) \+ period ([0-9]+)\))")));
            EXPECT_EQ(j["transient"], std::stoull(lengths[2].str()));
            EXPECT_EQ(j["period"], std::stoull(lengths[3].str()));
            EXPECT_DOUBLE_EQ(j["max_error"].get<double>(), std::stod(rows.at("largest error")));
            EXPECT_DOUBLE_EQ(j["error_at_period"].get<double>(), std::stod(rows.at("error at the end")));
            const std::string& settles = rows.at("within tolerance");
            if (settles.starts_with("never")) EXPECT_TRUE(j["settles_at"].is_null());
            else EXPECT_EQ(j["settles_at"], FirstNumber(settles));

            // Every point, against the CSV's rows.
            std::istringstream csv(Output(args, {"--format", "csv"}));
            std::string line;
            std::getline(csv, line);
            EXPECT_EQ(line, "n,ones,estimate,error");
            ASSERT_EQ(j["points"].size(), std::stoull(lengths[1].str()));
            for (const json& point : j["points"]) {
                ASSERT_TRUE(std::getline(csv, line));
                EXPECT_EQ(Keys(point), (std::set<std::string>{"n", "ones", "estimate", "error"}));
                std::ostringstream row;
                row << point["n"].get<std::uint64_t>() << "," << point["ones"].get<std::uint64_t>() << ",";
                char numbers[64];
                std::snprintf(numbers, sizeof numbers, "%.6f,%.6f", point["estimate"].get<double>(), point["error"].get<double>());
                EXPECT_EQ(line, row.str() + numbers);
            }
            EXPECT_FALSE(std::getline(csv, line)) << "a CSV row more than the JSON's points";
            const json& last = j["points"].back();
            char end[96];
            std::snprintf(end, sizeof end, "(estimate %.6f, %llu of %llu)", last["estimate"].get<double>(),
                          static_cast<unsigned long long>(last["ones"].get<std::uint64_t>()),
                          static_cast<unsigned long long>(last["n"].get<std::uint64_t>()));
            EXPECT_NE(rows.at("error at the end").find(end), std::string::npos) << rows.at("error at the end");
        }
    }
}

TEST(ReportFormats, CorrelationJsonHoldsWhatTheTextSays) {
    const std::vector<std::string> names = {"both give 1", "first only", "second only", "neither", "SCC"};
    for (const auto& generator : Generators)
        for (const std::vector<std::string>& second : {std::vector<std::string>{"--seed2", "10100000"},
                                                      std::vector<std::string>{"--seed2", "00000111", "--invert2"},
                                                      std::vector<std::string>{"--seed2", "00000001", "--compare2", "equal"}}) {
            std::vector<std::string> args = {"--correlate"};
            args.insert(args.end(), generator.begin(), generator.end());
            args.insert(args.end(), second.begin(), second.end());
            SCOPED_TRACE(Joined(args));
            const std::string report = Output(args);
            const TTextReport text = ReadText(report, names);
            const json j = Json(args);
            EXPECT_EQ(Keys(j), (std::set<std::string>{"period", "both", "first_only", "second_only", "neither", "scc"}));
            EXPECT_EQ(j["period"], FirstNumber(text.First.substr(text.First.find("over"))));
            EXPECT_EQ(j["both"], FirstNumber(text.Rows.at("both give 1")));
            EXPECT_EQ(j["first_only"], FirstNumber(text.Rows.at("first only")));
            EXPECT_EQ(j["second_only"], FirstNumber(text.Rows.at("second only")));
            EXPECT_EQ(j["neither"], FirstNumber(text.Rows.at("neither")));
            const std::string& scc = text.Rows.at("SCC");
            if (scc.starts_with("undefined")) EXPECT_TRUE(j["scc"].is_null());
            else EXPECT_DOUBLE_EQ(j["scc"].get<double>(), std::stod(scc));
        }
}

TEST(ReportFormats, PolynomialsJsonHoldsWhatTheTableSays) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--polynomials"},
                                                std::vector<std::string>{"--polynomials", "--maximal"},
                                                std::vector<std::string>{"--polynomials", "--width", "3"}}) {
        SCOPED_TRACE(Joined(args));
        std::istringstream table(Output(args));
        const json j = Json(args);
        std::string line;
        std::getline(table, line);  // the legend
        std::getline(table, line);  // the heading
        for (const json& entry : j) {
            ASSERT_TRUE(std::getline(table, line));
            EXPECT_EQ(Keys(entry), (std::set<std::string>{"polynomial", "width", "characteristic", "taps", "period",
                                                           "maximal_length"}));
            std::smatch row;
            ASSERT_TRUE(std::regex_match(line, row, std::regex(R"(([01]{8}) +([0-9]) +(x.*?1) +\(([0-9, ]+)\) +([0-9]+) +(yes|no))")))
                << line;
            EXPECT_EQ(entry["polynomial"], row[1].str());
            EXPECT_EQ(entry["width"], std::stoi(row[2].str()));
            EXPECT_EQ(entry["characteristic"], row[3].str());
            std::vector<int> taps;
            const std::string tap_text = row[4].str();
            const std::regex number("[0-9]+");
            for (auto it = std::sregex_iterator(tap_text.begin(), tap_text.end(), number);
                 it != std::sregex_iterator(); ++it)
                taps.push_back(std::stoi(it->str()));
            EXPECT_EQ(entry["taps"].get<std::vector<int>>(), taps);
            EXPECT_EQ(entry["period"], std::stoull(row[5].str()));
            EXPECT_EQ(entry["maximal_length"], row[6].str() == "yes");
        }
        EXPECT_FALSE(std::getline(table, line)) << "a table row more than the JSON's entries: " << line;
    }
}

TEST(ReportFormats, PairJsonHoldsWhatTheTextSays) {
    const std::vector<std::vector<std::string>> pairs = {
        {"--pair", "--op", "and", "--poly", "10111000", "--start2", "01000101", "--compare", "less"},
        {"--pair", "--op", "or", "--poly", "00001001", "--poly2", "00000110", "--compare", "less-equal"},
        {"--pair", "--op", "xor", "--poly", "00000000", "--poly2", "00001001"},
        {"--pair", "--op", "and", "--source", "sobol", "--source2", "sobol", "--cycles", "255", "--compare", "less"}};
    for (const auto& args : pairs) {
        SCOPED_TRACE(Joined(args));
        const std::string report = Output(args);
        const TTextReport text = ReadText(report, {"MAE", "RMSE", "largest error", "mean SCC", "mean |SCC|"});
        const json j = Json(args);
        EXPECT_EQ(Keys(j), (std::set<std::string>{"op", "length", "mae", "rmse", "max_error", "max_error_at", "mean_scc",
                                                   "mean_abs_scc", "bernoulli"}));
        EXPECT_EQ(j["op"], args[2]);
        EXPECT_NE(report.find(" over " + std::to_string(j["length"].get<int>()) + " cycles"), std::string::npos);
        std::istringstream mae(text.Rows.at("MAE")), rmse(text.Rows.at("RMSE"));
        double mae_pair = 0, mae_bernoulli = 0, rmse_pair = 0, rmse_bernoulli = 0;
        mae >> mae_pair >> mae_bernoulli;
        rmse >> rmse_pair >> rmse_bernoulli;
        EXPECT_DOUBLE_EQ(j["mae"].get<double>(), mae_pair);
        EXPECT_DOUBLE_EQ(j["rmse"].get<double>(), rmse_pair);
        EXPECT_EQ(Keys(j["bernoulli"]), (std::set<std::string>{"mae", "rmse"}));
        EXPECT_DOUBLE_EQ(j["bernoulli"]["mae"].get<double>(), mae_bernoulli);
        EXPECT_DOUBLE_EQ(j["bernoulli"]["rmse"].get<double>(), rmse_bernoulli);
        std::smatch at;
        ASSERT_TRUE(std::regex_match(text.Rows.at("largest error"), at, std::regex(R"(([0-9.]+) at a = ([0-9]+), b = ([0-9]+))")));
        EXPECT_DOUBLE_EQ(j["max_error"].get<double>(), std::stod(at[1].str()));
        EXPECT_EQ(j["max_error_at"], (json{{"a", std::stoi(at[2].str())}, {"b", std::stoi(at[3].str())}}));
        if (text.Rows.at("mean SCC").starts_with("undefined")) {
            EXPECT_TRUE(j["mean_scc"].is_null() && j["mean_abs_scc"].is_null());
        } else {
            EXPECT_DOUBLE_EQ(j["mean_scc"].get<double>(), std::stod(text.Rows.at("mean SCC")));
            EXPECT_DOUBLE_EQ(j["mean_abs_scc"].get<double>(), std::stod(text.Rows.at("mean |SCC|")));
        }
    }
}

TEST(ReportFormats, SearchJsonHoldsWhatTheCsvSays) {
    const std::vector<std::string> args = {"--search", "--op", "xor", "--search-polynomials", "maximal", "--width", "4",
                                           "--compare", "less", "--top", "6"};
    const json j = Json(args);
    EXPECT_EQ(Keys(j), (std::set<std::string>{"searched", "results"}));
    EXPECT_EQ(j["searched"], 15 + 2 * 8) << "each configuration once with its mirror";
    std::istringstream csv(Output(args, {"--format", "csv"}));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "rank,polynomial,start,polynomial2,start2,offset,mae,rmse,max_error,mean_scc,mean_abs_scc");
    ASSERT_EQ(j["results"].size(), 6u);
    int rank = 0;
    for (const json& r : j["results"]) {
        ASSERT_TRUE(std::getline(csv, line));
        EXPECT_EQ(Keys(r), (std::set<std::string>{"polynomial", "start", "polynomial2", "start2", "offset", "mae", "rmse",
                                                   "max_error", "mean_scc"}));
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
        ASSERT_EQ(cells.size(), 11u) << line;
        EXPECT_EQ(cells[0], std::to_string(++rank));
        EXPECT_EQ(r["polynomial"], cells[1]);
        EXPECT_EQ(r["start"], cells[2]);
        EXPECT_EQ(r["polynomial2"], cells[3]);
        EXPECT_EQ(r["start2"], cells[4]);
        EXPECT_EQ(r["offset"], std::stoi(cells[5]));
        EXPECT_DOUBLE_EQ(r["mae"].get<double>(), std::stod(cells[6]));
        EXPECT_DOUBLE_EQ(r["rmse"].get<double>(), std::stod(cells[7]));
        EXPECT_DOUBLE_EQ(r["max_error"].get<double>(), std::stod(cells[8]));
        EXPECT_DOUBLE_EQ(r["mean_scc"].get<double>(), std::stod(cells[9]));
    }
}

}  // namespace
