// What a form description may say about a control: each kind of control
// lists its own properties and events beside its code, in its Class(), with
// the helpers below; the form builder looks the kind up by its class name and
// applies what the description says in three phases (see TBuild).
#pragma once

#include "form_description.h"
#include "toolkit/control.h"
#include "toolkit/form.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A form being built from its description.
struct TBuild {
    struct TBounds {
        int Left = 0, Top = 0, Width = 0, Height = 0;
    };

    std::string_view Resource;
    TForm& Form;
    const TForm::THandlers& Handlers;
    std::map<TControl*, TBounds> Bounds;  // in design pixels, scaled once the form's font is known
    // Once every control exists: properties that name another control.
    std::vector<std::function<void()>> Links;
    // Once every link is made: what depends on one (an up-down's position, shown in its buddy).
    std::vector<std::function<void()>> Afterwards;
    // Last, once every property has had its effect: events, so that building fires nothing.
    std::vector<std::function<void()>> Bindings;

    [[noreturn]] void Fail(int Line, const std::string& Fault) const { throw EFormDescription(Resource, Line, Fault); }
};

// --- Values -------------------------------------------------------------------

template <class TEnum>
using TChoices = std::initializer_list<std::pair<std::string_view, TEnum>>;

// A property's value as the description gives it, of the kind asked for, or
// the build fails naming the line.
namespace described {

const TDescribedValue& Expect(const TBuild& Build, const TDescribedProperty& Property, TDescribedValue::TKind Kind);
int Integer(const TBuild& Build, const TDescribedProperty& Property, int Min, int Max);
std::string Text(const TBuild& Build, const TDescribedProperty& Property);
bool Boolean(const TBuild& Build, const TDescribedProperty& Property);
const std::string& Name(const TBuild& Build, const TDescribedProperty& Property);

// "unknown value X for P (known: a, b, c)"
[[noreturn]] void UnknownValue(const TBuild& Build, const TDescribedProperty& Property, const std::string& Value,
                               const std::vector<std::string_view>& Known);

template <class TEnum>
TEnum OneOf(const TBuild& Build, const TDescribedProperty& Property, const std::string& Value,
            TChoices<TEnum> Choices) {
    std::vector<std::string_view> known;
    for (const auto& [name, value] : Choices) {
        if (name == Value) return value;
        known.push_back(name);
    }
    UnknownValue(Build, Property, Value, known);
}

template <class TEnum>
TEnum Choice(const TBuild& Build, const TDescribedProperty& Property, TChoices<TEnum> Choices) {
    return OneOf(Build, Property, Name(Build, Property), Choices);
}

template <class TEnum>
std::set<TEnum> SetOf(const TBuild& Build, const TDescribedProperty& Property, TChoices<TEnum> Choices) {
    std::set<TEnum> set;
    for (const std::string& name : Expect(Build, Property, TDescribedValue::TKind::Set).Set)
        if (!set.insert(OneOf(Build, Property, name, Choices)).second)
            Build.Fail(Property.Line, name + " stands twice in " + Property.Name);
    return set;
}

}  // namespace described

extern const TChoices<TColor> Colours;

// Font.Name, Font.Height, Font.Color, Font.Charset; false when not a font part.
bool FontPart(const TBuild& Build, const TDescribedProperty& Property, TFont& Font);

// --- Properties -----------------------------------------------------------------

// One property a description may set on a control of class T.
template <class T>
struct TProperty {
    std::string_view Name;
    std::function<void(T&, const TDescribedProperty&, TBuild&)> Apply;
};

template <class T, class TSetter>
TProperty<T> TextProperty(std::string_view Name, TSetter Set) {
    return {Name, [Set](T& C, const TDescribedProperty& P, TBuild& B) { std::invoke(Set, C, described::Text(B, P)); }};
}

template <class T, class TSetter>
TProperty<T> BooleanProperty(std::string_view Name, TSetter Set) {
    return {Name,
            [Set](T& C, const TDescribedProperty& P, TBuild& B) { std::invoke(Set, C, described::Boolean(B, P)); }};
}

// A whole number within Min..Max, handed to the setter as a TValue.
template <class T, class TValue = int, class TSetter>
TProperty<T> WholeProperty(std::string_view Name, TSetter Set, int Min, int Max) {
    return {Name, [Set, Min, Max](T& C, const TDescribedProperty& P, TBuild& B) {
                std::invoke(Set, C, static_cast<TValue>(described::Integer(B, P, Min, Max)));
            }};
}

// The same, set once every link is made.
template <class T, class TValue = int, class TSetter>
TProperty<T> LaterWholeProperty(std::string_view Name, TSetter Set, int Min, int Max) {
    return {Name, [Set, Min, Max](T& C, const TDescribedProperty& P, TBuild& B) {
                const auto value = static_cast<TValue>(described::Integer(B, P, Min, Max));
                B.Afterwards.push_back([&C, Set, value] { std::invoke(Set, C, value); });
            }};
}

template <class T, class TEnum, class TSetter>
TProperty<T> ChoiceProperty(std::string_view Name, TSetter Set, TChoices<TEnum> Choices) {
    const std::vector<std::pair<std::string_view, TEnum>> choices(Choices);
    return {Name, [Set, choices](T& C, const TDescribedProperty& P, TBuild& B) {
                const std::string& value = described::Name(B, P);
                std::vector<std::string_view> known;
                for (const auto& [name, choice] : choices) {
                    if (name == value) return std::invoke(Set, C, choice);
                    known.push_back(name);
                }
                described::UnknownValue(B, P, value, known);
            }};
}

// Another control of the form, by name, of class TTarget (`What` names the
// class in the message: "an edit"); it may come later in the description.
template <class T, class TTarget, class TSetter>
TProperty<T> LinkProperty(std::string_view Name, TSetter Set, std::string_view What) {
    return {Name, [Set, What](T& C, const TDescribedProperty& P, TBuild& B) {
                const std::string target = described::Name(B, P);
                B.Links.push_back([&C, &B, Set, What, target, name = P.Name, line = P.Line] {
                    auto* control = dynamic_cast<TTarget*>(B.Form.FindControl(target));
                    if (!control)
                        B.Fail(line,
                               name + " names " + target + ", which is not " + std::string(What) + " on this form");
                    std::invoke(Set, C, control);
                });
            }};
}

// An event bound to one of the form's handlers, once the form is whole: what
// building does (an up-down writing its buddy) must fire nothing, since the
// handlers belong to a form not yet constructed.
void BindEvent(TBuild& Build, const TDescribedProperty& Property, TNotifyEvent& Event);

template <class T>
TProperty<T> EventProperty(std::string_view Name, TNotifyEvent T::*Event) {
    return {Name, [Event](T& C, const TDescribedProperty& P, TBuild& B) { BindEvent(B, P, C.*Event); }};
}

// What every control takes: bounds, Enabled, TabOrder, TabStop, ParentFont, AccessibleName.
const std::vector<TProperty<TControl>>& CommonProperties();

// --- Control classes --------------------------------------------------------------

// A class a description may name: makes the control and applies its
// properties, its own first, then every control's, then the font's parts.
class TControlClass {
public:
    using TMake = std::function<std::unique_ptr<TControl>(TForm&, const TDescribedObject&, TBuild&)>;

    template <class T>
    static TControlClass Of(std::string_view Name, std::vector<TProperty<T>> Properties) {
        return TControlClass(Name,
                             [Properties = std::move(Properties)](TForm& Form, const TDescribedObject& Object,
                                                                  TBuild& Build) -> std::unique_ptr<TControl> {
                                 auto control = std::make_unique<T>(Form);
                                 control->SetName(Object.Name);
                                 TFont font = control->Font();
                                 bool own_font = false;
                                 for (const TDescribedProperty& property : Object.Properties) {
                                     if (Apply(Properties, *control, property, Build) ||
                                         Apply(CommonProperties(), static_cast<TControl&>(*control), property, Build))
                                         continue;
                                     if (FontPart(Build, property, font)) own_font = true;
                                     else
                                         Build.Fail(property.Line,
                                                    "unknown property " + property.Name + " of " + Object.ClassName);
                                 }
                                 if (own_font) control->SetFont(font);
                                 return control;
                             });
    }

    std::string_view Name() const { return name_; }
    std::unique_ptr<TControl> Make(TForm& Form, const TDescribedObject& Object, TBuild& Build) const {
        return make_(Form, Object, Build);
    }

private:
    TControlClass(std::string_view Name, TMake Make) : name_(Name), make_(std::move(Make)) {}

    template <class T>
    static bool Apply(const std::vector<TProperty<T>>& Properties, T& Control, const TDescribedProperty& Property,
                      TBuild& Build) {
        for (const TProperty<T>& rule : Properties)
            if (rule.Name == Property.Name) {
                rule.Apply(Control, Property, Build);
                return true;
            }
        return false;
    }

    std::string_view name_;
    TMake make_;
};
