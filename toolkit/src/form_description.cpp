/*
 * Parses form descriptions by recursive descent, straight from characters to a tree of objects, in
 * one pass with no separate token list. Lex cuts the next token from the text, next_ holds the one
 * not yet consumed, and Root, Object and Value decide by its kind what comes next. The first fault
 * throws EFormDescription with a line number, so a caller gets a whole tree or none. FontsNamed
 * then works on a finished tree and reports nothing itself.
 */
#include "form_description.h"

#include "toolkit/form_error.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <map>
#include <optional>

namespace {

// The root counts as depth 1, so sixteen levels are accepted and a seventeenth is refused. Object
// calls itself for each level, and this bounds the stack that a description can use.
constexpr int MaxNesting = 16;

// Text is filled for Name and Text tokens, Integer for Integer tokens. Line is where the token
// starts, and a default token is already a valid End.
struct TToken {
    enum class TKind { End, Name, Integer, Text, Colon, Open, Close, SetOpen, SetClose, Comma };
    TKind Kind = TKind::End;
    std::string Text;
    long long Integer = 0;
    int Line = 1;
};
using TKind = TToken::TKind;

// The cast matters: isalpha and its kin are undefined for negative values, which bytes above 0x7F
// are where char is signed.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
// A dot is part of a name, so Font.Height is one token and one property name; nothing in the
// reader splits it.
bool IsNamePart(char c) { return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '.'; }

// An unprintable byte is given as two hex digits, high half first: 0xC3 indexes 12 and 3 and reads
// "byte 0xC3".
std::string Shown(char c) {
    if (std::isprint(static_cast<unsigned char>(c))) return std::string("'") + c + "'";
    static const char hex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    return std::string("byte 0x") + hex[byte >> 4] + hex[byte & 0xF];
}

std::string Described(const TToken& token) {
    switch (token.Kind) {
        case TKind::End: return "the end of the description";
        case TKind::Name: return "name " + token.Text;
        case TKind::Integer: return "number " + std::to_string(token.Integer);
        case TKind::Text: return "a text";
        case TKind::Colon: return "':'";
        case TKind::Open: return "'{'";
        case TKind::Close: return "'}'";
        case TKind::SetOpen: return "'['";
        case TKind::SetClose: return "']'";
        case TKind::Comma: return "','";
    }
    return "?";
}

// Both views must outlive the reader, which copies neither. The tree it returns holds its own
// strings.
class TReader {
public:
    // Reads the first token ahead, so next_ is valid before Root looks at it. A bad first
    // character therefore throws from here.
    TReader(std::string_view Resource, std::string_view Text) : resource_(Resource), text_(Text) { next_ = Lex(); }

    TDescribedObject Root() {
        if (next_.Kind == TKind::End) Fail(next_.Line, "there is no form object");
        const TToken name = Expect(TKind::Name, "the form's name");
        Expect(TKind::Colon, "':' after " + name.Text);
        TDescribedObject root = Object(name, 1);
        if (next_.Kind != TKind::End)
            Fail(next_.Line, "unexpected " + Described(next_) + " after the end of " + root.Name);
        return root;
    }

private:
    [[noreturn]] void Fail(int Line, const std::string& Fault) const { throw EFormDescription(resource_, Line, Fault); }

    TToken Take() {
        TToken taken = std::move(next_);
        next_ = Lex();
        return taken;
    }

    // Checks before taking, so the fault carries the line of the token found, which may lie below
    // the line where the expected one is missing.
    TToken Expect(TKind Kind, const std::string& What) {
        if (next_.Kind != Kind) Fail(next_.Line, "expected " + What + ", found " + Described(next_));
        return Take();
    }

    // After "Name:": "Class { members }".
    TDescribedObject Object(const TToken& Name, int Depth) {
        if (Depth > MaxNesting) Fail(Name.Line, "objects are nested more than " + std::to_string(MaxNesting) + " deep");
        NoteName(Name);
        TDescribedObject object;
        object.Name = Name.Text;
        object.Line = Name.Line;
        object.ClassName = Expect(TKind::Name, "the class of " + Name.Text).Text;
        Expect(TKind::Open, "'{' after the class of " + Name.Text);
        // Properties set so far in this object alone, with their lines; another object may set the
        // same ones. Child objects do not enter it, as NoteName checks their names.
        std::map<std::string, int, std::less<>> set_on;
        while (next_.Kind != TKind::Close) {
            if (next_.Kind == TKind::End)
                Fail(next_.Line, Name.Text + " (opened on line " + std::to_string(Name.Line) + ") has no closing '}'");
            const TToken member = Expect(TKind::Name, "a property or an object in " + Name.Text);
            Expect(TKind::Colon, "':' after " + member.Text);
            // A name after the colon may be a value or a class, and only the token after it tells:
            // "Edit1: TEdit {" opens a child, while "OnChange: Edit1Change" is a property.
            if (next_.Kind == TKind::Name && PeekIsOpenAfterName()) {
                object.Children.push_back(Object(member, Depth + 1));
                continue;
            }
            if (const auto [first, fresh] = set_on.emplace(member.Text, member.Line); !fresh)
                Fail(member.Line, member.Text + " of " + Name.Text + " is set twice (first on line " +
                                      std::to_string(first->second) + ")");
            object.Properties.push_back({member.Text, Value(), member.Line});
        }
        Take();
        return object;
    }

    // Call it while next_ is the name in question: at_ already stands just past it. next_ itself
    // is not touched, and the line is restored too, or the blanks skipped here would be counted
    // twice.
    bool PeekIsOpenAfterName() {
        // One token of look-ahead beyond next_: save and restore the lexer.
        const std::size_t saved_at = at_;
        const int saved_line = line_;
        const TToken after = Lex();
        at_ = saved_at;
        line_ = saved_line;
        return after.Kind == TKind::Open;
    }

    // One map serves the whole tree, so a child cannot reuse the name of its parent or of an
    // object elsewhere. emplace leaves an existing entry alone, which is how the first line is
    // still known.
    void NoteName(const TToken& Name) {
        if (const auto [first, fresh] = names_.emplace(Name.Text, Name.Line); !fresh)
            Fail(Name.Line,
                 "the name " + Name.Text + " is used twice (first on line " + std::to_string(first->second) + ")");
    }

    TDescribedValue Value() {
        TDescribedValue value;
        const TToken token = Take();
        switch (token.Kind) {
            case TKind::Integer:
                value.Kind = TDescribedValue::TKind::Integer;
                value.Integer = token.Integer;
                return value;
            case TKind::Text:
                value.Kind = TDescribedValue::TKind::Text;
                value.Text = token.Text;
                return value;
            case TKind::Name:
                // Exact spelling decides: True is an ordinary name, and a quoted "true" stays a
                // text.
                if (token.Text == "true" || token.Text == "false") {
                    value.Kind = TDescribedValue::TKind::Boolean;
                    value.Boolean = token.Text == "true";
                } else {
                    value.Kind = TDescribedValue::TKind::Name;
                    value.Text = token.Text;
                }
                return value;
            case TKind::SetOpen:
                value.Kind = TDescribedValue::TKind::Set;
                // An empty set is accepted, and so is a comma before the closing bracket. Names
                // keep their order, and repeats are kept as well.
                while (next_.Kind != TKind::SetClose) {
                    value.Set.push_back(Expect(TKind::Name, "a name in the set").Text);
                    if (next_.Kind != TKind::Comma) break;
                    Take();
                }
                Expect(TKind::SetClose, "']' closing the set");
                return value;
            default: Fail(token.Line, "expected a value, found " + Described(token));
        }
    }

    TToken Lex() {
        SkipBlanks();
        TToken token;
        token.Line = line_;
        // At the end of the text this yields End however often it is called, so taking the last
        // '}' is harmless.
        if (at_ >= text_.size()) return token;
        const char c = text_[at_];
        const auto single = [&](TKind Kind) {
            ++at_;
            token.Kind = Kind;
            return token;
        };
        switch (c) {
            case ':': return single(TKind::Colon);
            case '{': return single(TKind::Open);
            case '}': return single(TKind::Close);
            case '[': return single(TKind::SetOpen);
            case ']': return single(TKind::SetClose);
            case ',': return single(TKind::Comma);
            case '"': return LexText(token);
            default: break;
        }
        if (IsNameStart(c)) {
            const std::size_t from = at_;
            while (at_ < text_.size() && IsNamePart(text_[at_])) ++at_;
            token.Kind = TKind::Name;
            token.Text = text_.substr(from, at_ - from);
            return token;
        }
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) return LexInteger(token);
        Fail(line_, "unexpected " + Shown(c));
    }

    TToken LexInteger(TToken& token) {
        const std::size_t from = at_;
        if (text_[at_] == '-') ++at_;
        while (at_ < text_.size() && IsNamePart(text_[at_])) ++at_;
        const std::string_view word = text_.substr(from, at_ - from);
        long long number = 0;
        const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), number);
        // On overflow from_chars still moves past all the digits, so 99999999999999999999 gets
        // through here and is reported below as out of range. A lone '-' stops at its start and is
        // malformed.
        if (end != word.data() + word.size() || (fault != std::errc{} && fault != std::errc::result_out_of_range))
            Fail(token.Line, "malformed number " + std::string(word));
        // The number is held as long long but must fit an int: 2147483647 passes, 2147483648 does
        // not.
        if (fault == std::errc::result_out_of_range || number < INT_MIN || number > INT_MAX)
            Fail(token.Line, "number " + std::string(word) + " is out of range");
        token.Kind = TKind::Integer;
        token.Integer = number;
        return token;
    }

    // Blanks are not skipped inside a text, so a '#' there is an ordinary character. No text spans
    // lines, which lets SkipBlanks be the one place that counts them.
    TToken LexText(TToken& token) {
        ++at_;
        token.Kind = TKind::Text;
        while (true) {
            if (at_ >= text_.size() || text_[at_] == '\n') Fail(token.Line, "a text is not closed on its line");
            const char c = text_[at_++];
            if (c == '"') return token;
            if (c != '\\') {
                token.Text += c;
                continue;
            }
            if (at_ >= text_.size()) Fail(token.Line, "a text is not closed on its line");
            const char escaped = text_[at_++];
            if (escaped == '"' || escaped == '\\') token.Text += escaped;
            else if (escaped == 'n') token.Text += '\n';
            else
                Fail(token.Line,
                     "unknown escape \\" + std::string(1, escaped) + " in a text (\\\", \\\\ and \\n are known)");
        }
    }

    void SkipBlanks() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                ++line_;
                ++at_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++at_;
            } else if (c == '#') {
                while (at_ < text_.size() && text_[at_] != '\n') ++at_;
            } else {
                return;
            }
        }
    }

    std::string_view resource_;
    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
    TToken next_;
    std::map<std::string, int, std::less<>> names_;
};

}  // namespace

TDescribedObject ReadFormDescription(std::string_view Resource, std::string_view Text) {
    return TReader(Resource, Text).Root();
}

std::string_view KindName(TDescribedValue::TKind Kind) {
    switch (Kind) {
        case TDescribedValue::TKind::Integer: return "a whole number";
        case TDescribedValue::TKind::Text: return "a text";
        case TDescribedValue::TKind::Boolean: return "true or false";
        case TDescribedValue::TKind::Name: return "a name";
        case TDescribedValue::TKind::Set: return "a set";
    }
    return "?";
}

// The form's font comes first, then one per direct child in order, repeats included.
std::vector<TFont> FontsNamed(const TDescribedObject& Root) {
    const auto named = [](const TDescribedObject& Object, TFont Font) {
        for (const TDescribedProperty& p : Object.Properties) {
            if (p.Name == "Font.Name" && p.Value.Kind == TDescribedValue::TKind::Text) Font.Name = p.Value.Text;
            // Any name other than csCyrillic gives csDefault, even in a control whose form has
            // csCyrillic.
            if (p.Name == "Font.Charset" && p.Value.Kind == TDescribedValue::TKind::Name)
                Font.Charset = p.Value.Text == "csCyrillic" ? csCyrillic : csDefault;
        }
        return Font;
    };
    std::vector<TFont> fonts{named(Root, TFont{})};
    // Each child starts from a copy of the form's font, so one control's settings do not reach the
    // next.
    for (const TDescribedObject& child : Root.Children) fonts.push_back(named(child, fonts.front()));
    return fonts;
}
