// The process entry of a program built on the library: the application object
// lives exactly as long as the program's GuiMain, and goes before exit does.
#include "toolkit/application.h"

#include "startup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace {

// Without a screen the window system cannot start; say so rather than abort.
bool HasDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return true;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(variable); value && *value) return true;
    return false;
}

// Qt's Wayland plugin says a missing socket in two lines, neither naming it:
// with Wayland the only way to a screen, its socket is looked for first. The
// name is a path, or one in XDG_RUNTIME_DIR.
bool WaylandSocketMissing() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((platform && *platform) || (x11 && *x11) || !wayland || !*wayland) return false;
    std::string socket = wayland;
    if (socket.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime) {
            std::fprintf(stderr, "%s: cannot show the window on Wayland display \"%s\": XDG_RUNTIME_DIR is not set\n",
                         program_invocation_short_name, wayland);
            return true;
        }
        socket = std::string(runtime) + "/" + socket;
    }
    struct stat status {};
    if (::stat(socket.c_str(), &status) == 0 && S_ISSOCK(status.st_mode)) return false;
    std::fprintf(stderr, "%s: cannot show the window on Wayland display \"%s\": no socket at %s\n",
                 program_invocation_short_name, wayland, socket.c_str());
    return true;
}

// 0 when written; 1 when standard output could not take it (a full disk).
int Print(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "%s: cannot write standard output: %s\n", program_invocation_short_name, std::strerror(errno));
    return 1;
}

}  // namespace

// Qt's own arguments (-platform, -display, ...) are not taken: the window is
// chosen by the environment, and an argument that changed it could not be told
// from a mistyped one.
int main(int argc, char** argv) {
    if (argc == 2 && argv[1] == std::string_view("--help")) return Print(ProgramTexts().Help);
    if (argc == 2 && argv[1] == std::string_view("--version")) return Print(ProgramTexts().Version);
    for (int i = 1; i < argc; ++i) {
        if (const std::string_view argument = argv[i]; argument != "--help" && argument != "--version") {
            std::fprintf(stderr, "%s: unknown argument \"%s\"; try --help\n", program_invocation_short_name, argv[i]);
            return 2;
        }
    }
    if (argc > 1) {
        std::fprintf(stderr, "%s: --help and --version are given alone\n", program_invocation_short_name);
        return 2;
    }
    if (!HasDisplay()) {
        std::fputs("kavrel-model: there is no display to show the window on (DISPLAY is not set)\n", stderr);
        return 1;
    }
    if (WaylandSocketMissing()) return 1;
    GuardStartup();
    TApplication application;
    application.SetDesktopEntry(std::string(ProgramTexts().DesktopEntry));
    Application = &application;
    const int exit_code = GuiMain();
    Application = nullptr;
    return exit_code;
}
