// A search cut into parts (--shard K/N) and joined again (--merge) is the
// whole search, byte for byte, in every format: the same rows, ties and
// yardsticks, for every kind of search, figure ranked by and count of parts,
// parts with nothing to search among them.
#include "command.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Only failure messages use this. The separator is picked by whether text is still empty, so
// {"--op", "and"} gives "--op and" with no leading blank. Nothing is quoted, so an argument that
// holds a blank reads as two.
std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
    return text;
}

// The parts' files, in the build tree (named from where the test runs, so
// that an error line shows them whole), gone with the test.
class TScratch {
public:
    // The process id keeps test processes running side by side apart. Within one process every
    // TScratch has the same path, so two must not be alive at once: the second would wipe the
    // first one's files.
    TScratch() : path_("shards-" + std::to_string(::getpid())) {
        // A directory left by a killed run with the same id would otherwise stay, since
        // create_directory accepts an existing one. If there is none, remove_all does nothing.
        fs::remove_all(path_);
        fs::create_directory(path_);
    }
    ~TScratch() { fs::remove_all(path_); }
    // Only builds the path and creates nothing, so it can also name a file that is not there. An
    // empty name gives the directory itself with a trailing slash.
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, flushed and closed at the end of this statement, so the file
        // is complete before its path is handed to a command.
        std::ofstream(File(name), std::ios::binary) << text;
        return File(name);
    }

private:
    fs::path path_;
};

// For runs that must succeed. The check is EXPECT because ASSERT cannot be used in a function that
// returns a value; after a failure the caller goes on with whatever was printed.
std::string Output(const std::vector<std::string>& args) {
    const TCommandRun run = RunCommand(args);
    EXPECT_EQ(run.Exit, 0) << Joined(args) << ": " << run.Err;
    return run.Out;
}

// args is taken by value, so the caller's list stays as it was and one question can be extended
// again and again.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Each kind of search is a test of its own: under the sanitizers the whole
// table is minutes of processes.
const std::vector<std::vector<std::string>> Searches = {
    {"--op", "and", "--search-polynomials", "same", "--width", "5", "--compare", "less"},
    {"--op", "xor", "--search-polynomials", "maximal", "--width", "4"},
    {"--op", "mux", "--source3", "lfsr", "--poly", "00001001", "--compare", "less-equal"},
    {"--op", "mux", "--source3", "counter", "--poly", "00001100"},
    {"--square", "--op", "and", "--search-polynomials", "same", "--width", "5"},
    {"--shared", "--op", "xnor", "--search-polynomials", "same", "--width", "5"},
    {"--op", "and", "--poly", "00001001", "--cycles", "20", "--start", "00000110"},
};

// The parameter is an index into Searches, not the argument list itself.
class ShardedSearch : public testing::TestWithParam<std::size_t> {};

TEST_P(ShardedSearch, MergedPartsAreTheWholeSearch) {
    const TScratch scratch;
    const std::vector<std::string>& search = Searches[GetParam()];
    for (const std::string order : {"mae", "rmse", "max", "scc"}) {
        const std::vector<std::string> question = With({"--search"}, With(search, {"--by", order, "--top", "7"}));
        // The undivided search runs once per order and format, and every count of parts below is
        // compared with these same outputs.
        std::vector<std::pair<std::string, std::string>> wholes;
        for (const std::string format : {"text", "json", "csv"})
            wholes.emplace_back(format, Output(With(question, {"--format", format})));
        for (const int parts : {1, 2, 3, 40}) {
            std::vector<std::string> files;
            // The job count cycles through 2, 3, 1 as k goes 1, 2, 3, so neighbouring parts are
            // run with different numbers of jobs.
            for (int k = 1; k <= parts; ++k) {
                // A part may run on other cores: --jobs is no part of the question.
                const std::vector<std::string> part =
                    With(question, {"--shard", std::to_string(k) + "/" + std::to_string(parts), "--format", "json",
                                    "--jobs", std::to_string(1 + k % 3)});
                // Names repeat from one count of parts to the next and the files are overwritten.
                // Files left from a larger count do no harm, because only those listed in files
                // are merged.
                files.push_back(scratch.Write("part-" + std::to_string(k) + ".json", Output(part)));
            }
            // The parts in any order.
            std::rotate(files.begin(), files.begin() + parts / 2, files.end());
            // The rotation moves the first parts / 2 files to the end: 3 parts are merged as 2, 3,
            // 1, and 40 start at part 21. Parts are JSON whatever the final format, so one set
            // serves all three.
            for (const auto& [format, whole] : wholes) {
                const std::string merged = Output(With(With({"--merge"}, files), {"--format", format}));
                EXPECT_EQ(merged, whole) << Joined(question) << " in " << parts << " parts, " << format;
            }
        }
    }
}

// The range leaves out its end, so the seven searches get indices 0 to 6, and a row added to the
// table gets its test without a change here.
INSTANTIATE_TEST_SUITE_P(Kinds, ShardedSearch, testing::Range<std::size_t>(0, Searches.size()));

// Past 8 bits the parts join as they do at 8.
TEST(SearchShards, WideSearchesMergeToTheWhole) {
    const TScratch scratch;
    for (const std::string order : {"mae", "scc"}) {
        const std::vector<std::string> question = {"--search", "--op", "xor", "--poly", "100010000", "--compare",
                                                   "less",     "--by", order, "--top",  "6"};
        std::vector<std::string> files;
        for (int k = 1; k <= 3; ++k)
            files.push_back(
                scratch.Write("wide-" + std::to_string(k) + ".json",
                              Output(With(question, {"--shard", std::to_string(k) + "/3", "--format", "json"}))));
        for (const std::string format : {"text", "json"})
            EXPECT_EQ(Output(With(With({"--merge"}, files), {"--format", format})),
                      Output(With(question, {"--format", format})))
                << order << " " << format;
    }
}

TEST(SearchShards, APartSaysWhichItIsAndSearchesItsShare) {
    const std::vector<std::string> question = {
        "--search", "--op", "and", "--search-polynomials", "same", "--width", "5", "--jobs", "2", "--format", "json"};
    std::uint64_t searched = 0;
    for (int k = 1; k <= 3; ++k) {
        const std::string json = Output(With(question, {"--shard", std::to_string(k) + "/3"}));
        // The 96 is the size of the whole search and is the same in each part; the part's own
        // share is the "searched" figure read below.
        EXPECT_NE(json.find("\"shard\":{\"index\":" + std::to_string(k) + ",\"count\":3,\"configurations\":96,"),
                  std::string::npos)
            << json;
        // The key with its quotes and colon is 11 characters long, so at + 11 is the first digit;
        // stoull stops at the first character that is not one.
        const std::size_t at = json.find("\"searched\":");
        searched += std::stoull(json.substr(at + 11));
    }
    // 6 times 16 is 96: the three shares must add up to the whole.
    EXPECT_EQ(searched, 96u) << "six polynomials of width 5, offsets 0 to 15 each: 31 - k is k mirrored";
    // The whole search's JSON says nothing of parts: its options hold no --shard.
    const std::string whole = Output(question);
    EXPECT_NE(whole.find("\"shard\":null"), std::string::npos) << whole;
    EXPECT_EQ(whole.find("\"shard\":{"), std::string::npos) << whole;
}

TEST(SearchShards, MergeRefusesWhatIsNotOneWholeSearch) {
    const TScratch scratch;
    const std::vector<std::string> question = {"--search", "--op", "and",      "--poly", "00001001",
                                               "--jobs",   "2",    "--format", "json"};
    const std::string one = scratch.Write("one.json", Output(With(question, {"--shard", "1/2"})));
    const std::string two = scratch.Write("two.json", Output(With(question, {"--shard", "2/2"})));
    // Differs from two only in the figure ranked by, which is enough to make it a part of another
    // search.
    const std::string other = scratch.Write("other.json", Output(With(question, {"--shard", "2/2", "--by", "rmse"})));
    // Its JSON holds "shard":null, which --merge must treat as having no shard at all.
    const std::string whole = scratch.Write("whole.json", Output(question));
    const std::string broken = scratch.Write("broken.json", "{\"length\":");
    const auto quoted = [](const std::string& file) { return "\"" + file + "\""; };
    // Each case pairs the arguments with the message alone; the program's name and the line end
    // are added in the loop. With one, one, two both parts are present, so only the repeat can be
    // the reason for refusal.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--merge"}, "--merge needs FILE...: the JSON of every part of one search"},
        {{"--merge", one}, "--merge lacks part 2 of 2"},
        {{"--merge", one, one, two}, "--merge: " + quoted(one) + " is part 1 again, after " + quoted(one)},
        {{"--merge", one, other}, "--merge: " + quoted(other) + " is a part of another search than " + quoted(one)},
        {{"--merge", whole}, "--merge: " + quoted(whole) + " has no \"shard\": is it a part --search --shard made?"},
        {{"--merge", broken}, "--merge: " + quoted(broken) + " is not JSON"},
        {{"--merge", scratch.File("")}, "--merge: " + quoted(scratch.File("")) + " is not a regular file"},
        {{"--merge", scratch.File("none.json")},
         "--merge: " + quoted(scratch.File("none.json")) + " cannot be read: No such file or directory"},
        {{"--merge", one, "--poly", "00001001"}, "--poly is the parts' to say: --merge takes only --format"},
        {{"--merge", one, "--top", "3"}, "--top goes with --search"},
        {{"--search", "--op", "and", "--shard", "3/2"},
         "--shard \"3/2\" is not K/N, part K of N, 1 <= K <= N <= 1000000"},
        {{"--search", "--op", "and", "--shard", "0/2"},
         "--shard \"0/2\" is not K/N, part K of N, 1 <= K <= N <= 1000000"},
        {{"--pair", "--op", "and", "--shard", "1/2"}, "--shard goes with --search"},
    };
    for (const auto& [args, message] : cases) {
        // Called directly because Output expects exit code 0. Comparing all of Err also proves
        // that the message is the only line printed.
        const TCommandRun run = RunCommand(args);
        EXPECT_EQ(run.Exit, 2) << Joined(args);
        EXPECT_EQ(run.Out, "") << Joined(args);
        EXPECT_EQ(run.Err, "kavrel-trace: " + message + "\n") << Joined(args);
    }
}

}  // namespace
