// The form description reader and builder, from any bytes: a form, or an
// exception with a message; never a crash, a hang or a leak.
#include "toolkit/application.h"
#include "toolkit/form.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

TApplication* TheApplication = nullptr;

const TForm::THandlers Handlers = {{"Button1Click", [](TForm&, TObject*) {}},
                                   {"CheckBox1Click", [](TForm&, TObject*) {}},
                                   {"Edit3Change", [](TForm&, TObject*) {}},
                                   {"Edit1Change", [](TForm&, TObject*) {}}};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TheApplication = new TApplication;  // lives as long as the process
    Application = TheApplication;
    TheApplication->Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size > 64 * 1024) return 0;
    const std::string text(reinterpret_cast<const char*>(Data), Size);
    try {
        TForm form(nullptr, TFormSource{"TFORM1", text}, Handlers);
    } catch (const EFormDescription& error) {
        if (std::string(error.what()).rfind("TFORM1", 0) != 0) std::abort();
    }
    return 0;
}
