#!/usr/bin/env python3
"""Start-up time and peak memory of the window against plain Qt programs.

Runs `startup_programs kavrel|plain|empty` alternately, each quitting at the
first exposure of its window, and prints median ratios. With --go each run also
writes the 256-cycle listing into its memo before it quits (for peak memory).
Then, where Xvfb is installed, the real kavrel-model from exec to its first
paint on a real X server, alone and under openbox, against an empty Qt window.
Usage: bench/window-bench.py [BUILD_DIR] [ROUNDS]
"""
import os
import statistics
import subprocess
import sys
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 21
program = os.path.join(build, "bench", "startup_programs")
env = dict(os.environ)
if not env.get("DISPLAY") and not env.get("QT_QPA_PLATFORM"):
    env["QT_QPA_PLATFORM"] = "offscreen"


def run(mode, *extra):
    """Wall seconds and peak resident kilobytes of one run."""
    start = time.perf_counter()
    child = subprocess.Popen([program, mode, *extra], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{mode} exited with status {status}")
    return elapsed, usage.ru_maxrss


times = {"kavrel": [], "plain": [], "empty": []}
memory = {"kavrel": [], "plain": []}
for _ in range(rounds):
    for mode in times:
        times[mode].append(run(mode)[0])
    for mode in memory:
        memory[mode].append(run(mode, "--go")[1])

ratio = lambda a, b: statistics.median(x / y for x, y in zip(a, b))
platform = env.get("QT_QPA_PLATFORM") or "display " + env["DISPLAY"]
print(f"{rounds} rounds, alternated, on {platform}")
for mode, values in times.items():
    print(f"  start-up {mode:6}: median {statistics.median(values) * 1000:.1f} ms")
print(f"start-up, window library against the same controls in plain Qt: {ratio(times['kavrel'], times['plain']):.2f} (target at most 1.1)")
print(f"start-up, window library against an empty Qt window:            {ratio(times['kavrel'], times['empty']):.2f}")
print(f"peak memory, start-up + 256-cycle run + close, against plain Qt: {ratio(memory['kavrel'], memory['plain']):.2f} "
      f"({statistics.median(memory['kavrel'])} KB against {statistics.median(memory['plain'])} KB; target at most 1.2)")

# The real program as a person starts it, on a real X server: exec to the
# first paint of the screen's middle (first_paint), against the empty window
# centred there, alone on Xvfb and under openbox.
import shutil
import tempfile


def first_paint(display, program):
    # A server just started may not take its first connection: tried again.
    for attempt in range(3):
        result = subprocess.run([os.path.join(build, "bench", "first_paint"), *program],
                                env=dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb"),
                                capture_output=True, text=True, timeout=30)
        if result.returncode == 0:
            return float(result.stdout)
        time.sleep(0.5)
    sys.exit(f"first_paint {program[0]}: {result.stderr.strip()}")


def on_x_server(manager):
    with tempfile.TemporaryFile() as number:
        server = subprocess.Popen(["Xvfb", "-displayfd", str(number.fileno()), "-screen", "0", "1366x768x24",
                                   "-nolisten", "tcp"], pass_fds=[number.fileno()],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            for _ in range(100):
                number.seek(0)
                text = number.read().decode().strip()
                if text:
                    break
                time.sleep(0.1)
            display = ":" + text
            helper = None
            if manager:
                helper = subprocess.Popen([manager], env=dict(os.environ, DISPLAY=display),
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(1)
            try:
                real, empty = [], []
                for _ in range(rounds):
                    real.append(first_paint(display, [os.path.join(build, "app", "kavrel-model")]))
                    empty.append(first_paint(display, [os.path.join(build, "bench", "startup_programs"), "window"]))
                where = f"Xvfb with {manager}" if manager else "Xvfb alone"
                print(f"exec to first paint, {where}: kavrel-model {statistics.median(real):.1f} ms, "
                      f"an empty Qt window {statistics.median(empty):.1f} ms, ratio {ratio(real, empty):.2f} (target at most 1.5)")
            finally:
                if helper:
                    helper.terminate()
                    helper.wait()
        finally:
            server.terminate()
            server.wait()


if shutil.which("Xvfb"):
    on_x_server(None)
    if shutil.which("openbox"):
        on_x_server("openbox")
