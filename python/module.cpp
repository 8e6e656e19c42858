// The module kavrel: each report of kavrel-trace as a function, run by the
// command's own reader and reports with the GIL released, and stopped by
// Ctrl-C between one piece of work and the next.
#include "python/arguments.h"
#include "python/functions.h"

#include "cli/output.h"
#include "cli/reports.h"
#include "cli/trace_options.h"
#include "model/listing.h"
#include "model/release.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <thread>

namespace py = pybind11;

namespace {

// Thrown from a long computation when Python has an exception waiting (a
// KeyboardInterrupt from Ctrl-C): it unwinds back to the call.
struct TInterrupted {};

// From a thread that let the GIL go: whether a signal's handler raised, as
// Ctrl-C's does. The exception stays set for the call to raise.
bool Interrupted() {
    py::gil_scoped_acquire gil;
    return PyErr_CheckSignals() != 0;
}

// The command's bytes, gathered; a write is where Ctrl-C is heard.
class TGathered : public TOutput {
public:
    int Write(std::string_view bytes) override {
        if (Interrupted()) return ECANCELED;
        Text.append(bytes);
        return 0;
    }
    std::string Text;
};

// Where a report's progress goes: each time it is heard, Ctrl-C is listened for.
class TListening : public TOutput {
public:
    int Write(std::string_view) override { return 0; }
    void Progress(std::uint64_t, std::uint64_t) override {
        if (Interrupted()) throw TInterrupted{};
    }
};

py::object FromJson(const std::string& text) { return py::module_::import("json").attr("loads")(text); }

// The rows as columns on every core, a million rows a core between listening for Ctrl-C.
py::dict ListingColumns(const TTraceOptions& options) {
    const auto rows = static_cast<py::ssize_t>(options.Cycles);
    py::array_t<std::uint32_t> cycle(rows);
    py::array_t<std::uint8_t> shift_register(rows), output_bit(rows), compare_out(rows);
    TTraceColumns columns{cycle.mutable_data(), shift_register.mutable_data(), output_bit.mutable_data(),
                          compare_out.mutable_data()};
    bool interrupted = false;
    {
        py::gil_scoped_release free;
        const TGenerator generator = MakeGenerator(options.Generator);
        TGeneratorState state = StartState(options.Generator.Start);
        const unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
        const std::uint64_t piece = std::uint64_t{jobs} << 20;
        for (std::uint64_t done = 0; done < options.Cycles && !interrupted; done += piece) {
            const auto count = static_cast<std::size_t>(std::min(piece, options.Cycles - done));
            FillTraceColumns(generator, state, columns, count, jobs);
            columns = {columns.Cycle + count, columns.Register + count, columns.OutputBit + count,
                       columns.CompareOut + count};
            interrupted = done + count < options.Cycles && Interrupted();
        }
    }
    if (interrupted) throw py::error_already_set();
    py::dict result;
    result["cycle"] = cycle;
    result["shift_register"] = shift_register;
    result["output_bit"] = output_bit;
    result["compare_out"] = compare_out;
    return result;
}

// --pair's grid as 2-D arrays [a, b]; a grid of a alone (a squaring copy, or
// a second source at the first's reference) has one column.
py::dict PairGridArrays(const std::vector<TPairCell>& cells) {
    py::ssize_t rows = 0, columns = 1;
    const bool one_reference = std::all_of(cells.begin(), cells.end(), [](const TPairCell& c) { return c.A == c.B; });
    for (const TPairCell& cell : cells) {
        rows = std::max<py::ssize_t>(rows, cell.A + 1);
        if (!one_reference) columns = std::max<py::ssize_t>(columns, cell.B + 1);
    }
    py::array_t<std::uint64_t> ones({rows, columns});
    py::array_t<double> estimate({rows, columns}), exact({rows, columns}), error({rows, columns}), scc({rows, columns});
    auto o = ones.mutable_unchecked<2>();
    auto e = estimate.mutable_unchecked<2>(), x = exact.mutable_unchecked<2>(), r = error.mutable_unchecked<2>(),
         s = scc.mutable_unchecked<2>();
    for (const TPairCell& cell : cells) {
        const py::ssize_t a = cell.A, b = one_reference ? 0 : cell.B;
        o(a, b) = cell.Ones;
        e(a, b) = cell.Estimate;
        x(a, b) = cell.Exact;
        r(a, b) = cell.Error;
        s(a, b) = cell.Scc ? *cell.Scc : std::numeric_limits<double>::quiet_NaN();
    }
    py::dict grid;
    grid["ones"] = ones;
    grid["estimate"] = estimate;
    grid["exact"] = exact;
    grid["error"] = error;
    grid["scc"] = scc;
    return grid;
}

py::object Run(const std::string& name, const py::dict& keywords) {
    const TFunction* function = FunctionNamed(name);
    if (!function) throw py::value_error("no report named " + name);
    const std::vector<std::string> line = CommandLine(*function, keywords);
    const std::vector<std::string_view> args(line.begin(), line.end());
    const TTraceParse parse = ParseTraceArguments(args);
    if (!parse.Options) {
        const std::string_view program = "kavrel-trace: ";
        const std::string_view error = parse.Error;
        throw py::value_error(std::string(error.starts_with(program) ? error.substr(program.size()) : error));
    }
    const TTraceOptions& options = *parse.Options;
    if (function->Returned == TReturned::Columns) return ListingColumns(options);

    // The command's own run of the report; `err` hears a search's progress.
    TGathered out;
    TListening err;
    int error = 0;
    std::vector<TPairCell> cells;
    bool interrupted = false;
    const bool pair = function->Report == &PairSpec();
    {
        py::gil_scoped_release free;
        try {
            error = options.Report->Run(options, out, err);
            if (error == 0 && pair) cells = PairCells(options);
        } catch (const TInterrupted&) {
            interrupted = true;
        }
    }
    if (interrupted || error == ECANCELED) throw py::error_already_set();
    if (error != 0) throw std::runtime_error(std::strerror(error));
    if (function->Returned == TReturned::Text) return py::str(out.Text);
    py::object result = FromJson(out.Text);
    if (pair) result["grid"] = PairGridArrays(cells);
    return result;
}

// The table, as the Python side makes its functions from it.
py::list Interface() {
    py::list functions;
    for (const TFunction& function : Functions()) {
        py::list keywords;
        for (const TOptionSpec* option : function.Options) {
            py::list names;
            for (const std::string_view n : option->Of.Names) names.append(py::str(std::string(n)));
            const TValueKind kind = option->Of.Kind;
            const char* kind_name = kind == TValueKind::Flag     ? "flag"
                                    : kind == TValueKind::Bits   ? "bits"
                                    : kind == TValueKind::Number ? "number"
                                    : kind == TValueKind::Name   ? "name"
                                                                 : "text";
            keywords.append(py::dict(py::arg("keyword") = KeywordOf(*option), py::arg("option") = option->Name,
                                     py::arg("value") = option->Value, py::arg("kind") = kind_name,
                                     py::arg("help") = OptionHelp(*option), py::arg("names") = names));
        }
        py::list companions;
        for (const TReportSpec* companion : function.Companions)
            companions.append(py::dict(py::arg("keyword") = NameOf(*companion), py::arg("option") = companion->Option,
                                       py::arg("help") = companion->Help));
        const char* returned = function.Returned == TReturned::Columns ? "columns"
                               : function.Returned == TReturned::Json  ? "json"
                                                                       : "text";
        functions.append(py::dict(py::arg("name") = function.Name, py::arg("option") = function.Report->Option,
                                  py::arg("help") = function.Help, py::arg("returns") = returned,
                                  py::arg("keywords") = keywords, py::arg("companions") = companions));
    }
    return functions;
}

}  // namespace

PYBIND11_MODULE(_kavrel, m) {
    m.doc() = "kavrel-trace's reports, run by the command's own code; the module kavrel makes its functions from this";
    m.attr("version") = std::string(release::Version);
    m.def("interface", &Interface, "The reports and their options, from kavrel-trace's interface table.");
    m.def("run", &Run, py::arg("name"), py::arg("keywords"),
          "Runs the report `name` with the keywords as its options; what kavrel's functions call.");
}
