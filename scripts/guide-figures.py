#!/usr/bin/python3
"""The figures of doc/stochastic-computing.md, worked out from kavrel-trace's
own output: every example block that starts with "$ kavrel-trace ...", and
every table between <!-- figures: NAME --> and <!-- /figures -->. With
--check it says what differs and fails; with --write it puts them in.

    scripts/guide-figures.py --check|--write KAVREL-TRACE [GUIDE]
"""
import json
import re
import shlex
import statistics
import subprocess
import sys


def run(trace, args):
    return subprocess.run([trace] + args, check=True, capture_output=True, text=True, timeout=300).stdout


def search(trace, args):
    return json.loads(run(trace, ["--search", "--compare", "less", "--format", "json"] + args))


def ratio(x, y):
    return f"{x / y:.2f}"


def configuration(result, kind):
    """The best configuration as the tables name it."""
    p = result["polynomial"]
    if kind == "shared":
        return f"{p}, `--source2 {result['reading']}`"
    if kind == "square":
        return f"{p}, delay {result['delay']}"
    if kind == "mux":
        return f"{p}, start2 {result['start2']}, select {result['select_start']}"
    second = "" if result["polynomial2"] == p else f" / {result['polynomial2']}"
    return f"{p}{second}, start2 {result['start2']} (offset {result['offset']})"


def fair(trace):
    """Best LFSR configuration against the Sobol windows, gate by gate."""
    rows = ["| gate | points 0 to 254 (the default) | points 1 to 255 (`--sobol-skip 1`) "
            "| the best window of 255 points | 256 cycles, points 0 to 255 |",
            "|---|---|---|---|---|"]
    for gate in ["and", "or", "xor"]:
        args = ["--op", gate, "--search-polynomials", "maximal", "--top", "1"]
        period = search(trace, args)
        skip1 = search(trace, args + ["--sobol-skip", "1"])
        cycles = search(trace, args + ["--cycles", "256"])
        lfsr = period["results"][0]["mae"]
        best = period["sobol_best"]
        rows.append(f"| {gate.upper()} | {ratio(lfsr, period['sobol']['mae'])} | {ratio(lfsr, skip1['sobol']['mae'])} "
                    f"| {ratio(lfsr, best['mae'])} (skip {best['skip']}) "
                    f"| {ratio(cycles['results'][0]['mae'], cycles['sobol']['mae'])} |")
    return rows


# The papers' setups: the operation, the circuit, the search, and what the paper reports (Sobol / LFSR).
SETUPS = [
    ("multiplication", "AND, two registers", "pair", ["--op", "and", "--search-polynomials", "maximal"], "1.1"),
    ("multiplication", "AND, one register, bits reversed for the second stream", "shared",
     ["--shared", "--op", "and", "--search-polynomials", "same"], ""),
    ("scaled addition", "MUX, three registers of one polynomial", "mux",
     ["--op", "mux", "--source3", "lfsr", "--poly", "10111000"], "1.5"),
    ("squaring", "AND with a delayed copy", "square", ["--square", "--op", "and", "--search-polynomials", "same"],
     "7.3"),
    ("bipolar multiplication", "XNOR, two registers", "pair", ["--op", "xnor", "--search-polynomials", "maximal"], ""),
]


def papers(trace):
    rows = ["| operation | circuit | best configuration found | LFSR MAE | Sobol MAE, points 0 to 254 "
            "| Sobol / LFSR | the best Sobol window / LFSR | at 256 cycles | Frasser, Roca and Rosselló (2021) |",
            "|---|---|---|---|---|---|---|---|---|"]
    for operation, circuit, kind, args, paper in SETUPS:
        period = search(trace, args + ["--top", "1"])
        best = period["results"][0]
        at_256 = search(trace, args + ["--top", "1", "--cycles", "256"])
        cycles = ratio(at_256["sobol"]["mae"], at_256["results"][0]["mae"])
        if kind == "square":
            filled = search(trace, args + ["--top", "1", "--cycles", "256", "--filled"])
            cycles = (f"{cycles} with the copy 0 before its delay; "
                      f"{ratio(filled['sobol']['mae'], filled['results'][0]['mae'])} with the delay line filled")
        rows.append(f"| {operation} | {circuit} | {configuration(best, kind)} | {best['mae']:.6f} "
                    f"| {period['sobol']['mae']:.6f} | {ratio(period['sobol']['mae'], best['mae'])} "
                    f"| {ratio(period['sobol_best']['mae'], best['mae'])} (skip {period['sobol_best']['skip']}) "
                    f"| {cycles} | {paper} |")
    return rows


def reversed_reading(trace):
    """One register read reversed: the figure of every maximal polynomial, which must be one."""
    found = search(trace, ["--shared", "--op", "and", "--search-polynomials", "same", "--top", "128"])
    maes = {r["mae"] for r in found["results"] if r["reading"] == "reverse"}
    polynomials = {r["polynomial"] for r in found["results"] if r["reading"] == "reverse"}
    if len(maes) != 1:
        raise SystemExit(f"the reversed reading's MAE differs from one polynomial to another: {sorted(maes)}")
    return ["| maximal polynomials of width 8 read reversed | their MAE, each of them |", "|---|---|",
            f"| {len(polynomials)} | {maes.pop():.6f} |"]


def seeds(trace):
    """What choosing the configuration buys at one length, for the multiplexer's circuit and for AND's."""
    rows = ["| circuit | the best configuration's MAE | the median over every configuration "
            "| independent Bernoulli streams |", "|---|---|---|---|"]
    for circuit, args, count in [("MUX, three registers of 10111000", ["--op", "mux", "--source3", "lfsr",
                                                                         "--poly", "10111000"], 65025),
                                 ("AND, two registers of 10111000", ["--op", "and", "--poly", "10111000"], 128)]:
        found = search(trace, args + ["--top", str(count)])
        maes = [r["mae"] for r in found["results"]]
        if len(maes) != found["searched"]:
            raise SystemExit(f"{circuit}: {len(maes)} listed of {found['searched']}")
        rows.append(f"| {circuit} | {maes[0]:.6f} | {statistics.median_low(maes):.6f} "
                    f"| {found['bernoulli']['mae']:.6f} |")
    return rows


TABLES = {"fair": fair, "papers": papers, "reversed": reversed_reading, "seeds": seeds}


def render(trace, guide):
    lines, out, i = guide.split("\n"), [], 0
    while i < len(lines):
        line = lines[i]
        table = re.fullmatch(r"<!-- figures: (\w+) -->", line)
        if table:
            out += [line] + TABLES[table.group(1)](trace)
            while lines[i] != "<!-- /figures -->":
                i += 1
            out.append(lines[i])
            i += 1
            continue
        out.append(line)
        i += 1
        if line == "```" and i < len(lines) and lines[i].startswith("$ kavrel-trace "):
            command = lines[i]
            out.append(command)
            out += run(trace, shlex.split(command)[2:]).rstrip("\n").split("\n")
            while lines[i] != "```":
                i += 1
    return "\n".join(out)


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[1] not in ("--check", "--write"):
        raise SystemExit(__doc__)
    trace, path = sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else "doc/stochastic-computing.md"
    with open(path, encoding="utf-8") as f:
        guide = f.read()
    figures = render(trace, guide)
    if sys.argv[1] == "--write":
        with open(path, "w", encoding="utf-8") as f:
            f.write(figures)
        return
    if figures != guide:
        old, new = guide.split("\n"), figures.split("\n")
        for n, (a, b) in enumerate(zip(old, new)):
            if a != b:
                print(f"{path}:{n + 1}: the guide says\n  {a}\nkavrel-trace says\n  {b}", file=sys.stderr)
                break
        raise SystemExit(f"{path}: its figures are not kavrel-trace's (scripts/guide-figures.py --write)")
    print(f"{path}: every figure is kavrel-trace's")


main()
