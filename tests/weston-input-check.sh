#!/usr/bin/env bash
# The error box under weston, as a native Wayland client, with a seat: real
# clicks and keys (xdotool) on weston's own window in a virtual screen. A
# short seed's box, minimised from its decoration, comes back as a window of
# its own beside its owner, and Return still closes it; maximised, the
# program goes on and the box still closes.
#   tests/weston-input-check.sh BUILD_DIR
set -euo pipefail
build=${1:-build/release}
here=$(dirname "$0")
# shellcheck source=tests/scratch.sh
. "$here/scratch.sh"
scratch "$build" weston-input-check
# shellcheck source=tests/desktop.sh
. "$here/desktop.sh"
fail() { echo "weston-input-check: $*" >&2; exit 1; }
start_seated_weston 1280 1024
export QT_IM_MODULE=compose

seat() { DISPLAY=$SEAT_DISPLAY xdotool "$@"; }
# weston's X11 backend clicks where it last saw the pointer: it is seen
# there, moving, first.
click() {  # X Y
  seat mousemove $(($1 - 1)) "$2" sleep 0.2 mousemove "$1" "$2" sleep 0.2 click 1
}
# Up to 10 s for weston to show COUNT of the program's windows; then they are
# in $windows.
shows() {  # COUNT
  for _ in $(seq 50); do
    windows=$(weston_windows | grep ' Kavrel Model$' || true)
    [[ $(grep -c . <<<"$windows") == "$1" ]] && return 0
    sleep 0.2
  done
  return 1
}
# ... and where they stay: a box is placed again once it has its size.
settled() {  # COUNT
  local before
  shows "$1" || return 1
  for _ in $(seq 20); do
    before=$windows
    sleep 0.3
    shows "$1" || return 1
    [[ $windows == "$before" ]] && return 0
  done
  return 1
}
alive() { kill -0 "$program" 2>/dev/null || fail "the program ended: $(tail -n 3 "$work/log")"; }

"$build/app/kavrel-model" >"$work/log" 2>&1 &
program=$!
on_exit "kill $program 2>/dev/null"
settled 1 || fail "no window"
# Qt's decoration: 3 pixels at the sides and bottom, a 30-pixel title bar
# whose buttons sit 63 (minimise) and 40 (maximise) pixels from the right.
read -r x1 y1 _ _ main_surface _ <<<"$windows"
client_x=$((x1 + 3)) client_y=$((y1 + 30))
click $((client_x + 80)) $((client_y + 148)) # the seed
sleep 0.3
seat key ctrl+a type 10101
press_go() {
  click $((client_x + 34)) $((client_y + 336)) # Go!
  settled 2 || fail "no error box after Go! with a 5-character seed"
  read -r _ box_top box_right _ box_surface _ < <(head -n 1 <<<"$windows")
}
press_go

click $((box_right - 63)) $((box_top + 15))
sleep 0.5
shows 2 || fail "the minimised box did not come back"
read -r _ _ _ _ surface _ < <(head -n 1 <<<"$windows")
[[ $surface != "$box_surface" ]] || fail "the box was never minimised (the click missed it)"
grep -q " $main_surface Kavrel Model\$" <<<"$windows" || fail "the main window is not shown beside the box"
seat key Return
shows 1 || fail "Return did not close the box that came back"
alive

press_go
click $((box_right - 40)) $((box_top + 15))
sleep 1.5
alive
shows 2 || fail "the maximised box is gone"
seat key Return
shows 1 || fail "Return did not close the maximised box"
alive
echo "weston-input-check: a minimised box came back, a maximised one left the program running"
