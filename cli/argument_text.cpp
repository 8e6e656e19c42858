/*
 * Turns the bytes of an argument into a quoted string that cannot break an error line. Backslashes
 * and quotes get a backslash, and bytes outside 0x20 to 0x7E become \x with two hex digits, so a
 * tab shows as \x09.
 */
#include "cli/argument_text.h"

namespace {

// Bytes of an argument an error line shows, before "...".
constexpr std::size_t ShownArgumentLength = 40;

}  // namespace

std::string QuotedArgument(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    // The cut counts bytes before escaping, so the result may be longer: 40 control bytes show as
    // 160 characters.
    const bool cut = text.size() > ShownArgumentLength;
    if (cut) text = text.substr(0, ShownArgumentLength);
    std::string quoted = "\"";
    for (const char c : text) {
        // Where char is signed, a byte from 0x80 up is negative and would index hex out of range.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            quoted += "\\x";
            quoted += hex[byte >> 4];
            quoted += hex[byte & 0xF];
        } else {
            quoted += c;
        }
    }
    return quoted + (cut ? "...\"" : "\"");
}
