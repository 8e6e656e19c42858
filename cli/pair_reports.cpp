// Streams combined by a gate: one configuration over every pair of
// references (--pair), and the search for the best ones (--search).
#include "cli/reports.h"

#include "cli/interface.h"
#include "cli/report_text.h"
#include "model/codec.h"

#include <cctype>
#include <thread>

using namespace report;

namespace {

// AND, OR, XOR, XNOR, MUX
std::string GateShown(TGate gate) {
    std::string name(GateOptionName(gate));
    // std::toupper is undefined for a negative value other than EOF, which a plain char can be,
    // hence the step through unsigned char.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string CompareShown(TCompareType type) { return std::string(CompareTypeName(type)); }

// 65,280
std::string Thousands(std::uint64_t n) {
    // Commas go in from the right, so the places still to come are not moved by those already put
    // in. 1234567 has 7 digits: a comma at 4 gives 1234,567 and one at 1 gives 1,234,567. Up to
    // three digits the loop does not run.
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

// The sign is printed for positive values too, so correlation and anticorrelation stand out and
// the columns keep their width. An absent value is an SCC that no cell defines, which is not the
// same as 0.
std::string Signed(const std::optional<double>& value) { return value ? Printed("%+.6f", *value) : "undefined"; }
std::string Unsigned(const std::optional<double>& value) { return value ? Decimal(*value) : "undefined"; }
// CSV keeps every digit the JSON does.
std::string CsvNumber(double value) { return JsonDouble(value); }
// An undefined figure becomes an empty field here, where the JSON has null and the text says
// "undefined".
std::string CsvNumber(const std::optional<double>& value) { return value ? JsonDouble(*value) : ""; }

// A register in CSV: 0b and its bits, which spreadsheets and pandas keep as
// text (a plain 01000101 they read as the number 1000101) and int(x, 0) reads.

// The second stream read from the first register: "rotate:3" or "reverse".
std::string ReadingName(const TSource& source) {
    // ResultOf in the merge reads these two forms back from a part's JSON, so a change of wording
    // has to be made in both places.
    return source.Kind == TSourceKind::Rotated ? "rotate:" + std::to_string(source.Rotation) : "reverse";
}

std::string SourceText(const TSource& source, int dimension) {
    // The skip is named only for Sobol and the counter, which are read by point number. For a
    // register the polynomial sets the number of characters of both texts, so the start lines up
    // with the polynomial's bits.
    const std::string skip = source.Skip ? " from point " + std::to_string(source.Skip) : "";
    switch (source.Kind) {
        case TSourceKind::Lfsr:
            return "register, polynomial " + RegisterText(source.Polynomial, RegisterCharacters(source.Polynomial)) +
                   ", start " + RegisterText(source.Start, RegisterCharacters(source.Polynomial));
        case TSourceKind::Sobol: return "Sobol, its dimension " + std::to_string(dimension) + skip;
        case TSourceKind::Counter: return "the bit-reversed counter" + skip;
        case TSourceKind::Rotated:
            return "the first register rotated left by " + std::to_string(source.Rotation) + " within its width";
        case TSourceKind::Reversed: return "the first register with its bits reversed within its width";
    }
    return {};
}

// How a squaring copy's first bits come, as the JSON says it.
std::string DelayLine(const TTraceOptions& o) { return !o.CyclesGiven ? "ring" : o.Filled ? "filled" : "zero"; }

// A search counts every cycle for every configuration: it holds fewer cycles
// than the listing, and than --pair (reports.h).
constexpr std::uint64_t MaxSearchCycles = 65536;

// The figures every JSON report of them shares, added to `Text` (a search
// writes thousands: appended in place, not made and joined).
void AddFiguresJson(std::string& Text, const TPairFigures& f) {
    // The names are passed with their commas and colons, so each call appends one finished member.
    // The text made here has no outer braces and no leading comma: PairReport and the rows of
    // SearchText put those around it. An SCC mean that is undefined is written as null.
    const auto number = [&Text](const char* name, const std::optional<double>& value) {
        Text += name;
        if (value) AppendJsonDouble(Text, *value);
        else Text += "null";
    };
    number("\"mae\":", f.Mae);
    number(",\"rmse\":", f.Rmse);
    number(",\"max_error\":", f.MaxError);
    number(",\"mean_scc\":", f.MeanScc);
    number(",\"mean_abs_scc\":", f.MeanAbsScc);
    number(",\"error_percentiles\":{\"p50\":", f.Percentiles.P50);
    number(",\"p95\":", f.Percentiles.P95);
    number(",\"p99\":", f.Percentiles.P99);
    Text += "}";
}

std::string FiguresJson(const TPairFigures& f) {
    std::string text;
    AddFiguresJson(text, f);
    return text;
}

std::string PairReport(const TTraceOptions& o) {
    const TPairSetup setup = PairSetupOf(o);
    // CSV lists the grid itself and returns before the summary figures are worked out, since it
    // shows none of them. The fields of a row must keep the order of the header line above them
    // and of the Csv entries in PairSpec.
    if (o.Format == TReportFormat::Csv) {
        std::string text = "a,b,ones,estimate,exact,error,scc\n";
        for (const TPairCell& cell : PairCells(o))
            text += std::to_string(cell.A) + "," + std::to_string(cell.B) + "," + std::to_string(cell.Ones) + "," +
                    CsvNumber(cell.Estimate) + "," + CsvNumber(cell.Exact) + "," + CsvNumber(cell.Error) + "," +
                    CsvNumber(cell.Scc) + "\n";
        return text;
    }
    // Text and JSON are both written from this one set of figures, so the two formats cannot
    // disagree about a run.
    const TPairFigures f = PairFigures(setup);
    const bool mux = o.Gate == TGate::Mux, xnor = o.Gate == TGate::Xnor;
    if (o.Format == TReportFormat::Json) {
        std::string text =
            "{\"options\":" + OptionsJson(o) + ",\"op\":" + JsonText(GateOptionName(o.Gate)) +
            ",\"length\":" + std::to_string(f.Length) + "," + FiguresJson(f) +
            ",\"max_error_at\":{\"a\":" + std::to_string(f.MaxErrorA) + ",\"b\":" + std::to_string(f.MaxErrorB) +
            "},\"bernoulli\":{\"mae\":" + JsonDouble(f.BernoulliMae) + ",\"rmse\":" + JsonDouble(f.BernoulliRmse) + "}";
        // A bipolar number is 2p - 1, so the difference of two is twice the difference of the
        // probabilities: an error of 0.03 becomes 0.06. The constant cancels, which is why
        // doubling is enough and no second pass over the grid is needed. The same holds for the
        // root mean square and for the largest error.
        if (xnor)
            text += ",\"bipolar\":{\"mae\":" + JsonDouble(2 * f.Mae) + ",\"rmse\":" + JsonDouble(2 * f.Rmse) +
                    ",\"max_error\":" + JsonDouble(2 * f.MaxError) + "}";
        if (mux) text += ",\"select_ones_fraction\":" + JsonDouble(f.SelectOnes);
        // The last members are written just for the runs they belong to, so a reader of the JSON
        // has to expect them to be absent.
        if (o.Square) text += ",\"delay_line\":" + JsonText(DelayLine(o));
        return text + "}\n";
    }

    std::string text = "first stream: " + SourceText(setup.First, 1) + "\n";
    // With --square the second source in the setup plays no part in the text: the stream is
    // described by its delay. What stands in the copy's first cycles depends on the run, as
    // DelayLine tells it: the ring's end, zeros, or bits from before the count.
    if (o.Square)
        text +=
            "second stream: the first, " + Count(o.Delay, "cycle") + " earlier" +
            (!o.CyclesGiven ? " (around the ring)"
             : o.Filled ? " (the delay line filled: the register runs " + Count(o.Delay, "cycle") + " before the count)"
                        : " (0 before cycle " + std::to_string(o.Delay) + ")") +
            "\n";
    else text += "second stream: " + SourceText(setup.Second, 2) + "\n";
    if (mux) text += "select stream: " + SourceText(setup.Select, 3) + ", compared with half its range\n";
    // A second width of 0 marks a grid over a alone, where both inputs share one reference. It
    // counts as one value of b: widths 4 and 4 give 16 x 16 = 256 cells, widths 4 and 0 give 16.
    // PairLimit has already refused grids wider than MaxGridBits, so the shifts stay in range.
    const int references_b = f.WidthB == 0 ? 1 : 1 << f.WidthB;
    const std::uint64_t pairs = (std::uint64_t{1} << f.WidthA) * static_cast<std::uint64_t>(references_b);
    const std::string grid = f.WidthB == 0
                                 ? Printed("every reference a from 0 to %d, both inputs taking it", (1 << f.WidthA) - 1)
                                 : Printed("every pair of references a from 0 to %d and b from 0 to %d",
                                           (1 << f.WidthA) - 1, references_b - 1);
    // The strings made for the %s places are temporaries that live to the end of the whole
    // statement, so their c_str() pointers stay valid until Printed has returned.
    text += Printed("%s of %s streams over %s (%s), %s\n", GateShown(o.Gate).c_str(),
                    CompareShown(o.Generator.CompareType).c_str(), Count(f.Length, "cycle").c_str(),
                    !o.CyclesGiven         ? "one joint period after every transient"
                    : o.Square && o.Filled ? "the cycles once the delay line is filled"
                                           : "the first cycles from 0",
                    grid.c_str());
    if (mux)
        text += "  the output is the second stream where the select is 1, else the first: it stands for (x + y)/2\n";
    if (xnor)
        text +=
            "  XNOR stands for 1 - (x + y - 2xy); read as bipolar numbers, (2p - 1) = (2x - 1)(2y - 1), and a\n"
            "  bipolar error is twice the error below\n";
    // The heading and the two rows below share the widths 20 and 12, because they alone carry a
    // second column, the Bernoulli yardstick. The other rows go through Row with a single text.
    text += Printed("  %-20s %-12s %s\n", "", "this pair", "independent Bernoulli streams of the same length");
    text += Printed("  %-20s %-12s %s\n", "MAE", Decimal(f.Mae).c_str(), Decimal(f.BernoulliMae).c_str());
    text += Printed("  %-20s %-12s %s\n", "RMSE", Decimal(f.Rmse).c_str(), Decimal(f.BernoulliRmse).c_str());
    text += Row("largest error", Decimal(f.MaxError) + " at a = " + std::to_string(f.MaxErrorA) +
                                     ", b = " + std::to_string(f.MaxErrorB));
    text += Row("|error| percentiles", "p50 " + Decimal(f.Percentiles.P50) + ", p95 " + Decimal(f.Percentiles.P95) +
                                           ", p99 " + Decimal(f.Percentiles.P99) + " (nearest rank)");
    if (xnor)
        text += Row("bipolar", "MAE " + Decimal(2 * f.Mae) + ", RMSE " + Decimal(2 * f.Rmse) + ", largest " +
                                   Decimal(2 * f.MaxError));
    // The cells not counted as defined are those where an input is constant and has no
    // correlation: of 256 cells with 225 defined, 31 are reported as undefined. The mean is taken
    // over the defined cells, so the text says how many those were.
    const std::uint64_t undefined = pairs - f.SccDefined;
    text += Row("mean SCC",
                Signed(f.MeanScc) + " over " + Thousands(f.SccDefined) + (f.SccDefined == 1 ? " pair" : " pairs") +
                    (undefined ? "; undefined for " + Thousands(undefined) + " where an input is constant" : ""));
    text += Row("mean |SCC|", Unsigned(f.MeanAbsScc));
    if (mux) text += Row("select 1s", Decimal(f.SelectOnes) + " of the cycles (1/2 is the scale)");
    return text;
}

}  // namespace

TSearchSetup SearchSetupOf(const TTraceOptions& o) {
    TSearchSetup setup;
    // The order of these tests does not matter for options that passed the rules, since RuleSpecs
    // refuses --square, --shared and --op mux in pairs. What is left when none of them is given is
    // a plain search over two registers.
    setup.Kind = o.Square               ? TSearchKind::Square
                 : o.Shared             ? TSearchKind::Shared
                 : o.Gate == TGate::Mux ? TSearchKind::Mux
                                        : TSearchKind::Pair;
    setup.Generator = o.Generator;
    setup.Width = o.Width;
    setup.Polynomials = o.SearchPolynomials;
    setup.Gate = o.Gate;
    setup.Order = o.Order;
    // Copied only when the user gave it. The option has a default meant for the listing, 16
    // cycles, and without this test a search meant to run over a period would run over those 16.
    if (o.CyclesGiven) setup.Cycles = o.Cycles;
    setup.Filled = o.Filled;
    // Without --poly3 the select follows each polynomial searched.
    setup.Select = {o.Source3, o.Poly3Given ? o.Polynomial3 : 0, o.Generator.Start, 8, 0, o.SobolSkip};
    setup.Top = o.Top;
    // Among the three formats only JSON shows percentiles, so the others do not ask for them. A
    // part made for --merge is JSON and therefore has them, which lets the joined report show them
    // too.
    setup.Percentiles = o.Format == TReportFormat::Json;
    // hardware_concurrency may return 0 when the number of cores is not known, hence the floor of
    // one job.
    setup.Jobs = o.Jobs != 0 ? o.Jobs : std::max(1u, std::thread::hardware_concurrency());
    setup.Shard = o.Shard;
    return setup;
}

namespace {

// What a part's JSON carries beyond the whole search's, for --merge: each
// row's exact sums (past 64 bits as decimal texts), and which part it is of
// which search (the options that make it, --jobs and --format aside).
std::string ShardJson(const TTraceOptions& o, const TSearchOutcome& outcome) {
    std::string arguments;
    for (const std::string& name : o.Given) {
        // These three do not say which search it is. The shard differs from part to part, the jobs
        // change how the work is spread, and the joined report takes the format given to --merge.
        // MergeReport compares the lists for equality, so leaving one of them in would set apart
        // parts that belong together.
        if (name == "--shard" || name == "--format" || name == "--jobs") continue;
        // The value is written out from the parsed options and not copied from the command line. A
        // name in Given has to be one the option table knows, because the pointer found is used at
        // once.
        const TOptionSpec* option = FindOption(name);
        const std::optional<std::string> value = option->Of.Written(o);
        arguments += (arguments.empty() ? "" : ",") + JsonText(name);
        // A flag such as --square is its name alone. Other options add their value as a separate
        // text, as in "--top","2", which is the form that MergeReport hands to
        // ParseTraceArguments.
        if (option->Of.Kind != TValueKind::Flag && value) arguments += "," + JsonText(*value);
    }
    return ",\"shard\":{\"index\":" + std::to_string(o.Shard.Index) + ",\"count\":" + std::to_string(o.Shard.Count) +
           ",\"configurations\":" + std::to_string(outcome.Configurations) + ",\"arguments\":[" + arguments + "]}";
}

std::string WideText(TWideSum value) {
    std::string digits;
    // The body runs once even for 0, which gives "0" and not an empty text, which WideOf would
    // refuse. Digits come out lowest first and are put in front: 407 grows as 7, 07, 407.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    return digits;
}

std::string SumsJson(const TPairSums& s) {
    // ResultOf reads these keys back by name and type. The two wide sums are quoted as texts,
    // because many JSON readers hold numbers in 64 bits or as doubles and would lose digits. The
    // others are plain numbers.
    return ",\"sums\":{\"length\":" + std::to_string(s.Length) + ",\"scale\":" + std::to_string(s.Scale) +
           ",\"pairs\":" + std::to_string(s.Pairs) + ",\"absolute\":" + std::to_string(s.Absolute) +
           ",\"squared\":" + JsonText(WideText(s.Squared)) + ",\"largest\":" + std::to_string(s.Largest) +
           ",\"largest_a\":" + std::to_string(s.LargestA) + ",\"largest_b\":" + std::to_string(s.LargestB) +
           ",\"abs_scc_fixed\":" + JsonText(WideText(s.AbsSccFixed)) + ",\"scc\":" + JsonDouble(s.Scc) +
           ",\"scc_defined\":" + std::to_string(s.SccDefined) + "}";
}

std::string SearchReport(const TTraceOptions& o, const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
    // The search and the writing are kept apart so that MergeReport can give SearchText an outcome
    // put together from parts and get the same report from it.
    return SearchText(o, SearchPairs(SearchSetupOf(o), progress));
}

}  // namespace

std::string SearchText(const TTraceOptions& o, const TSearchOutcome& outcome) {
    // The setup is made again here from the options, for the kind of search and the number of
    // jobs. What the search found comes from the outcome alone, so it does not matter whether one
    // run or several parts produced it.
    const TSearchSetup setup = SearchSetupOf(o);
    // Every register of one search has its width: written in max(8, w) characters.
    const int characters = std::max(8, outcome.Width);
    // Polynomials and starts go through this one function in all three formats, so a register has
    // the same number of characters wherever it shows up: 8 for a 6-bit register, 12 for a 12-bit
    // one.
    const auto bits = [characters](TRegister value) { return RegisterText(value, characters); };
    // The Sobol yardstick is measured at the outcome's own width and length, so its errors can be
    // set beside those of the rows. This one starts at the point given by --sobol-skip.
    const TPairFigures sobol =
        SobolFigures(setup.Kind, o.Generator.CompareType, o.Gate, outcome.Width, outcome.Length, o.SobolSkip);
    // The second yardstick tries every starting point and keeps the best window, which is much
    // more work than a single window. That is why this call is given the jobs and the one above is
    // not.
    const TSobolBest sobol_best =
        BestSobolWindow(setup.Kind, o.Generator.CompareType, o.Gate, outcome.Width, outcome.Length, setup.Jobs);
    // Null when the outcome has no rows. The JSON then writes 0 for the Bernoulli figures and the
    // text leaves out its closing comparison. The pointer leads into the outcome, which the caller
    // keeps for the whole call.
    const TPairFigures* best = outcome.Results.empty() ? nullptr : &outcome.Results.front().Figures;
    const TSearchKind kind = setup.Kind;
    // The select has a start to show only when it is a register. The same test decides the JSON
    // key, the CSV column and the text column, and ResultOf makes it again when it reads a part.
    const bool select_register = kind == TSearchKind::Mux && o.Source3 == TSourceKind::Lfsr;

    if (o.Format == TReportFormat::Json) {
        std::string text =
            "{\"options\":" + OptionsJson(o) + ",\"length\":" + std::to_string(outcome.Length) +
            ",\"width\":" + std::to_string(outcome.Width) + ",\"searched\":" + std::to_string(outcome.Searched) +
            ",\"mirrors_folded\":" + (outcome.MirrorsFolded ? "true" : "false") +
            ",\"bernoulli\":{\"mae\":" + JsonDouble(best ? best->BernoulliMae : 0) +
            ",\"rmse\":" + JsonDouble(best ? best->BernoulliRmse : 0) +
            "},\"sobol\":{\"mae\":" + JsonDouble(sobol.Mae) + ",\"rmse\":" + JsonDouble(sobol.Rmse) +
            ",\"points\":" + std::to_string(sobol.Length) + ",\"first_index\":" + std::to_string(o.SobolSkip) +
            "},\"sobol_best\":{\"mae\":" + JsonDouble(sobol_best.Figures.Mae) +
            ",\"rmse\":" + JsonDouble(sobol_best.Figures.Rmse) + ",\"skip\":" + std::to_string(sobol_best.Skip) + "}" +
            (o.Square ? ",\"delay_line\":" + JsonText(DelayLine(o)) : std::string()) +
            (o.ShardGiven ? ShardJson(o, outcome) : "") + ",\"results\":[";
        // Each result appended in place, on every core: a search may list thousands.
        AddRows(text, outcome.Results.size(), setup.Jobs, [&](std::string& row, std::size_t i) {
            // Values are put between the quotes without escaping, which holds because the callers
            // pass just bit texts, whole numbers and the words of ReadingName. A value that could
            // contain a quote or a backslash would have to go through JsonText.
            const auto add = [&row](const char* name, const std::string& value, bool quoted) {
                row += name;
                if (quoted) row += '"';
                row += value;
                if (quoted) row += '"';
            };
            const TSearchResult& r = outcome.Results[i];
            // The comma is decided by the row's index and not by a shared flag, because rows are
            // made on several cores and one cannot tell whether another has been written before
            // it.
            add(i ? ",{\"polynomial\":" : "{\"polynomial\":", bits(r.Polynomial), true);
            add(",\"start\":", bits(r.Start), true);
            // A part's rows must hold enough to rebuild the configuration: here both registers and
            // the offset. For the multiplexer the second polynomial is left out, since it is the
            // first one.
            if (kind == TSearchKind::Pair) {
                add(",\"polynomial2\":", bits(r.Polynomial2), true);
                add(",\"start2\":", bits(r.Start2), true);
                add(",\"offset\":", std::to_string(r.Offset), false);
            }
            if (kind == TSearchKind::Mux) {
                add(",\"start2\":", bits(r.Start2), true);
                add(",\"offset\":", std::to_string(r.Offset), false);
                if (select_register) add(",\"select_start\":", bits(r.Select.Start), true);
                row += ",\"select_ones_fraction\":";
                AppendJsonDouble(row, r.Figures.SelectOnes);
            }
            if (kind == TSearchKind::Square) add(",\"delay\":", std::to_string(r.Delay), false);
            if (kind == TSearchKind::Shared) add(",\"reading\":", ReadingName(r.Second), true);
            row += ',';
            AddFiguresJson(row, r.Figures);
            // The exact sums are added to the rows of a part and to no others. With them --merge
            // can rank rows from different files without going through the rounded figures.
            if (o.ShardGiven) row += SumsJson(r.Figures.Sums);
            row += '}';
        });
        text += "]}\n";
        return text;
    }

    if (o.Format == TReportFormat::Csv) {
        // The columns that say which configuration a row is, each a register
        // or a number or name; each register's value as a number follows the
        // figures (NAME_value), where a column added keeps every other in place.
        struct TColumn {
            // A column holds either a register or a text. Where Register has a value the row shows
            // its bits and gets a second, numeric column later on; otherwise Text is printed as it
            // stands.
            std::string_view Name;
            std::optional<TRegister> Register;
            std::string Text;
        };
        // The header and the rows both take their columns from this function, so a column added
        // for one kind of search appears in both, at the same place.
        const auto configuration = [&](const TSearchResult& r) {
            std::vector<TColumn> columns = {{"polynomial", r.Polynomial, {}}, {"start", r.Start, {}}};
            switch (kind) {
                case TSearchKind::Pair:
                    columns.insert(columns.end(), {{"polynomial2", r.Polynomial2, {}},
                                                   {"start2", r.Start2, {}},
                                                   {"offset", std::nullopt, std::to_string(r.Offset)}});
                    break;
                case TSearchKind::Mux:
                    columns.insert(columns.end(),
                                   {{"start2", r.Start2, {}}, {"offset", std::nullopt, std::to_string(r.Offset)}});
                    if (select_register) columns.push_back({"select_start", r.Select.Start, {}});
                    break;
                case TSearchKind::Square: columns.push_back({"delay", std::nullopt, std::to_string(r.Delay)}); break;
                case TSearchKind::Shared: columns.push_back({"reading", std::nullopt, ReadingName(r.Second)}); break;
            }
            return columns;
        };
        std::string text = "rank", values;
        // An empty result is enough for the header: the names, and whether a column is a register,
        // depend on the kind of search and not on the row. The names of the numeric columns are
        // gathered apart, because they go after the figures.
        for (const TColumn& column : configuration({})) {
            text += "," + std::string(column.Name);
            if (column.Register) values += "," + std::string(column.Name) + "_value";
        }
        text += ",mae,rmse,max_error,mean_scc,mean_abs_scc" + values + "\n";
        AddRows(text, outcome.Results.size(), setup.Jobs, [&](std::string& row, std::size_t i) {
            const TSearchResult& r = outcome.Results[i];
            // Gathers the numeric forms while the loop writes the bit texts, and is appended after
            // the figures to match the header.
            std::string registers;
            row += std::to_string(i + 1);
            for (const TColumn& column : configuration(r)) {
                row += "," + (column.Register ? "0b" + bits(*column.Register) : column.Text);
                // The register is taken as unsigned and cut to the characters shown, so that the
                // number and the bits agree even if higher bits are set: with 8 characters the
                // mask is 255, and 0b10111000 gives 184. The shift needs fewer than 32 characters.
                if (column.Register)
                    registers += "," + std::to_string(static_cast<std::uint32_t>(*column.Register) &
                                                      ((std::uint32_t{1} << characters) - 1));
            }
            // An undefined SCC leaves nothing between its commas, so a row keeps its number of
            // fields and the numeric columns after it do not move.
            row += "," + CsvNumber(r.Figures.Mae) + "," + CsvNumber(r.Figures.Rmse) + "," +
                   CsvNumber(r.Figures.MaxError) + "," + CsvNumber(r.Figures.MeanScc) + "," +
                   CsvNumber(r.Figures.MeanAbsScc) + registers + "\n";
        });
        return text;
    }

    const char* order = o.Order == TSearchOrder::Mae    ? "MAE"
                        : o.Order == TSearchOrder::Rmse ? "RMSE"
                        : o.Order == TSearchOrder::Max  ? "largest error"
                                                        : "mean |SCC|";
    // Only a search over the given polynomial can name it; the others name the width whose
    // polynomials they go through. The words "with itself" are kept for two registers, since in
    // the other kinds there is no second polynomial to pair it with.
    const std::string polynomials =
        o.SearchPolynomials == TSearchPolynomials::Given ? "polynomial " + bits(o.Generator.Polynomial)
        : o.SearchPolynomials == TSearchPolynomials::Same
            ? "each maximal-length polynomial of width " + std::to_string(o.Width) +
                  (kind == TSearchKind::Pair ? " with itself" : "")
            : "every pair of maximal-length polynomials of width " + std::to_string(o.Width);
    // Each phrase ends in its verb, because the format string below goes on with "searched": "the
    // second register's start is searched". A new phrase has to end the same way, in the singular
    // or plural that fits it.
    const std::string searched =
        kind == TSearchKind::Square   ? "the copy's delay is"
        : kind == TSearchKind::Shared ? "each rotation and the reversal of the register for the second stream is"
        : kind == TSearchKind::Mux
            ? (select_register ? "the second register's start and the select register's start are"
                               : "the second register's start is")
        : kind == TSearchKind::Pair ? "the second register's start is"
                                    : std::string();
    std::string text =
        Printed("%s of %s streams over %s (%s); the first register starts at %s; %s searched; %s; best by %s\n",
                GateShown(o.Gate).c_str(), CompareShown(o.Generator.CompareType).c_str(),
                Count(outcome.Length, "cycle").c_str(),
                !o.CyclesGiven         ? "one period after the first's transient"
                : o.Square && o.Filled ? "the first cycles once the delay line is filled, each delay's cycles run first"
                : o.Square             ? "the first cycles from 0, the copy 0 before its delay"
                                       : "the first cycles from 0",
                bits(o.Generator.Start).c_str(), searched.c_str(), polynomials.c_str(), order);
    // The number counts configurations after mirrors were folded, so it can be about half of the
    // starts or delays one would expect. The branches below explain that to the reader.
    std::string how = Thousands(outcome.Searched) +
                      (outcome.Searched == 1 ? " configuration" : " distinct configurations") + " searched";
    // For a ring of period 15, delays 4 and 11 are such a pair: the stream against its copy 4
    // cycles back is the same pairing as the copy against the stream 11 back. The square case
    // comes first because its mirror is explained by delays, and the general folded case would
    // otherwise take it.
    if (outcome.MirrorsFolded && kind == TSearchKind::Square)
        how += ": each once with its mirror (delays K and period - K, the stream and its copy swapped, which " +
               GateShown(o.Gate) + " cannot tell apart)";
    else if (outcome.MirrorsFolded)
        how += ": each once with its mirror (the two streams swapped, which " + GateShown(o.Gate) +
               " cannot tell apart); over a period only the offset along the ring matters";
    else if (o.CyclesGiven && (kind == TSearchKind::Pair || kind == TSearchKind::Mux))
        how += ": over the first cycles from 0 a figure depends on both starts, not on their offset alone";
    // The rows are already in order when they get here. This only tells the reader how equal
    // figures were put in order, and the wording differs because each kind varies something else.
    text += how + "; ties go by " +
            (kind == TSearchKind::Pair  ? "polynomial, start, polynomial2, start2"
             : kind == TSearchKind::Mux ? "start2, then the select's start"
             : kind == TSearchKind::Square
                 ? "polynomial, then delay"
                 : "polynomial, then reading (rotations by fewer places first, the reversal last)") +
            "\n";
    // Past 8 bits each register's column takes its characters, and the header its words above them.
    const int wider = characters - 8, pw = std::max(10, characters), p2w = std::max(11, characters);
    // These fixed headings are spaced for registers of 8 characters, where a polynomial's column
    // is as wide as its 10-letter heading and the second polynomial's as wide as its 11 letters.
    std::string header = kind == TSearchKind::Pair ? "polynomial  start     polynomial2  start2    offset"
                         : kind == TSearchKind::Mux
                             ? (select_register ? "polynomial  start     start2    offset  select"
                                                : "polynomial  start     start2    offset")
                         : kind == TSearchKind::Square ? "polynomial  start     delay"
                                                       : "polynomial  start     reading ";
    // For 12-bit registers the start columns become 12 wide, and both polynomial columns grow from
    // 10 and 11 to 12. The rows below are printed with the same three widths, so a change to one
    // format has to be made in both for the headings to stay above their columns.
    if (wider > 0)
        header = kind == TSearchKind::Pair  ? Printed("%-*s  %-*s  %-*s  %-*s  offset", pw, "polynomial", characters,
                                                      "start", p2w, "polynomial2", characters, "start2")
                 : kind == TSearchKind::Mux ? Printed("%-*s  %-*s  %-*s  offset", pw, "polynomial", characters, "start",
                                                      characters, "start2") +
                                                  (select_register ? "  select" : "")
                 : kind == TSearchKind::Square ? Printed("%-*s  %-*s  delay", pw, "polynomial", characters, "start")
                                               : Printed("%-*s  %-*s  reading ", pw, "polynomial", characters, "start");
    text += Printed("%4s  %-*s  %-8s  %-8s  %-9s  %-9s  %s\n", "rank",
                    (kind == TSearchKind::Pair     ? 45
                     : kind == TSearchKind::Mux    ? (select_register ? 42 : 33)
                     : kind == TSearchKind::Square ? 25
                                                   : 28) +
                        (kind == TSearchKind::Pair ? 4 : 2) * std::max(wider, 0),
                    header.c_str(), "mae", "rmse", "max_error", "mean_scc", "mean |SCC|");
    AddRows(text, outcome.Results.size(), setup.Jobs, [&](std::string& row, std::size_t i) {
        const TSearchResult& r = outcome.Results[i];
        std::string columns;
        // The fields must come in the order of the headings chosen above for the same kind of
        // search.
        switch (kind) {
            case TSearchKind::Pair:
                // The offset is cast because %llu takes an unsigned long long, while std::uint64_t
                // may be an unsigned long on the same platform, and a variadic call does not
                // convert it.
                columns = Printed("%-*s  %-*s  %-*s  %-*s  %6llu", pw, bits(r.Polynomial).c_str(), characters,
                                  bits(r.Start).c_str(), p2w, bits(r.Polynomial2).c_str(), characters,
                                  bits(r.Start2).c_str(), static_cast<unsigned long long>(r.Offset));
                break;
            case TSearchKind::Mux:
                columns = Printed("%-*s  %-*s  %-*s  %6llu", pw, bits(r.Polynomial).c_str(), characters,
                                  bits(r.Start).c_str(), characters, bits(r.Start2).c_str(),
                                  static_cast<unsigned long long>(r.Offset));
                // Appended apart from the format, since the column exists just for a select that
                // is a register. The heading adds its "select" on the same condition.
                if (select_register) columns += "  " + bits(r.Select.Start);
                break;
            case TSearchKind::Square:
                columns = Printed("%-*s  %-*s  %5llu", pw, bits(r.Polynomial).c_str(), characters,
                                  bits(r.Start).c_str(), static_cast<unsigned long long>(r.Delay));
                break;
            case TSearchKind::Shared:
                columns = Printed("%-*s  %-*s  %-8s", pw, bits(r.Polynomial).c_str(), characters, bits(r.Start).c_str(),
                                  ReadingName(r.Second).c_str());
                break;
        }
        // A signed SCC such as +0.012345 takes 9 characters, and so does the word "undefined", so
        // both fill the column of mean_scc exactly. The last column is left without a width to
        // avoid trailing spaces.
        row += Printed("%4zu  %s  %-8s  %-8s  %-9s  %-9s  %s\n", i + 1, columns.c_str(), Decimal(r.Figures.Mae).c_str(),
                       Decimal(r.Figures.Rmse).c_str(), Decimal(r.Figures.MaxError).c_str(),
                       Signed(r.Figures.MeanScc).c_str(), Unsigned(r.Figures.MeanAbsScc).c_str());
    });
    // The comparison needs a best row to divide by the yardsticks, so a report without rows ends
    // after its headings.
    if (best) {
        text += Printed("independent Bernoulli streams of %s: MAE %s, RMSE %s\n", Count(best->Length, "cycle").c_str(),
                        Decimal(best->BernoulliMae).c_str(), Decimal(best->BernoulliRmse).c_str());
        // A sequence of w bits has 2^w distinct points, and a window that runs past them is read
        // around. With width 8, a skip of 10 and 255 cycles the window is points 10 to 264, and as
        // 265 is more than 256 the text says that it is read around after 256.
        const std::uint64_t points = std::uint64_t{1} << outcome.Width;
        // The ratio is below 1 where the best configuration has a smaller error than Sobol. A
        // Sobol error of 0 would mean dividing by zero, so 0.00 is printed in its place. The inner
        // Printed's string lives until the whole statement ends, which keeps its c_str() valid.
        text += Printed(
            "the Sobol sequence at %d bits (dimensions 1 and 2%s, points %llu to %llu in natural order%s): "
            "MAE %s, RMSE %s; best / Sobol: %.2f (MAE)\n",
            outcome.Width,
            kind == TSearchKind::Mux      ? ", 3 the select"
            : kind == TSearchKind::Square ? " at one reference"
                                          : "",
            static_cast<unsigned long long>(o.SobolSkip),
            static_cast<unsigned long long>(o.SobolSkip + outcome.Length - 1),
            o.SobolSkip + outcome.Length > points
                ? Printed(", read around after %llu", static_cast<unsigned long long>(points)).c_str()
                : "",
            Decimal(sobol.Mae).c_str(), Decimal(sobol.Rmse).c_str(), sobol.Mae > 0 ? best->Mae / sobol.Mae : 0.0);
        // The window is named by its first and last point, the skip and skip + length - 1, and its
        // ratio is guarded against a zero error like the one above.
        text += Printed(
            "the best Sobol window of %s over every skip (points %llu to %llu): MAE %s, RMSE %s; best / "
            "best Sobol: %.2f (MAE)\n",
            Count(outcome.Length, "point").c_str(), static_cast<unsigned long long>(sobol_best.Skip),
            static_cast<unsigned long long>(sobol_best.Skip + outcome.Length - 1),
            Decimal(sobol_best.Figures.Mae).c_str(), Decimal(sobol_best.Figures.Rmse).c_str(),
            sobol_best.Figures.Mae > 0 ? best->Mae / sobol_best.Figures.Mae : 0.0);
    }
    return text;
}

std::string GridWidths(const TGridBits& Bits) {
    // A second width of 0 is a grid over one reference and is left out: 8 and 8 give "8 and 8
    // bits", 8 and 0 give "8 bits". PairLimit puts this text into its messages.
    return std::to_string(Bits.A) + (Bits.B ? " and " + std::to_string(Bits.B) + " bits" : " bits");
}

TPairSetup PairSetupOf(const TTraceOptions& o) {
    TPairSetup setup;
    // The values go by position: kind, polynomial, start, then an 8, the rotation and the points
    // skipped. Only the second stream has a rotation, as only it can be read from the first
    // register. One --sobol-skip serves all three streams, so they start at the same point number.
    setup.First = {o.Source, o.Generator.Polynomial, o.Generator.Start, 8, 0, o.SobolSkip};
    setup.Second = {o.Source2, o.Polynomial2, o.Start2, 8, o.Rotation2, o.SobolSkip};
    setup.Select = {o.Source3, o.Polynomial3, o.Start3, 8, 0, o.SobolSkip};
    setup.Compare = o.Generator.CompareType;
    setup.Gate = o.Gate;
    // Left unset without --cycles, which stands for a joint period. PairLimit relies on this too
    // when it decides whether a length came from the user or has to be held to MaxPairCycles.
    if (o.CyclesGiven) setup.Cycles = o.Cycles;
    // This is the one field that tells the setup about --square, so it is set even when the delay
    // is 0 and left alone when the option is absent.
    if (o.Square) setup.Delay = o.Delay;
    setup.Filled = o.Filled;
    return setup;
}

std::vector<TPairCell> PairCells(const TTraceOptions& o) { return PairGrid(PairSetupOf(o)); }

// The rules tell reports apart by comparing addresses with this function's result, so it must keep
// returning the same object. The static is built on the first call and stays for the rest of the
// run.
const TReportSpec& PairSpec() {
    using enum TReportFormat;
    // One row, as the table reads: laid out by hand.
    // clang-format off
    static const TReportSpec spec = {
        .Option = "--pair",
        .Run = WrittenWhole<PairReport>,
        .Formats = {Text, Json, Csv},
        .Cycles = {1, MaxPairCycles, "; --pair: the stream's length from cycle 0, {range}", true},
        .Options = {"--poly2", "--start2", "--op", "--source", "--source2", "--source3", "--poly3", "--start3",
                    "--square", "--delay", "--filled", "--sobol-skip"},
        .Needs = {"--op"},
        .Help = "two streams combined by a gate, over every pair of references: the error, SCC, and what independent "
                "random streams give; beside --verilog, --vhdl or --testbench the stochastic unit that counts them in "
                "hardware",
        .Summary = "two streams combined by a gate",
        .Manual = R"roff(Two streams combined by the gate \fB\-\-op\fR, for every pair of references
a, b: the mean absolute error, the root mean square error, the largest error
and its percentiles of the combined stream against the gate's value of the
two probabilities, the mean SCC and mean |SCC| of the inputs, and what
independent Bernoulli streams of the same length give, exactly. The streams
come from two registers, from \fB\-\-source\fR and \fB\-\-source2\fR sobol
or counter, or the second from the first register rotated
(\fBrotate:\fIK\fR) or reversed; \fB\-\-square\fR makes the second a copy of
the first \fB\-\-delay\fR cycles earlier, the figures then running over a
alone. XNOR multiplies bipolar numbers; MUX adds with a scale of 1/2, its
select from \fB\-\-source3\fR compared with half its range. Every figure is a
ratio of whole numbers, worked out exactly. The comparators see the whole
register, bits above the mask included while they move out, as the listing's
8 bits do not show. Registers up to 16 bits; the grid holds at most 2^24
cells (12 and 12 bits, 16 and 8), a joint period at most 2^24 cycles, and
past 16 bits of references together the streams' length is bounded so that
the exact sums keep to 64 bits. Text, JSON or CSV (the whole grid).)roff",
        .Fields = {
            OptionsField,
            {Json, "op", "the gate"},
            {Json, "length", "the streams' cycles"},
            {Json, "mae",
             "the mean of |error| over the grid of references, error = ones / length - the gate's exact value"},
            {Json, "rmse", "the root of the mean squared error"},
            {Json, "max_error", "the largest |error|"},
            {Json, "max_error_at.a", "the first cell, in (a, b) order, with the largest error: its a"},
            {Json, "max_error_at.b", "its b"},
            {Json, "mean_scc",
             "the mean SCC of the two inputs over the cells where it is defined; null where it never is"},
            {Json, "mean_abs_scc", "the mean |SCC|"},
            {Json, "error_percentiles.p50", "the median |error| over the grid, by nearest rank"},
            {Json, "error_percentiles.p95", "its 95th percentile"},
            {Json, "error_percentiles.p99", "its 99th percentile"},
            {Json, "bernoulli.mae", "what independent Bernoulli streams of the same length give on average, exactly"},
            {Json, "bernoulli.rmse", "their root mean squared error"},
            {Json, "bipolar.mae", "--op xnor: the error read as bipolar numbers (2p - 1), twice the unipolar"},
            {Json, "bipolar.rmse", "--op xnor: the same of rmse"},
            {Json, "bipolar.max_error", "--op xnor: the same of max_error"},
            {Json, "select_ones_fraction", "--op mux: the select stream's fraction of 1s"},
            {Json, "delay_line",
             "--square: how the copy's first bits come: ring (over a period, read around it), zero (--cycles: 0 "
             "before the delay) or filled (--filled)"},
            {Csv, "a", "the first reference"},
            {Csv, "b", "the second reference (with --square, a again)"},
            {Csv, "ones", "the gate's 1s over the streams"},
            {Csv, "estimate", "ones / length"},
            {Csv, "exact", "the gate's value of the two probabilities"},
            {Csv, "error", "|estimate - exact|"},
            {Csv, "scc", "the two inputs' SCC; empty where it is undefined"},
        },
        .Examples = {{"--op", "xnor", "--poly", "00001001"},
                     {"--op", "mux", "--poly", "00001001", "--source3", "counter"},
                     {"--square", "--op", "and", "--poly", "00001001", "--cycles", "30", "--filled"}},
    };
    // clang-format on
    return spec;
}

// As with PairSpec, the address stands for the report in the rules. The list of fields has a
// second reader, WholeSearchFields, which copies it for --merge without the part's own keys.
const TReportSpec& SearchSpec() {
    using enum TReportFormat;
    // One row, as the table reads: laid out by hand.
    // clang-format off
    static const TReportSpec spec = {
        .Option = "--search",
        .Run = [](const TTraceOptions& o, TOutput& out, TOutput& err) {
            // Progress goes to the error stream, so the output holds nothing but the report. The
            // report is built whole in memory and written once, so a search that is stopped by an
            // exception writes no part of it.
            return out.Write(SearchReport(o, SearchProgress(err)));
        },
        .Formats = {Text, Json, Csv},
        .Cycles = {1, MaxSearchCycles, ", and --search {range} (default: one joint period after the transients)",
                   true},
        .Options = {"--width", "--op", "--source3", "--poly3", "--square", "--filled", "--shared", "--sobol-skip",
                    "--search-polynomials", "--by", "--top", "--jobs", "--shard"},
        .Needs = {"--op"},
        .Help = "the configurations that make --pair most accurate: the second start (and polynomials), a squaring "
                "copy's delay, a shared register's reading, a multiplexer's starts",
        .Summary = "the configurations that make --pair most accurate",
        .Manual = R"roff(The configurations that make \fB\-\-pair\fR most accurate, the best
\fB\-\-top\fR K by \fB\-\-by\fR, compared exactly, on every core: the second
register's start along its ring (and with \fB\-\-search\-polynomials\fR the
polynomials), or with \fB\-\-square\fR a copy's delay, with \fB\-\-shared\fR
each way one register can be read for the second stream, with \fB\-\-op
mux\fR the second and the select register's starts. The first register
starts at \fB\-\-start\fR. Over a period a configuration and its mirror (the
streams swapped) are counted once; ties go by polynomial, start, polynomial2,
start2. Beside them, the Bernoulli yardstick and the Sobol sequence at the
same width and length (from point \fB\-\-sobol\-skip\fR), and the best Sobol
window of that length over every skip. Text, JSON or CSV.)roff",
        .Fields = {
            OptionsField,
            {Json, "length", "each configuration's streams, in cycles"},
            {Json, "width", "the registers' width"},
            {Json, "searched", "the distinct configurations searched"},
            {Json, "mirrors_folded", "whether a configuration and its mirror were counted once"},
            {Json, "bernoulli.mae", "what independent Bernoulli streams of the same length give"},
            {Json, "bernoulli.rmse", "their root mean squared error"},
            {Json, "sobol.mae", "the Sobol sequence in the configuration's place, at its width and length"},
            {Json, "sobol.rmse", "its root mean squared error"},
            {Json, "sobol.points", "the Sobol points used"},
            {Json, "sobol.first_index", "the first of them (--sobol-skip), read in natural order"},
            {Json, "sobol_best.mae", "the best Sobol window of the same length over every skip: its MAE"},
            {Json, "sobol_best.rmse", "its root mean squared error"},
            {Json, "sobol_best.skip", "the point it starts at (the first of the best, 0 to 2^width - 1)"},
            {Json, "delay_line", "--square: as --pair's"},
            {Json, "results[].polynomial", "the first register's polynomial"},
            {Json, "results[].start", "its start"},
            {Json, "results[].polynomial2", "the second register's polynomial"},
            {Json, "results[].start2", "the second register's start, at cycle 0"},
            {Json, "results[].offset", "the second start's steps along its ring from the first start's entry"},
            {Json, "results[].select_start", "--op mux with --source3 lfsr: the select register's start"},
            {Json, "results[].select_ones_fraction", "--op mux: the select stream's fraction of 1s"},
            {Json, "results[].delay", "--square: the copy's delay"},
            {Json, "results[].reading", "--shared: rotate:K or reverse"},
            {Json, "results[].mae", "as --pair's"},
            {Json, "results[].rmse", "as --pair's"},
            {Json, "results[].max_error", "as --pair's"},
            {Json, "results[].mean_scc", "as --pair's"},
            {Json, "results[].mean_abs_scc", "as --pair's"},
            {Json, "results[].error_percentiles.p50", "as --pair's"},
            {Json, "results[].error_percentiles.p95", "as --pair's"},
            {Json, "results[].error_percentiles.p99", "as --pair's"},
            {Json, "shard.index", "--shard K/N: K, the part this is"},
            {Json, "shard.count", "--shard: N, the parts of the whole search"},
            {Json, "shard.configurations", "--shard: the whole search's distinct configurations"},
            {Json, "shard.arguments", "--shard: the options that made it, as a command line gives them (--shard, "
                                      "--format and --jobs aside); --merge joins parts that agree on them"},
            {Json, "results[].sums.length", "--shard: the exact sums a row is ranked by: the streams' length"},
            {Json, "results[].sums.scale", "--shard: the exact values' common denominator"},
            {Json, "results[].sums.pairs", "--shard: the cells of the grid"},
            {Json, "results[].sums.absolute", "--shard: the sum of |num|, an error being |num| / (length x scale)"},
            {Json, "results[].sums.squared", "--shard: the sum of num^2, as a decimal text"},
            {Json, "results[].sums.largest", "--shard: the largest |num|"},
            {Json, "results[].sums.largest_a", "--shard: the first cell with it: its a"},
            {Json, "results[].sums.largest_b", "--shard: its b"},
            {Json, "results[].sums.abs_scc_fixed", "--shard: the sum of |SCC| in units of 2^-44, as a decimal text"},
            {Json, "results[].sums.scc", "--shard: the sum of the signed SCCs"},
            {Json, "results[].sums.scc_defined", "--shard: the cells whose SCC is defined"},
            {Csv, "rank", "1 for the best"},
            {Csv, "polynomial", "the first register's polynomial, as 0b and its bits (0b10111000), which "
             "spreadsheets and pandas keep as text and int(x, 0) reads; its number is polynomial_value"},
            {Csv, "start", "its start, as 0b and its bits; its number is start_value"},
            {Csv, "polynomial2", "the second register's polynomial, as 0b and its bits"},
            {Csv, "start2", "the second register's start, at cycle 0, as 0b and its bits"},
            {Csv, "offset", "the second start's steps along its ring"},
            {Csv, "select_start", "--op mux with --source3 lfsr: the select register's start, as 0b and its bits"},
            {Csv, "delay", "--square: the copy's delay"},
            {Csv, "reading", "--shared: rotate:K or reverse"},
            {Csv, "mae", "as --pair's"},
            {Csv, "rmse", "as --pair's"},
            {Csv, "max_error", "as --pair's"},
            {Csv, "mean_scc", "as --pair's; empty where undefined"},
            {Csv, "mean_abs_scc", "as --pair's; empty where undefined"},
            {Csv, "polynomial_value", "the polynomial as a number, 0 to 255, after the figures"},
            {Csv, "start_value", "the start as a number"},
            {Csv, "polynomial2_value", "the second polynomial as a number"},
            {Csv, "start2_value", "the second start as a number"},
            {Csv, "select_start_value", "the select register's start as a number"},
        },
        .Examples = {{"--op", "and", "--poly", "00001001"},
                     {"--op", "mux", "--poly", "00001001", "--source3", "lfsr", "--top", "2"},
                     {"--square", "--op", "and", "--poly", "00001001", "--top", "2"},
                     {"--shared", "--op", "and", "--poly", "00001001", "--top", "2"},
                     {"--op", "and", "--poly", "00001001", "--top", "2", "--shard", "2/3"}},
    };
    // clang-format on
    return spec;
}
