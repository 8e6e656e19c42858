// kavrel-model-screenshot OUT.png: the window after pressing "Go!" at start-up,
// drawn offscreen into a PNG file.
#include "toolkit/application.h"
#include "toolkit/screenshot.h"
#include "ui/Unit1.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kavrel-model-screenshot OUT.png\n");
        return 2;
    }
    // Must precede the application object, since Qt picks its platform plugin at construction; a
    // value already set wins.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TApplication application;
    // Set before CreateForm, because TForm1's constructor gives its caption to Application when
    // there is one.
    Application = &application;
    int status = 0;
    try {
        application.Initialize();
        application.CreateForm(Form1);
        Form1->Show();
        Form1->Button1->Click();
        SaveFormImage(*Form1, argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kavrel-model-screenshot: %s\n", error.what());
        status = 1;
    }
    // Cleared while `application` still lives, so the global doesn't dangle once main returns.
    Application = nullptr;
    return status;
}
