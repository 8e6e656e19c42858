// --help, made from the interface's table and laid out as GNU programs lay
// it out: the usage line, what the program does, each report and option with
// its words two spaces or more after it, lines under 80 columns (help2man
// makes the manual page from it).
#include "cli/usage.h"
#include "cli/interface.h"

namespace {

constexpr std::size_t Width = 79, WordsAt = 25, MoreAt = 27;

// `head` (an option and its value), then `words` filled into lines of at
// most Width columns, the first at WordsAt (or two spaces past a long head),
// the rest at MoreAt.
std::string Entry(const std::string& head, std::string_view words) {
    std::string text = "      " + head, line;
    text += text.size() + 2 <= WordsAt ? std::string(WordsAt - text.size(), ' ') : "  ";
    std::size_t column = text.size();
    bool first_word = true;
    for (std::size_t at = 0; at < words.size();) {
        std::size_t end = words.find(' ', at);
        if (end == std::string_view::npos) end = words.size();
        const std::string_view word = words.substr(at, end - at);
        if (!first_word && column + 1 + word.size() > Width) {
            text += "\n" + std::string(MoreAt, ' ');
            column = MoreAt;
        } else if (!first_word) {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
        first_word = false;
        at = end + 1;
    }
    return text + "\n";
}

// [summary, polynomials]: the reports that read an option.
std::string Readers(const TOptionSpec& option) {
    if (option.ReadBy == TReadBy::Every) return {};
    std::string list;
    for (const TReportSpec* report : ReadersOf(option)) {
        std::string name = ReaderName(*report);
        if (name.starts_with("--")) name = name.substr(2);
        else if (name.starts_with("the ")) name = name.substr(4);
        list += (list.empty() ? "" : ", ") + name;
    }
    return " [" + list + "]";
}

std::string Head(const TOptionSpec& option) {
    return std::string(option.Name) + (option.Value.empty() ? "" : "=" + std::string(option.Value));
}

}  // namespace

std::string TraceUsage() {
    std::string text =
        "Usage: kavrel-trace [REPORT] [OPTION]...\n"
        "Model an 8-bit generator: a shift register, a polynomial register, a seed\n"
        "register and a comparator. Without a report, print the trace listing: a\n"
        "header, then one row per clock cycle with the shift register, the output bit\n"
        "and the comparator's output.\n"
        "\n"
        "Reports, one at a time:\n";
    for (const TReportSpec* report : ReportSpecs()) text += Entry(std::string(report->Option), report->Help);
    text += "\nThe generator:\n";
    for (const TOptionSpec& option : OptionSpecs())
        if (option.Generator) text += Entry(Head(option), OptionHelp(option) + Readers(option));
    text += "\nReport options, each for the reports named in brackets:\n";
    for (const TOptionSpec& option : OptionSpecs())
        if (!option.Generator) text += Entry(Head(option), OptionHelp(option) + Readers(option));
    text += "\n";
    text += Entry("--help", "display this help and exit");
    text += Entry("--version", "output version information and exit");
    text +=
        "\n"
        "BITS is 8 characters, bit 7 first: '0' is a 0 bit, any other character a 1\n"
        "bit. P and E are decimals (digits and a point) with at most 15 places.\n"
        "An option's value may follow it as the next argument or after '='.\n"
        "A lone -- ends the options.\n"
        "\n"
        "Exit status: 0 when the listing or report is written; 1 when standard output\n"
        "cannot be written or the program cannot go on; 2 when the arguments are\n"
        "refused.\n";
    return text;
}
