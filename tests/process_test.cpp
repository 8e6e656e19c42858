// The harness every test runs programs through holds them to its limits: a
// program past its time or its output is killed with all it started, and the
// test that ran it fails saying which limit; a file past its size is refused.
#include "process.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

class Harness : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::current_path() / ("process-test." + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Whether the process whose id a program wrote to `file` is gone, within a few seconds.
    bool Gone(const std::string& file) {
        std::ifstream in(folder_ / file);
        pid_t pid = 0;
        if (!(in >> pid) || pid <= 0) {
            ADD_FAILURE() << "no process id in " << file;
            return false;
        }
        for (int i = 0; i < 200; ++i) {
            if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
            // Dead, and waiting for whoever inherited it to reap it.
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string id, name, state;
            if (stat >> id >> name >> state && state == "Z") return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, SIGKILL);  // leave nothing behind, whatever the verdict
        return false;
    }

    std::filesystem::path folder_;
};

TEST_F(Harness, AProgramPastItsTimeIsKilledWithWhatItStartedAndTheTestSaysSo) {
    TProcessOptions options;
    options.TimeLimit = std::chrono::milliseconds(300);
    const std::string script = "sleep 60 & echo $! > " + (folder_ / "child").string() + "; sleep 60";
    TProcessResult result;
    EXPECT_NONFATAL_FAILURE(result = RunProcess("/bin/sh", {"-c", script}, options),
                            "ran past its time limit of 300 ms");
    EXPECT_TRUE(result.Killed);
    EXPECT_EQ(result.ExitCode, 128 + SIGKILL);
    EXPECT_TRUE(Gone("child")) << "the program's own child outlived it";
}

TEST_F(Harness, AProgramPastItsOutputIsKilledWithWhatItStartedAndTheTestSaysSo) {
    TProcessOptions options;
    options.OutputLimit = 4096;
    const std::string script = "sleep 60 & echo $! > " + (folder_ / "child").string() + "; exec yes";
    TProcessResult result;
    EXPECT_NONFATAL_FAILURE(result = RunProcess("/bin/sh", {"-c", script}, options),
                            "wrote more than 4096 bytes to standard output");
    EXPECT_TRUE(result.Killed);
    EXPECT_EQ(result.Out.size(), 4096u) << "what it wrote, up to the limit";
    EXPECT_TRUE(Gone("child"));

    const std::string to_error = "sleep 60 & echo $! > " + (folder_ / "other").string() + "; yes >&2";
    EXPECT_NONFATAL_FAILURE(result = RunProcess("/bin/sh", {"-c", to_error}, options),
                            "wrote more than 4096 bytes to standard error");
    EXPECT_TRUE(Gone("other"));
}

TEST_F(Harness, AFilePastItsSizeLimitIsRefused) {
    // 64 MB: a write past it ends the writer (SIGXFSZ), and the file stays at the limit.
    const std::string file = (folder_ / "big").string();
    const TProcessResult result =
        RunProcess("/bin/sh", {"-c", "head -c 70000000 /dev/zero > " + file + "; echo $? >&2"});
    EXPECT_FALSE(result.Killed);
    EXPECT_NE(result.Err, "0\n") << "the write went through";
    EXPECT_LE(std::filesystem::file_size(file), std::uintmax_t{64} << 20);
}

// The scripts' bound, tests/scratch.sh: the same 64 MB, and room for a compiler's own files.
TEST_F(Harness, AScriptsFilesAreBoundedButACompilersHaveRoom) {
    const std::string script = "source '" KAVREL_SCRATCH_SCRIPT
                               "' && scratch \"$1\" bound && "
                               "{ head -c 70000000 /dev/zero > \"$work/listing\"; echo $? >&2; } && "
                               "compiling sh -c 'head -c 70000000 /dev/zero > \"$1\"' _ \"$work/header\" && "
                               "wc -c < \"$work/listing\" && wc -c < \"$work/header\"";
    const TProcessResult result = RunProcess("/bin/bash", {"-c", script, "_", folder_.string()});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err.substr(result.Err.find_last_of('\n', result.Err.size() - 2) + 1), "153\n")
        << "the listing's write ends in SIGXFSZ";
    EXPECT_EQ(result.Out, std::to_string(64 << 20) + "\n70000000\n") << "the listing stops at 64 MB, the header not";
}

TEST_F(Harness, AProgramWithinItsLimitsRunsToItsEnd) {
    const TProcessResult result = RunProcess("/bin/sh", {"-c", "echo out; echo err >&2; exit 3"});
    EXPECT_FALSE(result.Killed);
    EXPECT_EQ(result.ExitCode, 3);
    EXPECT_EQ(result.Out, "out\n");
    EXPECT_EQ(result.Err, "err\n");
}

}  // namespace
