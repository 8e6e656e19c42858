// A fault in a form description, as the reader and the builder report it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The message names the resource and the line: "TFORM1, line 12: ...".
class EFormDescription : public std::runtime_error {
public:
    EFormDescription(std::string_view Resource, int Line, const std::string& Fault);
    int Line() const { return line_; }

private:
    int line_;
};
