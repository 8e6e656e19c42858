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
# weston's X11 backend clicks where it last saw the pointer, which on a
# loaded machine may lag behind the X server's: the click waits until
# weston's cursor is there (within its image's 32 pixels).
click() {  # X Y
  local x y
  for _ in $(seq 20); do
    seat mousemove $(($1 - 1)) "$2" sleep 0.1 mousemove "$1" "$2"
    sleep 0.2
    read -r x y < <(weston_pointer)
    if ((x <= $1 && $1 - x <= 32 && y <= $2 && $2 - y <= 32)); then
      seat click 1
      return 0
    fi
  done
  fail "weston's pointer did not come to $1,$2 (it is at $x,$y)"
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
# The box: the window that is not the main one.
box() { grep -v " $main_surface Kavrel Model\$" <<<"$windows"; }
press_go() {
  click $((client_x + 34)) $((client_y + 336)) # Go!
  settled 2 || fail "no error box after Go! with a 5-character seed"
}
# Its decoration's button OFFSET pixels from its right, pressed until what
# was asked for is seen (weston may still move a box just mapped): up to
# three times, each looked at for 3 seconds.
press_button() {  # OFFSET CONDITION
  local _x1 top right
  for _ in 1 2 3; do
    settled 2 || return 1
    read -r _x1 top right _ box_surface _ < <(box)
    click $((right - $1)) $((top + 15))
    for _ in $(seq 15); do
      sleep 0.2
      "$2" && return 0
    done
  done
  return 1
}
# Minimised, it is mapped afresh: a new surface beside the main window.
back_afresh() { shows 2 && [[ $(box | awk '{print $5}') != "$box_surface" ]]; }
# Maximised, it fills weston's output below the panel.
maximised() { shows 2 && (($(box | awk '{print $3 - $1}') >= 1200)); }

press_go
press_button 63 back_afresh || fail "the box minimised by its decoration did not come back"
grep -q " $main_surface Kavrel Model\$" <<<"$windows" || fail "the main window is not shown beside the box"
seat key Return
shows 1 || fail "Return did not close the box that came back"
alive

press_go
press_button 40 maximised || fail "the box did not maximise (is the program alive?)"
sleep 1
alive
shows 2 || fail "the maximised box is gone"
seat key Return
shows 1 || fail "Return did not close the maximised box"
alive
echo "weston-input-check: a minimised box came back, a maximised one left the program running"
