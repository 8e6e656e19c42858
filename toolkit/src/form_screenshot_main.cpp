// form-screenshot DESCRIPTION OUT.png: draws any form description as it would
// show, offscreen, with its handlers doing nothing.
#include "form_description.h"
#include "toolkit/application.h"
#include "toolkit/screenshot.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <QByteArray>
#include <QCoreApplication>

namespace {

// An empty file gives an empty string, which the reader then reports as having no form object.
std::string Read(const char* Path) {
    std::ifstream file(Path, std::ios::binary);
    if (!file) throw std::runtime_error(std::string("cannot read ") + Path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Gives each name set on an "On..." property a handler that does nothing, children included; a
// name used by several events is entered once.
void CollectHandlers(const TDescribedObject& Object, TForm::THandlers& Handlers) {
    for (const TDescribedProperty& property : Object.Properties)
        if (property.Name.starts_with("On") && property.Value.Kind == TDescribedValue::TKind::Name)
            Handlers.emplace(property.Value.Text, [](TForm&, TObject*) {});
    for (const TDescribedObject& child : Object.Children) CollectHandlers(child, Handlers);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: form-screenshot DESCRIPTION OUT.png\n");
        return 2;
    }
    // Has to come before the application is made, as Qt picks its platform then. A platform
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application;
    Application = &application;
    try {
        application.Initialize();
        TFormSource source{"", Read(argv[1])};
        // Read once here for the class and the handlers, and again when the form is built; this
        // first reading names the file in its faults.
        const TDescribedObject root = ReadFormDescription(argv[1], source.Text);
        // TFormBuilder wants the resource's name to be the class in capitals: TForm1 gives TFORM1.
        for (const char c : root.ClassName)
            source.Resource += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        TForm::THandlers handlers;
        CollectHandlers(root, handlers);
        TForm form(nullptr, source, handlers);
        SaveFormImage(form, argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "form-screenshot: %s\n", error.what());
        Application = nullptr;
        return 1;
    }
    Application = nullptr;
    return 0;
}
