// An argument as an error line shows it: one line of printable ASCII, cut
// short when long.
#pragma once

#include <string>
#include <string_view>

std::string QuotedArgument(std::string_view text);
