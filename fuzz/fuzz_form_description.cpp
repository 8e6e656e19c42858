// The form description reader, both ways, and the builder on any bytes.
//   first byte even: the bytes as a description: a form or an
//     EFormDescription naming the resource, never a crash, a hang or a leak;
//   first byte odd: a random valid tree is rendered as text; the reader must
//     accept it and give back the same tree, and the same text with one fault
//     put into one line must be refused naming the resource and that line.
#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/src/form_description.h"

#include <QByteArray>
#include <QtGlobal>

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// Aborts instead of using assert, so the checks stay in a build with NDEBUG; libFuzzer reports the
// abort as a crash and keeps the input.
void Require(bool Condition) {
    if (!Condition) std::abort();
}

// Held in a global so that the object stays reachable: a leak checker run at exit does not count
// it.
TApplication* TheApplication = nullptr;

// The handlers given to a form built from raw bytes. Their bodies are empty, so an event that
// reaches one changes nothing in the form.
const TForm::THandlers Handlers = {{"Button1Click", [](TForm&, TObject*) {}},
                                   {"CheckBox1Click", [](TForm&, TObject*) {}},
                                   {"Edit3Change", [](TForm&, TObject*) {}},
                                   {"Edit1Change", [](TForm&, TObject*) {}}};

// --- A random valid tree and its text -----------------------------------------

class TTreeMaker {
public:
    // Keeps a reference, so the provider must outlive the maker. The caller goes on drawing from
    // the same provider after Make(), which makes the later choices depend on what the tree used
    // up.
    explicit TTreeMaker(FuzzedDataProvider& Data) : data_(Data) {}

    // Builds the tree and its text together: Object() appends lines and records their indices,
    // then FixLines() turns indices into line numbers. Call it once for a maker, since lines_ and
    // the names in use are not cleared.
    TDescribedObject Make() {
        const std::string name = Fresh(true);
        TDescribedObject root = Object(name, 1);
        lines_.insert(lines_.begin(), "# a form made by the fuzzer");
        FixLines(root, 1);
        return root;
    }
    // Entry i is line i + 1 of Text(), the comment line included.
    const std::vector<std::string>& Lines() const { return lines_; }
    std::string Text() const {
        std::string text;
        for (const std::string& line : lines_) text += line + "\n";
        return text;
    }

private:
    std::string Name() {
        static const char first[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
        static const char rest[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789.";
        // sizeof counts the closing NUL, so the last usable index is sizeof - 2: 53 characters
        // give indices 0 to 52. A dot or digit may not come first.
        std::string name(1, first[data_.ConsumeIntegralInRange<std::size_t>(0, sizeof first - 2)]);
        const std::size_t length = data_.ConsumeIntegralInRange<std::size_t>(0, 6);
        for (std::size_t i = 0; i < length; ++i)
            name += rest[data_.ConsumeIntegralInRange<std::size_t>(0, sizeof rest - 2)];
        return name;
    }
    // A name no object has yet (object names are unique in a description) and not a boolean.
    std::string Fresh(bool object) {
        // The counter alone does not make a name new: "a" with 12 and "a1" with 2 both give "a12",
        // so the set decides. The counter grows on each try, so the loop ends even when the
        // provider is dry and Name() keeps giving "a".
        for (;;) {
            std::string name = Name() + std::to_string(counter_++);
            if (name == "true" || name == "false") continue;
            if (!object || object_names_.insert(name).second) return name;
        }
    }

    static std::string Rendered(const TDescribedValue& value) {
        switch (value.Kind) {
            case TDescribedValue::TKind::Integer: return std::to_string(value.Integer);
            case TDescribedValue::TKind::Boolean: return value.Boolean ? "true" : "false";
            case TDescribedValue::TKind::Name: return value.Text;
            case TDescribedValue::TKind::Text: {
                // Quotes, backslashes and newlines are escaped, other bytes go in raw. Escaping
                // the newline keeps a property on one line, which the recorded line numbers rely
                // on.
                std::string text = "\"";
                for (const char c : value.Text) {
                    if (c == '"' || c == '\\') text += '\\';
                    if (c == '\n') text += "\\n";
                    else text += c;
                }
                return text + "\"";
            }
            case TDescribedValue::TKind::Set: {
                std::string text = "[";
                for (std::size_t i = 0; i < value.Set.size(); ++i) text += (i ? ", " : "") + value.Set[i];
                return text + "]";
            }
        }
        return {};
    }

    // Fields that do not belong to the chosen kind keep their defaults. SameValue() compares them
    // too, so the reader has to leave them alike.
    TDescribedValue Value() {
        TDescribedValue value;
        switch (data_.ConsumeIntegralInRange(0, 4)) {
            case 0:
                value.Kind = TDescribedValue::TKind::Integer;
                // Drawn from int's range; the fault "99999999999" in WithFault() lies beyond it.
                value.Integer = data_.ConsumeIntegralInRange<long long>(INT_MIN, INT_MAX);
                break;
            case 1: {
                value.Kind = TDescribedValue::TKind::Text;
                value.Text = data_.ConsumeRandomLengthString(20);
                break;
            }
            case 2:
                value.Kind = TDescribedValue::TKind::Boolean;
                value.Boolean = data_.ConsumeBool();
                break;
            case 3:
                value.Kind = TDescribedValue::TKind::Name;
                value.Text = Fresh(false);
                break;
            default:
                value.Kind = TDescribedValue::TKind::Set;
                for (int i = data_.ConsumeIntegralInRange(0, 3); i > 0; --i) value.Set.push_back(Fresh(false));
        }
        return value;
    }

    // Lines are numbered afterwards; here each member records its index in lines_.
    TDescribedObject Object(const std::string& name, int depth) {
        TDescribedObject object;
        object.Name = name;
        object.ClassName = Fresh(false);
        // Taken before the push, so it is the index of the object's own opening line.
        object.Line = static_cast<int>(lines_.size());
        const std::string indent(static_cast<std::size_t>(depth - 1) * 4, ' ');
        lines_.push_back(indent + name + ": " + object.ClassName + " {");
        std::set<std::string> properties;
        // Stops early once the input is used up. Together with the depth limit of 6 this bounds
        // the tree, as a dry provider would otherwise go on giving minimum values, which choose a
        // child.
        for (int members = data_.ConsumeIntegralInRange(0, 6); members > 0 && data_.remaining_bytes() > 0; --members) {
            if (data_.ConsumeIntegralInRange(0, 9) == 0) lines_.push_back(indent + "    # a comment");
            if (depth < 6 && data_.ConsumeIntegralInRange(0, 4) == 0) {
                // The child writes its lines, closing brace included, before this object goes on,
                // so the text nests as the tree does.
                object.Children.push_back(Object(Fresh(true), depth + 1));
                continue;
            }
            std::string property = Name();
            if (!properties.insert(property).second) continue;  // set once only
            // The index is that of the line pushed next; Value() adds no line of its own.
            TDescribedProperty member{property, Value(), static_cast<int>(lines_.size())};
            lines_.push_back(indent + "    " + property + ": " + Rendered(member.Value));
            object.Properties.push_back(std::move(member));
        }
        lines_.push_back(indent + "}");
        return object;
    }

    // Indices into lines_ become line numbers: one comment line came first.
    static void FixLines(TDescribedObject& object, int shift) {
        object.Line += 1 + shift;
        for (TDescribedProperty& property : object.Properties) property.Line += 1 + shift;
        for (TDescribedObject& child : object.Children) FixLines(child, shift);
    }

    FuzzedDataProvider& data_;
    std::vector<std::string> lines_;
    std::set<std::string> object_names_;
    int counter_ = 0;
};

bool SameValue(const TDescribedValue& a, const TDescribedValue& b) {
    return a.Kind == b.Kind && a.Integer == b.Integer && a.Text == b.Text && a.Boolean == b.Boolean && a.Set == b.Set;
}

// Properties and children are compared by position in two separate lists. How they were
// interleaved in the text shows only through their line numbers.
bool SameTree(const TDescribedObject& a, const TDescribedObject& b) {
    if (a.Name != b.Name || a.ClassName != b.ClassName || a.Line != b.Line ||
        a.Properties.size() != b.Properties.size() || a.Children.size() != b.Children.size())
        return false;
    for (std::size_t i = 0; i < a.Properties.size(); ++i)
        if (a.Properties[i].Name != b.Properties[i].Name || a.Properties[i].Line != b.Properties[i].Line ||
            !SameValue(a.Properties[i].Value, b.Properties[i].Value))
            return false;
    for (std::size_t i = 0; i < a.Children.size(); ++i)
        if (!SameTree(a.Children[i], b.Children[i])) return false;
    return true;
}

// The text must be refused with this line both in the error's Line() and at the start of its
// message. An exception of another type is not caught and ends the run as well.
void RequireRefusedAt(const std::string& text, int line) {
    try {
        (void)ReadFormDescription("TFORM1", text);
    } catch (const EFormDescription& error) {
        Require(error.Line() == line);
        Require(std::string(error.what()).starts_with("TFORM1, line " + std::to_string(line) + ": "));
        return;
    }
    std::abort();  // accepted a faulty description
}

// One fault in one member line (1-based `line`), each refused on that line.
std::string WithFault(std::vector<std::string> lines, std::size_t index, int kind) {
    // Refers into the by-value copy, so the caller's lines stay as they were. The index must be
    // that of a property line, as the cut below needs its ": ".
    std::string& line = lines[index];
    // A property name holds no colon, so the first ": " is the separator even if the text value
    // has another. With kind 0, "    a: 5" becomes "    a: 12x".
    const std::size_t colon = line.find(": ");
    switch (kind) {
        case 0: line = line.substr(0, colon + 2) + "12x"; break;                // a malformed number
        case 1: line = line.substr(0, colon + 2) + "\"not closed"; break;       // a text left open
        case 2: line = "@" + line; break;                                       // a stray character
        case 3: line = line.substr(0, colon + 2) + "99999999999"; break;        // a number out of range
        default: line = line.substr(0, colon + 2) + "\"a \\q escape\""; break;  // an unknown escape
    }
    std::string text;
    for (const std::string& each : lines) text += each + "\n";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Set before the application is made, because Qt chooses its platform plugin then; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TheApplication = new TApplication;  // lives as long as the process
    // The toolkit's global has to point at the object before Initialize() runs.
    Application = TheApplication;
    TheApplication->Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    // Without a first byte there is no mode to choose; above 64 KiB an input is passed over to
    // keep runs short.
    if (Size == 0 || Size > 64 * 1024) return 0;
    if ((Data[0] & 1) == 0) {
        const std::string text(reinterpret_cast<const char*>(Data + 1), Size - 1);
        try {
            // The form is destroyed at the end of the try block, so an accepted description
            // exercises the destructor too.
            TForm form(nullptr, TFormSource{"TFORM1", text}, Handlers);
        } catch (const EFormDescription& error) {
            Require(std::string(error.what()).starts_with("TFORM1, line "));
        }
        return 0;
    }

    FuzzedDataProvider data(Data + 1, Size - 1);
    TTreeMaker maker(data);
    const TDescribedObject tree = maker.Make();
    const std::string text = maker.Text();
    TDescribedObject read;
    try {
        read = ReadFormDescription("TFORM1", text);
    } catch (const EFormDescription&) {
        std::abort();  // refused a valid description
    }
    Require(SameTree(tree, read));

    // A property line: "NAME: VALUE" inside an object.
    std::vector<std::size_t> member_lines;
    for (std::size_t i = 0; i < maker.Lines().size(); ++i) {
        const std::string& line = maker.Lines()[i];
        // Leaves out object headers, which end in "{", and comments, whose first non-blank is "#".
        // A text value ending in "{" still counts, because its line ends in a quote.
        if (line.find(": ") != std::string::npos && !line.ends_with("{") &&
            line.find_first_not_of(' ') != line.find('#'))
            member_lines.push_back(i);
    }
    if (member_lines.empty()) return 0;
    // Drawn from what the tree left over; a dry provider gives the first property line and fault
    // 0.
    const std::size_t index = member_lines[data.ConsumeIntegralInRange<std::size_t>(0, member_lines.size() - 1)];
    // The fault stays within its line, so the numbering holds and index + 1 is the line to be
    // named.
    RequireRefusedAt(WithFault(maker.Lines(), index, data.ConsumeIntegralInRange(0, 4)), static_cast<int>(index) + 1);
    return 0;
}
