// The text format of form descriptions, read into a tree. Example:
//
//   # comment to the end of the line
//   Form1: TForm1 {
//       Caption: "Kavrel Model"          # text, with \" and \\ inside
//       ClientWidth: 492                 # whole number
//       BorderIcons: [biSystemMenu]      # set of names
//       Font.Height: -11                 # dotted: a part of a property
//       Edit1: TEdit {                   # a control on the form
//           Enabled: false               # boolean
//           OnChange: Edit1Change        # name: a value, a handler, a control
//       }
//   }
#pragma once

#include "toolkit/font.h"

#include <string>
#include <string_view>
#include <vector>

struct TDescribedValue {
    enum class TKind { Integer, Text, Boolean, Name, Set };
    TKind Kind = TKind::Integer;
    long long Integer = 0;
    std::string Text;  // a text's characters, or a name
    bool Boolean = false;
    std::vector<std::string> Set;
};

struct TDescribedProperty {
    std::string Name;
    TDescribedValue Value;
    int Line = 0;
};

struct TDescribedObject {
    std::string Name;
    std::string ClassName;
    int Line = 0;
    std::vector<TDescribedProperty> Properties;
    std::vector<TDescribedObject> Children;
};

// One root object and nothing after it. Throws EFormDescription on any fault.
TDescribedObject ReadFormDescription(std::string_view Resource, std::string_view Text);

std::string_view KindName(TDescribedValue::TKind Kind);

// The fonts a description names, the form's and each control's (a control's
// starts from the form's), as far as their names and code pages go: a value
// of the wrong kind is left for the form's build to refuse.
std::vector<TFont> FontsNamed(const TDescribedObject& Root);
