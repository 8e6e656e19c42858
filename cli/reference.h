// What each key of a report's JSON and each column of its CSV holds: the
// manual page's reference, and what the tests hold the reports to.
#pragma once

#include "cli/trace_request.h"

#include <string_view>
#include <vector>

struct TFieldSpec {
    TTraceAction Report;
    TReportFormat Format;  // Json or Csv
    // A JSON key as a path: "a.b" for b inside object a, "[]" for an array's
    // members, an upper-case word for a key that varies (TYPE, LENGTH); or a CSV column.
    std::string_view Name;
    std::string_view Meaning;
};

const std::vector<TFieldSpec>& FieldSpecs();
