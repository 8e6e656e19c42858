#!/usr/bin/env bash
# The hardware guide's picture of the model's waveform beside the simulation's: the
# listing's run from kavrel-trace --vcd, and the Verilog bench's +vcd dump
# under Icarus, each in GTKWave on a virtual screen, side by side.
#   scripts/waveform-screenshot.sh [BUILD_DIR] [OUT.png]   (default doc/waveforms.png)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build/release}")
out=$(realpath -m "${2:-$here/../doc/waveforms.png}")
source "$here/../tests/scratch.sh"
scratch "$build" waveform-screenshot
trace=$build/cli/kavrel-trace
options=(--poly 10111000 --seed 01000000 --compare less)
"$trace" --verilog "${options[@]}" >"$work/g.v"
"$trace" --testbench "${options[@]}" --cycles 40 >"$work/tb.v"
"$trace" --vcd "${options[@]}" --cycles 40 >"$work/model.vcd"
iverilog -g2012 -o "$work/sim" "$work/g.v" "$work/tb.v"
vvp -n "$work/sim" +vcd="$work/bench.vcd" >/dev/null

Xvfb -displayfd 3 -screen 0 1600x300x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
on_exit "kill $!"
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
for dump in model bench; do
  x=$([[ $dump == model ]] && echo 0 || echo 805)
  gtkwave --rcvar 'initial_window_x 795' --rcvar 'initial_window_y 290' --rcvar "initial_window_xpos $x" \
    --rcvar 'initial_window_ypos 0' --rcvar 'hide_sst 1' -S "$here/waveforms.tcl" "$work/$dump.vcd" >/dev/null 2>&1 &
  on_exit "kill $!"
done
sleep 6
import -window root "$out"
echo "$out"
