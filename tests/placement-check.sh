#!/usr/bin/env bash
# The window centred on a 1366x768 screen under one X11 window manager, at
# every one of STARTS starts (default 10): the whole window, frame and all,
# to a pixel, as the manager says its frame (one that says none, fluxbox, has
# the client centred). A manager that says its frame late, or not before the
# window is mapped (KWin), must still have it centred the same way each time.
#   tests/placement-check.sh BUILD_DIR WINDOW_MANAGER [STARTS]
set -euo pipefail
build=$1
name=$2
starts=${3:-10}
here=$(dirname "$0")
# shellcheck source=tests/scratch.sh
. "$here/scratch.sh"
scratch "$build" "placement-check-$name"
# shellcheck source=tests/desktop.sh
. "$here/desktop.sh"
fail() { echo "placement-check ($name): $*" >&2; exit 1; }
command -v "$name" >/dev/null || fail "$name is not installed"
manager_command "$name"
start_desktop 1366 768 "${manager[@]}"

for start in $(seq "$starts"); do
  "$build/app/kavrel-model" >"$work/log" 2>&1 &
  program=$!
  window=$(find_window 'Kavrel Model' "$program") || { cat "$work/log" >&2; fail "no window at start $start"; }
  # Placed once the manager has said its frame and the client has stayed put
  # for half a second (a place the program puts right takes a moment).
  frame='' place='' last='' still=0
  for _ in $(seq 80); do
    frame=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep '=' | sed 's/.*= //; s/,//g' || true)
    place=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
    if [[ -n $frame && $place == "$last" ]]; then still=$((still + 1)); else still=0; fi
    ((still >= 5)) && break
    last=$place
    sleep 0.1
  done
  read -r left right top bottom <<<"${frame:-0 0 0 0}"
  read -r x y <<<"$place"
  framed="$(((1366 - 492 - left - right) / 2 + left)) $(((768 - 420 - top - bottom) / 2 + top))"
  near() {  # X Y: within a pixel of x, y (a frame of odd height halves either way)
    (( ${1} - x <= 1 && x - ${1} <= 1 && ${2} - y <= 1 && y - ${2} <= 1 ))
  }
  # shellcheck disable=SC2086 # two numbers each
  near $framed ||
    fail "start $start placed the client at $x,$y: centred with the frame ($left $right $top $bottom) it is at $framed"
  first=${first:-$place}
  [[ $place == "$first" ]] || fail "start $start placed the client at $x,$y, the first start at $first"
  kill "$program"
  wait "$program" 2>/dev/null || true
done
echo "placement-check ($name): centred with its frame ($left $right $top $bottom) at each of $starts starts"
