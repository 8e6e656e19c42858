// The files made from the interface's table at build time.
#pragma once

#include <string>
#include <string_view>

std::string BashCompletion();
std::string ZshCompletion();
std::string FishCompletion();
// The manual page's include for help2man: `Template` with @JSON_AND_CSV@
// replaced by the reference of every report's JSON keys and CSV columns.
std::string ManualInclude(std::string_view Template);
// The same reference in Markdown, for the guides.
std::string OutputReference();
