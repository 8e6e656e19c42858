#include "python/arguments.h"

#include "cli/argument_text.h"
#include "model/codec.h"

#include <algorithm>

namespace py = pybind11;

namespace {

std::string TypeName(const py::handle& value) {
    return py::type::handle_of(value).attr("__name__").cast<std::string>();
}

// What an int or a float reads as in Python.
std::string Written(const py::handle& value) { return py::repr(value).cast<std::string>(); }

// A whole number Python holds (an int, or anything that stands for one, as numpy's do), as an int.
py::int_ IntOf(const py::handle& value) { return py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr())); }

[[noreturn]] void WrongType(const TFunction& function, const std::string& keyword, const char* wanted,
                            const py::handle& value) {
    throw py::type_error(function.Name + "() argument '" + keyword + "' must be " + wanted + ", not " +
                         TypeName(value));
}

// A whole number Python holds: an int or anything that stands for one (numpy's), but not a bool.
bool Whole(const py::handle& value) { return !py::isinstance<py::bool_>(value) && PyIndex_Check(value.ptr()); }

// A value as the option's text, by what the option takes.
std::string ValueText(const TFunction& function, const TOptionSpec& option, const std::string& keyword,
                      const py::handle& value) {
    if (py::isinstance<py::str>(value)) return value.cast<std::string>();
    switch (option.Of.Kind) {
        case TValueKind::Bits: {
            // A register's value, as 0b10111000 is written in Python.
            if (!Whole(value)) WrongType(function, keyword, "a register's text (str) or its value (int)", value);
            const py::int_ number = IntOf(value);
            if (number < py::int_(0) || number > py::int_(255))
                throw py::value_error(std::string(option.Name) + " " + QuotedArgument(Written(number)) +
                                      " is not a register's value, a whole number from 0 to 255");
            return IntToBinStr(number.cast<TRegister>());
        }
        case TValueKind::Number:
            // A float as Python writes it, for the reader to judge: 0.25 is read, 1e7 is not a whole number.
            if (Whole(value)) return Written(IntOf(value));
            if (py::isinstance<py::float_>(value)) return Written(value);
            WrongType(function, keyword, "a number (int or float) or its text (str)", value);
        case TValueKind::Name:
            if (Whole(value)) return Written(IntOf(value));
            WrongType(function, keyword, "str", value);
        case TValueKind::Flag:
        case TValueKind::Format:
        case TValueKind::Free: break;
    }
    WrongType(function, keyword, "str", value);
}

}  // namespace

std::vector<std::string> CommandLine(const TFunction& function, const py::dict& keywords) {
    std::vector<std::string> line;
    if (!function.Report->Option.empty()) line.emplace_back(function.Report->Option);
    for (const auto& [key, value] : keywords) {
        const std::string keyword = key.cast<std::string>();
        if (value.is_none()) continue;  // the command's default
        const auto companion = std::find_if(function.Companions.begin(), function.Companions.end(),
                                            [&](const TReportSpec* report) { return NameOf(*report) == keyword; });
        // Any option of the table: one the report does not read is the reader's to refuse, in its words.
        const auto& options = OptionSpecs();
        const auto option = std::find_if(options.begin(), options.end(), [&](const TOptionSpec& o) {
            return o.Of.Kind != TValueKind::Format && KeywordOf(o) == keyword;
        });
        if (companion == function.Companions.end() && option == options.end())
            throw py::type_error(function.Name + "() got an unexpected keyword argument '" + keyword + "'");
        if (companion != function.Companions.end() || option->Of.Kind == TValueKind::Flag) {
            if (!py::isinstance<py::bool_>(value)) WrongType(function, keyword, "bool", value);
            if (value.cast<bool>())
                line.emplace_back(companion != function.Companions.end() ? (*companion)->Option : option->Name);
            continue;
        }
        line.emplace_back(option->Name);
        line.push_back(ValueText(function, *option, keyword, value));
    }
    if (function.Returned == TReturned::Json) line.insert(line.end(), {"--format", "json"});
    return line;
}
