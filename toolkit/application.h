// The application object: start-up, the event loop, and the error box.
#pragma once

#include "toolkit/component.h"
#include "toolkit/form.h"

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

// The exit code when an exception escaped into Qt's own frames.
inline constexpr int ExitEscapedException = 70;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;  // frees the forms it owns, then the window system

    // Brings up the window system: fonts, the icon "MAINICON", the event loop.
    void Initialize();

    // The desktop entry the windows belong to (by default the program's name);
    // set before Initialize.
    void SetDesktopEntry(std::string Entry) { desktop_entry_ = std::move(Entry); }

    // Creates a form it then owns. `Reference` points at the new form before
    // the form's constructor runs; the first form is the main window.
    template <class TFormClass>
    void CreateForm(TFormClass*& Reference) {
        // Allocated as a new-expression would, alignment included, so that the
        // owner's plain delete frees it.
        constexpr bool aligned = alignof(TFormClass) > __STDCPP_DEFAULT_NEW_ALIGNMENT__;
        void* storage = aligned ? ::operator new (sizeof(TFormClass), std::align_val_t{alignof(TFormClass)})
                                : ::operator new(sizeof(TFormClass));
        Reference = static_cast<TFormClass*>(storage);
        try {
            Reference = ::new (storage) TFormClass(this);
        } catch (...) {
            if constexpr (aligned) ::operator delete (storage, std::align_val_t{alignof(TFormClass)});
            else ::operator delete(storage);
            Reference = nullptr;
            throw;
        }
        try {
            Adopt(std::unique_ptr<TForm>(Reference));
        } catch (...) {
            Reference = nullptr;  // Adopt freed it
            throw;
        }
    }

    // Shows the main window and dispatches events until it is closed.
    void Run();

    // The error box: the message followed by ".", captioned with the Title.
    void ShowException(const std::exception_ptr& Error);
    // Inside a catch: shows what was caught.
    void HandleException() { ShowException(std::current_exception()); }

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& Title);

    TForm* MainForm() const { return main_form_; }

private:
    void Adopt(std::unique_ptr<TForm> Form);

    struct TWindowSystem;
    std::unique_ptr<TWindowSystem> window_system_;
    std::function<void(const std::exception_ptr&)> previous_hook_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* main_form_ = nullptr;
    std::string title_;
    std::string desktop_entry_;
};

// The one application object, there while the program's GuiMain runs.
extern TApplication* Application;

// The program's entry, called by the library's main() once Application exists;
// its result is the exit code. Command-line arguments are the library's own.
int GuiMain();

// What the program prints for --help and --version, each ending in a newline;
// the program defines it. Any other argument is refused before a window opens.
struct TProgramTexts {
    std::string_view Help;
    std::string_view Version;
    // The installed desktop entry's name, without ".desktop": what a Wayland
    // shell ties the window to (its name and icon in a dock).
    std::string_view DesktopEntry;
};
const TProgramTexts& ProgramTexts();
