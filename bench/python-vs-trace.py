#!/usr/bin/python3
"""The module kavrel against kavrel-trace for the same question.

Alternates, round by round, a call of the module in this process with a run
of the command (from its start to its exit, its output thrown away), and
prints the median times and the median of the per-round ratios: the listing
of 10^7 cycles (target: at most the command's time), and a search (target: at
most 1.2 times). Then how soon a search stops after Ctrl-C (target: within
half a second). Run with Debian's Python, which the module is built for.
Usage: bench/python-vs-trace.py [BUILD_DIR] [ROUNDS]
"""
import os
import signal
import statistics
import subprocess
import sys
import threading
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 11
sys.path.insert(0, os.path.join(build, "python"))
import kavrel  # noqa: E402

trace = os.path.join(build, "cli", "kavrel-trace")


def timed(call):
    start = time.perf_counter()
    call()
    return time.perf_counter() - start


def compare(name, keywords, args, target):
    def module():
        kavrel_result = getattr(kavrel, name)(**keywords)
        del kavrel_result

    def command():
        subprocess.run([trace, *args], stdout=subprocess.DEVNULL, check=True)

    module(), command()  # not counted: numpy's import, the page cache
    ts, cs, rs = [], [], []
    for _ in range(rounds):
        t, c = timed(module), timed(command)
        ts.append(t), cs.append(c), rs.append(t / c)
    ratio = statistics.median(rs)
    print(f"{name:8} kavrel {statistics.median(ts):.3f}s  kavrel-trace {statistics.median(cs):.3f}s  "
          f"median ratio {ratio:.2f} (target: at most {target})  kavrel-trace {' '.join(args)}")


def interrupted_after(keywords):
    """Seconds from SIGINT to the KeyboardInterrupt it raises in a long search."""
    sent = []

    def interrupt():
        time.sleep(0.3)
        sent.append(time.perf_counter())
        os.kill(os.getpid(), signal.SIGINT)

    threading.Thread(target=interrupt).start()
    try:
        kavrel.search(**keywords)
    except KeyboardInterrupt:
        return time.perf_counter() - sent[0]
    sys.exit("the search ended before Ctrl-C")


print(f"{rounds} alternating rounds each, on {os.cpu_count()} cores of "
      + next(line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo") if line.startswith("model name")))
compare("listing", {"cycles": 10**7}, ["--cycles", "10000000"], 1)
search = {"op": "and", "compare": "less", "search_polynomials": "maximal", "cycles": 1024}
compare("search", search, ["--search", "--op", "and", "--compare", "less", "--search-polynomials", "maximal",
                           "--cycles", "1024", "--format", "json"], 1.2)
stops = [interrupted_after(dict(search, cycles=65536)) for _ in range(rounds)]
print(f"Ctrl-C   a search of 65536 cycles stops {statistics.median(stops):.3f}s after it "
      f"(median, the longest {max(stops):.3f}s; target: within 0.5s)")
