// Kavrel Model: brings up the application, creates the window, runs it.
#include "toolkit/application.h"
#include "ui/Unit1.h"

int GuiMain() {
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (...) {
        Application->HandleException();
    }
    return 0;
}
