#include "python/functions.h"

#include "cli/trace_options.h"

#include <algorithm>

std::string NameOf(std::string_view option) {
    std::string name(option.substr(option.starts_with("--") ? 2 : 0));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

namespace {

TFunction FunctionOf(TTraceAction action, std::string_view option, std::string_view help) {
    TFunction function;
    function.Name = option.empty() ? "listing" : NameOf(option);
    function.Action = action;
    function.Option = option;
    function.Help = help;
    const std::vector<std::string_view> formats = FormatsOf(action);
    function.Returned = action == TTraceAction::Listing                                      ? TReturned::Columns
                        : std::find(formats.begin(), formats.end(), "json") != formats.end() ? TReturned::Json
                                                                                             : TReturned::Text;
    function.Companions = CompanionsOf(action);
    const bool unit = std::find(function.Companions.begin(), function.Companions.end(), TTraceAction::Pair) !=
                      function.Companions.end();
    for (const TOptionSpec& spec : OptionSpecs())
        if (spec.Kind != TValueKind::Format && (Reads(spec, action, false) || (unit && Reads(spec, action, true))))
            function.Options.push_back(&spec);
    return function;
}

}  // namespace

const std::vector<TFunction>& Functions() {
    static const std::vector<TFunction> functions = [] {
        std::vector<TFunction> list = {FunctionOf(TTraceAction::Listing, {}, ListingHelp)};
        for (const TReportSpec& report : ReportSpecs())
            list.push_back(FunctionOf(report.Action, report.Option, report.Help));
        return list;
    }();
    return functions;
}

const TFunction* FunctionNamed(std::string_view name) {
    for (const TFunction& function : Functions())
        if (function.Name == name) return &function;
    return nullptr;
}
