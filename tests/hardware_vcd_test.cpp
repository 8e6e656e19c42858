// The model's waveform against a simulation's: kavrel-trace --vcd and the
// Verilog bench's +vcd dump under Icarus must hold the same value changes at
// the same times for each signal, over the listing's rows. The VCD reader is
// written here plainly from the format (IEEE 1364, section 18).
#include "command.h"
#include "process.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Equality takes both the time and the value, and two unknown values count as equal, so comparing
// two lists of changes also requires x or z to appear at the same moments.
struct TChange {
    std::uint64_t Picoseconds = 0;
    std::optional<std::uint64_t> Value;  // none: x or z somewhere
    friend bool operator==(const TChange&, const TChange&) = default;
};

struct TSignal {
    int Width = 0;
    std::vector<TChange> Changes;  // the last value at each time, each a change
};

struct TDump {
    std::map<std::string, TSignal> Signals;  // by name
    // It moves on at a time stamp even when no value follows it, so it marks how far the dump
    // reaches, not when something last changed.
    std::uint64_t End = 0;                   // the last time stamp
};

// Takes number and unit with no space between: "10ns" gives 10 and "ns", so 10000. An unknown unit
// fails the test and is then counted as picoseconds.
std::uint64_t UnitInPicoseconds(const std::string& text) {
    std::size_t digits = 0;
    const std::uint64_t number = std::stoull(text, &digits);
    const std::string unit = text.substr(digits);
    const std::map<std::string, std::uint64_t> units = {{"ps", 1}, {"ns", 1000}, {"us", 1000000}, {"ms", 1000000000}};
    EXPECT_TRUE(units.contains(unit)) << "timescale " << text;
    return number * (units.contains(unit) ? units.at(unit) : 1);
}

// Reads word by word, so line breaks carry no meaning, and each value belongs to the last time
// stamp read, or to time 0 before the first. Signals are keyed by bare name: scopes are skipped,
// and variables of one name in different scopes share an entry.
TDump ReadVcd(const std::string& text) {
    TDump dump;
    std::map<std::string, std::string> names;  // identifier code -> signal name
    std::istringstream words(text);
    std::uint64_t unit = 1, now = 0;
    const auto record = [&](const std::string& code, std::optional<std::uint64_t> value) {
        ASSERT_TRUE(names.contains(code)) << "unknown identifier " << code;
        std::vector<TChange>& changes = dump.Signals[names[code]].Changes;
        // The entry of the same time goes before the comparison, so only the value a time settles
        // on counts. A signal at 0 that goes to 1 and back to 0 within one time stamp leaves no
        // change at all.
        if (!changes.empty() && changes.back().Picoseconds == now) changes.pop_back();
        if (changes.empty() || changes.back().Value != value) changes.push_back({now, value});
    };
    // Most significant digit first: "101" runs through 1, 2 and 5. Leading zeros change nothing,
    // so a dump that shortens its vectors reads the same as one that writes them in full.
    const auto bits_value = [](const std::string& bits) -> std::optional<std::uint64_t> {
        std::uint64_t value = 0;
        for (const char c : bits) {
            if (c != '0' && c != '1') return std::nullopt;
            value = value * 2 + (c == '1');
        }
        return value;
    };
    for (std::string word; words >> word;) {
        if (word == "$timescale") {
            // The scale may be written "1ns" or "1 ns"; joining the words gives one form for both.
            std::string scale, part;
            while (words >> part && part != "$end") scale += part;
            unit = UnitInPicoseconds(scale);
        } else if (word == "$var") {
            std::string type, width, code, name, rest;
            words >> type >> width >> code >> name;
            // Skips what may follow the name, such as a bit range like [7:0].
            while (words >> rest && rest != "$end") {}
            names[code] = name;
            dump.Signals[name].Width = std::stoi(width);
        } else if (word.starts_with("$")) {
            // $dumpvars and $end frame values, which are read as any others;
            // other sections are skipped to their $end.
            if (word != "$dumpvars" && word != "$end" && word != "$enddefinitions")
                for (std::string rest; words >> rest && rest != "$end";) {}
        } else if (word.starts_with("#")) {
            // Scaled to picoseconds here, so dumps with different timescales can be compared
            // directly: #5 at 1ns is 5000.
            now = std::stoull(word.substr(1)) * unit;
            dump.End = now;
        } else if (word.starts_with("b") || word.starts_with("B")) {
            std::string code;
            // A vector's identifier code is a word of its own ("b101 !"), while a scalar's follows
            // its digit directly ("1!").
            words >> code;
            record(code, bits_value(word.substr(1)));
        } else {
            record(word.substr(1), bits_value(word.substr(0, 1)));
        }
    }
    return dump;
}

// A file that cannot be opened gives an empty text, which then reads as a dump without signals.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class HardwareWaveform : public testing::TestWithParam<std::vector<std::string>> {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side in one directory apart. Tests
        // within one process reuse the name, so each removes the folder when it ends.
        folder_ = std::filesystem::current_path() / ("hardware-vcd." + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

// Appends the design's options to the report's own, so the module, the bench and the model's
// waveform all describe the same design.
std::string Trace(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    const TCommandRun run = RunCommand(args);
    EXPECT_EQ(run.Exit, 0) << run.Err;
    return run.Out;
}

TEST_P(HardwareWaveform, HoldsTheSimulationsChanges) {
    const std::vector<std::string>& options = GetParam();
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // compiler reads it.
    std::ofstream(folder_ / "g.v") << Trace({"--verilog"}, options);
    std::ofstream(folder_ / "tb.v") << Trace({"--testbench", "--cycles", "40"}, options);
    const TDump model = ReadVcd(Trace({"--vcd", "--cycles", "40"}, options));

    const TProcessResult compiled = RunProcess(
        IVERILOG_PATH,
        {"-g2012", "-o", (folder_ / "sim").string(), (folder_ / "g.v").string(), (folder_ / "tb.v").string()});
    ASSERT_EQ(compiled.ExitCode, 0) << compiled.Err;
    // With -n, vvp treats $stop as $finish, so a stopping bench ends instead of waiting at a
    // prompt.
    const TProcessResult simulated =
        RunProcess(VVP_PATH, {"-n", (folder_ / "sim").string(), "+vcd=" + (folder_ / "bench.vcd").string()});
    ASSERT_EQ(simulated.ExitCode, 0) << simulated.Out;
    const TDump bench = ReadVcd(Slurp(folder_ / "bench.vcd"));

    ASSERT_EQ(model.Signals.size(), 5u);
    // Goes by the model's signals; those that only the bench dumps are not compared.
    for (const auto& [name, signal] : model.Signals) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(bench.Signals.contains(name));
        const TSignal& simulated_signal = bench.Signals.at(name);
        EXPECT_EQ(simulated_signal.Width, signal.Width);
        // The bench goes on past the listing (holds, a reset, a load): only the listing's span is compared.
        std::vector<TChange> within;
        for (const TChange& change : simulated_signal.Changes)
            if (change.Picoseconds <= model.End) within.push_back(change);
        EXPECT_EQ(within, signal.Changes);
        // Keeps two empty lists from passing as agreement. The clock changes twice a cycle, so 40
        // cycles give at least 80 changes; any other signal has at least its first value.
        EXPECT_GE(signal.Changes.size(), name == "clk" ? 80u : 1u);
    }
}

// poly 10111000 seed 01000000 compare less: p10111000_s01000000_less
std::string OptionsName(const testing::TestParamInfo<std::vector<std::string>>& case_info) {
    const std::map<std::string, std::string> keys = {
        {"--poly", "p"}, {"--seed", "s"}, {"--start", "st"}, {"--compare", ""}};
    std::string name;
    // Reads the options as name and value pairs; a name missing from the table above makes at()
    // throw.
    for (std::size_t i = 0; i + 1 < case_info.param.size(); i += 2) {
        std::string value = case_info.param[i + 1];
        for (char& c : value)
            if (c == '-') c = '_';
        // GoogleTest allows only letters, digits and underscores in these names, hence
        // "less_equal" for "less-equal".
        name += (name.empty() ? "" : "_") + keys.at(case_info.param[i]) + value;
    }
    return name;
}

// Each list must alternate option and value, and no two may give the same name, since GoogleTest
// requires the names to be unique.
INSTANTIATE_TEST_SUITE_P(
    Designs, HardwareWaveform,
    testing::Values(std::vector<std::string>{"--poly", "10111000", "--seed", "01000000", "--compare", "less"},
                    std::vector<std::string>{"--poly", "00001001", "--start", "00000011", "--compare", "less-equal"},
                    std::vector<std::string>{"--poly", "00000011", "--start", "11111111", "--seed", "00000010"},
                    std::vector<std::string>{"--poly", "00000000", "--start", "10000001", "--compare", "less"},
                    std::vector<std::string>{"--poly", "10001110", "--seed", "10110111", "--start", "11010100"}),
    OptionsName);

}  // namespace
