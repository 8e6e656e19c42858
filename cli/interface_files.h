// The files made from the interface's table at build time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

std::string BashCompletion();
std::string ZshCompletion();
std::string FishCompletion();
// The manual page's include for help2man: `Template` with its places filled
// from the table, @LISTING@ with the listing's words, @REPORTS@ with each
// report's and @JSON_AND_CSV@ with every report's JSON keys and CSV columns;
// none when the template lacks one of them.
std::optional<std::string> ManualInclude(std::string_view Template);
// The same reference in Markdown, for the guides.
std::string OutputReference();
