/*
 * Runs the trace command with many argument lists and checks what a caller sees: exit code,
 * standard output and standard error. Trace starts the built program through RunProcess, with
 * TProcessOptions where a test closes, fills or limits its output, while other tests use
 * RunCommand, or call RunTraceCommand and SearchProgress with output objects. The tables of
 * refusals expect exit code 2 and one line of error; a failed write gives 1 and a reader that has
 * left 128 plus SIGPIPE. Expected listings come from the model, expected "goes with" texts from
 * the option table.
 */
#include "cli/interface.h"
#include "cli/reports.h"
#include "command.h"
#include "default_listing.h"
#include "model/generator.h"
#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// Joins the arguments with single spaces for failure messages. Nothing is quoted, so an empty
// argument shows as a gap at most; the text is for reading, not for a shell.
std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
    return text;
}

// Runs the program with default process options. The arguments go over as a list, so a line break
// or a quote in one of them reaches the program unchanged.
TProcessResult Trace(const std::vector<std::string>& args) { return RunProcess(KAVREL_TRACE_PATH, args); }

// What an option given where nothing reads it is told: the reports (and the
// listing) the table says read it, "A, B or C".
std::string GoesWith(std::string_view name) {
    const TOptionSpec* option = FindOption(name);
    // An option the table does not know yields a text that no message equals: the test then fails
    // with the reason in view instead of following a null pointer.
    if (option == nullptr) return "no option " + std::string(name) + " in the table";
    std::vector<std::string> readers;
    // The listing is the report without an option of its own, so it needs a name written out here.
    for (const TReportSpec* report : ReadersOf(*option))
        readers.push_back(report->Option.empty() ? "the listing" : std::string(report->Option));
    std::string list;
    // The first name gets no separator, the last one " or ", those between a comma: three readers
    // give "A, B or C", two give "A or B", one stands alone.
    for (std::size_t i = 0; i < readers.size(); ++i)
        list += (i == 0 ? "" : i + 1 == readers.size() ? " or " : ", ") + readers[i];
    return std::string(name) + " goes with " + list;
}

// Builds the listing from the model's rows rather than from stored text, so the command is checked
// against the generator it has to print. With cycles 0 the heading alone remains. Callers spell
// out start, polynomial and seed, which puts the command's defaults to the test too.
std::string ExpectedListing(TRegister start, TRegister polynomial, TRegister seed, TCompareType compare_type,
                            int cycles) {
    std::string text = TraceHeader + "\n";
    for (const TTraceRow& row : RunGenerator(start, polynomial, seed, compare_type, cycles))
        text += FormatTraceRow(row) + "\n";
    return text;
}

TEST(TraceCommand, WithoutOptionsPrintsTheWindowsDefaultListing) {
    const TProcessResult result = Trace({});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(result.Out, DefaultListing + "\n");
}

// An argument list with the complete output it has to give. PrintTo lets gtest name a failing case
// by its command line.
struct OptionsCase {
    std::vector<std::string> args;
    std::string expected;
    friend void PrintTo(const OptionsCase& c, std::ostream* os) { *os << Joined(c.args); }
};

class TraceCommandOptions : public testing::TestWithParam<OptionsCase> {};

TEST_P(TraceCommandOptions, PrintTheModelsListing) {
    const TProcessResult result = Trace(GetParam().args);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(result.Out, GetParam().expected);
}

// Characters are read as bits, 0 as 0 and another character as 1: 0a0b0c0d becomes 01010101, which
// is 85, and since no --start is given the register starts there too. The Cyrillic letter and
// seven zeros make eight characters and so 10000000, 0x80. Its literal is split in two because the
// hex escape would otherwise swallow the zeros after it. Values come both as a separate argument
// and after an equals sign, and both forms have to read the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, TraceCommandOptions,
    testing::Values(OptionsCase{{"--start", "11111111", "--compare", "less", "--cycles", "40"},
                                ExpectedListing(0xFF, 0x08, 0x01, ctLessThan, 40)},
                    OptionsCase{{"--poly=10111000", "--compare=less-equal", "--cycles=20"},
                                ExpectedListing(0x01, 0xB8, 0x01, ctLessOrEqual, 20)},
                    // Without --start the register starts from the seed, as the locked field does.
                    OptionsCase{{"--seed", "0a0b0c0d", "--cycles", "5"}, ExpectedListing(85, 0x08, 85, ctEqualTo, 5)},
                    // A character beyond ASCII is one character and a 1 bit, as in the window.
                    OptionsCase{{"--seed",
                                 "\xd0\x96"
                                 "0000000",
                                 "--cycles", "3"},
                                ExpectedListing(0x80, 0x08, 0x80, ctEqualTo, 3)},
                    OptionsCase{{"--start", "00000000", "--poly", "00000000", "--cycles", "3"},
                                ExpectedListing(0, 0, 1, ctEqualTo, 3)},
                    OptionsCase{{"--cycles", "0"}, TraceHeader + "\n"},
                    OptionsCase{{"--cycles", "1001", "--poly", "10111000"},
                                ExpectedListing(1, 0xB8, 1, ctEqualTo, 1001)},
                    // The last of a repeated option counts.
                    OptionsCase{{"--cycles", "3", "--cycles", "2"}, ExpectedListing(1, 8, 1, ctEqualTo, 2)}));

struct BadCase {
    std::vector<std::string> args;
    std::string message;
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << Joined(c.args); }
};

class TraceCommandRefuses : public testing::TestWithParam<BadCase> {};

// Nothing may reach standard output before the refusal, so the arguments have to be checked in
// full before the first row is written.
TEST_P(TraceCommandRefuses, WithOneLineAndExitTwo) {
    const TProcessResult result = Trace(GetParam().args);
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "kavrel-trace: " + GetParam().message + "\n");
}

// The bound on a value's 1 bits is the larger of 8 and the polynomial's width. With the default
// 00001000, of width 4, that is 8, so the ninth character from the right of 100000000 is past it;
// 1000000001 has width 10, and the 1 of the start's eleven characters is past that. Counts end at
// 4294967295, so 4294967296 is refused. In a quoted argument control characters appear as \x and
// two digits, quotes and backslashes get a backslash. The last case has two faults: --start is
// read before --cycles, whatever their order on the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, TraceCommandRefuses,
    testing::Values(
        BadCase{{"--colour"}, "unknown option \"--colour\"; see --help"},
        BadCase{{"-h"}, "unknown option \"-h\"; see --help"},
        BadCase{{"00000001"}, "unexpected argument \"00000001\"; see --help"},
        BadCase{{"--poly"}, "--poly needs a value"}, BadCase{{"--cycles", "3", "--seed"}, "--seed needs a value"},
        BadCase{{"--start", "01010101010101010"},
                "--start holds 17 characters; a register needs 1 to 16 characters of 0 and 1"},
        BadCase{{"--seed="}, "--seed holds 0 characters; a register needs 1 to 16 characters of 0 and 1"},
        // A value past its register's characters, max(8, the polynomial's width), would not be written as given.
        BadCase{{"--seed", "100000000"},
                "--seed \"100000000\" has a 1 past the 8 bits its register is written in (its polynomial's width, "
                "and at least 8)"},
        BadCase{{"--poly", "1000000001", "--start", "10000000000"},
                "--start \"10000000000\" has a 1 past the 10 bits its register is written in (its polynomial's "
                "width, and at least 8)"},
        BadCase{{"--compare", "greater"}, "--compare \"greater\" is not one of equal, less-equal, less"},
        BadCase{{"--cycles", "abc"}, "--cycles \"abc\" is not a whole number from 0 to 4294967295"},
        BadCase{{"--cycles", "-1"}, "--cycles \"-1\" is not a whole number from 0 to 4294967295"},
        BadCase{{"--cycles", ""}, "--cycles \"\" is not a whole number from 0 to 4294967295"},
        BadCase{{"--cycles", "12 "}, "--cycles \"12 \" is not a whole number from 0 to 4294967295"},
        // Found by fuzzing: a line break in an argument must not break the error line.
        BadCase{{"\x01\n"}, "unexpected argument \"\\x01\\x0a\"; see --help"},
        BadCase{{"--compare", "a\"b\\\t"}, "--compare \"a\\\"b\\\\\\x09\" is not one of equal, less-equal, less"},
        BadCase{{"--cycles", "4294967296"}, "--cycles \"4294967296\" is not a whole number from 0 to 4294967295"},
        BadCase{{"--cycles", "99999999999999999999999"},
                "--cycles \"99999999999999999999999\" is not a whole number from 0 to 4294967295"},
        // The first fault in the order the options are read is the one reported.
        BadCase{{"--cycles", "x", "--start", ""},
                "--start holds 0 characters; a register needs 1 to 16 characters of 0 and 1"}));

TEST(TraceCommand, HelpAndVersionAnswerOnStandardOutput) {
    const TProcessResult help = Trace({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.starts_with("Usage: kavrel-trace [REPORT] [OPTION]...\n")) << help.Out;
    EXPECT_EQ(help.Err, "");
    // Either ending will do: the sentence without an address, or a line that names one.
    EXPECT_TRUE(help.Out.ends_with("\nReport bugs to whoever gave you this copy of Kavrel Model.\n") ||
                help.Out.find("\nReport bugs to: ") != std::string::npos)
        << "GNU's last lines: where bugs go";
    // --version is answered although a listing option stands before it, and no listing follows.
    const TProcessResult version = Trace({"--cycles", "3", "--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out, std::string("kavrel-trace (Kavrel Model) ") + KAVREL_VERSION +
                               "\n"
                               "Copyright (C) 2026 the Kavrel Model developers.\n"
                               "License MIT (Expat): <https://spdx.org/licenses/MIT.html>.\n"
                               "This is free software: you are free to change and redistribute it.\n"
                               "There is NO WARRANTY, to the extent permitted by law.\n");
}

TEST(TraceCommand, LargestCountKeepsTheRowFormat) {
    // 4294967295 rows would take minutes; the reader leaves after three lines.
    const std::string three = TraceHeader + "\n 0 00000001        0        0\n 1 00000010        0        1\n";
    TProcessOptions options;
    // The reader closes its end after just these bytes. If the largest count widened the number
    // column, the two rows would already differ here.
    options.ReadOnly = three.size();
    const TProcessResult result = RunProcess(KAVREL_TRACE_PATH, {"--cycles", "4294967295"}, options);
    EXPECT_EQ(result.Out, three);
    EXPECT_EQ(result.ExitCode, 128 + SIGPIPE) << "ended by the closed pipe";
    EXPECT_EQ(result.Err, "") << "a reader that leaves early must not make it complain";
}

// With SIGPIPE ignored the write fails with EPIPE instead: the same quiet end.
TEST(TraceCommand, AReaderThatLeavesEndsItQuietlyWhateverSigpipeDoes) {
    // Four runs: the signal at its default or ignored, and the reader gone before the start or
    // after 100 bytes. Where the signal is ignored the program outlives the failed write and has
    // to arrive at the same exit code and the same silence by itself.
    for (const bool ignored : {false, true})
        for (const bool before_start : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "SIGPIPE ignored " << ignored << ", reader gone at start " << before_start);
            TProcessOptions options;
            options.IgnoreSigpipe = ignored;
            if (before_start) options.Stdout = TStandardOutput::ClosedPipe;
            else options.ReadOnly = 100;
            // --help is short and could be written before a reader leaves, so it goes with the
            // pipe closed from the start; the other runs need output long enough that the program
            // is still writing when the reader is gone.
            const TProcessResult result = RunProcess(
                KAVREL_TRACE_PATH,
                before_start ? std::vector<std::string>{"--help"} : std::vector<std::string>{"--cycles", "100000000"},
                options);
            EXPECT_EQ(result.ExitCode, 128 + SIGPIPE);
            EXPECT_EQ(result.Err, "");
        }
}

}  // namespace

namespace {

// The default register runs through 0001, 0010, 0100 and 1000 and is back after 4 cycles, where
// 2^4 - 1 = 15 would be maximal. The figures follow from these four states: the output is 1 in one
// of them, hence a run of three 0s and a run of one 1, and against the seed 1 one state is equal,
// the same one is less or equal, and none is less. As 1 and -1, the sequence agrees with a shifted
// copy in two places and differs in two, so the autocorrelation is 0 of 4.
TEST(TraceSummary, TableOfTheWindowDefaults) {
    const TProcessResult result = Trace({"--summary"});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(result.Out,
              "start 00000001, polynomial 00001000, seed 00000001\n"
              "  register width         4 bits (mask 00001000)\n"
              "  transient              0 cycles\n"
              "  period                 4 cycles\n"
              "  maximal-length         no: a maximal period would be 15\n"
              "  output bit 1           1 of 4 cycles (25.00 %)\n"
              "  longest run of 0s      3 cycles\n"
              "  longest run of 1s      1 cycle\n"
              "  runs of 0s             1 run (length:count 3:1)\n"
              "  runs of 1s             1 run (length:count 1:1)\n"
              "  autocorrelation        0/4 at every shift (two-level)\n"
              "  linear complexity      4\n"
              "  comparator gives 1 (* the chosen compare type):\n"
              "  * Equal To             1 of 4 cycles (25.00 %)\n"
              "    Less Than or Equal   1 of 4 cycles (25.00 %)\n"
              "    Less Than            0 of 4 cycles (0.00 %)\n");
}

struct JsonCase {
    std::vector<std::string> args;
    std::string fragment;
    friend void PrintTo(const JsonCase& c, std::ostream* os) { *os << Joined(c.args); }
};

class TraceSummaryJson : public testing::TestWithParam<JsonCase> {};

// A fragment is looked for instead of the whole object, so a case can stay with the figures that
// matter to it. The line break count holds the report to one line, which a reader of
// line-separated JSON relies on.
TEST_P(TraceSummaryJson, GivesTheHandCheckedFigures) {
    std::vector<std::string> args = {"--summary", "--format", "json"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const TProcessResult result = Trace(args);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_NE(result.Out.find(GetParam().fragment), std::string::npos) << result.Out;
    EXPECT_EQ(std::count(result.Out.begin(), result.Out.end(), '\n'), 1) << "one object on one line";
}

// For 10111000 the register takes the 255 values from 1 to 255 once each in a period. Of these 63
// lie below the seed 64, and 63/255 is the fraction given. A start of zero stays zero: no
// transient and a period of 1. Polynomial zero has width 0 and reaches its fixed state after 32
// cycles. The last case shows the options with their defaults filled in ahead of the results.
INSTANTIATE_TEST_SUITE_P(
    Cases, TraceSummaryJson,
    testing::Values(
        JsonCase{{}, "\"width\":4,\"transient\":0,\"period\":4,\"maximal_length\":false,"},
        JsonCase{{"--poly", "10111000", "--seed", "01000000", "--compare", "less"},
                 "\"width\":8,\"transient\":0,\"period\":255,\"maximal_length\":true,\"output_ones\":128,"},
        JsonCase{{"--poly", "10111000", "--seed", "01000000", "--compare", "less"},
                 "\"less\":{\"ones\":63,\"fraction\":0.24705882352941178,\"chosen\":true}"},
        JsonCase{{"--start", "11111111"}, "\"transient\":28,\"period\":1,"},
        JsonCase{{"--poly", "00000000"}, "\"width\":0,\"transient\":32,\"period\":1,"},
        JsonCase{{"--start", "00000000"}, "\"transient\":0,\"period\":1,"},
        JsonCase{{},
                 "{\"options\":{\"start\":\"00000001\",\"poly\":\"00001000\",\"seed\":\"00000001\","
                 "\"compare\":\"equal\"},\"start\":\"00000001\",\"polynomial\":\"00001000\",\"seed\":\"00000001\","}));

// The run counts halve with each length up to 6, as a maximal sequence has them: 64 runs of each
// bit. Lengths times counts give 127 zeros and 128 ones, together the period of 255. Each shifted
// comparison comes to -1/255, which is why the least and the greatest autocorrelation are the same
// number.
TEST(TraceSummary, ClassicPropertiesOfAMaximalSequenceInJson) {
    const TProcessResult result = Trace({"--summary", "--format", "json", "--poly", "10111000"});
    EXPECT_NE(
        result.Out.find(
            "\"runs\":{\"zeros\":{\"1\":32,\"2\":16,\"3\":8,\"4\":4,\"5\":2,\"6\":1,\"7\":1},"
            "\"ones\":{\"1\":32,\"2\":16,\"3\":8,\"4\":4,\"5\":2,\"6\":1,\"8\":1}},"
            "\"autocorrelation\":{\"min\":-0.00392156862745098,\"max\":-0.00392156862745098},\"linear_complexity\":8,"),
        std::string::npos)
        << result.Out;
}

// Every option is read by the same rules whichever report it serves.
TEST(TraceReports, RefuseBadOptionsAndCombinations) {
    // A format list in a message is that of the report at hand: the summary offers text and json,
    // the listing csv as well. A decimal is judged by its written digits, as 1.0000000000000001
    // would round to 1 in a double and pass. The second seed is held to --poly2, of width 8 here,
    // though --poly has width 10 and would have room for it. An argument is quoted up to 40
    // characters: 40 stay whole, 41 lose the last and get three dots. Bytes that are no UTF-8
    // count one each, so fifteen FF, one FE and a 0 make 17.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--summary", "--poly", "10111000101110001"},
         "--poly holds 17 characters; a register needs 1 to 16 characters of 0 and 1"},
        {{"--summary", "--format", "xml"}, "--format \"xml\" is not one of text, json"},
        {{"--summary", "--format="}, "--format \"\" is not one of text, json"},
        {{"--summary", "--format", "csv"}, "--format \"csv\" is not one of text, json"},
        {{"--format", "xml"}, "--format \"xml\" is not one of text, csv, json"},
        {{"--format", ""}, "--format \"\" is not one of text, csv, json"},
        {{"--verilog", "--format", "text"}, GoesWith("--format")},
        {{"--summary", "--format"}, "--format needs a value"},
        {{"--summary", "--verilog"}, "--summary and --verilog are two reports; give one of them"},
        {{"--polynomials", "--cycles", "3", "--accuracy"},
         "--polynomials and --accuracy are two reports; give one of them"},
        {{"--width", "3"}, GoesWith("--width")},
        {{"--summary", "--maximal"}, GoesWith("--maximal")},
        {{"--polynomials", "--width", "0"}, "--width \"0\" is not a whole number from 1 to 16"},
        {{"--polynomials", "--width", "17"}, "--width \"17\" is not a whole number from 1 to 16"},
        {{"--target", "0.5"}, GoesWith("--target")},
        {{"--accuracy", "--target", "1.5"}, "--target \"1.5\" is not a decimal from 0 to 1"},
        {{"--accuracy", "--target", "nan"}, "--target \"nan\" is not a decimal from 0 to 1"},
        {{"--accuracy", "--tolerance", "-0.1"}, "--tolerance \"-0.1\" is not a decimal from 0 to 1"},
        {{"--accuracy", "--tolerance", "0.1x"}, "--tolerance \"0.1x\" is not a decimal from 0 to 1"},
        {{"--accuracy", "--target", "1.E-1"}, "--target \"1.E-1\" is not a decimal from 0 to 1"},
        {{"--accuracy", "--tolerance", "0.E44"}, "--tolerance \"0.E44\" is not a decimal from 0 to 1"},
        {{"--accuracy", "--target", "1.0000000000000001"},
         "--target \"1.0000000000000001\" is not a decimal from 0 to 1"},
        {{"--seed2", "00000001"}, GoesWith("--seed2")},
        {{"--summary", "--invert2"}, GoesWith("--invert2")},
        {{"--correlate"}, "--correlate needs --seed2"},
        {{"--correlate", "--seed2", ""}, "--seed2 holds 0 characters; a register needs 1 to 16 characters of 0 and 1"},
        // The second comparator reads the second register, whose width is --poly2's.
        {{"--correlate", "--poly", "1000000001", "--poly2", "10111000", "--seed2", "1000000000"},
         "--seed2 \"1000000000\" has a 1 past the 8 bits its register is written in (its polynomial's width, and at "
         "least 8)"},
        {{"--correlate", "--seed2", "00000001", "--compare2", "more"},
         "--compare2 \"more\" is not one of equal, less-equal, less"},
        // Long and non-ASCII arguments stay one short line of ASCII.
        {{std::string(100000, 'x')}, "unexpected argument \"" + std::string(40, 'x') + "...\"; see --help"},
        // Cut only where something is left out.
        {{std::string(40, 'y')}, "unexpected argument \"" + std::string(40, 'y') + "\"; see --help"},
        {{std::string(41, 'z')}, "unexpected argument \"" + std::string(40, 'z') + "...\"; see --help"},
        // Counted in characters: nine Cyrillic letters are nine, not eighteen bytes.
        {{"--seed", "\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96"},
         "--seed \"\\xd0\\x96\\xd0\\x96\\xd0\\x96\\xd0\\x96\\xd0\\x96\\xd0\\x96\\xd0\\x96\\xd0\\x96\\xd0\\x96\" has a "
         "1 past "
         "the 8 bits its register is written in (its polynomial's width, and at least 8)"},
        {{"--start", std::string(15, '\xff') + "\xfe" + "0"},
         "--start holds 17 characters; a register needs 1 to 16 characters of 0 and 1"},
        {{"--compare", "\xc3\xa9"}, "--compare \"\\xc3\\xa9\" is not one of equal, less-equal, less"}};
    for (const auto& [args, message] : cases) {
        const TProcessResult result = Trace(args);
        EXPECT_EQ(result.ExitCode, 2) << Joined(args);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, "kavrel-trace: " + message + "\n");
    }
}

// Every report (the table's examples, in each format), --help and --version.
TEST(TraceReports, EveryReportReportsAFailedWrite) {
    // Runs that the table does not give: a long listing and the two answers that belong to no
    // report.
    std::vector<std::vector<std::string>> runs = {{"--cycles", "100000"}, {"--help"}, {"--version"}};
    for (const TReportSpec* report : ReaderSpecs())
        for (const TReportFormat format : report->Formats) {
            if (report->Examples.empty()) continue;  // a report of files: its tests make them
            std::vector<std::string> args(report->Examples.front().begin(), report->Examples.front().end());
            // The listing has no option of its own and gets nothing here; for the others the
            // report's option goes in front of the example's.
            if (!report->Option.empty()) args.insert(args.begin(), std::string(report->Option));
            // A report with a single form refuses --format with exit code 2, which would hide the
            // failure looked for, so the option is given just where there is a choice.
            if (report->Formats.size() > 1) args.insert(args.end(), {"--format", std::string(FormatName(format))});
            runs.push_back(args);
        }
    // Two ways of failing: a full device refuses the bytes with ENOSPC, a closed descriptor the
    // write itself with EBADF. The reason in the message comes from the error, so it has to
    // differ.
    for (const TStandardOutput destination : {TStandardOutput::DevFull, TStandardOutput::Closed})
        for (const std::vector<std::string>& args : runs) {
            TProcessOptions options;
            options.Stdout = destination;
            const TProcessResult result = RunProcess(KAVREL_TRACE_PATH, args, options);
            EXPECT_EQ(result.ExitCode, 1) << Joined(args);
            const std::string reason =
                destination == TStandardOutput::Closed ? "Bad file descriptor" : "No space left on device";
            EXPECT_EQ(result.Err, "kavrel-trace: cannot write to standard output: " + reason + "\n") << Joined(args);
        }
}

// The first failed write ends the run: nothing more is made or written. At
// about 3 ns a row the whole count would take 13 s; it must end at once.
TEST(TraceReports, AFailedWriteMidListingEndsTheRun) {
    TProcessOptions options;
    options.Stdout = TStandardOutput::DevFull;
    // Well under the time the whole count takes, so a run that went on after the failure would
    // meet this limit.
    options.TimeLimit = std::chrono::seconds(5);
    const TProcessResult result = RunProcess(KAVREL_TRACE_PATH, {"--cycles", "4294967295"}, options);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "kavrel-trace: cannot write to standard output: No space left on device\n");
}

// A destination that takes `accepted` writes and fails every one after them.
class TFailingOutput : public TOutput {
public:
    explicit TFailingOutput(int accepted) : accepted_(accepted) {}
    // Counts refused writes as well, which is what lets a test see a write made after the failure.
    int Calls = 0;
    // Returns 0 for success and an errno value for a failure. With accepted 1 the first call makes
    // Calls 1 and succeeds, the second makes it 2 and fails, and so does each later one.
    int Write(std::string_view) override { return ++Calls > accepted_ ? ENOSPC : 0; }

private:
    int accepted_;
};

TEST(TraceReports, NothingIsWrittenAfterTheFirstFailedWrite) {
    for (const int accepted : {0, 1, 5}) {
        TFailingOutput out(accepted);
        // Errors go to an output of their own that still works, as standard error does when
        // standard output is full.
        TStringOutput err;
        const std::vector<std::string_view> args = {"--cycles", "4294967295"};
        // The largest count is asked for, so the call comes back soon only if the failure stops
        // the generator too. One write past the accepted ones is the failing write itself; a
        // larger number of calls would mean that the command went on.
        EXPECT_EQ(RunTraceCommand(args, out, err), 1);
        EXPECT_EQ(out.Calls, accepted + 1) << "writes after the failed one";
        EXPECT_EQ(err.Text, "kavrel-trace: cannot write to standard output: No space left on device\n");
    }
}

// Of the polynomials of width 8, 16 are maximal: the 128 numbers below 255 that share no factor
// with it, divided by 8.
TEST(TracePolynomials, ListsTheMaximalOnesOfWidthEight) {
    const TProcessResult result = Trace({"--polynomials", "--maximal", "--width", "8"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(std::count(result.Out.begin(), result.Out.end(), '\n'), 2 + 16) << "legend, heading, 16 rows";
    EXPECT_NE(result.Out.find("\n10111000        8  x^8 + x^6 + x^5 + x^4 + 1                      (8, 6, 5, 4)"
                              "                 255  yes\n"),
              std::string::npos)
        << result.Out;
    const TProcessResult json = Trace({"--polynomials", "--width", "4", "--format", "json"});
    EXPECT_TRUE(json.Out.starts_with(
        "{\"options\":{\"start\":\"00000001\",\"poly\":\"00001000\",\"seed\":\"00000001\",\"compare\":\"equal\","
        "\"width\":4,\"maximal\":false},\"polynomials\":[{\"polynomial\":\"00001000\",\"width\":4,"
        "\"characteristic\":\"x^4 + 1\",\"taps\":[4],\"period\":4,\"maximal_length\":false},"))
        << json.Out;
    // The highest bit is set at width 4 and the three below it are free, which makes 2^3 = 8
    // objects. The other two braces open the whole and its options.
    EXPECT_EQ(std::count(json.Out.begin(), json.Out.end(), '{'), 2 + 8) << "the 8 polynomials of width 4";
}

TEST(TraceStreams, AccuracyAndCorrelationGiveTheKnownAnswers) {
    // Start and seed are both 01000000, as --start is not given, and the compare type is less, so
    // the stream is 1 while the register is below 64.
    const std::vector<std::string> maximal = {"--poly", "10111000", "--seed", "01000000", "--compare", "less"};
    auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), maximal.begin(), maximal.end());
        return Trace(args);
    };
    const TProcessResult csv = with({"--accuracy", "--format", "csv"});
    ASSERT_EQ(csv.ExitCode, 0) << csv.Err;
    // Each row holds N, the 1s so far, their share and its distance from 0.25. The register first
    // falls below 64 in the sixth cycle: 1/6 = 0.1667 lies 0.0833 from 0.25.
    EXPECT_NE(csv.Out.find("\n5,0,0,0.25\n6,1,0.16666666666666666,0.08333333333333334\n"), std::string::npos)
        << csv.Out.substr(0, 80);
    EXPECT_TRUE(csv.Out.ends_with("\n255,63,0.24705882352941178,0.002941176470588225\n")) << "every digit";
    // One heading and 255 rows, one for each length of stream up to the period.
    EXPECT_EQ(std::count(csv.Out.begin(), csv.Out.end(), '\n'), 256);
    const TProcessResult json = with({"--accuracy", "--format", "json", "--target", "0.25", "--tolerance", "0.01"});
    EXPECT_TRUE(
        json.Out.starts_with("{\"options\":{\"start\":\"01000000\",\"poly\":\"10111000\",\"seed\":\"01000000\","
                             "\"compare\":\"less\",\"target\":0.25,\"tolerance\":0.01},"
                             "\"target\":0.25,\"tolerance\":0.01,\"transient\":0,\"period\":255,"
                             "\"max_error\":0.25,\"error_at_period\":0.002941176470588225,\"settles_at\":"))
        << json.Out.substr(0, 200);
    // The first state is the seed itself, 64, which is not less than 64: no 1 yet and the full
    // error of 0.25.
    EXPECT_NE(json.Out.find("\"points\":[{\"n\":1,\"ones\":0,\"estimate\":0,\"error\":0.25},"), std::string::npos);

    // The second stream reads the same register against 160. Its 159 values from 1 to 159 include
    // the 63 below 64, so both is 63, first only is 0, second only 159 - 63 = 96 and neither 255 -
    // 159 = 96. One stream lies wholly inside the other, hence a correlation of 1. --compare2 is
    // not given and takes the value of --compare, while the absent second register's options are
    // null.
    EXPECT_EQ(with({"--correlate", "--seed2", "10100000", "--format", "json"}).Out,
              "{\"options\":{\"start\":\"01000000\",\"poly\":\"10111000\",\"seed\":\"01000000\",\"compare\":\"less\","
              "\"seed2\":\"10100000\",\"compare2\":\"less\",\"invert2\":false,\"poly2\":null,"
              "\"start2\":null},\"period\":255,\"both\":63,\"first_only\":0,\"second_only\":96,\"neither\":96,"
              "\"scc\":1}\n");
    // Inverting acts on the register's bits before the comparison, not on its result: 255 - r is
    // below 160 for r from 96 to 255, which is 160 values. None of them is below 64, so both is 0
    // and the correlation -1; the 32 values from 64 to 95 give neither.
    EXPECT_EQ(with({"--correlate", "--seed2", "10100000", "--invert2", "--format", "json"}).Out,
              "{\"options\":{\"start\":\"01000000\",\"poly\":\"10111000\",\"seed\":\"01000000\",\"compare\":\"less\","
              "\"seed2\":\"10100000\",\"compare2\":\"less\",\"invert2\":true,\"poly2\":null,"
              "\"start2\":null},\"period\":255,\"both\":0,\"first_only\":63,\"second_only\":160,"
              "\"neither\":32,\"scc\":-1}\n");
    const TProcessResult text = with({"--correlate", "--seed2", "10100000", "--compare2", "less-equal"});
    EXPECT_NE(text.Out.find("  second comparator    register less-equal 10100000\n"), std::string::npos) << text.Out;
}

// The README's example, as it stands there.
TEST(TraceStreams, AccuracyTextOfTheMaximalExample) {
    // 64 of 256 makes the target 0.25, and half of 1/256 the tolerance 0.001953. The register does
    // not pass through zero, so at the period's end 63 of 255 states are below 64: the error of
    // 0.002941 is larger than the tolerance, and a longer stream does not mend it.
    const TProcessResult result =
        Trace({"--accuracy", "--poly", "10111000", "--seed", "01000000", "--compare", "less"});
    EXPECT_EQ(result.Out,
              "start 01000000, polynomial 10111000, register less 01000000\n"
              "  target               0.250000 (what the seed stands for)\n"
              "  tolerance            0.001953 (half the quantum 1/2^width)\n"
              "  stream lengths       1 to 255 (transient 0 + period 255)\n"
              "  largest error        0.250000 at N = 1\n"
              "  error at the end     0.002941 (estimate 0.247059, 63 of 255)\n"
              "  within tolerance     never: the estimate tends to 63/255 = 0.247059, 0.002941 from the target\n");
}

TEST(TraceHardware, SaysWhatProducedItAndDependsOnNothingElse) {
    // The line naming the command repeats the options in an order of its own and with the defaults
    // filled in, so the file says how to make it again.
    const TProcessResult first = Trace({"--verilog", "--poly", "10111000", "--seed-port"});
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
    EXPECT_NE(first.Out.find("// Produced by: kavrel-trace --verilog --start 00000001 --poly 10111000 --seed 00000001 "
                             "--compare equal --seed-port\n"),
              std::string::npos);
    EXPECT_NE(first.Out.find("    parameter POLYNOMIAL = 8'b10111000,\n"), std::string::npos) << "register texts";
    EXPECT_NE(first.Out.find("    input wire [7:0] seed,\n"), std::string::npos);
    EXPECT_EQ(first.Out.find("parameter SEED"), std::string::npos) << "the seed is an input instead";
    // The same options in another order, one with an equals sign, have to give the same file byte
    // for byte.
    EXPECT_EQ(Trace({"--seed-port", "--verilog", "--poly=10111000"}).Out, first.Out);

    // The bench follows the same rule: given --vhdl first and --cycles before --load-port, it
    // lists --testbench first and --cycles last.
    const TProcessResult bench = Trace({"--vhdl", "--testbench", "--poly", "00001001", "--cycles", "5", "--load-port"});
    ASSERT_EQ(bench.ExitCode, 0) << bench.Err;
    EXPECT_TRUE(
        bench.Out.starts_with("-- Kavrel Model generator: its test bench\n-- Produced by: kavrel-trace "
                              "--testbench --vhdl --start 00000001 --poly 00001001 --seed 00000001 "
                              "--compare equal --load-port --cycles 5\n"))
        << bench.Out.substr(0, 300);
    EXPECT_EQ(Trace({"--testbench", "--vhdl", "--poly", "00001001", "--cycles", "5", "--load-port"}).Out, bench.Out);
}

TEST(TraceHardware, RefusesWhatTheHardwareReportsCannotTake) {
    // --testbench may stand beside one hardware language, so with a third report the message names
    // the two that cannot go together, in the order they were given. The bench counts from 1 to
    // 65536 cycles, and both neighbours of that range are refused. --vcd takes neither a seed port
    // nor a format.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--verilog", "--vhdl"}, "--verilog and --vhdl are two reports; give one of them"},
        {{"--testbench", "--vhdl", "--verilog"}, "--vhdl and --verilog are two reports; give one of them"},
        {{"--vhdl", "--testbench", "--summary"}, "--testbench and --summary are two reports; give one of them"},
        {{"--testbench", "--cycles", "0"}, "--cycles \"0\" is not a whole number from 1 to 65536"},
        {{"--testbench", "--cycles", "65537"}, "--cycles \"65537\" is not a whole number from 1 to 65536"},
        {{"--load-port"}, GoesWith("--load-port")},
        {{"--vcd", "--seed-port"}, GoesWith("--seed-port")},
        {{"--vcd", "--format", "json"}, GoesWith("--format")},
    };
    for (const auto& [args, message] : cases) {
        const TProcessResult result = Trace(args);
        EXPECT_EQ(result.ExitCode, 2) << Joined(args);
        EXPECT_EQ(result.Err, "kavrel-trace: " + message + "\n");
    }
}

}  // namespace

namespace {

TEST(TracePair, GivesTheFiguresOfTheIssuesPairAndRefusesWhatItCannotTake) {
    const TCommandRun run = RunCommand({"--pair", "--op", "and", "--poly", "10111000", "--start", "00000001", "--poly2",
                                        "10111000", "--start2", "01000101", "--compare", "less", "--format", "json"});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_NE(
        run.Out.find("},\"op\":\"and\",\"length\":255,\"mae\":0.0024645851778925636,\"rmse\":0.0030529857297625883,"),
        std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find(",\"bernoulli\":{\"mae\":0.017316139233418484,"), std::string::npos) << run.Out;

    const TCommandRun grid = RunCommand({"--pair", "--op", "xor", "--poly", "00001001", "--format", "csv"});
    ASSERT_EQ(grid.Exit, 0) << grid.Err;
    EXPECT_TRUE(grid.Out.starts_with("a,b,ones,estimate,exact,error,scc\n0,0,")) << grid.Out.substr(0, 80);
    // Width 4 gives references 0 to 15 on each side, so 256 rows follow the heading.
    EXPECT_EQ(std::count(grid.Out.begin(), grid.Out.end(), '\n'), 1 + 16 * 16) << "every pair of references";

    // Among the refusals are options whose report is not there, a register's options for a source
    // that has none, two circuits or searches at once, and sizes past what a report takes. The
    // sizes can be reckoned. rotate takes 1 to the first register's width less one, thus 3 at
    // width 4 and 7 at width 8. The bench for three registers would run the least common multiple
    // of 255, 63 and 127, which is 680085; with --filled the delay counts as well, 65530 + 11 =
    // 65541. Two registers of 13 bits make a grid of 2^26 cells.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--pair"}, "--pair needs --op"},
        {{"--search"}, "--search needs --op"},
        {{"--search", "--op", "and", "--seed2", "00000001"}, GoesWith("--seed2")},
        {{"--search", "--op", "and", "--start2", "00000001"}, GoesWith("--start2")},
        {{"--pair", "--op", "and", "--source2", "sobol", "--start2", "00000011"},
         "--start2 names a register, which --source2 sobol has not"},
        {{"--pair", "--op", "and", "--source", "counter", "--poly", "10111000"},
         "--poly names a register, which --source counter has not"},
        {{"--pair", "--op", "nand"}, "--op \"nand\" is not one of and, or, xor, xnor, mux"},
        {{"--pair", "--op", "and", "--source", "halton"}, "--source \"halton\" is not one of lfsr, sobol, counter"},
        {{"--pair", "--op", "and", "--cycles", "0"}, "--cycles \"0\" is not a whole number from 1 to 16777216"},
        {{"--search", "--op", "or", "--by", "median"}, "--by \"median\" is not one of mae, rmse, max, scc"},
        {{"--search", "--op", "or", "--jobs", "0"}, "--jobs \"0\" is not a whole number from 1 to 1024"},
        {{"--search", "--op", "or", "--search-polynomials", "all"},
         "--search-polynomials \"all\" is not one of given, same, maximal"},
        {{"--op", "and"}, GoesWith("--op")},
        {{"--accuracy", "--target", "0.1234567890123456"},
         "--target \"0.1234567890123456\" has more than 15 decimal places"},
        // The circuits' combinations.
        {{"--pair", "--op", "mux"}, "--op mux needs its select stream: --source3"},
        {{"--search", "--op", "mux"}, "--op mux needs its select stream: --source3"},
        {{"--pair", "--op", "and", "--source3", "sobol"}, "--source3 goes with --op mux"},
        {{"--pair", "--op", "mux", "--source3", "sobol", "--poly3", "00001001"},
         "--poly3 names a register, which --source3 sobol has not"},
        {{"--pair", "--op", "and", "--square", "--start2", "00000011"},
         "--square takes no second stream: its copy is the first's (--start2)"},
        {{"--pair", "--op", "mux", "--source3", "lfsr", "--square"},
         "--square and --op mux are two circuits; give one of them"},
        {{"--pair", "--op", "and", "--delay", "3"}, "--delay goes with --square"},
        // --filled says what of the squaring over --cycles it lacks.
        {{"--pair", "--op", "and", "--filled"},
         "--filled goes with --square and --cycles: over a period the copy is read around the ring"},
        {{"--pair", "--square", "--op", "and", "--filled"},
         "--filled goes with --cycles: over a period the copy is read around the ring"},
        {{"--search", "--op", "and", "--cycles", "40", "--filled"}, "--filled goes with --square"},
        {{"--search", "--op", "and", "--square", "--filled"},
         "--filled goes with --cycles: over a period the copy is read around the ring"},
        {{"--pair", "--op", "and", "--square", "--delay", "0"}, "--delay \"0\" is not a whole number from 1 to 65535"},
        {{"--pair", "--op", "and", "--source2", "rotate:0"},
         "--source2 \"rotate:0\" rotates by 1 to 3 places, the first register's width less one"},
        {{"--pair", "--op", "and", "--source2", "rotate:x"},
         "--source2 \"rotate:x\" is not one of lfsr, sobol, counter, rotate:K, reverse"},
        {{"--pair", "--op", "and", "--source2", "rotate:K"},
         "--source2 \"rotate:K\" is not one of lfsr, sobol, counter, rotate:K, reverse"},
        {{"--pair", "--op", "and", "--poly", "10111000", "--source2", "rotate:8"},
         "--source2 \"rotate:8\" rotates by 1 to 7 places, the first register's width less one"},
        {{"--pair", "--op", "and", "--source", "sobol", "--source2", "reverse"},
         "--source2 reverse reads the first register, which --source sobol has not"},
        {{"--pair", "--op", "and", "--source2", "reverse", "--start2", "00000011"},
         "--start2 names a register, which --source2 reverse has not"},
        {{"--pair", "--op", "and", "--sobol-skip", "3"}, "--sobol-skip goes with a sobol or counter source"},
        // A second register of width 0 was taken for "both inputs taking a", the squaring copy's grid.
        {{"--pair", "--op", "and", "--poly", "00100101", "--poly2", "0000"},
         "--poly2 \"0000\" has no highest bit: --pair's references b need a second register of width 1 or more"},
        {{"--search", "--op", "and", "--shared", "--square"},
         "--shared and --square are two searches; give one of them"},
        {{"--search", "--op", "mux", "--source3", "lfsr", "--search-polynomials", "maximal"},
         "--op mux searches one polynomial's starts: --search-polynomials given or same"},
        {{"--search", "--op", "and", "--square", "--search-polynomials", "maximal"},
         "--square searches one polynomial's delays: --search-polynomials given or same"},
        {{"--search", "--op", "and", "--width", "3"},
         "--width goes with --search-polynomials same or maximal: the given polynomials have their own"},
        {{"--search", "--op", "and", "--search-polynomials", "given", "--poly", "00000101", "--width", "3"},
         "--width goes with --search-polynomials same or maximal: the given polynomials have their own"},
        {{"--search", "--op", "mux", "--source3", "lfsr", "--start3", "00000011"}, GoesWith("--start3")},
        {{"--search", "--op", "and", "--delay", "2"}, GoesWith("--delay")},
        {{"--pair", "--op", "and", "--shared"}, GoesWith("--shared")},
        {{"--search", "--op", "and", "--cycles", "0"}, "--cycles \"0\" is not a whole number from 1 to 65536"},
        // --cycles where no report reads it.
        {{"--summary", "--cycles", "3"}, GoesWith("--cycles")},
        {{"--polynomials", "--cycles", "3"}, GoesWith("--cycles")},
        {{"--verilog", "--cycles", "3"}, GoesWith("--cycles")},
        {{"--accuracy", "--cycles", "3"}, GoesWith("--cycles")},
        // -- ends the options, and the command takes no other arguments.
        {{"--", "--summary"}, "unexpected argument \"--summary\"; see --help"},
        {{"--summary", "--", "x"}, "unexpected argument \"x\"; see --help"},
        // The hardware's names.
        {{"--verilog", "--module-name", "module"},
         "--module-name \"module\" is not a name Verilog and VHDL both take: a letter, then letters, digits and single "
         "underscores, and no keyword"},
        {{"--vhdl", "--module-name", "Entity"},
         "--module-name \"Entity\" is not a name Verilog and VHDL both take: a letter, then letters, digits and single "
         "underscores, and no keyword"},
        {{"--verilog", "--module-name", "two__parts"},
         "--module-name \"two__parts\" is not a name Verilog and VHDL both take: a letter, then letters, digits and "
         "single "
         "underscores, and no keyword"},
        {{"--testbench", "--module-name", "_hidden"},
         "--module-name \"_hidden\" is not a name Verilog and VHDL both take: a letter, then letters, digits and "
         "single "
         "underscores, and no keyword"},
        // VHDL-2008's reserved words, the PSL ones among them.
        {{"--vhdl", "--module-name", "abs"},
         "--module-name \"abs\" is not a name Verilog and VHDL both take: a letter, then letters, digits and single "
         "underscores, and no keyword"},
        {{"--verilog", "--module-name", "Restrict_Guarantee"},
         "--module-name \"Restrict_Guarantee\" is not a name Verilog and VHDL both take: a letter, then letters, "
         "digits and single underscores, and no keyword"},
        // GHDL takes no identifier that ends in an underscore.
        {{"--vhdl", "--module-name", "a_"},
         "--module-name \"a_\" is not a name Verilog and VHDL both take: a letter, then letters, digits and single "
         "underscores, and no keyword"},
        {{"--vhdl", "--pair", "--op", "and", "--module-name", "unit_"},
         "--module-name \"unit_\" is not a name Verilog and VHDL both take: a letter, then letters, digits and "
         "single underscores, and no keyword"},
        {{"--verilog", "--module-name", "gen\xc3\xa9"},
         "--module-name \"gen\\xc3\\xa9\" is not a name Verilog and VHDL both take: a letter, then letters, digits and "
         "single underscores, and no keyword"},
        {{"--verilog", "--reset", "both"}, "--reset \"both\" is not one of sync, async"},
        {{"--vhdl", "--reset-active", "0"}, "--reset-active \"0\" is not one of high, low"},
        {{"--summary", "--module-name", "g"}, GoesWith("--module-name")},
        // A name that another design's own modules take: a unit's generators, a bench.
        {{"--verilog", "--module-name", "u_first"},
         "--module-name \"u_first\" ends in _first, as a unit's generators and the benches are named (NAME_first, "
         "_second, _select, _tb): give another name"},
        {{"--vhdl", "--pair", "--op", "and", "--module-name", "U_Second"},
         "--module-name \"U_Second\" ends in _second, as a unit's generators and the benches are named (NAME_first, "
         "_second, _select, _tb): give another name"},
        {{"--testbench", "--module-name", "gen_tb"},
         "--module-name \"gen_tb\" ends in _tb, as a unit's generators and the benches are named (NAME_first, "
         "_second, _select, _tb): give another name"},
        // The stochastic unit.
        {{"--verilog", "--pair"}, "--verilog --pair needs --op"},
        {{"--pair", "--vhdl", "--op", "and", "--load-port"}, "--load-port is not built by --vhdl --pair"},
        {{"--verilog", "--pair", "--op", "and", "--delay", "3"}, "--delay goes with --square"},
        {{"--vhdl", "--pair", "--op", "mux", "--source3", "lfsr", "--square"},
         "--square and --op mux are two circuits; give one of them"},
        {{"--testbench", "--pair", "--op", "mux", "--poly", "10111000", "--poly2", "00100001", "--source3", "lfsr",
          "--poly3", "01000001"},
         "--testbench --pair checks each cycle of a run, at most 65536, and this one takes 680085: give --cycles"},
        {{"--testbench", "--pair", "--op", "and", "--source2", "sobol"},
         "--source2 sobol is not built by --testbench --pair: it holds registers"},
        // --pair's options that the unit beside it does not build, and --filled, which it does, as --pair.
        {{"--testbench", "--pair", "--op", "and", "--format", "json"},
         "--format is not taken by --testbench --pair: the unit's file has one form"},
        {{"--vhdl", "--pair", "--op", "and", "--format", "text"},
         "--format is not taken by --vhdl --pair: the unit's file has one form"},
        {{"--verilog", "--pair", "--op", "and", "--sobol-skip", "3"},
         "--sobol-skip is not built by --verilog --pair: it holds registers"},
        {{"--testbench", "--vhdl", "--pair", "--op", "and", "--source2", "counter", "--sobol-skip", "3"},
         "--source2 counter is not built by --testbench --pair: it holds registers"},
        {{"--verilog", "--pair", "--op", "and", "--filled"},
         "--filled goes with --square and --cycles: over a period the copy is read around the ring"},
        {{"--verilog", "--pair", "--op", "and", "--square", "--delay", "3", "--filled"},
         "--filled goes with --cycles: over a period the copy is read around the ring"},
        {{"--vhdl", "--pair", "--op", "and", "--cycles", "20", "--filled"}, "--filled goes with --square"},
        {{"--testbench", "--pair", "--op", "and", "--square", "--delay", "11", "--cycles", "65530", "--filled"},
         "--testbench --pair checks each cycle of a run, at most 65536, and this one takes 65541: give --cycles"},
        // Its counts are --pair's grid; the unit itself is built at any width.
        {{"--testbench", "--pair", "--op", "and", "--poly", "1000000000000010"},
         "--testbench --pair takes its counts from --pair's grid, 2^32 cells at 16 and 16 bits: at most 2^24"},
        {{"--testbench", "--vhdl", "--pair", "--op", "xor", "--source2", "reverse", "--poly", "1000000000010",
          "--cycles", "9"},
         "--testbench --pair takes its counts from --pair's grid, 2^26 cells at 13 and 13 bits: at most 2^24"},
        {{"--verilog", "--pair", "--summary"}, "--verilog and --summary are two reports; give one of them"},
        {{"--pair", "--verilog", "--op", "mux"}, "--op mux needs its select stream: --source3"},
    };
    for (const auto& [args, message] : refused) {
        const TCommandRun result = RunCommand(args);
        EXPECT_EQ(result.Exit, 2) << Joined(args);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, "kavrel-trace: " + message + "\n");
    }
}

// A reference second stream's period is in the pair's window, as the first's is.
TEST(TracePair, TheWindowHoldsASobolOrCounterSecondStreamsPeriod) {
    // The window is the least common multiple of the two periods. The reference streams repeat
    // after 256 cycles: the default register's 4 divides that and leaves 256, 00001001 with period
    // 15 gives 15 x 256 = 3840, and two references together need 256.
    const std::tuple<std::vector<std::string>, std::string> cases[] = {
        {{"--source2", "sobol"}, "over 256 cycles (one joint period after every transient)"},
        {{"--source2", "counter"}, "over 256 cycles (one joint period after every transient)"},
        {{"--source2", "sobol", "--poly", "00001001"}, "over 3840 cycles (one joint period after every transient)"},
        {{"--source", "counter", "--source2", "sobol"}, "over 256 cycles (one joint period after every transient)"},
    };
    for (const auto& [more, window] : cases) {
        std::vector<std::string> args = {"--pair", "--op", "and"};
        args.insert(args.end(), more.begin(), more.end());
        const TCommandRun run = RunCommand(args);
        ASSERT_EQ(run.Exit, 0) << run.Err;
        EXPECT_NE(run.Out.find(window), std::string::npos) << Joined(args) << "\n" << run.Out;
    }
}

TEST(TraceHardware, TheStochasticUnitIsNamedAndSaysWhatProducedIt) {
    // rotate:2 takes the second stream from the first register, so the unit needs a single
    // generator, and its module is named after the unit.
    const TCommandRun unit =
        RunCommand({"--pair", "--verilog", "--op", "xnor", "--poly", "00001001", "--source2", "rotate:2"});
    ASSERT_EQ(unit.Exit, 0) << unit.Err;
    EXPECT_NE(unit.Out.find("module kavrel_sc_unit (\n"), std::string::npos);
    EXPECT_NE(unit.Out.find("module kavrel_sc_unit_first #("), std::string::npos) << "its generator, named for it";
    EXPECT_EQ(unit.Out.find("module kavrel_sc_unit_second"), std::string::npos)
        << "the second stream reads the first register";
    EXPECT_NE(unit.Out.find("// Produced by: kavrel-trace --verilog --pair --op xnor --start 00000001 --poly 00001001 "
                            "--compare equal --source2 rotate:2\n"),
              std::string::npos);
    const TCommandRun named = RunCommand({"--testbench", "--vhdl", "--pair", "--op", "mux", "--source3", "lfsr",
                                          "--poly3", "00001100", "--module-name", "my_unit", "--cycles", "30"});
    ASSERT_EQ(named.Exit, 0) << named.Err;
    EXPECT_NE(named.Out.find("entity my_unit_tb is"), std::string::npos);
    EXPECT_NE(named.Out.find("constant FROM : natural := 0;\n    constant CYCLES : natural := 30;"), std::string::npos)
        << "N = 30, counted from cycle 0";
    // Squaring: the copy starts as many steps back around the ring, and both compare with a.
    const TCommandRun square =
        RunCommand({"--verilog", "--pair", "--op", "and", "--poly", "11111010", "--square", "--delay", "21"});
    ASSERT_EQ(square.Exit, 0) << square.Err;
    // The copy's load value is the state from which 21 steps lead to the start 00000001; its seed
    // input is held_a, as the copy compares with a.
    EXPECT_NE(square.Out.find(".load_value(8'b01011011),\n        .seed(held_a),"), std::string::npos);
    EXPECT_EQ(square.Out.find("input wire [7:0] b,"), std::string::npos) << "squaring takes a alone";
    EXPECT_NE(square.Out.find("// Produced by: kavrel-trace --verilog --pair --op and --start 00000001 --poly 11111010 "
                              "--compare equal --square --delay 21\n"),
              std::string::npos);
    // The delay line filled first: the copy starts with the first, K verdicts late, and the K are not counted.
    const TCommandRun filled = RunCommand({"--testbench", "--vhdl", "--pair", "--op", "and", "--poly", "10111000",
                                           "--square", "--delay", "3", "--cycles", "20", "--filled"});
    ASSERT_EQ(filled.Exit, 0) << filled.Err;
    EXPECT_NE(filled.Out.find("-- Produced by: kavrel-trace --testbench --vhdl --pair --op and --start 00000001 --poly "
                              "10111000 --compare equal --square --delay 3 --filled --cycles 20\n"),
              std::string::npos);
    EXPECT_NE(filled.Out.find("(the second register, start 00000001, from verdict 3) compared with a"),
              std::string::npos);
    // With a delay of 3, verdicts 0 to 2 fill the line and the 20 that count are 3 to 22. CYCLES
    // is therefore 3 + 20 = 23 and FROM 3, and one more clock edge makes the 24 that the bench
    // states.
    EXPECT_NE(filled.Out.find("-- Counts verdicts 3 to 22 of a run (20 cycles, after the 3 that fill the delay line); "
                              "a result takes 24 clock edges after the start's\n"),
              std::string::npos);
    EXPECT_NE(filled.Out.find("constant FROM : natural := 3;\n    constant CYCLES : natural := 23;"),
              std::string::npos);
}

TEST(TraceCommand, AloneDoubleDashEndsTheOptions) {
    // A bare -- adds nothing of its own: with no argument after it the output is that of the same
    // line without it.
    EXPECT_EQ(RunCommand({"--"}).Out, RunCommand({}).Out);
    EXPECT_EQ(RunCommand({"--poly", "10111000", "--"}).Out, RunCommand({"--poly", "10111000"}).Out);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro of its own, Clang through __has_feature. Both
// are turned into one name, which the thread test below looks at.
#define KAVREL_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test of the feature is nested, as a compiler that lacks __has_feature could not parse it on
// the line that asks whether it is defined.
#define KAVREL_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

TProcessOptions WithTimeLimit(std::chrono::milliseconds limit) {
    TProcessOptions options;
    options.TimeLimit = limit;
    return options;
}

// On a terminal a search longer than a second shows how many configurations
// are done; Ctrl-C ends the line before the program goes. (The search is one
// that takes minutes on one thread: it is interrupted long before its end.)
TEST(TraceSearch, ProgressOnATerminalCountsConfigurationsAndCtrlCEndsItsLine) {
    // RunOnTerminal gets the text to wait for before the interrupt, so Ctrl-C comes once the
    // progress line is on the screen. The limit of 60 seconds ends the run if that text does not
    // come.
    const TProcessResult run = RunOnTerminal(KAVREL_TRACE_PATH,
                                             {"--search", "--op", "mux", "--source3", "lfsr", "--search-polynomials",
                                              "same", "--cycles", "65536", "--jobs", "1"},
                                             "configurations (", WithTimeLimit(std::chrono::seconds(60)));
    EXPECT_EQ(run.ExitCode, 128 + SIGINT) << run.Out;
    EXPECT_NE(run.Out.find("\rsearching: "), std::string::npos) << run.Out;
    // 16 is the number of maximal polynomials of width 8; for each, the second and the select
    // register have 255 starts, which makes 1040400.
    EXPECT_NE(run.Out.find(" of 1040400 configurations ("), std::string::npos) << "16 x 255 x 255\n" << run.Out;
    // Without the line break the shell's prompt would continue the progress line.
    EXPECT_TRUE(run.Out.ends_with("\n")) << run.Out;
}

TEST(TraceSearch, ThreadsThatCannotStartAreDoneWithout) {
#ifdef KAVREL_UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer cannot map its shadow under a limited address space";
#endif
    // Each thread reserves its stack: under a 1 GB address space most of 1024 cannot start.
    const std::string search =
        std::string(KAVREL_TRACE_PATH) + " --search --op and --width 6 --search-polynomials same --format csv";
    // ulimit -v counts kilobytes and holds for the shell that sets it; exec puts the program in
    // that shell's place, so it inherits the limit and its exit code comes back directly.
    const TProcessResult limited = RunProcess("/bin/sh", {"-c", "ulimit -v 1000000; exec " + search + " --jobs 1024"});
    const TProcessResult one = RunProcess("/bin/sh", {"-c", "exec " + search + " --jobs 1"});
    EXPECT_EQ(limited.ExitCode, 0) << limited.Err;
    // Threads that did not start are no error for the user: no message, and the others take over
    // their share.
    EXPECT_EQ(limited.Err, "");
    EXPECT_EQ(limited.Out, one.Out) << "the same answer on fewer threads";
}

TEST(TraceSearch, CountsTheDistinctPairsAndAgreesWithItsCsvAndAnyJobs) {
    const std::vector<std::string> search = {"--search", "--op",    "and", "--compare", "less", "--search-polynomials",
                                             "same",     "--width", "5",   "--top",     "3"};
    auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), search.begin(), search.end());
        return RunCommand(more);
    };
    const TCommandRun text = with({});
    ASSERT_EQ(text.Exit, 0) << text.Err;
    // Width 5 has 30 / 5 = 6 maximal polynomials with a period of 31. An offset k between the two
    // starts and its mirror 31 - k count as one, which leaves 0 and 15 pairs, 16 offsets, and 6 x
    // 16 = 96.
    EXPECT_NE(text.Out.find("\n96 distinct configurations searched: each once with its mirror"), std::string::npos)
        << "6 polynomials x 16 offsets\n"
        << text.Out;
    // Nine threads may finish their parts in changing order, so equal output shows that neither
    // order nor ties depend on them.
    const TCommandRun one = with({"--jobs", "1", "--format", "csv"}), many = with({"--jobs", "9", "--format", "csv"});
    EXPECT_EQ(one.Out, many.Out);
    EXPECT_EQ(std::count(one.Out.begin(), one.Out.end(), '\n'), 4);
    EXPECT_NE(
        with({"--format", "json"}).Out.find("},\"length\":31,\"width\":5,\"searched\":96,\"mirrors_folded\":true,"),
        std::string::npos);
}

}  // namespace

namespace {

// Records like TStringOutput but claims to be a terminal, which is what switches the progress line
// on.
class TTerminalOutput : public TStringOutput {
public:
    bool Terminal() const override { return true; }
};

}  // namespace

// After its first second a search on a terminal says how far it has got and,
// at its pace so far, how long it has left; done, it leaves the line blank.
TEST(TraceSearch, ProgressLineGivesTheTimeLeft) {
    TStringOutput pipe;
    TTerminalOutput terminal;
    const auto to_pipe = SearchProgress(pipe);
    const auto progress = SearchProgress(terminal);
    progress(1, 4);
    EXPECT_EQ(terminal.Text, "") << "within the first second";
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    to_pipe(1, 4);
    EXPECT_EQ(pipe.Text, "") << "nobody watches a pipe";
    // The same call as before the pause, so the time passed is what brings the line out.
    progress(1, 4);
    // Three quarters left at a quarter a second or more: three seconds or more.
    const std::regex line("\rsearching: 1 of 4 configurations \\(25 %\\), about ([0-9]+) (s|min [0-9]+ s) left +");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(terminal.Text, match, line)) << terminal.Text;
    // A slow machine may need the form in minutes, whose first number may be below 3; it is
    // accepted as it is, and seconds have to be 3 or more.
    EXPECT_TRUE(match[2] != "s" || std::stoi(match[1]) >= 3) << terminal.Text;
    terminal.Text.clear();
    progress(4, 4);
    // 79 blanks between two carriage returns wipe the line and leave the cursor at its start,
    // ready for the report.
    EXPECT_EQ(terminal.Text, "\r" + std::string(79, ' ') + "\r");
}
