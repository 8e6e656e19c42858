// Turns a described form into the real window: the form's own properties are
// read here, each control's by its class (control_class.h), and nothing else
// is accepted.
#include "control_class.h"
#include "form_description.h"
#include "form_window.h"
#include "qt_bridge.h"
#include "radio_group.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "typeface.h"

#include <QApplication>
#include <QFont>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <set>

namespace {

// The application's font is the window's for as long as this lives.
class TApplicationFontFor {
public:
    explicit TApplicationFontFor(const QWidget& Window) : before_(QApplication::font()) {
        QApplication::setFont(Window.font());
    }
    ~TApplicationFontFor() { QApplication::setFont(before_); }
    TApplicationFontFor(const TApplicationFontFor&) = delete;
    TApplicationFontFor& operator=(const TApplicationFontFor&) = delete;

private:
    const QFont before_;
};

std::string Capitals(std::string Text) {
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return Text;
}

template <class... TKinds>
std::vector<const TControlClass*> ClassesOf(TControlKindList<TKinds...>) {
    return {&TKinds::Class()...};
}

// The class a description names, among TControlKinds; null if none.
const TControlClass* FindControlClass(std::string_view Name) {
    static const std::vector<const TControlClass*> classes = ClassesOf(TControlKinds{});
    for (const TControlClass* kind : classes)
        if (kind->Name() == Name) return kind;
    return nullptr;
}

}  // namespace

// What the form itself takes, and the order the parts are put together in.
class TFormBuilder {
public:
    struct TWindowDesign {
        int ClientWidth = 0, ClientHeight = 0;
        int Left = 0, Top = 0;
        TColor Color = clBtnFace;
        TBorderStyle BorderStyle = bsSizeable;
        std::set<TBorderIcon> BorderIcons = {biSystemMenu, biMinimize, biMaximize};
        // The resolution the design was made at. Only the text height's
        // ratio scales the layout: it already holds what another resolution
        // changes, so this is checked and kept, not applied.
        int PixelsPerInch = 96;
        int TextHeight = 0;  // 0: the design's text height is the running one
    };

    static void Build(TForm& Form, const TFormSource& Source, const TForm::THandlers& Handlers) {
        const TDescribedObject root = ReadFormDescription(Source.Resource, Source.Text);
        TBuild build{Source.Resource, Form, Handlers, {}, {}, {}, {}};
        if (Capitals(root.ClassName) != Source.Resource)
            build.Fail(root.Line, "the form's class " + root.ClassName + " does not match the resource's name");
        Form.SetName(root.Name);
        for (const TFont& font : FontsNamed(root)) PrepareTypeface(font);
        const TWindowDesign design = FormProperties(Form, root, build);

        // A control's widget is made before it is placed on the form, and
        // lays out its text at once in the application's font: the form's,
        // while the form is built, rather than one loaded for nothing.
        const TApplicationFontFor building(*Form.window_);
        for (const TDescribedObject& child : root.Children) {
            const TControlClass* kind = FindControlClass(child.ClassName);
            if (!kind) build.Fail(child.Line, "unknown class " + child.ClassName + " of " + child.Name);
            if (!child.Children.empty()) build.Fail(child.Children.front().Line, child.Name + " cannot hold controls");
            Form.controls_.push_back(kind->Make(Form, child, build));
            // Whole now: its own TabStop() decides.
            Form.controls_.back()->ApplyFocusPolicy();
        }
        for (const auto& link : build.Links) link();
        for (const auto& afterwards : build.Afterwards) afterwards();

        Form.design_text_height_ = design.TextHeight;
        Form.shown_text_height_ = DesignFaceTextHeight(Form.font_);
        if (design.TextHeight == 0) Form.design_text_height_ = Form.shown_text_height_;
        for (const auto& [control, bounds] : build.Bounds)
            control->SetBounds(Form.Scaled(bounds.Left), Form.Scaled(bounds.Top), Form.Scaled(bounds.Width),
                               Form.Scaled(bounds.Height));
        ShapeWindow(Form, design);
        Form.ArrangeTabOrder();
        for (const auto& binding : build.Bindings) binding();
    }

private:
    static TWindowDesign FormProperties(TForm& Form, const TDescribedObject& Root, TBuild& Build) {
        TWindowDesign design;
        for (const TDescribedProperty& p : Root.Properties) {
            if (p.Name == "Caption") Form.SetCaption(described::Text(Build, p));
            else if (p.Name == "ClientWidth") design.ClientWidth = described::Integer(Build, p, 0, 32767);
            else if (p.Name == "ClientHeight") design.ClientHeight = described::Integer(Build, p, 0, 32767);
            else if (p.Name == "Left") design.Left = described::Integer(Build, p, -32768, 32767);
            else if (p.Name == "Top") design.Top = described::Integer(Build, p, -32768, 32767);
            else if (p.Name == "Color") design.Color = described::Choice(Build, p, Colours);
            else if (p.Name == "BorderStyle")
                design.BorderStyle = described::Choice<TBorderStyle>(
                    Build, p,
                    {{"bsNone", bsNone}, {"bsSingle", bsSingle}, {"bsSizeable", bsSizeable}, {"bsDialog", bsDialog}});
            else if (p.Name == "BorderIcons")
                design.BorderIcons = described::SetOf<TBorderIcon>(
                    Build, p, {{"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize}, {"biMaximize", biMaximize}});
            else if (p.Name == "Position")
                Form.window_->SetCentred(
                    described::Choice<TPosition>(
                        Build, p, {{"poDesigned", poDesigned}, {"poScreenCenter", poScreenCenter}}) == poScreenCenter);
            else if (p.Name == "PixelsPerInch") design.PixelsPerInch = described::Integer(Build, p, 1, 10000);
            else if (p.Name == "TextHeight") design.TextHeight = described::Integer(Build, p, 1, 1000);
            else if (!FontPart(Build, p, Form.font_))
                Build.Fail(p.Line, "unknown property " + p.Name + " of the form " + Root.Name);
        }
        ApplyTypeface(*Form.window_, Form.font_);
        return design;
    }

    static void ShapeWindow(TForm& Form, const TWindowDesign& Design) {
        QWidget& window = *Form.window_;
        Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (Design.BorderStyle == bsNone) flags |= Qt::FramelessWindowHint;
        if (Design.BorderIcons.contains(biSystemMenu)) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (Design.BorderIcons.contains(biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
        if (Design.BorderIcons.contains(biMaximize)) flags |= Qt::WindowMaximizeButtonHint;
        window.setWindowFlags(flags);

        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QtColor(Design.Color));
        window.setPalette(palette);
        window.setAutoFillBackground(true);

        const QSize client(Form.Scaled(Design.ClientWidth), Form.Scaled(Design.ClientHeight));
        if (Design.BorderStyle == bsSizeable) window.resize(client);
        else if (Design.BorderIcons.contains(biMaximize)) Form.window_->HoldSize(client);
        else window.setFixedSize(client);
        window.move(Design.Left, Design.Top);
    }
};

// A form is its description made real, whole or not at all: it is made here.
TForm::TForm(TComponent* Owner, std::string_view Resource, const THandlers& Handlers)
    : TForm(Owner, FormResource(Resource), Handlers) {}

TForm::TForm(TComponent* Owner, const TFormSource& Source, const THandlers& Handlers)
    : TControlParent(Owner), window_(std::make_unique<TFormWindow>()) {
    SetSurface(*window_);
    window_->FirstShown = [this] { FocusFirst(); };
    TFormBuilder::Build(*this, Source, Handlers);
}
