// Kavrel Model: brings up the application, creates the window, runs it.
#include "model/release.h"
#include "toolkit/application.h"
#include "ui/Unit1.h"

#include <string>

// The three objects are function-local statics, built once on the first call, so the returned
// reference stays valid after it. texts comes last because it is built from help and version.
const TProgramTexts& ProgramTexts() {
    static const std::string help =
        "Usage: kavrel-model [--help | --version]\n"
        "Open the Kavrel Model window: a shift register, a polynomial register, a seed\n"
        "register and a comparator, listed one row per clock cycle when Go! is pressed.\n"
        "\n"
        "  --help     print this help and exit\n"
        "  --version  print the version and the licence and exit\n"
        "\n"
        "Exit status: 0 when the window was closed, 1 when there is no display or the\n"
        "window system cannot start, 2 for an argument it does not take.\n"
        "kavrel-trace(1) prints the same listing without a window.\n"
        "\n" +
        std::string(release::BugReports);
    static const std::string version = release::VersionText("kavrel-model");
    static const TProgramTexts texts{help, version, "org.kavrel.model"};
    return texts;
}

// Initialize, CreateForm and Run must go in this order, and an exception from one of them skips
// the rest. It ends in status 1, which the help text gives for a window system that cannot start.
int GuiMain() {
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (...) {
        // Called inside the handler, while the caught exception is still the current one.
        Application->HandleException();
        return 1;
    }
    return 0;
}
