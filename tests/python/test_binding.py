# The module as a binding of the command's code: every report reaches Python
# as the table has it, gives back what the command gives in Python's types,
# refuses in the command's words, lets the GIL go and stops on Ctrl-C. The
# figures themselves are the model's tests'.
import csv
import io
import os
import re
import signal
import threading
import time

import numpy as np
import pytest


def command_line(report, keywords):
    """The kavrel-trace arguments a call stands for, written plainly."""
    args = [] if report == "listing" else ["--" + report]
    for keyword, value in keywords.items():
        option = "--" + keyword.replace("_", "-")
        if value is True:
            args.append(option)
        elif isinstance(value, int) and keyword in ("start", "poly", "seed", "seed2", "poly2", "start2"):
            args += [option, format(value, "08b")]
        else:
            args += [option, str(value)]
    return args


def help_words(trace):
    """Each report's and option's words in --help, spaces made single."""
    words = {}
    for entry in re.split(r"\n(?=      --)", trace.out("--help")):
        match = re.match(r"\s+(--[a-z0-9-]+)(=\S+)?\s+(.*)", entry, re.S)
        if match:
            words[match[1]] = " ".join(match[3].split())
    return words


def test_every_report_is_a_function_with_the_tables_options_and_words(kavrel, trace):
    words = help_words(trace)
    reports = [name for name in words if name not in ("--help", "--version") and
               name[2:] in {"summary", "polynomials", "verilog", "vhdl", "testbench", "vcd", "accuracy",
                            "correlate", "pair", "search"}]
    assert sorted(kavrel.__all__) == sorted(["listing"] + [r[2:] for r in reports])
    for report in reports:
        function = getattr(kavrel, report[2:])
        doc = " ".join(function.__doc__.split())
        assert words[report][:40].lower() in doc.lower()
        import inspect
        parameters = inspect.signature(function).parameters
        for keyword in parameters:
            option = "--" + keyword.replace("_", "-")
            assert option in words, option
            assert words[option].split(" [")[0] in doc, option
        assert all(p.kind == p.KEYWORD_ONLY and p.default is None for p in parameters.values())
    assert "op" in inspect.signature(kavrel.search).parameters
    assert "format" not in inspect.signature(kavrel.search).parameters


TEXT_REPORTS = [
    ("verilog", {"poly": "10111000", "seed_port": True, "module_name": "lfsr8"}),
    ("vhdl", {"poly": 0b10111000, "reset": "async", "reset_active": "low"}),
    ("testbench", {"poly": "00001001", "cycles": 5, "load_port": True}),
    ("testbench", {"vhdl": True, "pair": True, "op": "mux", "source3": "lfsr", "poly": "00001001"}),
    ("verilog", {"pair": True, "op": "and", "start2": "00000101"}),
    ("vcd", {"poly": "10111000", "cycles": 300}),
]


@pytest.mark.parametrize("report, keywords", TEXT_REPORTS)
def test_hdl_and_waveform_are_the_commands_text(kavrel, trace, report, keywords):
    text = getattr(kavrel, report)(**keywords)
    assert type(text) is str
    assert text == trace.out(*command_line(report, keywords))


JSON_REPORTS = [
    ("summary", {"poly": "10111000", "seed": 0x40, "compare": "less"}),
    ("polynomials", {"width": 4, "maximal": True}),
    ("accuracy", {"poly": "10111000", "target": 0.3, "tolerance": "0.01"}),
    ("correlate", {"seed2": "10100000", "invert2": True, "start2": 5}),
    ("pair", {"op": "xnor", "poly": "00001001", "source2": "rotate:2"}),
    ("search", {"op": "and", "compare": "less", "search_polynomials": "same", "width": 5, "top": 3}),
    ("search", {"op": "mux", "source3": "lfsr", "poly": "00001001", "top": 2, "jobs": 2}),
]


@pytest.mark.parametrize("report, keywords", JSON_REPORTS)
def test_reports_are_the_commands_json(kavrel, trace, report, keywords):
    result = getattr(kavrel, report)(**keywords)
    expected = trace.json(*command_line(report, keywords))
    if report == "pair":
        assert isinstance(result.pop("grid"), dict)
    assert result == expected
    assert result["options"], "what made it"


def test_a_register_is_its_text_or_its_value_in_any_integer_type(kavrel):
    by_text = kavrel.summary(poly="10111000", seed="01000000")
    assert kavrel.summary(poly=0b10111000, seed=np.uint8(64)) == by_text
    assert kavrel.summary(poly=np.int64(184), seed=64, start=None) == by_text


def listing_rows(trace, *args):
    rows = list(csv.DictReader(io.StringIO(trace.out("--format", "csv", *args))))
    return {key: np.array([int(row[key]) for row in rows]) for key in rows[0]} if rows else {}


@pytest.mark.parametrize("keywords", [
    {"cycles": 300, "poly": "10111000", "seed": "01000000", "compare": "less"},
    {"cycles": 40, "start": "11111111"},  # the register grows past 8 bits
    {"cycles": 40, "poly": 0, "start": "10000001", "compare": "less-equal"},
    {"cycles": 40, "poly": 0b1000000000010110, "start": "1111111111111111"},  # 16 bits: 16-bit values
])
def test_the_listing_is_one_integer_array_a_column(kavrel, trace, keywords):
    columns = kavrel.listing(**keywords)
    assert list(columns) == ["cycle", "shift_register", "output_bit", "compare_out"]
    expected = listing_rows(trace, *command_line("listing", keywords))
    for name, array in columns.items():
        assert isinstance(array, np.ndarray) and array.ndim == 1 and array.dtype.kind == "u", name
        assert len(array) == keywords["cycles"]
        np.testing.assert_array_equal(array, expected[name], err_msg=name)
    # The text listing shows the same register bits.
    text = trace.out(*command_line("listing", keywords)).splitlines()[1:]
    poly = keywords.get("poly", 8)
    characters = max(8, (int(poly, 2) if isinstance(poly, str) else poly).bit_length())
    assert [line.split()[1] for line in text] == [format(v, f"0{characters}b") for v in columns["shift_register"]]
    assert columns["shift_register"].dtype == (np.uint16 if characters > 8 else np.uint8)


def test_the_listing_of_no_cycles_is_empty_arrays(kavrel):
    columns = kavrel.listing(cycles=0)
    assert all(len(array) == 0 for array in columns.values())
    assert len(kavrel.listing()["cycle"]) == 16, "the command's default"


@pytest.mark.parametrize("keywords", [
    {"op": "and", "poly": "10111000", "start2": "01000101", "compare": "less"},
    {"op": "or", "poly": "00001001", "source2": "sobol", "compare": "less-equal"},
    {"op": "and", "poly": "00010010", "square": True, "delay": 3, "compare": "less"},
])
def test_the_pair_grid_is_the_csv_as_arrays_indexed_a_b(kavrel, trace, keywords):
    grid = kavrel.pair(**keywords)["grid"]
    rows = list(csv.DictReader(io.StringIO(trace.out(*command_line("pair", keywords), "--format", "csv"))))
    one_reference = keywords.get("square", False)
    shape = (max(int(r["a"]) for r in rows) + 1, 1 if one_reference else max(int(r["b"]) for r in rows) + 1)
    assert sorted(grid) == ["error", "estimate", "exact", "ones", "scc"]
    for name, array in grid.items():
        assert isinstance(array, np.ndarray) and array.shape == shape, name
    assert grid["ones"].dtype.kind == "u" and grid["error"].dtype == np.float64
    for row in rows:
        at = int(row["a"]), 0 if one_reference else int(row["b"])
        assert grid["ones"][at] == int(row["ones"])
        for name in ("estimate", "exact", "error"):
            assert grid[name][at] == float(row[name]), (name, at)  # every digit
        assert np.isnan(grid["scc"][at]) if row["scc"] == "" else grid["scc"][at] == float(row["scc"])


REFUSED = [
    ("summary", {"poly": "10111000101110001"}),
    ("summary", {"op": "and"}),
    ("pair", {}),
    ("pair", {"op": "nand"}),
    ("pair", {"op": "and", "square": True, "start2": "00000001"}),
    ("listing", {"cycles": 4294967296}),
    ("listing", {"cycles": 1e7}),
    ("accuracy", {"target": 1.5}),
    ("accuracy", {"target": "0.1234567890123456"}),
    ("search", {"op": "and", "top": 0}),
    ("correlate", {}),
    ("verilog", {"module_name": "module"}),
    ("summary", {"seed": "\u0416" * 9}),
]


@pytest.mark.parametrize("report, keywords", REFUSED)
def test_refused_arguments_raise_the_commands_words(kavrel, trace, report, keywords):
    with pytest.raises(ValueError) as refused:
        getattr(kavrel, report)(**keywords)
    assert str(refused.value) == trace.refusal(*command_line(report, keywords))


@pytest.mark.parametrize("report, keywords, error, words", [
    pytest.param("summary", {"polly": "10111000"}, TypeError, "summary() got an unexpected keyword argument 'polly'",
                 id="unknown-keyword"),
    pytest.param("summary", {"format": "json"}, TypeError, "summary() got an unexpected keyword argument 'format'",
                 id="format"),
    pytest.param("summary", {"poly": 1.5}, TypeError,
                 "summary() argument 'poly' must be a register's text (str) or its value (int), not float",
                 id="float-register"),
    pytest.param("summary", {"poly": True}, TypeError,
                 "summary() argument 'poly' must be a register's text (str) or its value (int), not bool",
                 id="bool-register"),
    pytest.param("polynomials", {"maximal": "yes"}, TypeError,
                 "polynomials() argument 'maximal' must be bool, not str", id="str-flag"),
    pytest.param("verilog", {"pair": 1}, TypeError, "verilog() argument 'pair' must be bool, not int",
                 id="int-companion"),
    pytest.param("summary", {"poly": 65536}, ValueError,
                 '--poly "65536" is not a register\'s value, a whole number from 0 to 65535', id="register-65536"),
    pytest.param("summary", {"poly": -1}, ValueError,
                 '--poly "-1" is not a register\'s value, a whole number from 0 to 65535', id="register-negative"),
])
def test_what_python_cannot_pass_on_is_refused_first(kavrel, report, keywords, error, words):
    with pytest.raises(error) as refused:
        getattr(kavrel, report)(**keywords)
    assert str(refused.value) == words


# Minutes of work on one core, seconds on fifteen: the multiplexer's starts of every maximal polynomial,
# ranked by SCC over cycles the narrow lanes cannot hold.
SEARCH = {"op": "mux", "source3": "lfsr", "compare": "less", "search_polynomials": "same", "cycles": 65535,
          "by": "scc", "top": 1}


def test_a_search_lets_other_python_threads_run(kavrel):
    # Not the long search: a quarter of a second on two cores, seconds in the
    # sanitizers' build. A turn of the loop takes about 90 us; with the GIL
    # held through the search, the loop gets one turn in all.
    search = {"op": "and", "compare": "less", "search_polynomials": "maximal", "by": "scc", "top": 1, "jobs": 2}
    done = threading.Event()
    worker = threading.Thread(target=lambda: (kavrel.search(**search), done.set()))
    counted = 0
    worker.start()
    while not done.is_set() and worker.is_alive():
        counted += 1
        time.sleep(0)
    worker.join()
    assert done.is_set()
    assert counted > 100, "the main thread ran while the search did"


def test_ctrl_c_stops_a_long_search_with_keyboard_interrupt(kavrel):
    sent = []

    def interrupt():
        time.sleep(0.5)
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

    threading.Thread(target=interrupt).start()
    started = time.monotonic()
    with pytest.raises(KeyboardInterrupt):
        kavrel.search(**SEARCH)  # seconds of work on every core
    # Within a configuration's time on the machine's own; loose, for a loaded machine.
    assert time.monotonic() - sent[0] < 10
    assert time.monotonic() - started < 20
    # The threads have stopped: the next call runs at once.
    assert kavrel.summary()["period"] == 4


def test_pandas_reads_every_register_of_the_csv_right(trace):
    pandas = pytest.importorskip("pandas")
    search = pandas.read_csv(io.StringIO(trace.out(
        "--search", "--op", "and", "--compare", "less", "--search-polynomials", "maximal", "--top", "1",
        "--format", "csv")))
    assert search["start2"][0] == "0b01000101" and int(search["start2"][0], 0) == 69
    assert search["start2_value"][0] == 69
    assert search["polynomial"][0] == "0b10111000" and search["polynomial_value"][0] == 184
    listing = pandas.read_csv(io.StringIO(trace.out("--format", "csv", "--cycles", "20", "--start", "00010000")))
    assert listing["shift_register"].tolist()[:4] == [16, 32, 64, 128]
