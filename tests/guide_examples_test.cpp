// The guides' examples of kavrel-trace, as they stand there: each line shown
// under a command is the command's next line, and a line of "..." stands for
// lines left out.
#include "command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TExample {
    std::string Where;  // file:line
    std::vector<std::string> Args;
    std::vector<std::string> Shown;
};

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The commands in the guide's code blocks with what they are shown to print; a
// command that pipes or redirects shows nothing of its own.
std::vector<TExample> ExamplesIn(const std::string& guide) {
    std::ifstream in(std::string(KAVREL_SOURCE_DIR) + "/" + guide);
    EXPECT_TRUE(in) << guide;
    std::vector<TExample> examples;
    bool block = false, shown = false;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.starts_with("```")) {
            block = !block;
            shown = false;
            continue;
        }
        if (!block) continue;
        if (line.starts_with("$ ")) {
            shown = line.starts_with("$ kavrel-trace ") && line.find_first_of("<>|&;") == std::string::npos;
            if (shown) {
                std::vector<std::string> args = Words(line.substr(15));
                examples.push_back({guide + ":" + std::to_string(number), std::move(args), {}});
            }
        } else if (shown) {
            examples.back().Shown.push_back(line);
        }
    }
    return examples;
}

bool Gap(const std::string& line) {
    return line.find_first_not_of(' ') != std::string::npos && line.substr(line.find_first_not_of(' ')) == "...";
}

// Where the shown lines and the printed ones part, or "" when they agree.
std::string Disagreement(const std::vector<std::string>& shown, const std::vector<std::string>& printed) {
    std::size_t at = 0;
    bool gap = false;
    for (const std::string& line : shown) {
        if (Gap(line)) {
            gap = true;
            continue;
        }
        while (gap && at < printed.size() && printed[at] != line) ++at;
        if (at >= printed.size()) return "the command does not print \"" + line + "\" there";
        if (printed[at] != line) return "shown \"" + line + "\", printed \"" + printed[at] + "\"";
        ++at;
        gap = false;
    }
    if (!gap && at < printed.size()) return "the command goes on: \"" + printed[at] + "\"";
    return "";
}

TEST(Guides, EveryKavrelTraceExampleShowsWhatTheCommandPrints) {
    int checked = 0;
    for (const char* guide : {"README.md", "doc/kavrel-trace.md", "doc/stochastic-computing.md", "doc/hardware.md"}) {
        for (const TExample& example : ExamplesIn(guide)) {
            if (example.Shown.empty()) continue;
            SCOPED_TRACE(example.Where);
            const TCommandRun run = RunCommand(example.Args);
            ASSERT_EQ(run.Exit, 0) << run.Err;
            std::vector<std::string> printed;
            std::istringstream lines(run.Out);
            for (std::string line; std::getline(lines, line);) printed.push_back(line);
            EXPECT_EQ(Disagreement(example.Shown, printed), "");
            ++checked;
        }
    }
    EXPECT_GE(checked, 12) << "the guides' examples were found";
}

// A machine without sudo (a fresh minimal Debian, a container) is run as root.
TEST(Guides, EverySudoCommandSaysHowToTypeItAsRoot) {
    for (const char* guide : {"README.md", "doc/installing.md", "doc/developing.md", "doc/hardware.md"}) {
        std::ifstream in(std::string(KAVREL_SOURCE_DIR) + "/" + guide);
        ASSERT_TRUE(in) << guide;
        bool block = false;
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (line.starts_with("```")) block = !block;
            if (block && line.starts_with("sudo ")) {
                EXPECT_TRUE(line.find('#') != std::string::npos && line.ends_with("as root: without sudo"))
                    << guide << ":" << number << ": " << line;
            }
        }
    }
}

}  // namespace
