// The files made from the interface's table at build time: the completions
// for bash, zsh and fish, and the manual page's include for help2man (its
// reports, options by report, and the JSON and CSV reference).
#include "cli/interface_files.h"

#include "cli/interface.h"
#include "cli/reports.h"

#include <algorithm>

namespace {

// The formats a report offers a choice of: none where it writes only text.
std::vector<std::string_view> FormatsOf(const TReportSpec& report) {
    // More than one format is needed before there is a choice, so a text-only report gives an
    // empty list. The writers lean on that: bash then sets formats="" and fish writes no case for
    // the report.
    std::vector<std::string_view> names;
    if (report.Formats.size() > 1)
        for (const TReportFormat format : report.Formats) names.push_back(FormatName(format));
    return names;
}

// Each shell needs its own label for the empty word: the bash arm matches "", the zsh arm '', and
// the fish script uses the word listing.
bool Listing(const TReportSpec& report) { return report.Option.empty(); }
// This compares addresses, not contents, so it holds for the table's own row and would be false
// for a copy of it. Pass rows on by reference or pointer.
bool Bench(const TReportSpec& report) { return &report == &TestbenchSpec(); }

// A separator goes in only once the text holds something, so a list of one word has none and an
// empty list gives an empty string.
std::string Joined(const std::vector<std::string_view>& words, std::string_view separator = " ") {
    std::string text;
    for (const std::string_view word : words) text += (text.empty() ? "" : std::string(separator)) + std::string(word);
    return text;
}

// A word for a shell's single quotes: ' as '\''.
std::string Quoted(std::string_view text) {
    // The quotes around the word are left to the caller. An apostrophe closes the quoted string,
    // adds an escaped quote and opens it again: seed's becomes seed'\''s.
    std::string quoted;
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted;
}

// The languages' reports, as a sentence lists them: "--verilog or --vhdl".
std::string LanguageWords() {
    std::vector<std::string_view> words;
    for (const TReportSpec* report : LanguageSpecs()) words.push_back(report->Option);
    std::string text;
    // The last word is joined with "or" and those between with commas, so three words A, B and C
    // read "A, B or C", and a single word stands alone.
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + std::string(words[i]);
    return text;
}

// The spaces matter to the scripts: bash looks for " word " inside this list and also offers it as
// candidates, and fish passes it to contains as separate arguments.
std::string ReportWords() {
    std::vector<std::string_view> words;
    for (const TReportSpec* report : ReportSpecs()) words.push_back(report->Option);
    return Joined(words);
}

}  // namespace

// The script works in three steps that depend on their order: it finds the report among the words
// before the cursor, picks that report's options and formats, then chooses candidates by the
// previous word. The two case statements are filled from the table here, so the script itself
// never reads the table when it runs.
std::string BashCompletion() {
    // In the scan a later report word replaces an earlier one, except after --testbench. Both
    // "--testbench --verilog" and "--verilog --testbench" therefore end with --testbench as the
    // report.
    std::string text =
        "# bash completion for kavrel-trace, made from its interface table: one\n"
        "# report, the options the report on the line reads, and their values.\n"
        "# Needs bash-completion's _init_completion.\n"
        "_kavrel_trace() {\n"
        "    local cur prev words cword split\n"
        "    # -s: --name=value completes like --name value. A word after a redirection\n"
        "    # completes as a file name there, and the function ends.\n"
        "    _init_completion -s || return\n"
        "\n"
        "    local reports=\"" +
        ReportWords() +
        "\"\n"
        "    local report=\"\" word\n"
        "    for word in \"${words[@]:1:cword-1}\"; do\n"
        "        # --testbench takes " +
        LanguageWords() +
        " beside it, and stays the report.\n"
        "        [[ \" $reports \" == *\" $word \"* && $report != --testbench ]] && report=$word\n"
        "    done\n"
        "\n"
        "    local options formats\n"
        "    case $report in\n";
    // One arm for each report and one for the listing. The script's report variable starts empty,
    // so a line with no report word lands in the listing's "" arm.
    for (const TReportSpec* report : ReaderSpecs()) {
        std::vector<std::string_view> names;
        for (const TOptionSpec& option : OptionSpecs())
            if (Reads(*report, option)) names.push_back(option.Name);
        names.push_back("--help");
        names.push_back("--version");
        // Once a report is on the line the final arm below stops offering report words, so the
        // languages that may stand beside --testbench have to be among its own options.
        if (Bench(*report))
            for (const TReportSpec* language : LanguageSpecs()) names.push_back(language->Option);
        text += "    " + (Listing(*report) ? std::string("\"\"") : ReaderName(*report)) + ") options=\"" +
                Joined(names) + "\" formats=\"" + Joined(FormatsOf(*report)) + "\" ;;\n";
    }
    text +=
        "    esac\n"
        "\n"
        "    local candidates\n"
        "    case $prev in\n";
    // Gathers the options whose value cannot be suggested (bits, numbers, free text). They share
    // one arm that returns with no candidates, so that option names are not offered where a value
    // belongs.
    std::vector<std::string_view> free;
    for (const TOptionSpec& option : OptionSpecs()) {
        // A flag gets no arm and is not gathered either: the word after it is a new option, which
        // the script's default arm completes.
        if (option.Of.Kind == TValueKind::Name)
            text += "    " + std::string(option.Name) + ") candidates=\"" + Joined(option.Of.Names) + "\" ;;\n";
        else if (option.Of.Kind == TValueKind::Format)
            text += "    " + std::string(option.Name) + ") candidates=$formats ;;\n";
        else if (option.Of.Kind != TValueKind::Flag) free.push_back(option.Name);
    }
    // The names become one pattern, "A | B", so there must be at least one for the arm to be valid
    // bash. In the default arm, split is true when the word was typed as --name=value. A name that
    // reaches that arm has no values to offer, so the script returns instead of listing options
    // after the equals sign.
    text += "    " + Joined(free, " | ") +
            ")\n"
            "        return\n"
            "        ;;\n"
            "    *)\n"
            "        [[ $split == true ]] && return\n"
            "        # The program takes one report: once one is on the line, the others are not offered.\n"
            "        candidates=$options\n"
            "        [[ -z $report ]] && candidates=\"$reports $options\"\n"
            "        ;;\n"
            "    esac\n"
            "    mapfile -t COMPREPLY < <(compgen -W \"$candidates\" -- \"$cur\")\n"
            "    # rotate:K holds a colon, which bash splits words at.\n"
            "    __ltrim_colon_completions \"$cur\"\n"
            "}\n"
            "complete -F _kavrel_trace kavrel-trace\n";
    return text;
}

// Builds a script that finds the report, appends that report's entries to the specs array and
// hands the array to _arguments once. The array starts with --help and --version, which are
// therefore offered with any report.
std::string ZshCompletion() {
    // Writes one _arguments entry as a single-quoted word: name, summary in brackets, then for a
    // value a message and an action, parted by colons. The equals sign after the name lets the
    // value follow either as --name=value or as the next word. Quoted is applied to the whole
    // entry, so an apostrophe in a summary cannot end the word early.
    const auto spec = [](const TOptionSpec& option, const TReportSpec& report) {
        const std::string name(option.Name), summary = "[" + std::string(option.Summary) + "]";
        switch (option.Of.Kind) {
            case TValueKind::Flag: return "'" + Quoted(name + summary) + "'";
            // The action after the last colon is a single space, which makes zsh show the message
            // and offer no candidates. Numbers and free text below do the same.
            case TValueKind::Bits:
                return "'" + Quoted(name + "=" + summary + ":bits (8 characters, bit 7 first): ") + "'";
            case TValueKind::Name: {
                // A colon in a value (rotate:3) is escaped in zsh's list.
                std::string values;
                for (const std::string_view value : option.Of.Names) {
                    values += values.empty() ? "" : " ";
                    for (const char c : value) values += c == ':' ? std::string("\\:") : std::string(1, c);
                }
                return "'" + Quoted(name + "=" + summary + ":" + std::string(option.Value) + ":(" + values + ")") + "'";
            }
            case TValueKind::Format:
                // The formats are written out for the report whose arm this entry goes in, which
                // is why the lambda takes the report. Bash and fish look them up while completing
                // instead.
                return "'" + Quoted(name + "=" + summary + ":format:(" + Joined(FormatsOf(report)) + ")") + "'";
            case TValueKind::Number:
            case TValueKind::Free:
                return "'" + Quoted(name + "=" + summary + ":" + std::string(option.Value) + ": ") + "'";
        }
        // Each kind returns from the switch, so this is reached only by a value outside the
        // enumeration. A new kind needs its own case, or its option would get an empty line here.
        return std::string();
    };
    // The loop reads words 2 to CURRENT-1: word 1 is the command, and the word being typed is left
    // out, so a half-typed report does not count. The "(- *)" before --help and --version stops
    // zsh offering anything else beside them.
    std::string text =
        "#compdef kavrel-trace\n"
        "# zsh completion for kavrel-trace, made from its interface table: one report,\n"
        "# the options the report on the line reads, and their values.\n"
        "\n"
        "local report word\n"
        "for word in ${words[2,CURRENT-1]}; do\n"
        "  case $word in\n"
        "    (" +
        Joined(
            [] {
                // Joined with bars, the report words form one case pattern. Its body keeps
                // --testbench once it is found, as the bash loop does.
                std::vector<std::string_view> words;
                for (const TReportSpec* report : ReportSpecs()) words.push_back(report->Option);
                return words;
            }(),
            "|") +
        ") [[ $report == --testbench ]] || report=$word ;;\n"
        "  esac\n"
        "done\n"
        "\n"
        "local -a specs=(\n"
        "  '(- *)--help[display the help and exit]'\n"
        "  '(- *)--version[output version information and exit]'\n"
        ")\n"
        "case $report in\n";
    for (const TReportSpec* reader : ReaderSpecs()) {
        text += "  (" + (Listing(*reader) ? std::string("''") : ReaderName(*reader)) + ")\n    specs+=(\n";
        // Report words are offered in the listing's arm alone, the one taken while no report is on
        // the line, so a second report is not suggested after the first.
        if (Listing(*reader))
            for (const TReportSpec* report : ReportSpecs())
                text +=
                    "      '" + Quoted(std::string(report->Option) + "[" + std::string(report->Summary) + "]") + "'\n";
        // The result of LanguageOf is used without a check, so each row of LanguageSpecs must have
        // a language behind it. The fish writer relies on the same.
        if (Bench(*reader))
            for (const TReportSpec* language : LanguageSpecs())
                text += "      '" +
                        Quoted(std::string(language->Option) + "[the bench in " +
                               std::string(LanguageOf(*language)->Title) + "]") +
                        "'\n";
        for (const TOptionSpec& option : OptionSpecs())
            if (Reads(*reader, option)) text += "      " + spec(option, *reader) + "\n";
        text += "    ) ;;\n";
    }
    text +=
        "esac\n"
        "_arguments -S $specs\n";
    return text;
}

// Fish has no single completion function here: each option is its own complete line, guarded by a
// condition. The helper functions come first because those conditions call them.
// __kavrel_trace_report prints the report and fails when there is none, and that failure is what
// "not __kavrel_trace_report" and the fallback to listing test.
std::string FishCompletion() {
    std::string text =
        "# fish completion for kavrel-trace, made from its interface table: one report,\n"
        "# the options the report on the line reads, and their values. fish sees\n"
        "# options, not subcommands: a report on the line is found by its word.\n"
        "function __kavrel_trace_report\n"
        "    set -l report\n"
        "    for word in (commandline -opc)[2..-1]\n"
        "        contains -- $word " +
        ReportWords() +
        "; or continue\n"
        "        test \"$report\" = --testbench; or set report $word\n"
        "    end\n"
        "    test -n \"$report\"; and echo $report\n"
        "end\n"
        "\n"
        "# Whether the report on the line (none: the listing) is one of the arguments.\n"
        "function __kavrel_trace_on\n"
        "    set -l report (__kavrel_trace_report); or set report listing\n"
        "    contains -- $report $argv\n"
        "end\n"
        "\n"
        "function __kavrel_trace_formats\n"
        "    set -l report (__kavrel_trace_report); or set report listing\n"
        "    switch $report\n";
    // A report without a choice of formats gets no case, so the function prints nothing for it.
    // The shell's printf repeats its pattern for each argument, giving one format a line, which
    // fish reads as separate candidates.
    for (const TReportSpec* report : ReaderSpecs())
        if (!FormatsOf(*report).empty())
            text += "        case " + (report->Option.empty() ? std::string("listing") : std::string(report->Option)) +
                    "\n            printf '%s\\n' " + Joined(FormatsOf(*report)) + "\n";
    text +=
        "    end\n"
        "end\n"
        "\n"
        "complete -c kavrel-trace -f\n"
        "complete -c kavrel-trace -l help -d 'Display the help and exit'\n"
        "complete -c kavrel-trace -l version -d 'Output version information and exit'\n";
    // Fish's -l takes the name without its dashes, so --summary becomes summary. Each word must
    // start with two dashes; the listing's empty word would make substr throw, but ReportSpecs
    // leaves the listing out.
    for (const TReportSpec* report : ReportSpecs())
        text += "complete -c kavrel-trace -n 'not __kavrel_trace_report' -l " + std::string(report->Option.substr(2)) +
                " -d '" + Quoted(std::string(report->Summary)) + "'\n";
    for (const TReportSpec* language : LanguageSpecs())
        text += "complete -c kavrel-trace -n '__kavrel_trace_on --testbench' -l " +
                std::string(language->Option.substr(2)) + " -d 'The bench in " +
                Quoted(std::string(LanguageOf(*language)->Title)) + "'\n";
    // The list of readers stays empty for an option that every report reads, and an empty list
    // means a line with no condition. Otherwise the condition names the readers, and fish offers
    // the option when the report on the line is one of them.
    for (const TOptionSpec& option : OptionSpecs()) {
        std::vector<std::string> on;
        if (option.ReadBy != TReadBy::Every)
            for (const TReportSpec* report : ReadersOf(option))
                on.push_back(Listing(*report) ? std::string("listing") : ReaderName(*report));
        std::string condition;
        if (!on.empty()) {
            condition = " -n '__kavrel_trace_on";
            for (const std::string& reader : on) condition += " " + reader;
            condition += "'";
        }
        text += "complete -c kavrel-trace" + condition + " -l " + std::string(option.Name.substr(2));
        // With -x fish demands a value and offers no file names. Fixed names are written into the
        // line, while the formats come from a function call made at completion time, since they
        // depend on the report typed so far.
        if (option.Of.Kind == TValueKind::Name) text += " -x -a '" + Joined(option.Of.Names) + "'";
        else if (option.Of.Kind == TValueKind::Format) text += " -x -a '(__kavrel_trace_formats)'";
        else if (option.Of.Kind != TValueKind::Flag) text += " -x";
        // Raises a first letter from a to z, to match the capitals of the --help and --version
        // lines; other first characters stay as they are, and an empty summary is not indexed.
        std::string summary(option.Summary);
        if (!summary.empty())
            summary[0] =
                static_cast<char>(summary[0] >= 'a' && summary[0] <= 'z' ? summary[0] - 'a' + 'A' : summary[0]);
        text += " -d '" + Quoted(summary) + "'\n";
    }
    return text;
}

namespace {

// Plain words as roff: a backslash and a minus sign escaped, a leading dot kept off.
std::string Roff(std::string_view words) {
    // The escaped minus keeps an option name printed with real minus signs that can be copied:
    // --poly becomes \-\-poly. Text that is already roff must not pass through here, or its
    // backslashes would be printed.
    std::string text;
    for (const char c : words) {
        if (c == '\\') text += "\\e";
        else if (c == '-') text += "\\-";
        else text += c;
    }
    // Roff takes a line that begins with a dot or an apostrophe as a request. The \& prints
    // nothing but moves that character off the start. Only the start of the whole text is covered
    // here; Filled guards the lines it makes.
    if (!text.empty() && (text[0] == '.' || text[0] == '\'')) text = "\\&" + text;
    return text;
}

// Roff text filled into lines of at most 78 bytes (no line may begin with a dot).
std::string Filled(const std::string& text) {
    // Words are added while the line, a space and the next word fit: a line of 70 bytes takes a
    // word of 7 (78) but not one of 8 (79). A word longer than the limit is not split and stands
    // alone on its line.
    std::string out, line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        if (!line.empty() && line.size() + 1 + word.size() > 78) {
            out += line + "\n";
            line.clear();
        }
        // Breaking lines can bring any word to the front, so the guard is repeated for each line's
        // first word. A word that Roff already guarded begins with a backslash and is not marked
        // twice.
        if (line.empty() && !word.empty() && (word[0] == '.' || word[0] == '\'')) word = "\\&" + word;
        line += (line.empty() ? "" : " ") + word;
        // Steps over the space. After the last word this lands past the end of the text, which
        // ends the loop.
        at = end + 1;
    }
    return out + line + "\n";
}

}  // namespace

// Builds the reports' and the fields' sections first, then puts them into a copy of the template.
// A report's Manual words go in unchanged because they are roff already, while names and meanings
// are plain text and go through Roff.
std::optional<std::string> ManualInclude(std::string_view Template) {
    std::string reports;
    for (const TReportSpec* report : ReportSpecs())
        reports += ".TP\n.B " + Roff(report->Option) + "\n" + std::string(report->Manual) + "\n";
    // The bracketed line is how a help2man include file opens a section. The paragraph goes to
    // Filled without Roff, so a backslash added to it would act as a roff escape.
    std::string fields =
        "[JSON AND CSV]\n" + Filled(
                                 "Every JSON report is one object on one line, and begins with the options that "
                                 "made it; numbers are written as the shortest decimal that reads back as the same "
                                 "double, and CSV's numbers keep the same digits. "
                                 "A key path a.b is b inside object a, [] an array's members, and an upper-case word a "
                                 "key that varies. CSV has a header line.");
    // For each report the JSON keys come before the CSV columns, however the row mixes them, and
    // within a format the row's order is kept. The heading waits for the first field that matches,
    // so a report without CSV columns gets no empty CSV section.
    for (const TReportSpec* report : ReaderSpecs()) {
        for (const TReportFormat format : {TReportFormat::Json, TReportFormat::Csv}) {
            bool first = true;
            for (const TFieldSpec& field : report->Fields) {
                if (field.Format != format) continue;
                if (first)
                    fields += ".SS \"" + (report->Option.empty() ? std::string("The listing") : Roff(report->Option)) +
                              (format == TReportFormat::Json ? " JSON" : " CSV") + "\"\n";
                first = false;
                // Roff runs before Filled so that the bytes added by escapes count towards the
                // line length.
                fields += ".TP\n.B " + Roff(field.Name) + "\n" + Filled(Roff(field.Meaning));
            }
        }
    }
    std::string text(Template);
    // Each place includes its newline, so in the template the mark must end a line; a mark on a
    // last line with no newline is not found.
    const std::pair<std::string_view, std::string> places[] = {
        {"@LISTING@\n", std::string(ListingSpec().Manual) + "\n"},
        {"@REPORTS@\n", reports},
        {"@JSON_AND_CSV@\n", fields}};
    // Every search starts again from the top of the text, with earlier replacements already in it,
    // and replaces the first match alone. The words put in must therefore not contain a later
    // place's mark.
    for (const auto& [place, words] : places) {
        const std::size_t at = text.find(place);
        if (at == std::string::npos) return std::nullopt;
        text.replace(at, place.size(), words);
    }
    return text;
}

// Walks the table in the same order as the manual page's reference, but writes Markdown tables, so
// a change to how fields are grouped belongs in both.
std::string OutputReference() {
    std::string text =
        "# kavrel-trace's JSON and CSV\n\n"
        "Made from the program's own table by `kavrel-trace-interface markdown`; a test holds this file to it.\n\n"
        "Every JSON report is one object on one line, and begins with the options that made it; numbers are "
        "written as the shortest decimal that reads back as the same double, and a figure that does not exist is "
        "null. A key path `a.b` is `b` inside object `a`, `[]` an array's members, and an upper-case word a key that "
        "varies. CSV has a header line, and its numbers keep every digit the JSON's do. A register in CSV is a "
        "number (the listing's `shift_register`, a search's `NAME_value`) or, in the columns that held its text, "
        "`0b` and its bits (`0b01000101`): spreadsheets and pandas keep that as text where they would read a plain "
        "`01000101` as the number 1000101, and `int(x, 0)` or `int(x, 2)` reads it.\n";
    for (const TReportSpec* report : ReaderSpecs()) {
        for (const TReportFormat format : {TReportFormat::Json, TReportFormat::Csv}) {
            bool first = true;
            for (const TFieldSpec& field : report->Fields) {
                if (field.Format != format) continue;
                // The heading and the table's header row are written together at the first
                // matching field; a report with no fields in this format leaves no trace of it.
                if (first) {
                    text += "\n## " +
                            (report->Option.empty() ? std::string("The listing")
                                                    : "`" + std::string(report->Option) + "`") +
                            (format == TReportFormat::Json ? " JSON" : " CSV") + "\n\n";
                    text += format == TReportFormat::Json ? "| key | what it holds |\n|---|---|\n"
                                                          : "| column | what it holds |\n|---|---|\n";
                }
                first = false;
                std::string meaning;
                // A bare bar would end the table cell, so a|b is written a\|b. The field's name
                // gets no such treatment and must not contain one.
                for (const char c : field.Meaning) meaning += c == '|' ? std::string("\\|") : std::string(1, c);
                text += "| `" + std::string(field.Name) + "` | " + meaning + " |\n";
            }
        }
    }
    return text;
}
