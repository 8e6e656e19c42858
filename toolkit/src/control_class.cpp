/*
 * Turns the values of a form description into the types that setters take, and stops the build
 * with the line number when a kind, range or name does not fit. The readers in described all pass
 * through Expect, and the property tables and FontPart are built on them. Some results are not
 * applied at once: bounds are collected in Build.Bounds, and events wait in Build.Bindings.
 */
#include "control_class.h"

#include "qt_bridge.h"

#include <QString>

using TValueKind = TDescribedValue::TKind;

namespace described {

// The result refers into Property, so it is valid only as long as the description is.
const TDescribedValue& Expect(const TBuild& Build, const TDescribedProperty& Property, TValueKind Kind) {
    if (Property.Value.Kind != Kind)
        Build.Fail(Property.Line, Property.Name + " takes " + std::string(KindName(Kind)) + ", not " +
                                      std::string(KindName(Property.Value.Kind)));
    return Property.Value;
}

int Integer(const TBuild& Build, const TDescribedProperty& Property, int Min, int Max) {
    const long long value = Expect(Build, Property, TValueKind::Integer).Integer;
    // Both ends are allowed. The test comes before the narrowing to int, where 4294967297 could
    // otherwise pass as 1.
    if (value < Min || value > Max)
        Build.Fail(Property.Line, Property.Name + " must lie in " + std::to_string(Min) + ".." + std::to_string(Max) +
                                      ", not " + std::to_string(value));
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

// Names and texts share the Text field; only the kind tells them apart, so a quoted text is
// refused where a name is due.
const std::string& Name(const TBuild& Build, const TDescribedProperty& Property) {
    return Expect(Build, Property, TValueKind::Name).Text;
}

// Never returns, because Fail throws; OneOf relies on this, having no value to give after the
// call.
void UnknownValue(const TBuild& Build, const TDescribedProperty& Property, const std::string& Value,
                  const std::vector<std::string_view>& Known) {
    std::string list;
    for (const std::string_view name : Known) list += (list.empty() ? "" : ", ") + std::string(name);
    Build.Fail(Property.Line, "unknown value " + Value + " for " + Property.Name + " (known: " + list + ")");
}

}  // namespace described

const TChoices<TColor> Colours = {{"clBtnFace", clBtnFace},       {"clBtnText", clBtnText}, {"clWindow", clWindow},
                                  {"clWindowText", clWindowText}, {"clBlack", clBlack},     {"clWhite", clWhite}};

// Changes only the Font passed in. TControlClass::Of starts from the control's current font,
// gathers the parts here and calls SetFont once after the last property, so parts not named keep
// their values. False means the name is no font part; a bad value throws instead.
bool FontPart(const TBuild& Build, const TDescribedProperty& Property, TFont& Font) {
    if (Property.Name == "Font.Name") Font.Name = described::Text(Build, Property);
    else if (Property.Name == "Font.Height") Font.Height = described::Integer(Build, Property, -1000, 1000);
    else if (Property.Name == "Font.Color") Font.Color = described::Choice(Build, Property, Colours);
    else if (Property.Name == "Font.Charset")
        Font.Charset = described::Choice<TFontCharset>(
            Build, Property, {{"csDefault", csDefault}, {"csAnsi", csAnsi}, {"csCyrillic", csCyrillic}});
    else return false;
    return true;
}

void BindEvent(TBuild& Build, const TDescribedProperty& Property, TNotifyEvent& Event) {
    const std::string& name = described::Name(Build, Property);
    const auto handler = Build.Handlers.find(name);
    // An unknown handler fails here, while the line is at hand, and not when the bindings run.
    if (handler == Build.Handlers.end()) Build.Fail(Property.Line, "unknown handler " + name + " for " + Property.Name);
    // Holds a reference to the control's own event member, so the control must still exist when
    // the bindings run.
    Build.Bindings.push_back([&Event, &Form = Build.Form, Handler = handler->second] {
        // The event keeps the form and a copy of the handler but nothing of Build, so it can
        // outlast the build.
        Event = [&Form, Handler](TObject* Sender) { Handler(Form, Sender); };
    });
}

// Tried after a class's own list, so an own property of the same name wins. The first bound given
// creates the control's entry in Build.Bounds with the other three at 0; positions may be
// negative, sizes may not.
const std::vector<TProperty<TControl>>& CommonProperties() {
    static const std::vector<TProperty<TControl>> properties = {
        {"Left", [](TControl& C, const TDescribedProperty& P,
                    TBuild& B) { B.Bounds[&C].Left = described::Integer(B, P, -32768, 32767); }},
        {"Top", [](TControl& C, const TDescribedProperty& P,
                   TBuild& B) { B.Bounds[&C].Top = described::Integer(B, P, -32768, 32767); }},
        {"Width", [](TControl& C, const TDescribedProperty& P,
                     TBuild& B) { B.Bounds[&C].Width = described::Integer(B, P, 0, 32767); }},
        {"Height", [](TControl& C, const TDescribedProperty& P,
                      TBuild& B) { B.Bounds[&C].Height = described::Integer(B, P, 0, 32767); }},
        BooleanProperty<TControl>("Enabled", &TControl::SetEnabled),
        WholeProperty<TControl>("TabOrder", &TControl::SetTabOrder, 0, 32767),
        BooleanProperty<TControl>("TabStop", &TControl::SetTabStop),
        BooleanProperty<TControl>("ParentFont", &TControl::SetParentFont),
        TextProperty<TControl>("AccessibleName", &TControl::SetAccessibleName),
    };
    return properties;
}
