/*
 * Derives the Python functions from the command's report and option tables. Functions builds the
 * list once through FunctionOf, and FunctionNamed searches it by the names NameOf makes. The
 * entries point into those tables instead of copying them, so the tables must outlive the list.
 */
#include "python/functions.h"

#include "cli/reports.h"
#include "cli/trace_options.h"

#include <algorithm>

std::string NameOf(const TReportSpec& report) {
    if (report.Option.empty()) return "listing";
    // Drops the two leading dashes and makes the rest a Python identifier.
    std::string name(report.Option.substr(2));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

namespace {

TFunction FunctionOf(const TReportSpec& report) {
    TFunction function;
    function.Name = NameOf(report);
    function.Report = &report;
    function.Help = report.Option.empty() ? ListingHelp : report.Help;
    const auto takes = [&](TReportFormat format) {
        return std::find(report.Formats.begin(), report.Formats.end(), format) != report.Formats.end();
    };
    // The order decides: the listing gives columns whatever its formats, and JSON goes before
    // text.
    function.Returned = report.Option.empty()        ? TReturned::Columns
                        : takes(TReportFormat::Json) ? TReturned::Json
                                                     : TReturned::Text;
    function.Companions = CompanionsOf(report);
    const bool unit =
        std::find(function.Companions.begin(), function.Companions.end(), &PairSpec()) != function.Companions.end();
    // One pass over the table keeps its order and adds an option once even when report and unit
    // both read it.
    for (const TOptionSpec& option : OptionSpecs())
        if (option.Of.Kind != TValueKind::Format && (Reads(report, option) || (unit && Reads(UnitSpec(), option))))
            function.Options.push_back(&option);
    return function;
}

}  // namespace

const std::vector<TFunction>& Functions() {
    // Built on the first call and unchanged afterwards, so pointers from FunctionNamed stay valid.
    static const std::vector<TFunction> functions = [] {
        std::vector<TFunction> list;
        for (const TReportSpec* report : ReaderSpecs()) list.push_back(FunctionOf(*report));
        return list;
    }();
    return functions;
}

const TFunction* FunctionNamed(std::string_view name) {
    for (const TFunction& function : Functions())
        if (function.Name == name) return &function;
    return nullptr;
}
