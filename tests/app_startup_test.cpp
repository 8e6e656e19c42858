// Start-up as a user can break it: no reachable display, no platform plugin,
// closed standard descriptors. One line and exit 1, never an abort or a hang.
#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The program with only the display variables `environment` sets (NAME=value, space-separated).
TProcessResult StartWith(const std::string& environment, const std::vector<std::string>& args = {},
                         const std::string& program = KAVREL_MODEL_PATH) {
    TProcessOptions options;
    // Taken out so that the display of whoever runs the tests cannot let the window open and turn
    // an expected failure into a run.
    options.Unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    // Splits at single spaces, so a value cannot contain one. For "A=1 B=2" the first piece ends
    // at 3 and the next starts at 4; there find returns npos, min turns it into the length 7, and
    // from becomes 8, which ends the loop. An empty string sets nothing.
    for (std::size_t from = 0; from < environment.size();) {
        const std::size_t space = std::min(environment.find(' ', from), environment.size());
        options.Environment.push_back(environment.substr(from, space - from));
        from = space + 1;
    }
    return RunProcess(program, args, options);
}

// The cases cover X11, a bad platform name, Wayland by path and by name, and a DISPLAY that is set
// but empty, which counts as no display.
TEST(StartUp, AnUnreachableDisplayIsOneLineAndExitOne) {
    const std::pair<std::string, std::string> cases[] = {
        {"DISPLAY=/nonexistent/socket:0",
         "kavrel-model: cannot show the window on display \"/nonexistent/socket:0\": "},
        {"DISPLAY=garbage", "kavrel-model: cannot show the window on display \"garbage\": "},
        {"QT_QPA_PLATFORM=bogus", "kavrel-model: cannot show the window (platform \"bogus\"): "},
        {"WAYLAND_DISPLAY=/nonexistent/wayland-0 XDG_SESSION_TYPE=wayland",
         "kavrel-model: cannot show the window on Wayland display \"/nonexistent/wayland-0\": "},
        {"WAYLAND_DISPLAY=wayland-9 XDG_RUNTIME_DIR=/nonexistent",
         "kavrel-model: cannot show the window on Wayland display \"wayland-9\": no socket at /nonexistent/wayland-9"},
        {"DISPLAY=", "kavrel-model: there is no display to show the window on"},
    };
    for (const auto& [environment, start] : cases) {
        const TProcessResult result = StartWith(environment);
        EXPECT_EQ(result.ExitCode, 1) << environment << ": " << result.Err;
        // Only the start is compared; for cases ending in a colon the reason after it is left
        // open. The count of line ends below catches extra lines, such as a toolkit's own
        // warnings.
        EXPECT_TRUE(result.Err.starts_with(start)) << environment << ": " << result.Err;
        EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << environment << ": " << result.Err;
        EXPECT_EQ(result.Out, "");
    }
}

// A display that takes the connection and never answers, on an abstract
// socket (no file anywhere): the display's number, or -1.
class TSilentDisplay {
public:
    // Tries numbers from 4100 up and keeps the first whose name can be bound and listened on; a
    // name already in use fails in bind and the next is tried. If none works, number_ stays -1.
    TSilentDisplay() {
        for (int number = 4100; number < 4400 && number_ < 0; ++number) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
            std::memcpy(address.sun_path + 1, name.data(), name.size());  // sun_path[0] == 0: abstract
            // An abstract name is as long as the size says, so the size must stop at its last
            // character. Passing the whole structure would make the trailing zeros part of the
            // name, and a client would not find it. "/tmp/.X11-unix/X4100" counts 20 characters
            // plus the leading zero.
            const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            // With listen the kernel completes connections into the backlog without an accept, so
            // the client connects and then waits for a reply that never comes.
            if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0 && ::listen(fd, 4) == 0) {
                fd_ = fd;
                number_ = number;
            } else {
                ::close(fd);
            }
        }
    }
    ~TSilentDisplay() {
        // Closing the socket also frees the abstract name; there is no file to remove.
        if (fd_ >= 0) ::close(fd_);
    }
    int Number() const { return number_; }

private:
    int fd_ = -1;
    int number_ = -1;
};

TEST(StartUp, ADisplayThatNeverAnswersIsOneLineAndExitOneAfterTheDeadline) {
    const TSilentDisplay display;
    // Stops the test here, since -1 would make the display name ":-1" and test something else.
    ASSERT_GE(display.Number(), 0) << "no free display number";
    const std::string name = ":" + std::to_string(display.Number());
    const TProcessResult result = StartWith("DISPLAY=" + name);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err,
              "kavrel-model: cannot show the window on display \"" + name + "\": no answer within 5 seconds\n");
}

TEST(StartUp, ClosedStandardDescriptorsStillEndCleanly) {
    // With all three closed there is nobody to tell; it must still end, and with 1.
    const TProcessResult closed =
        StartWith("QT_QPA_PLATFORM=bogus", {"-c", "exec \"$0\" <&- >&- 2>&-", KAVREL_MODEL_PATH}, "sh");
    EXPECT_EQ(closed.ExitCode, 1);
}

// Asked what it is, it answers without a display; anything else is refused
// before a window could open.
TEST(StartUp, HelpAndVersionNeedNoDisplayAndOtherArgumentsAreRefused) {
    const TProcessResult help = StartWith("", {"--help"});
    EXPECT_EQ(help.ExitCode, 0) << help.Err;
    EXPECT_TRUE(help.Out.starts_with("Usage: kavrel-model [--help | --version]\n")) << help.Out;
    EXPECT_NE(help.Out.find("\nReport bugs to"), std::string::npos) << help.Out;
    EXPECT_EQ(help.Err, "");

    const TProcessResult version = StartWith("", {"--version"});
    EXPECT_EQ(version.ExitCode, 0) << version.Err;
    EXPECT_TRUE(version.Out.starts_with("kavrel-model (Kavrel Model) " KAVREL_VERSION "\nCopyright (C) "))
        << version.Out;
    EXPECT_NE(version.Out.find("License MIT (Expat)"), std::string::npos) << version.Out;

    // "-platform" is an option Qt itself understands, so its refusal shows that the arguments are
    // checked before Qt can take them.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--bogus"}, "kavrel-model: unknown argument \"--bogus\"; try --help\n"},
        {{"-platform", "xcb"}, "kavrel-model: unknown argument \"-platform\"; try --help\n"},
        {{"--help", "extra"}, "kavrel-model: unknown argument \"extra\"; try --help\n"},
        {{"--help", "--version"}, "kavrel-model: --help and --version are given alone\n"},
    };
    for (const auto& [args, message] : refused) {
        // The offscreen platform needs no display, so a program that ignored its arguments would
        // start instead of failing; code 2 also sets a refusal apart from the 1 of a display
        // failure.
        const TProcessResult result = StartWith("QT_QPA_PLATFORM=offscreen", args);
        EXPECT_EQ(result.ExitCode, 2) << message;
        EXPECT_EQ(result.Err, message);
        EXPECT_EQ(result.Out, "");
    }
}

}  // namespace
