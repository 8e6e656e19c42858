"""Kavrel Model in Python: the 8-bit generator's listing and every report of
kavrel-trace, computed by the model itself.

Each report is a function whose keyword arguments are the command's long
options with - written _ (kavrel-trace --search-polynomials maximal is
kavrel.search(search_polynomials="maximal")). A flag is a bool; a register
(BITS) is the command's text, "10111000", or its value, 0b10111000. Left
out or None, an option takes the command's default.

    listing     a dict of 1-D numpy arrays, one entry per row
    verilog, vhdl, testbench, vcd
                the command's text, a str
    the others  the structure of the report's --format json, with pair's
                grid of 2-D arrays besides

Arguments the command refuses raise ValueError with its words; Ctrl-C stops
a long call with KeyboardInterrupt.
"""

import inspect as _inspect
import textwrap as _textwrap

from . import _kavrel

__version__ = _kavrel.version

_RETURNS = {
    "columns": "a dict of 1-D numpy integer arrays, one entry per row of the command's listing: cycle (uint32), "
    "shift_register (uint8, the register as the row shows it), output_bit and compare_out (uint8, 0 or 1)",
    "text": "a str, the command's output for the same options",
    "json": "the structure of the command's --format json, as the json module reads it",
}
def _doc(report):
    def filled(text, indent=""):
        return _textwrap.fill(text, 76, initial_indent=indent, subsequent_indent=indent, break_on_hyphens=False)

    command = "kavrel-trace" + (" " + report["option"] if report["option"] else "")
    words = report["help"][:1].upper() + report["help"][1:]
    returns = _RETURNS[report["returns"]]
    if report["name"] == "pair":
        returns += "; with grid besides, a dict of 2-D numpy arrays indexed [a, b], the columns of --format " \
                   "csv: ones, estimate, exact, error and scc (NaN where undefined); a grid of a alone " \
                   "(square=True) has one column"
    lines = [filled(words + "; as " + command + "."), "", filled("Returns " + returns + "."), "",
             "Keyword arguments, each as its option (None or left out: the command's default):"]
    for companion in report["companions"]:
        lines += ["  " + companion["keyword"] + ": bool, " + companion["option"] + " beside " + report["option"],
                  filled(companion["help"], "      ")]
    for keyword in report["keywords"]:
        value = "bool" if keyword["kind"] == "flag" else keyword["value"]
        if keyword["names"] and keyword["kind"] == "name":
            value += ", one of " + ", ".join(repr(n) for n in keyword["names"])
        lines += [filled(keyword["keyword"] + ": " + value + ", " + keyword["option"], "  "),
                  filled(keyword["help"], "      ")]
    lines += ["", filled("BITS is a register's text (a str of 8 characters, bit 7 first) or its value (an int "
                         "from 0 to 255); a number is an int or a float, or its text. Arguments the command "
                         "refuses raise ValueError with its words; a keyword it has not or a value of the wrong "
                         "type raises TypeError, and Ctrl-C KeyboardInterrupt.")]
    return "\n".join(lines)


def _function(report):
    name = report["name"]

    def function(**keywords):
        return _kavrel.run(name, keywords)

    function.__name__ = function.__qualname__ = name
    function.__module__ = __name__
    function.__doc__ = _doc(report)
    keyword_only = _inspect.Parameter.KEYWORD_ONLY
    names = [c["keyword"] for c in report["companions"]] + [k["keyword"] for k in report["keywords"]]
    function.__signature__ = _inspect.Signature([_inspect.Parameter(n, keyword_only, default=None) for n in names])
    return function


_REPORTS = _kavrel.interface()
for _report in _REPORTS:
    globals()[_report["name"]] = _function(_report)
__all__ = [_report["name"] for _report in _REPORTS]
del _report
