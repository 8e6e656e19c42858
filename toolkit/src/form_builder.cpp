// Turns a described form into the real window: every class, property and
// handler a description may name is listed here, and nothing else is accepted.
#include "form_description.h"
#include "qt_bridge.h"
#include "toolkit/form.h"
#include "typeface.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <climits>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace {

struct TDesignBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

struct TBuild {
    std::string_view Resource;
    TForm& Form;
    const TForm::THandlers& Handlers;
    std::map<TControl*, TDesignBounds> Bounds;
    std::vector<std::function<void()>> Afterwards;  // once every control exists
    std::vector<std::function<void()>> Bindings;    // events, once every property has had its effect

    [[noreturn]] void Fail(int Line, const std::string& Fault) const {
        throw EFormDescription(Resource, Line, Fault);
    }
};

using TValueKind = TDescribedValue::TKind;

const TDescribedValue& Expect(const TBuild& Build, const TDescribedProperty& Property, TValueKind Kind) {
    if (Property.Value.Kind != Kind)
        Build.Fail(Property.Line, Property.Name + " takes " + std::string(KindName(Kind)) + ", not " +
                                      std::string(KindName(Property.Value.Kind)));
    return Property.Value;
}

int Integer(const TBuild& Build, const TDescribedProperty& Property, int Min, int Max) {
    const long long value = Expect(Build, Property, TValueKind::Integer).Integer;
    if (value < Min || value > Max)
        Build.Fail(Property.Line, Property.Name + " must lie in " + std::to_string(Min) + ".." +
                                      std::to_string(Max) + ", not " + std::to_string(value));
    return static_cast<int>(value);
}

// Descriptions are UTF-8; the library's texts are single-byte.
std::string Text(const TBuild& Build, const TDescribedProperty& Property) {
    const std::string& text = Expect(Build, Property, TValueKind::Text).Text;
    return FromQt(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

bool Boolean(const TBuild& Build, const TDescribedProperty& Property) {
    return Expect(Build, Property, TValueKind::Boolean).Boolean;
}

template <class TEnum>
using TChoices = std::initializer_list<std::pair<std::string_view, TEnum>>;

template <class TEnum>
std::string Listed(TChoices<TEnum> Choices) {
    std::string list;
    for (const auto& [name, value] : Choices) list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

template <class TEnum>
TEnum OneOf(const TBuild& Build, const TDescribedProperty& Property, const std::string& Name, TChoices<TEnum> Choices) {
    for (const auto& [name, value] : Choices)
        if (name == Name) return value;
    Build.Fail(Property.Line, "unknown value " + Name + " for " + Property.Name + " (known: " + Listed(Choices) + ")");
}

template <class TEnum>
TEnum Choice(const TBuild& Build, const TDescribedProperty& Property, TChoices<TEnum> Choices) {
    return OneOf(Build, Property, Expect(Build, Property, TValueKind::Name).Text, Choices);
}

template <class TEnum>
std::set<TEnum> SetOf(const TBuild& Build, const TDescribedProperty& Property, TChoices<TEnum> Choices) {
    std::set<TEnum> set;
    for (const std::string& name : Expect(Build, Property, TValueKind::Set).Set)
        if (!set.insert(OneOf(Build, Property, name, Choices)).second)
            Build.Fail(Property.Line, name + " stands twice in " + Property.Name);
    return set;
}

const TChoices<TColor> Colours = {{"clBtnFace", clBtnFace}, {"clBtnText", clBtnText}, {"clWindow", clWindow},
                                  {"clWindowText", clWindowText}, {"clBlack", clBlack}, {"clWhite", clWhite}};
const TChoices<TFontCharset> Charsets = {{"csDefault", csDefault}, {"csAnsi", csAnsi}, {"csCyrillic", csCyrillic}};

// Font.Name, Font.Height, Font.Color, Font.Charset; false when not a font part.
bool FontPart(const TBuild& Build, const TDescribedProperty& Property, TFont& Font) {
    if (Property.Name == "Font.Name") Font.Name = Text(Build, Property);
    else if (Property.Name == "Font.Height") Font.Height = Integer(Build, Property, -1000, 1000);
    else if (Property.Name == "Font.Color") Font.Color = Choice(Build, Property, Colours);
    else if (Property.Name == "Font.Charset") Font.Charset = Choice(Build, Property, Charsets);
    else return false;
    return true;
}

// An event bound to one of the form's handlers, once the form is whole: what
// building does (an up-down writing its buddy) must fire nothing, since the
// handlers belong to a form not yet constructed.
void Bind(TBuild& Build, const TDescribedProperty& Property, TNotifyEvent& Event) {
    const std::string& name = Expect(Build, Property, TValueKind::Name).Text;
    const auto handler = Build.Handlers.find(name);
    if (handler == Build.Handlers.end())
        Build.Fail(Property.Line, "unknown handler " + name + " for " + Property.Name);
    Build.Bindings.push_back([&Event, &Form = Build.Form, Handler = handler->second] {
        Event = [&Form, Handler](TObject* Sender) { Handler(Form, Sender); };
    });
}

template <class TControlClass>
using TRule = std::function<void(TControlClass&, const TDescribedProperty&, TBuild&)>;

template <class TControlClass>
using TRules = std::map<std::string_view, TRule<TControlClass>>;

const TRules<TControl>& ControlRules() {
    static const TRules<TControl> rules = {
        {"Left", [](TControl& C, const TDescribedProperty& P, TBuild& B) { B.Bounds[&C].Left = Integer(B, P, -32768, 32767); }},
        {"Top", [](TControl& C, const TDescribedProperty& P, TBuild& B) { B.Bounds[&C].Top = Integer(B, P, -32768, 32767); }},
        {"Width", [](TControl& C, const TDescribedProperty& P, TBuild& B) { B.Bounds[&C].Width = Integer(B, P, 0, 32767); }},
        {"Height", [](TControl& C, const TDescribedProperty& P, TBuild& B) { B.Bounds[&C].Height = Integer(B, P, 0, 32767); }},
        {"Enabled", [](TControl& C, const TDescribedProperty& P, TBuild& B) { C.SetEnabled(Boolean(B, P)); }},
        {"TabOrder", [](TControl& C, const TDescribedProperty& P, TBuild& B) { C.SetTabOrder(Integer(B, P, 0, 32767)); }},
        {"TabStop", [](TControl& C, const TDescribedProperty& P, TBuild& B) { C.SetTabStop(Boolean(B, P)); }},
        {"ParentFont", [](TControl& C, const TDescribedProperty& P, TBuild& B) { C.SetParentFont(Boolean(B, P)); }},
        {"AccessibleName", [](TControl& C, const TDescribedProperty& P, TBuild& B) { C.SetAccessibleName(Text(B, P)); }},
    };
    return rules;
}

template <class TCaptioned>
std::pair<const std::string_view, TRule<TCaptioned>> CaptionRule() {
    return {"Caption", [](TCaptioned& C, const TDescribedProperty& P, TBuild& B) { C.SetCaption(Text(B, P)); }};
}

template <class TControlClass>
const TRules<TControlClass>& RulesOf();

template <>
const TRules<TLabel>& RulesOf() {
    static const TRules<TLabel> rules = {
        CaptionRule<TLabel>(),
        {"Alignment", [](TLabel& C, const TDescribedProperty& P, TBuild& B) {
             C.SetAlignment(Choice<TAlignment>(B, P, {{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}}));
         }},
        {"AutoSize", [](TLabel& C, const TDescribedProperty& P, TBuild& B) { C.SetAutoSize(Boolean(B, P)); }},
        // The named control may come later in the description.
        {"FocusControl", [](TLabel& C, const TDescribedProperty& P, TBuild& B) {
             const std::string name = Expect(B, P, TValueKind::Name).Text;
             const int line = P.Line;
             B.Afterwards.push_back([&C, &B, name, line] {
                 TControl* control = B.Form.FindControl(name);
                 if (!control) B.Fail(line, "FocusControl names " + name + ", which is not a control on this form");
                 C.SetFocusControl(control);
             });
         }},
    };
    return rules;
}

template <>
const TRules<TEdit>& RulesOf() {
    static const TRules<TEdit> rules = {
        {"Text", [](TEdit& C, const TDescribedProperty& P, TBuild& B) { C.SetText(Text(B, P)); }},
        {"MaxLength", [](TEdit& C, const TDescribedProperty& P, TBuild& B) { C.SetMaxLength(Integer(B, P, 0, 32767)); }},
        {"OnChange", [](TEdit& C, const TDescribedProperty& P, TBuild& B) { Bind(B, P, C.OnChange); }},
    };
    return rules;
}

template <>
const TRules<TMemo>& RulesOf() {
    static const TRules<TMemo> rules = {
        {"Lines", [](TMemo& C, const TDescribedProperty& P, TBuild& B) { C.SetText(Text(B, P)); }},
        {"WordWrap", [](TMemo& C, const TDescribedProperty& P, TBuild& B) { C.SetWordWrap(Boolean(B, P)); }},
        {"ReadOnly", [](TMemo& C, const TDescribedProperty& P, TBuild& B) { C.SetReadOnly(Boolean(B, P)); }},
        {"ScrollBars", [](TMemo& C, const TDescribedProperty& P, TBuild& B) {
             C.SetScrollBars(Choice<TScrollStyle>(B, P, {{"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}}));
         }},
    };
    return rules;
}

template <>
const TRules<TButton>& RulesOf() {
    static const TRules<TButton> rules = {
        CaptionRule<TButton>(),
        {"OnClick", [](TButton& C, const TDescribedProperty& P, TBuild& B) { Bind(B, P, C.OnClick); }},
    };
    return rules;
}

template <>
const TRules<TRadioButton>& RulesOf() {
    static const TRules<TRadioButton> rules = {
        CaptionRule<TRadioButton>(),
        {"Checked", [](TRadioButton& C, const TDescribedProperty& P, TBuild& B) { C.SetChecked(Boolean(B, P)); }},
    };
    return rules;
}

template <>
const TRules<TCheckBox>& RulesOf() {
    static const TRules<TCheckBox> rules = {
        CaptionRule<TCheckBox>(),
        {"Checked", [](TCheckBox& C, const TDescribedProperty& P, TBuild& B) { C.SetChecked(Boolean(B, P)); }},
        {"AllowGrayed", [](TCheckBox& C, const TDescribedProperty& P, TBuild& B) { C.SetAllowGrayed(Boolean(B, P)); }},
        {"OnClick", [](TCheckBox& C, const TDescribedProperty& P, TBuild& B) { Bind(B, P, C.OnClick); }},
    };
    return rules;
}

template <>
const TRules<TUpDown>& RulesOf() {
    static const TRules<TUpDown> rules = {
        {"Min", [](TUpDown& C, const TDescribedProperty& P, TBuild& B) { C.SetMin(static_cast<short>(Integer(B, P, SHRT_MIN, SHRT_MAX))); }},
        {"Max", [](TUpDown& C, const TDescribedProperty& P, TBuild& B) { C.SetMax(static_cast<short>(Integer(B, P, SHRT_MIN, SHRT_MAX))); }},
        {"Increment", [](TUpDown& C, const TDescribedProperty& P, TBuild& B) { C.SetIncrement(static_cast<short>(Integer(B, P, 1, SHRT_MAX))); }},
        {"Wrap", [](TUpDown& C, const TDescribedProperty& P, TBuild& B) { C.SetWrap(Boolean(B, P)); }},
        {"ArrowKeys", [](TUpDown& C, const TDescribedProperty& P, TBuild& B) { C.SetArrowKeys(Boolean(B, P)); }},
        // The position and the buddy wait for the range and for every control.
        {"Position", [](TUpDown& C, const TDescribedProperty& P, TBuild& B) {
             const int position = Integer(B, P, SHRT_MIN, SHRT_MAX);
             B.Afterwards.push_back([&C, position] { C.SetPosition(position); });
         }},
        {"Associate", [](TUpDown& C, const TDescribedProperty& P, TBuild& B) {
             const std::string& name = Expect(B, P, TValueKind::Name).Text;
             auto* buddy = dynamic_cast<TEdit*>(B.Form.FindControl(name));
             if (!buddy) B.Fail(P.Line, "Associate names " + name + ", which is not an edit on this form");
             B.Afterwards.insert(B.Afterwards.begin(), [&C, buddy] { C.SetAssociate(buddy); });
         }},
    };
    return rules;
}

template <class TControlClass>
void Apply(TControlClass& Control, const TDescribedObject& Object, TBuild& Build) {
    TFont font = Control.Font();
    bool own_font = false;
    for (const TDescribedProperty& property : Object.Properties) {
        const auto& specific = RulesOf<TControlClass>();
        if (const auto rule = specific.find(property.Name); rule != specific.end()) {
            rule->second(Control, property, Build);
        } else if (const auto common = ControlRules().find(property.Name); common != ControlRules().end()) {
            common->second(Control, property, Build);
        } else if (FontPart(Build, property, font)) {
            own_font = true;
        } else {
            Build.Fail(property.Line, "unknown property " + property.Name + " of " + Object.ClassName);
        }
    }
    if (own_font) Control.SetFont(font);
}

template <class TControlClass>
std::function<std::unique_ptr<TControl>(TForm&, const TDescribedObject&, TBuild&)> Maker() {
    return [](TForm& Form, const TDescribedObject& Object, TBuild& Build) -> std::unique_ptr<TControl> {
        auto control = std::make_unique<TControlClass>(Form);
        control->SetName(Object.Name);
        Apply(*control, Object, Build);
        return control;
    };
}

const std::map<std::string_view, std::function<std::unique_ptr<TControl>(TForm&, const TDescribedObject&, TBuild&)>>&
ControlClasses() {
    static const std::map<std::string_view, std::function<std::unique_ptr<TControl>(TForm&, const TDescribedObject&, TBuild&)>>
        classes = {{"TLabel", Maker<TLabel>()},   {"TEdit", Maker<TEdit>()},
                   {"TMemo", Maker<TMemo>()},     {"TButton", Maker<TButton>()},
                   {"TRadioButton", Maker<TRadioButton>()}, {"TCheckBox", Maker<TCheckBox>()},
                   {"TUpDown", Maker<TUpDown>()}};
    return classes;
}

std::string Capitals(std::string Text) {
    std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return Text;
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
        int PixelsPerInch = 96;
        int TextHeight = 0;  // 0: the design's text height is the running one
    };

    static void Build(TForm& Form, const TFormSource& Source, const TForm::THandlers& Handlers) {
        const TDescribedObject root = ReadFormDescription(Source.Resource, Source.Text);
        TBuild build{Source.Resource, Form, Handlers, {}, {}, {}};
        if (Capitals(root.ClassName) != Source.Resource)
            build.Fail(root.Line, "the form's class " + root.ClassName + " does not match the resource's name");
        Form.SetName(root.Name);
        const TWindowDesign design = FormProperties(Form, root, build);

        for (const TDescribedObject& child : root.Children) {
            const auto maker = ControlClasses().find(child.ClassName);
            if (maker == ControlClasses().end())
                build.Fail(child.Line, "unknown class " + child.ClassName + " of " + child.Name);
            if (!child.Children.empty())
                build.Fail(child.Children.front().Line, child.Name + " cannot hold controls");
            Form.controls_.push_back(maker->second(Form, child, build));
            // Whole now: its own TabStop() decides.
            Form.controls_.back()->ApplyFocusPolicy();
        }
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
            if (p.Name == "Caption") Form.SetCaption(Text(Build, p));
            else if (p.Name == "ClientWidth") design.ClientWidth = Integer(Build, p, 0, 32767);
            else if (p.Name == "ClientHeight") design.ClientHeight = Integer(Build, p, 0, 32767);
            else if (p.Name == "Left") design.Left = Integer(Build, p, -32768, 32767);
            else if (p.Name == "Top") design.Top = Integer(Build, p, -32768, 32767);
            else if (p.Name == "Color") design.Color = Choice(Build, p, Colours);
            else if (p.Name == "BorderStyle")
                design.BorderStyle = Choice<TBorderStyle>(Build, p, {{"bsNone", bsNone}, {"bsSingle", bsSingle}, {"bsSizeable", bsSizeable}, {"bsDialog", bsDialog}});
            else if (p.Name == "BorderIcons")
                design.BorderIcons = SetOf<TBorderIcon>(Build, p, {{"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize}, {"biMaximize", biMaximize}});
            else if (p.Name == "Position")
                Form.position_ = Choice<TPosition>(Build, p, {{"poDesigned", poDesigned}, {"poScreenCenter", poScreenCenter}});
            else if (p.Name == "PixelsPerInch") design.PixelsPerInch = Integer(Build, p, 1, 10000);
            else if (p.Name == "TextHeight") design.TextHeight = Integer(Build, p, 1, 1000);
            else if (!FontPart(Build, p, Form.font_))
                Build.Fail(p.Line, "unknown property " + p.Name + " of the form " + Root.Name);
        }
        ApplyTypeface(Form.Widget(), Form.font_);
        return design;
    }

    static void ShapeWindow(TForm& Form, const TWindowDesign& Design) {
        QWidget& window = Form.Widget();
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
        else if (Design.BorderIcons.contains(biMaximize)) Form.HoldClientSize(client.width(), client.height());
        else window.setFixedSize(client);
        window.move(Design.Left, Design.Top);
    }
};

void TForm::Build(const TFormSource& Source, const THandlers& Handlers) {
    TFormBuilder::Build(*this, Source, Handlers);
}
