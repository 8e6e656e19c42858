// The process entry of a program built on the library: the application object
// lives exactly as long as the program's GuiMain, and goes before exit does.
#include "toolkit/application.h"

int main() {
    TApplication application;
    Application = &application;
    const int exit_code = GuiMain();
    Application = nullptr;
    return exit_code;
}
