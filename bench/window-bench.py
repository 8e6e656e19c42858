#!/usr/bin/env python3
"""Start-up time and peak memory of the window against plain Qt programs.

First, in one process each, `startup_programs kavrel|plain|empty` alternately,
each quitting at the first exposure of its window (offscreen where there is no
display); with --go each run also writes the 256-cycle listing into its memo
before it quits (for peak memory). Then, where Xvfb is installed, the real
kavrel-model from exec to its first paint on a real X server (first_paint),
against the same controls in plain Qt and an empty Qt window, both centred
there, alone and under each window manager installed of openbox and KWin:
with the machine's own fonts, and with the fonts of FONTS_DIR added too
(bench/fetch-noto.sh unpacks the Noto set, 2,400 faces, for it). Each run
waits for the window before it to go. Medians of alternated rounds, and the
font count (fc-list | wc -l) of each set.
Usage: bench/window-bench.py [BUILD_DIR] [ROUNDS] [--fonts FONTS_DIR] [--managers openbox,kwin_x11,...]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

parser = argparse.ArgumentParser(usage=__doc__.strip().splitlines()[-1].removeprefix("Usage: "))
parser.add_argument("build", nargs="?", default="build/release")
parser.add_argument("rounds", nargs="?", type=int, default=21)
parser.add_argument("--fonts", help="a folder of fonts to add to the machine's for the many-fonts runs")
parser.add_argument("--managers", default="openbox,kwin_x11",
                    help="window managers to measure under, besides none (those not installed are left out)")
options = parser.parse_args()
build, rounds = options.build, options.rounds
if rounds < 1:
    sys.exit("window-bench: ROUNDS must be 1 or more")
if options.fonts and not os.path.isdir(options.fonts):
    sys.exit(f"window-bench: {options.fonts} is not a folder")
program = os.path.join(build, "bench", "startup_programs")
env = dict(os.environ)
if not env.get("DISPLAY") and not env.get("QT_QPA_PLATFORM"):
    env["QT_QPA_PLATFORM"] = "offscreen"


def command_output(*command):
    return subprocess.run(command, capture_output=True, text=True).stdout.strip()


def font_count(environment):
    listed = subprocess.run(["fc-list"], env=environment, capture_output=True, text=True)
    return len(listed.stdout.splitlines())


cpu = next((line.split(":", 1)[1].strip() for line in command_output("lscpu").splitlines()
            if line.startswith("Model name:")), "unknown CPU")
memory_gib = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES") / 2**30
system = next((line.split("=", 1)[1].strip().strip('"') for line in open("/etc/os-release")
               if line.startswith("PRETTY_NAME=")), "unknown system")
print(f"machine: {os.cpu_count()} cores ({cpu}), {memory_gib:.0f} GiB, {system}; "
      f"load average {os.getloadavg()[0]:.1f}")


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


def ratio(a, b):
    return statistics.median(x / y for x, y in zip(a, b))


times = {"kavrel": [], "plain": [], "empty": []}
memory = {"kavrel": [], "plain": []}
for _ in range(rounds):
    for mode in times:
        times[mode].append(run(mode)[0])
    for mode in memory:
        memory[mode].append(run(mode, "--go")[1])

platform = env.get("QT_QPA_PLATFORM") or "display " + env["DISPLAY"]
print(f"{rounds} rounds, alternated, on {platform}, {font_count(env)} fonts")
for mode, values in times.items():
    print(f"  start-up {mode:6}: median {statistics.median(values) * 1000:.1f} ms")
print(f"start-up, window library against the same controls in plain Qt: {ratio(times['kavrel'], times['plain']):.2f} (target at most 1.1)")
print(f"start-up, window library against an empty Qt window:            {ratio(times['kavrel'], times['empty']):.2f}")
print(f"peak memory, start-up + 256-cycle run + close, against plain Qt: {ratio(memory['kavrel'], memory['plain']):.2f} "
      f"({statistics.median(memory['kavrel'])} KB against {statistics.median(memory['plain'])} KB; target at most 1.2)")

# The real program as a person starts it, on a real X server: exec to the
# first paint of the screen's middle (first_paint), against the plain
# controls and the empty window centred there.
programs = {
    "kavrel-model": [os.path.join(build, "app", "kavrel-model")],
    "plain Qt": [program, "plain-window"],
    "empty Qt window": [program, "window"],
}


def first_paint(display, fonts, command):
    # A server just started may not take its first connection: tried again.
    for attempt in range(3):
        result = subprocess.run([os.path.join(build, "bench", "first_paint"), *command],
                                env=dict(fonts, DISPLAY=display, QT_QPA_PLATFORM="xcb"),
                                capture_output=True, text=True, timeout=30)
        if result.returncode == 0:
            return float(result.stdout)
        time.sleep(0.5)
    sys.exit(f"first_paint {command[0]}: {result.stderr.strip()}")


def manager_command(name):
    # Those of a desktop want a session bus.
    return {"kwin_x11": ["dbus-run-session", "--", "kwin_x11"],
            "mutter": ["dbus-run-session", "--", "mutter", "--x11", "--sm-disable"]}.get(name, [name])


def managing(display):
    check = subprocess.run(["xprop", "-display", display, "-root", "_NET_SUPPORTING_WM_CHECK"],
                           capture_output=True, text=True)
    return "window id" in check.stdout


def on_x_server(manager, fonts, label):
    with tempfile.TemporaryFile() as number:
        server = subprocess.Popen(["Xvfb", "-displayfd", str(number.fileno()), "-screen", "0", "1366x768x24",
                                   "-nolisten", "tcp"], pass_fds=[number.fileno()],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        helper = None
        try:
            for _ in range(100):
                number.seek(0)
                text = number.read().decode().strip()
                if text:
                    break
                time.sleep(0.1)
            display = ":" + text
            if manager:
                helper = subprocess.Popen(manager_command(manager), env=dict(fonts, DISPLAY=display),
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                          start_new_session=True)
                for _ in range(100):
                    if managing(display):
                        break
                    time.sleep(0.1)
                time.sleep(1)
            figures = {name: [] for name in programs}
            for _ in range(rounds):
                for name, command in programs.items():
                    figures[name].append(first_paint(display, fonts, command))
                    time.sleep(0.1)
            where = f"under {manager}" if manager else "alone"
            real = figures["kavrel-model"]
            print(f"exec to first paint, {label}, Xvfb {where}: "
                  + ", ".join(f"{name} {statistics.median(values):.1f} ms" for name, values in figures.items())
                  + f"; against the empty window {ratio(real, figures['empty Qt window']):.2f} (target at most 1.5),"
                  f" against plain Qt {ratio(real, figures['plain Qt']):.2f} (target at most 1)")
        finally:
            if helper:
                os.killpg(helper.pid, 15)
                helper.wait()
            server.terminate()
            server.wait()


if shutil.which("Xvfb"):
    font_sets = [("the machine's fonts", dict(os.environ))]
    scratch = None
    if options.fonts:
        # The machine's configuration, and the folder too; its cache in scratch.
        scratch = tempfile.TemporaryDirectory(prefix="window-bench-", dir=os.path.abspath(build))
        base = os.environ.get("FONTCONFIG_FILE") or "/etc/fonts/fonts.conf"
        config = os.path.join(scratch.name, "fonts.conf")
        with open(config, "w") as out:
            out.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n<fontconfig>\n'
                      f'  <cachedir>{os.path.join(scratch.name, "cache")}</cachedir>\n'
                      f'  <include ignore_missing="no">{os.path.abspath(base)}</include>\n'
                      f'  <dir>{os.path.abspath(options.fonts)}</dir>\n</fontconfig>\n')
        many = dict(os.environ, FONTCONFIG_FILE=config)
        subprocess.run(["fc-cache", os.path.abspath(options.fonts)], env=many, check=True)
        font_sets.append(("with the fonts of " + options.fonts, many))
    managers = [None] + [m for m in options.managers.split(",") if m and shutil.which(m)]
    for label, fonts in font_sets:
        label = f"{label} ({font_count(fonts)} fonts)"
        for manager in managers:
            on_x_server(manager, fonts, label)
    if scratch:
        scratch.cleanup()
