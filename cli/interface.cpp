// The table of kavrel-trace's options, how each value is read and written
// back, and what follows from the reports' rows.
#include "cli/interface.h"

#include "cli/argument_text.h"
#include "cli/reports.h"
#include "model/analysis/streams.h"
#include "model/codec.h"
#include "model/hardware/hdl_language.h"
#include "model/hardware/sc_unit.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <utility>

namespace {

// --- Values -------------------------------------------------------------------------

std::optional<TRegister> ReadBits(TReading& reading, std::string_view option, std::string_view text) {
    // Counted in characters, as the window counts them.
    const std::string register_text = RegisterTextFromUtf8(text);
    // The size goes into the fault in characters, not bytes, so a register typed in multi-byte
    // characters is measured as the user sees it. RegisterOfText is reached only with 1 to
    // LongestRegisterText characters.
    if (register_text.empty() || register_text.size() > LongestRegisterText) {
        reading.Fault(RegisterTextLengthMessage(option, register_text.size()));
        return std::nullopt;
    }
    return RegisterOfText(register_text);
}

// Both ends of the range are allowed. On a fault nothing is returned, so callers that assign only
// from a value leave their option as it stood, and the fault stays recorded in the reading.
std::optional<std::uint64_t> ReadWhole(TReading& reading, std::string_view option, std::string_view text,
                                       std::uint64_t low, std::uint64_t high) {
    std::uint64_t count = 0;
    // from_chars stops at the first character that is no digit and still reports success, so the
    // end has to be compared too: "12x" yields 12 with end at the x and is refused. For an
    // unsigned type it takes no sign and no leading space, and a number too large for 64 bits
    // comes back as an error.
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (text.empty() || fault != std::errc{} || end != text.data() + text.size() || count < low || count > high) {
        reading.Fault(std::string(option) + " " + QuotedArgument(text) + " is not a whole number from " +
                      std::to_string(low) + " to " + std::to_string(high));
        return std::nullopt;
    }
    return count;
}

// A probability or an error: a decimal from 0 to 1, held exactly.
std::optional<TFraction> ReadFraction(TReading& reading, std::string_view option, std::string_view text) {
    // Whether the text is accepted is decided here alone. What follows only chooses between two
    // wordings of the fault, so changing it cannot let another value through.
    if (const auto fraction = ExactDecimal(text)) return fraction;
    // A decimal from 0 to 1 that only its places keep out: digits and one point,
    // its whole part 0 or 1, and nothing but zeros after a whole 1.
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    // Without a point the places are empty, so "1" is judged by its whole part alone. The check is
    // needed because npos + 1 wraps to 0 and would take the whole text as the places.
    const std::string_view places = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // Leading zeros are dropped, so "001" becomes "1" and "000" becomes empty. For an empty or
    // all-zero part the search gives npos, which min brings down to the size; substr would throw
    // on npos itself.
    const std::string_view whole_value = whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
    // "1." followed by sixteen zeros passes and gets the message about places; "1.5" fails because
    // a whole 1 may have only zeros after it; "." fails because both parts are empty. ".5" would
    // pass, with an empty whole part counting as 0.
    const bool decimal =
        digits(whole) && digits(places) && !(whole.empty() && places.empty()) &&
        (whole_value.empty() || (whole_value == "1" && places.find_first_not_of('0') == std::string_view::npos));
    reading.Fault(std::string(option) + " " + QuotedArgument(text) +
                  (decimal ? " has more than 15 decimal places" : " is not a decimal from 0 to 1"));
    return std::nullopt;
}

// A fraction read from a decimal, written as one again: its denominator is a power of ten.
std::string DecimalText(const TFraction& fraction) {
    // With 25/1000 the remainder is "25" and the denominator has 3 zeros, so one zero is put in
    // front and the result is "0.025". Without the padding it would read "0.25".
    std::string places = std::to_string(fraction.Numerator % fraction.Denominator);
    const std::size_t count = std::to_string(fraction.Denominator).size() - 1;
    // A denominator of 1 has no places. Returning before the padding matters: the remainder is
    // then "0", one character, and 0 - 1 would wrap to a huge count. With more places the
    // remainder is below the denominator and never has more digits than count.
    if (count == 0) return std::to_string(fraction.Numerator);
    places.insert(0, count - places.size(), '0');
    return std::to_string(fraction.Numerator / fraction.Denominator) + "." + places;
}

// A small table searched from the front. Its order is also the order in which faults and
// completions list the names.
template <class TValue, std::size_t Count>
using TNames = std::array<std::pair<std::string_view, TValue>, Count>;

// The separator is left out while the list is still empty, so a single name comes out bare and no
// names give an empty text.
std::string Listed(const std::vector<std::string_view>& names) {
    std::string list;
    for (const std::string_view name : names) list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// The views point at the characters the table's own views refer to, here string literals, so they
// stay valid after the vector is copied or moved into a value's row.
template <class TValue, std::size_t Count>
std::vector<std::string_view> NamesOf(const TNames<TValue, Count>& names) {
    std::vector<std::string_view> list;
    for (const auto& [name, value] : names) list.push_back(name);
    return list;
}

// One of the names a list gives, or the fault that names them all.
template <class TValue, std::size_t Count>
std::optional<TValue> ReadName(TReading& reading, std::string_view option, std::string_view text,
                               const TNames<TValue, Count>& names) {
    // The match is exact: case counts and an abbreviation is not taken.
    for (const auto& [name, value] : names)
        if (name == text) return value;
    reading.Fault(std::string(option) + " " + QuotedArgument(text) + " is not one of " + Listed(NamesOf(names)));
    return std::nullopt;
}

// The reverse of ReadName, using the same table, so a value written back can be read again. A
// value the table lacks gives an empty text rather than a fault, so a caller must deal with such
// values first.
template <class TValue, std::size_t Count>
std::string NameOf(const TNames<TValue, Count>& names, TValue value) {
    for (const auto& [name, named] : names)
        if (named == value) return std::string(name);
    return {};
}

// These tables are passed by reference as template arguments to OneOf and HdlOneOf, which requires
// static storage. Moving one into a function as an ordinary local would not compile.
constexpr TNames<TCompareType, 3> CompareNames = {
    {{"equal", ctEqualTo}, {"less-equal", ctLessOrEqual}, {"less", ctLessThan}}};
constexpr TNames<TGate, 5> GateNames = {
    {{"and", TGate::And}, {"or", TGate::Or}, {"xor", TGate::Xor}, {"xnor", TGate::Xnor}, {"mux", TGate::Mux}}};
// Rotated and Reversed are left out on purpose of the table's use: --source and --source3 read
// through it and so refuse them, while --source2 handles them in ReadSecondSource.
constexpr TNames<TSourceKind, 3> SourceNames = {
    {{"lfsr", TSourceKind::Lfsr}, {"sobol", TSourceKind::Sobol}, {"counter", TSourceKind::Counter}}};
constexpr TNames<TSearchPolynomials, 3> SearchPolynomialNames = {{{"given", TSearchPolynomials::Given},
                                                                  {"same", TSearchPolynomials::Same},
                                                                  {"maximal", TSearchPolynomials::Maximal}}};
constexpr TNames<TSearchOrder, 4> OrderNames = {
    {{"mae", TSearchOrder::Mae}, {"rmse", TSearchOrder::Rmse}, {"max", TSearchOrder::Max}, {"scc", TSearchOrder::Scc}}};
constexpr TNames<TResetKind, 2> ResetNames = {{{"sync", TResetKind::Sync}, {"async", TResetKind::Async}}};
// The value answers whether the reset is active low, hence false for "high".
constexpr TNames<bool, 2> ResetLevelNames = {{{"high", false}, {"low", true}}};
constexpr std::string_view Rotated = "rotate:", Reversed = "reverse";

// The values, by what they are read into.
template <auto Field>
TValueSpec Flag() {
    // A flag can only be switched on; its text is ignored. Written gives an empty text for a set
    // flag and no value for an unset one, so callers must test whether there is a value, not
    // whether the text is empty.
    return {TValueKind::Flag,
            {},
            [](TReading& r, std::string_view, std::string_view) { r.Options.*Field = true; },
            [](const TTraceOptions& o) { return o.*Field ? std::optional<std::string>("") : std::nullopt; }};
}

// A register value is written back with its register's characters (Of).
template <auto Field, auto Of>
TValueSpec Bits() {
    // The number of characters is asked of Of at the time of writing, not of reading. It depends
    // on a polynomial that may come later on the command line, and a value alone does not tell how
    // many leading characters its register has.
    return {TValueKind::Bits,
            {},
            [](TReading& r, std::string_view option, std::string_view text) {
                if (const auto value = ReadBits(r, option, text)) r.Options.*Field = *value;
            },
            [](const TTraceOptions& o) { return std::optional(RegisterText(o.*Field, Of(o))); }};
}

// The same as Bits for the members of Generator: a pointer to a member of TTraceOptions cannot
// reach inside a nested structure, so the step through Generator is written out. HdlFlag and
// HdlOneOf do the same for Hdl.
template <auto Field, auto Of>
TValueSpec GeneratorBits() {
    return {TValueKind::Bits,
            {},
            [](TReading& r, std::string_view option, std::string_view text) {
                if (const auto value = ReadBits(r, option, text)) r.Options.Generator.*Field = *value;
            },
            [](const TTraceOptions& o) { return std::optional(RegisterText(o.Generator.*Field, Of(o))); }};
}

template <auto Field>
TValueSpec Fraction() {
    // The field is itself optional, and an unset one is written as no value, so a report that
    // works out its own default is not shown with a false figure. DecimalText relies on the
    // denominator being a power of ten, which holds for what ReadFraction stores.
    return {TValueKind::Number,
            {},
            [](TReading& r, std::string_view option, std::string_view text) {
                if (const auto value = ReadFraction(r, option, text)) r.Options.*Field = *value;
            },
            [](const TTraceOptions& o) { return o.*Field ? std::optional(DecimalText(*(o.*Field))) : std::nullopt; }};
}

template <auto Field, const auto& Names>
TValueSpec OneOf() {
    // The one table serves for the names offered, for reading and for writing back, so a new name
    // is added in a single place.
    return {TValueKind::Name, NamesOf(Names),
            [](TReading& r, std::string_view option, std::string_view text) {
                if (const auto value = ReadName(r, option, text, Names)) r.Options.*Field = *value;
            },
            [](const TTraceOptions& o) { return std::optional(NameOf(Names, o.*Field)); }};
}

template <auto Field, std::uint64_t Low, std::uint64_t High>
TValueSpec Whole(TValueKind kind = TValueKind::Number, std::vector<std::string_view> names = {}) {
    // The range is checked in 64 bits before the value is narrowed to the field's type. High must
    // therefore fit that type, or a number that passed the check would be changed by the cast.
    return {kind, std::move(names),
            [](TReading& r, std::string_view option, std::string_view text) {
                using TField = std::remove_reference_t<decltype(r.Options.*Field)>;
                if (const auto value = ReadWhole(r, option, text, Low, High))
                    r.Options.*Field = static_cast<TField>(*value);
            },
            [](const TTraceOptions& o) { return std::optional(std::to_string(o.*Field)); }};
}

// An option of the hardware's design, read into its own options.
template <auto Field>
TValueSpec HdlFlag() {
    return {TValueKind::Flag,
            {},
            [](TReading& r, std::string_view, std::string_view) { r.Options.Hdl.*Field = true; },
            [](const TTraceOptions& o) { return o.Hdl.*Field ? std::optional<std::string>("") : std::nullopt; }};
}

template <auto Field, const auto& Names>
TValueSpec HdlOneOf() {
    return {TValueKind::Name, NamesOf(Names),
            [](TReading& r, std::string_view option, std::string_view text) {
                if (const auto value = ReadName(r, option, text, Names)) r.Options.Hdl.*Field = *value;
            },
            [](const TTraceOptions& o) { return std::optional(NameOf(Names, o.Hdl.*Field)); }};
}

// 0 where it is not given: none of its own (every width, every core).
template <auto Field, std::uint64_t Low, std::uint64_t High>
TValueSpec WholeOrNone(TValueKind kind = TValueKind::Number, std::vector<std::string_view> names = {}) {
    // Reading is left to Whole and only the writing is replaced. Both uses give 1 as Low, so a
    // typed 0 is refused and a stored 0 can mean only that nothing was given.
    TValueSpec value = Whole<Field, Low, High>(kind, std::move(names));
    value.Written = [](const TTraceOptions& o) {
        return o.*Field == 0 ? std::nullopt : std::optional(std::to_string(o.*Field));
    };
    return value;
}

// A register's or the second register's part given: the second (or the
// select) register is its own, not the first's, written in its register's
// characters (Of). In `Own`'s report a part not given is none:
// --correlate's second comparator reads the first register, and a search's
// select follows each polynomial searched.
template <auto Field, auto Given, auto Of, const TReportSpec& (*Own)()>
TValueSpec RegisterBits() {
    // Start from the plain register value, then replace both functions so that reading also
    // records that the option was given, and writing can tell a given register from a default one.
    TValueSpec value = Bits<Field, Of>();
    value.Read = [](TReading& r, std::string_view option, std::string_view text) {
        Bits<Field, Of>().Read(r, option, text);
        // This is set even if the text was refused, since it records that the option was present,
        // not that its value was good.
        r.Options.*Given = true;
    };
    value.Written = [](const TTraceOptions& o) {
        // Without --poly2, --correlate writes no value, while another report writes the value its
        // default filled in. --poly2 and --start2 share SecondRegister, so giving either one makes
        // both be written. The report is compared by address, so Own has to return the same object
        // at each call.
        return o.*Given || o.Report != &Own() ? std::optional(RegisterText(o.*Field, Of(o))) : std::nullopt;
    };
    return value;
}

// The cycles' range is the report's, or the stochastic unit's beside a hardware report.
void ReadCycles(TReading& r, std::string_view option, std::string_view text) {
    // The report is dereferenced here, so it must be chosen, and Unit settled, before --cycles is
    // read, wherever the option stands among the arguments. Otherwise the wrong range, or none,
    // would be applied.
    const TCyclesSpec& cycles = r.Options.Unit ? UnitSpec().Cycles : r.Options.Report->Cycles;
    if (const auto n = ReadWhole(r, option, text, cycles.Low, cycles.High)) r.Options.Cycles = *n;
    r.Options.CyclesGiven = true;
}

// FormatNames and FormatHelp both walk this list, so a format missing here would be neither
// offered nor described, even if a report's row had it.
constexpr std::array<TReportFormat, 3> AllFormats = {TReportFormat::Text, TReportFormat::Json, TReportFormat::Csv};

std::vector<std::string_view> FormatNames() {
    std::vector<std::string_view> names;
    for (const TReportFormat format : AllFormats) names.push_back(FormatName(format));
    return names;
}

void ReadFormat(TReading& r, std::string_view option, std::string_view text) {
    // Only the chosen report's own formats are accepted, although the completions offer all of
    // them. A known format that this report lacks is therefore a fault, and the fault lists just
    // what the report takes.
    for (const TReportFormat format : r.Options.Report->Formats)
        if (FormatName(format) == text) {
            r.Options.Format = format;
            return;
        }
    r.Fault(std::string(option) + " " + QuotedArgument(text) + " is not one of " + FormatList(*r.Options.Report));
}

void ReadModuleName(TReading& r, std::string_view option, std::string_view text) {
    // The name is tested for every language at once, not only for the one being written, so the
    // same name serves whichever hardware report is asked for.
    if (!IsHdlIdentifier(text)) {
        // "Verilog and VHDL both", "A, B and C all"
        const auto languages = HdlLanguages();
        std::vector<std::string_view> titles;
        for (const THdlLanguage* language : languages) titles.push_back(language->Title);
        std::string named;
        // The test for the first title comes before the test for the last, so a single title gets
        // no joining word in front of it.
        for (std::size_t i = 0; i < titles.size(); ++i)
            named += (i == 0 ? "" : i + 1 == titles.size() ? " and " : ", ") + std::string(titles[i]);
        return r.Fault(std::string(option) + " " + QuotedArgument(text) + " is not a name " + named +
                       (languages.size() == 2 ? " both" : " all") +
                       " take: a letter, then letters, digits and single underscores, and no keyword");
    }
    // This comes after the identifier check, so the name is already well formed. An inner name is
    // the module's name with a suffix added, and a module named with such an ending could coincide
    // with one of them.
    if (const std::string_view suffix = InnerNameSuffix(text); !suffix.empty()) {
        std::string names;
        // Only the first entry is written with NAME in front; the others are given as bare
        // suffixes after commas.
        for (const std::string_view inner : InnerNameSuffixes)
            names += (names.empty() ? "NAME" : ", ") + std::string(inner);
        return r.Fault(std::string(option) + " " + QuotedArgument(text) + " ends in " + std::string(suffix) +
                       ", as a unit's generators and the benches are named (" + names + "): give another name");
    }
    r.Options.Hdl.ModuleName = std::string(text);
}

// The second stream's values: a source's name, or the first register read
// another way, rotate:K or reverse.
std::vector<std::string_view> SecondSourceWords() {
    // These are the words for the fault, where rotate:K stands for every rotation.
    // SecondSourceNames spells the rotations out instead, because a completion has to be text that
    // can be typed.
    std::vector<std::string_view> words = NamesOf(SourceNames);
    words.insert(words.end(), {"rotate:K", Reversed});
    return words;
}

// What the completions offer: each rotation a register text's width allows.
std::vector<std::string_view> SecondSourceNames() {
    // The returned views point into these strings, so they must outlive the call. Held in a plain
    // local they would be destroyed on return and leave the views dangling.
    static const std::vector<std::string> rotations = [] {
        std::vector<std::string> texts;
        for (std::size_t k = 1; k < RegisterTextLength; ++k) texts.push_back(std::string(Rotated) + std::to_string(k));
        return texts;
    }();
    std::vector<std::string_view> names = NamesOf(SourceNames);
    names.insert(names.end(), rotations.begin(), rotations.end());
    names.push_back(Reversed);
    return names;
}

void ReadSecondSource(TReading& r, std::string_view option, std::string_view text) {
    // The fixed word is tried first, then the rotation, then the table of names. A text that fits
    // none of them reaches the single fault at the end.
    if (text == Reversed) {
        r.Options.Source2 = TSourceKind::Reversed;
        return;
    }
    // rotate:K, K a whole number; its range (the first register's width less
    // one) is a rule, looked at once the polynomial is read.
    const std::string_view places = text.starts_with(Rotated) ? text.substr(Rotated.size()) : std::string_view{};
    // A text without the prefix leaves places empty, and from_chars then reports an error, so it
    // falls through to the names.
    int rotation = 0;
    const auto [end, fault] = std::from_chars(places.data(), places.data() + places.size(), rotation);
    // The first character must be a digit because from_chars takes a minus sign for a signed type,
    // and "rotate:-1" would otherwise be read as -1. Empty is tested before front, which may not
    // be called on an empty view. "rotate:3" stores Rotated and 3; "rotate:3x" stops at the x and
    // goes on to the fault, and "rotate:0" passes here.
    if (!places.empty() && places.front() >= '0' && places.front() <= '9' && fault == std::errc{} &&
        end == places.data() + places.size()) {
        // The kind and the distance are set together, and only once the whole text has been
        // accepted, so a faulty rotation leaves both as they were.
        r.Options.Source2 = TSourceKind::Rotated;
        r.Options.Rotation2 = rotation;
        return;
    }
    for (const auto& [name, kind] : SourceNames)
        if (name == text) {
            r.Options.Source2 = kind;
            return;
        }
    r.Fault(std::string(option) + " " + QuotedArgument(text) + " is not one of " + Listed(SecondSourceWords()));
}

std::optional<std::string> WrittenSecondSource(const TTraceOptions& o) {
    // These two kinds must be dealt with before the table is asked: it does not hold them, and
    // NameOf would return an empty text for them.
    if (o.Source2 == TSourceKind::Rotated) return std::string(Rotated) + std::to_string(o.Rotation2);
    if (o.Source2 == TSourceKind::Reversed) return std::string(Reversed);
    return NameOf(SourceNames, o.Source2);
}

// K/N: part K of N, 1 <= K <= N.
constexpr std::uint64_t MostShards = 1000000;

void ReadShard(TReading& r, std::string_view option, std::string_view text) {
    const std::size_t slash = text.find('/');
    std::uint64_t index = 0, count = 0;
    const auto whole = [](std::string_view digits, std::uint64_t& value) {
        // The number must fill its whole part. In "1/2/3" the part after the first slash is "2/3",
        // which stops at the second slash and is refused.
        const auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return !digits.empty() && digits.front() != '+' && fault == std::errc{} && end == digits.data() + digits.size();
    };
    // The missing slash is tested first, since npos + 1 would wrap to 0 and the whole text would
    // be read as the count. A count of 0 needs no test of its own: the index is at least 1 and may
    // not exceed the count. "3/8" passes, "9/8" and "0/8" do not.
    if (slash == std::string_view::npos || !whole(text.substr(0, slash), index) ||
        !whole(text.substr(slash + 1), count) || index < 1 || index > count || count > MostShards)
        return r.Fault(std::string(option) + " " + QuotedArgument(text) +
                       " is not K/N, part K of N, 1 <= K <= N <= " + std::to_string(MostShards));
    r.Options.Shard = {index, count};
    r.Options.ShardGiven = true;
}

std::vector<std::string_view> WidthNames() {
    // Kept for the life of the program for the same reason as the rotations: the views handed out
    // refer to these strings.
    static const std::vector<std::string> widths = [] {
        std::vector<std::string> texts;
        for (std::size_t w = 1; w <= LongestRegisterText; ++w) texts.push_back(std::to_string(w));
        return texts;
    }();
    return {widths.begin(), widths.end()};
}

}  // namespace

// The table is built at the first call and not changed afterwards, so the pointers FindOption
// returns stay valid. The order of the rows is the order of the keys in OptionsJson. Several
// defaults copy from Generator, such as --start from the seed and --poly2 from the polynomial, so
// they are right only when worked out after the options they copy. The rows for --cycles and
// --format have no help here because OptionHelp puts it together from the reports.
const std::vector<TOptionSpec>& OptionSpecs() {
    using enum TReadBy;
    // One row an entry, as the table reads: laid out by hand.
    // clang-format off
    static const std::vector<TOptionSpec> options = {
        // The generator.
        {"--start", "BITS", Every,
         "the shift register at cycle 0 (default: the seed, as the window's locked field); what papers on "
         "stochastic computing call the LFSR's seed",
         "the shift register at cycle 0", GeneratorBits<&TGeneratorSettings::Start, FirstCharacters>(),
         [](TTraceOptions& o) { o.Generator.Start = o.Generator.Seed; }, true},
        {"--poly", "BITS", Every, "the polynomial register (default 00001000)", "the polynomial register",
         GeneratorBits<&TGeneratorSettings::Polynomial, FirstCharacters>(), nullptr, true},
        {"--seed", "BITS", Every,
         "the seed register: the comparator's reference, the number the stream stands for (default 00000001)",
         "the seed register", GeneratorBits<&TGeneratorSettings::Seed, FirstCharacters>(), nullptr, true},
        {"--compare", "TYPE", Every, "equal, less-equal or less (default equal)", "the compare type",
         {TValueKind::Name, NamesOf(CompareNames),
          [](TReading& r, std::string_view option, std::string_view text) {
              // Written out rather than made with OneOf, which reaches only direct members of the
              // options, while this one lies in Generator.
              if (const auto type = ReadName(r, option, text, CompareNames)) r.Options.Generator.CompareType = *type;
          },
          [](const TTraceOptions& o) { return std::optional(NameOf(CompareNames, o.Generator.CompareType)); }},
         nullptr, true},
        {"--cycles", "N", Cycles, {}, "clock cycles",
         {TValueKind::Number, {}, ReadCycles,
          [](const TTraceOptions& o) -> std::optional<std::string> {
              // The stochastic unit's row goes before the report's, as in ReadCycles, so that the
              // option is read and written by the same rules. Where the reader's row has Period
              // set and no count was given, there is no number to show and none is written; a
              // count given by the user is.
              const TReportSpec* reader = o.Unit ? &UnitSpec() : o.Report;
              if (!o.CyclesGiven && reader && reader->Cycles.Period) return std::nullopt;
              return std::to_string(o.Cycles);
          }},
         nullptr, true},
        // The reports' own.
        {"--format", "FORMAT", Formats, {}, "the report's format",
         {TValueKind::Format, FormatNames(), ReadFormat,
          [](const TTraceOptions& o) { return std::optional(std::string(FormatName(o.Format))); }}},
        {"--width", "W", Named, "only the polynomials of width W, 1 to 16; --search: the width searched (same or maximal), default 8",
         "the polynomials' width", WholeOrNone<&TTraceOptions::Width, 1, LongestRegisterText>(TValueKind::Name, WidthNames()),
         [](TTraceOptions& o) { if (o.Report == &SearchSpec()) o.Width = 8; }},
        {"--maximal", "", Named, "only the maximal-length polynomials", "only the maximal-length polynomials",
         Flag<&TTraceOptions::MaximalOnly>()},
        // The hardware's design (THdlOptions): the hardware reports read these (HardwareOptions).
        {"--load-port", "", Named, "a run-time load of a start value as inputs", "a run-time load as inputs",
         HdlFlag<&THdlOptions::LoadPort>()},
        {"--seed-port", "", Named, "the seed register as an input, not a parameter", "the seed register as an input",
         HdlFlag<&THdlOptions::SeedPort>()},
        {"--module-name", "NAME", Named,
         "the module's (and entity's) name, default kavrel_generator; the bench is NAME_tb", "the module's name",
         {TValueKind::Free, {}, ReadModuleName, [](const TTraceOptions& o) { return std::optional(o.Hdl.ModuleName); }},
         [](TTraceOptions& o) { if (o.Unit) o.Hdl.ModuleName = std::string(DefaultUnitName); }},
        {"--reset", "STYLE", Named,
         "sync (the default): the reset acts at a clock edge; async: at once, released with the clock",
         "the reset's style", HdlOneOf<&THdlOptions::Reset, ResetNames>()},
        {"--reset-active", "LEVEL", Named, "high (the default, port rst) or low (port rst_n)",
         "the reset's active level", HdlOneOf<&THdlOptions::ResetActiveLow, ResetLevelNames>()},
        {"--target", "P", Named, "the probability to reach, 0 to 1 (default: what the seed and compare type stand for)",
         "the probability to reach", Fraction<&TTraceOptions::Target>()},
        {"--tolerance", "E", Named, "the error to settle within (default 1/2^(width+1), half the quantum)",
         "the error to settle within", Fraction<&TTraceOptions::Tolerance>()},
        {"--seed2", "BITS", Named, "the second comparator's seed", "the second comparator's seed",
         Bits<&TTraceOptions::Seed2, SeedCharacters2>()},
        {"--compare2", "TYPE", Named, "its compare type (default: --compare's)", "its compare type",
         OneOf<&TTraceOptions::CompareType2, CompareNames>(),
         [](TTraceOptions& o) { o.CompareType2 = o.Generator.CompareType; }},
        {"--invert2", "", Named, "it compares the register's complement", "it compares the complement",
         Flag<&TTraceOptions::Invert2>()},
        {"--poly2", "BITS", Named, "a second register's polynomial (default: the first's)",
         "a second register's polynomial", RegisterBits<&TTraceOptions::Polynomial2, &TTraceOptions::SecondRegister, SecondCharacters, CorrelateSpec>(),
         [](TTraceOptions& o) { o.Polynomial2 = o.Generator.Polynomial; }},
        {"--start2", "BITS", Named, "its start (default: the first's)", "its start",
         RegisterBits<&TTraceOptions::Start2, &TTraceOptions::SecondRegister, SecondCharacters, CorrelateSpec>(),
         [](TTraceOptions& o) { o.Start2 = o.Generator.Start; }},
        {"--op", "GATE", Named,
         "and, or, xor, xnor (bipolar multiplication) or mux (scaled addition, its select from --source3)", "the gate",
         OneOf<&TTraceOptions::Gate, GateNames>()},
        {"--source", "SOURCE", Named, "the first stream's values: lfsr (the default), sobol or counter (bit-reversed)",
         "the first stream's values", OneOf<&TTraceOptions::Source, SourceNames>()},
        {"--source2", "SOURCE", Named,
         "the second stream's values: lfsr, sobol, counter, or the first register read another way, rotate:K (left "
         "by K within its width) or reverse",
         "the second stream's values", {TValueKind::Name, SecondSourceNames(), ReadSecondSource, WrittenSecondSource}},
        {"--source3", "SOURCE", Named,
         "a multiplexer's select stream: lfsr, sobol or counter, compared with half its range",
         "the select stream's values", OneOf<&TTraceOptions::Source3, SourceNames>()},
        {"--poly3", "BITS", Named, "the select register's polynomial (default: the first's)",
         "the select register's polynomial", RegisterBits<&TTraceOptions::Polynomial3, &TTraceOptions::Poly3Given, SelectCharacters, SearchSpec>(),
         [](TTraceOptions& o) { o.Polynomial3 = o.Generator.Polynomial; }},
        {"--start3", "BITS", Named, "its start (default: the first's)", "the select register's start",
         Bits<&TTraceOptions::Start3, SelectCharacters>(), [](TTraceOptions& o) { o.Start3 = o.Generator.Start; }},
        {"--square", "", Named, "the second stream is the first, --delay cycles earlier: squaring with AND",
         "squaring: the second stream a delayed copy", Flag<&TTraceOptions::Square>()},
        {"--delay", "K", Named, "the copy's delay, 1 to 65535 (default 1)", "the copy's delay",
         Whole<&TTraceOptions::Delay, 1, 65535>()},
        {"--filled", "", Named,
         "with --square and --cycles: the register runs the delay's cycles before they are counted, filling the "
         "delay line, so the copy's first bits are its own rather than 0",
         "squaring: the delay line filled first", Flag<&TTraceOptions::Filled>()},
        {"--shared", "", Named,
         "search the ways one register can be read for the second stream: each rotation and the reversal",
         "search one shared register's readings", Flag<&TTraceOptions::Shared>()},
        {"--sobol-skip", "S", Named, "the point the Sobol and counter sources start at, 0 to 65535 (default 0)",
         "where Sobol starts", Whole<&TTraceOptions::SobolSkip, 0, 65535>()},
        {"--search-polynomials", "WHICH", Named,
         "given (the first's for both, the default), same (each maximal one with itself) or maximal "
         "(every pair of them)",
         "the polynomials searched", OneOf<&TTraceOptions::SearchPolynomials, SearchPolynomialNames>()},
        {"--by", "FIGURE", Named, "rank by mae (the default), rmse, max or scc (mean |SCC|)", "the figure to rank by",
         OneOf<&TTraceOptions::Order, OrderNames>()},
        {"--top", "K", Named, "the best K (default 10)", "how many of the best",
         Whole<&TTraceOptions::Top, 1, 1000000>()},
        {"--jobs", "N", Named, "computing threads (default: every core)", "computing threads",
         WholeOrNone<&TTraceOptions::Jobs, 1, 1024>()},
        {"--shard", "K/N", Named,
         "search part K of N (their JSON merges with --merge into the whole search's result)", "one part of the search",
         {TValueKind::Free, {}, ReadShard,
          [](const TTraceOptions& o) {
              // ShardGiven tells a part that was asked for from the default, so an ordinary search
              // is not written as though it were one part of many.
              return o.ShardGiven ? std::optional(std::to_string(o.Shard.Index) + "/" + std::to_string(o.Shard.Count))
                                  : std::nullopt;
          }}},
    };
    // clang-format on
    return options;
}

// The rows are held by address, and other functions here compare a report with addresses such as
// &SearchSpec(). A copied row would compare as a different report, so only pointers to the
// originals may be put in.
const std::vector<const TReportSpec*>& ReportSpecs() {
    // In --help's order, one a line.
    // clang-format off
    static const std::vector<const TReportSpec*> reports = [] {
        std::vector<const TReportSpec*> rows = {
            &SummarySpec(),
            &PolynomialsSpec(),
        };
        // Each language's, in HdlLanguages' order.
        rows.insert(rows.end(), LanguageSpecs().begin(), LanguageSpecs().end());
        rows.insert(rows.end(), {
            &TestbenchSpec(),
            &VcdSpec(),
            &AccuracySpec(),
            &CorrelateSpec(),
            &PairSpec(),
            &SearchSpec(),
            &MergeSpec(),
        });
        return rows;
    }();
    // clang-format on
    return reports;
}

// The listing is not in ReportSpecs but does read options, so lookups and the help texts that ask
// who reads an option go through this longer list. It stands first, which also puts it first in
// those texts.
const std::vector<const TReportSpec*>& ReaderSpecs() {
    static const std::vector<const TReportSpec*> readers = [] {
        std::vector<const TReportSpec*> all = {&ListingSpec()};
        all.insert(all.end(), ReportSpecs().begin(), ReportSpecs().end());
        return all;
    }();
    return readers;
}

// The text must be the report's whole option, dashes included. No match gives a null pointer,
// which the caller has to test before use.
const TReportSpec* FindReport(std::string_view option) {
    for (const TReportSpec* report : ReaderSpecs())
        if (report->Option == option) return report;
    return nullptr;
}

// The name is compared whole, with its leading dashes, so a keyword from KeywordOf does not find
// its option here.
const TOptionSpec* FindOption(std::string_view name) {
    for (const TOptionSpec& option : OptionSpecs())
        if (option.Name == name) return &option;
    return nullptr;
}

bool Reads(const TReportSpec& report, const TOptionSpec& option) {
    // A row either names its readers indirectly, through the reports' lists of options, or is read
    // wherever the report's own row shows a use for it. Adding a Named option therefore takes two
    // steps: its row in the table and its name in each report that reads it.
    switch (option.ReadBy) {
        case TReadBy::Every: return true;
        case TReadBy::Named:
            return std::find(report.Options.begin(), report.Options.end(), option.Name) != report.Options.end();
        // A highest count of 0 marks a report that does not run for a number of cycles, so a
        // report that does must have a High above 0.
        case TReadBy::Cycles: return report.Cycles.High != 0;
        // A report with one format leaves nothing to choose, so --format is not among its options
        // at all.
        case TReadBy::Formats: return report.Formats.size() > 1;
    }
    return false;
}

// The readers come in the order of ReaderSpecs, the listing first, and the result is empty for an
// option that no report's row asks for.
std::vector<const TReportSpec*> ReadersOf(const TOptionSpec& option) {
    std::vector<const TReportSpec*> readers;
    for (const TReportSpec* report : ReaderSpecs())
        if (Reads(*report, option)) readers.push_back(report);
    return readers;
}

std::string ReaderName(const TReportSpec& report) {
    // An empty option is how the listing's case is recognised, since it has no option that could
    // serve as its name.
    return report.Option.empty() ? "the listing" : std::string(report.Option);
}

// The views are of string literals, so they may be kept beyond the call. ReadFormat compares the
// user's text with these same names, so changing one changes what --format accepts.
std::string_view FormatName(TReportFormat format) {
    switch (format) {
        case TReportFormat::Text: return "text";
        case TReportFormat::Json: return "json";
        case TReportFormat::Csv: return "csv";
    }
    return {};
}

std::string FormatList(const TReportSpec& report) {
    std::vector<std::string_view> names;
    for (const TReportFormat format : report.Formats) names.push_back(FormatName(format));
    return Listed(names);
}

namespace {

// "A, B and C"
std::string Joined(const std::vector<std::string>& words, std::string_view last) {
    // The last separator carries its own spaces. With " and " one word gives "A", two give "A and
    // B" and three give "A, B and C".
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : i + 1 == words.size() ? std::string(last) : ", ") + words[i];
    return text;
}

// --cycles' words: each reader's part, its range written in.
std::string CyclesHelp() {
    // The parts are put one after another with nothing between them, so each report's text has to
    // bring its own spaces and punctuation. An empty part adds nothing.
    std::string text;
    for (const TReportSpec* report : ReaderSpecs()) {
        std::string part(report->Cycles.Help);
        // The 7 below is the length of "{range}" and has to change with it. Only the first one in
        // a part is filled in: with Low 1 and High 100 it becomes "1 to 100". The range shown is
        // thus the same one ReadCycles enforces.
        const std::size_t at = part.find("{range}");
        if (at != std::string::npos)
            part.replace(at, 7, std::to_string(report->Cycles.Low) + " to " + std::to_string(report->Cycles.High));
        text += part;
    }
    return text;
}

// --format's words: the formats every report with a choice takes, then each
// other format with the reports that take it.
std::string FormatHelp() {
    // Reports with a single format do not read --format, so they are left out. If they were
    // counted, a format they lack could never qualify as one taken everywhere.
    std::vector<const TReportSpec*> choosing;
    for (const TReportSpec* report : ReaderSpecs())
        if (report->Formats.size() > 1) choosing.push_back(report);
    const auto takes = [](const TReportSpec* report, TReportFormat format) {
        return std::find(report->Formats.begin(), report->Formats.end(), format) != report->Formats.end();
    };
    std::vector<std::string> everywhere;
    std::string some;
    for (const TReportFormat format : AllFormats) {
        std::vector<std::string> takers;
        for (const TReportSpec* report : choosing)
            if (takes(report, format)) takers.push_back(ReaderName(*report));
        // Text is already named in the fixed opening of the result and would otherwise appear
        // twice.
        if (format == TReportFormat::Text) continue;
        if (takers.size() == choosing.size()) everywhere.push_back(std::string(FormatName(format)));
        else if (!takers.empty())
            some += "; " + std::string(FormatName(format)) + " too for " + Joined(takers, " and ");
    }
    // If every choosing report takes json and only two, A and B, take csv, this gives "text (the
    // default) or json; csv too for A and B".
    return "text (the default)" + (everywhere.empty() ? "" : " or " + Joined(everywhere, " or ")) + some;
}

}  // namespace

std::string OptionHelp(const TOptionSpec& option) {
    // These two are built from the reports' rows at each call, so a changed range or list of
    // formats shows in the help without an edit to the table.
    if (option.ReadBy == TReadBy::Cycles) return CyclesHelp();
    if (option.ReadBy == TReadBy::Formats) return FormatHelp();
    return std::string(option.Help);
}

std::string OptionWords(const TOptionSpec& option, const TTraceOptions& options) {
    // An option without a value at present gives an empty text, which the caller can leave out of
    // a command line. A set flag gives its name alone, because its written value is empty; a delay
    // of 3 gives "--delay 3".
    const std::optional<std::string> value = option.Of.Written(options);
    if (!value) return {};
    return std::string(option.Name) + (option.Of.Kind == TValueKind::Flag ? "" : " " + *value);
}

int FirstCharacters(const TTraceOptions& o) {
    // A search through same or maximal polynomials does not use the given one, so the register's
    // size comes from the width instead. For width 8 the shift gives 128, a value whose highest
    // set bit is the eighth. Width 0 is kept apart because shifting by 0 - 1 is undefined.
    if (o.Report == &SearchSpec() && o.SearchPolynomials != TSearchPolynomials::Given)
        return RegisterCharacters(o.Width == 0 ? 0 : TRegister{1} << (o.Width - 1));
    return RegisterCharacters(o.Generator.Polynomial);
}

int SecondCharacters(const TTraceOptions& o) { return RegisterCharacters(o.Polynomial2); }
int SelectCharacters(const TTraceOptions& o) {
    // In a search the select register follows each polynomial searched unless --poly3 was given,
    // so its characters are then those of the first register and not of the default stored in
    // Polynomial3.
    return o.Report == &SearchSpec() && !o.Poly3Given ? FirstCharacters(o) : RegisterCharacters(o.Polynomial3);
}
// Without a second register the second comparator reads the first one, so its seed has to be
// written with the first one's characters.
int SeedCharacters2(const TTraceOptions& o) { return o.SecondRegister ? SecondCharacters(o) : FirstCharacters(o); }

std::string KeywordOf(const TOptionSpec& option) {
    // The name must begin with its two dashes: they are cut off unseen, and substr throws if the
    // name is shorter than that. "--reset-active" becomes "reset_active".
    std::string keyword(option.Name.substr(2));
    std::replace(keyword.begin(), keyword.end(), '-', '_');
    return keyword;
}

// This text describes what OptionsJson produces and has to be kept in step with it: the keywords
// come from KeywordOf, and null from an option that has no written value or is refused by a rule.
const TFieldSpec OptionsField = {
    TReportFormat::Json, "options.KEYWORD",
    "what made the report: each option it reads, by its keyword (the long option without -- and with - as _: "
    "--sobol-skip is sobol_skip), with the value given or its default, a register as its text; null where the run "
    "takes none (--delay without --square) or the report works the default out (--cycles of a pair: one period; "
    "--jobs: every core). Given back as options, they make the same report"};

namespace {

// Whether a rule refuses the option where the options stand.
bool Refused(const TOptionSpec& option, const TTraceOptions& options, const std::optional<std::string>& value) {
    for (const TRuleSpec& rule : RuleSpecs()) {
        // Only rules that refuse options and whose condition is met count here; other kinds of
        // rule are passed over, even when they name the option.
        if (rule.Kind != TRuleKind::Refuses || !rule.Holds(options)) continue;
        if (std::find(rule.Options.begin(), rule.Options.end(), option.Name) == rule.Options.end()) continue;
        // A rule without values refuses the option whatever it is set to. A rule with values
        // refuses only those, compared as written text, so it cannot apply to an option that has
        // no value.
        if (rule.Values.empty() ||
            (value && std::find(rule.Values.begin(), rule.Values.end(), *value) != rule.Values.end()))
            return true;
    }
    return false;
}

// A value's text as JSON: a register, a name or a module's name as text, a number as a number.
std::string JsonValue(TValueKind kind, const std::string& text) {
    // A width is of the kind Name, for the sake of its completions, and yet should appear as a
    // number, so a name made of digits is let through bare. A register such as 00000001 is of the
    // kind Bits and stays quoted, which keeps its leading zeros.
    const bool number = !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos;
    if (kind == TValueKind::Number || (kind == TValueKind::Name && number)) return text;
    // The text is put between quotes as it stands, without escaping, so a value's Written function
    // must not return quotes, backslashes or control characters.
    return "\"" + text + "\"";
}

}  // namespace

std::string OptionsJson(const TTraceOptions& options) {
    std::string text;
    for (const TOptionSpec& option : OptionSpecs()) {
        if (option.Of.Kind == TValueKind::Format) continue;  // how it is written, not what made it
        // Beside a hardware report, the options of the stochastic unit count as well when there is
        // one. An option neither of them reads gets no key at all, which is different from a key
        // with null.
        if (!Reads(*options.Report, option) && !(options.Unit && Reads(UnitSpec(), option))) continue;
        std::optional<std::string> value = option.Of.Written(options);
        // An option may have a default and still be barred by a rule in this run. Its default is
        // dropped because giving it back as an option would be a fault, and the object is meant to
        // be usable for making the same report again.
        if (Refused(option, options, value)) value.reset();
        // A flag without a value, whether unset or refused, is false and never null. For the other
        // kinds a missing value is null.
        const std::string shown = option.Of.Kind == TValueKind::Flag ? (value ? "true" : "false")
                                  : value                            ? JsonValue(option.Of.Kind, *value)
                                                                     : "null";
        text += (text.empty() ? "\"" : ",\"") + KeywordOf(option) + "\":" + shown;
    }
    return "{" + text + "}";
}

// A view into the table's literals is returned instead of a copied string, so it can be kept
// without regard to lifetime. A type the table lacks gives an empty view.
std::string_view CompareOptionName(TCompareType type) {
    for (const auto& [name, value] : CompareNames)
        if (value == type) return name;
    return {};
}

// Read from the same table as --op, so the name returned is one that the option accepts.
std::string_view GateOptionName(TGate gate) {
    for (const auto& [name, value] : GateNames)
        if (value == gate) return name;
    return {};
}
