// The process entry of a program built on the library: the application object
// lives exactly as long as the program's GuiMain, and goes before exit does.
#include "toolkit/application.h"

#include "startup.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Without a screen the window system cannot start; say so rather than abort.
bool HasDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return true;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(variable); value && *value) return true;
    return false;
}

}  // namespace

int main() {
    if (!HasDisplay()) {
        std::fputs("kavrel-model: there is no display to show the window on (DISPLAY is not set)\n", stderr);
        return 1;
    }
    GuardStartup();
    TApplication application;
    Application = &application;
    const int exit_code = GuiMain();
    Application = nullptr;
    return exit_code;
}
