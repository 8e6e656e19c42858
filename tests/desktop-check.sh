#!/usr/bin/env bash
# The window as a person meets it on a current desktop, driven with real input
# under Xvfb and openbox:
#   - maximise (wmctrl, a title-bar double-click, the maximise button) grows the
#     client to the work area with the controls where they were; restore gives
#     back 492x420 at the place it had; dragging a corner does not resize it;
#   - at QT_SCALE_FACTOR=2 the captions "Go!" and "Compare Type" are drawn at
#     twice their 1x text height;
#   - a Cyrillic letter typed into the seed field reads back through the
#     clipboard from the seed and from the shift register field;
#   - a window system that cannot start its threads ends the program in one line.
#   tests/desktop-check.sh BUILD_DIR
set -euo pipefail
build=${1:-build/release}
source "$(dirname "$0")/scratch.sh"
scratch "$build" desktop-check
source "$(dirname "$0")/desktop.sh"
fail() { echo "desktop-check: $*" >&2; exit 1; }
start_desktop 1600 1200

geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width/ {w=$NF} /Height/ {h=$NF} END {print x, y, w, h}'; }
maximised() { xprop -id "$1" _NET_WM_STATE | grep _NET_WM_STATE_MAXIMIZED_VERT >/dev/null; }
wait_for() { for _ in $(seq 50); do "$@" && return 0; sleep 0.1; done; return 1; }
start() {  # SCALE: starts the program, sets $program and $window
  QT_SCALE_FACTOR=$1 "$build/app/kavrel-model" >"$work/log" 2>&1 &
  program=$!
  window=$(find_window 'Kavrel Model') || fail "no window at scale $1"
  sleep 0.5
}
finish() { kill "$program" 2>/dev/null || true; wait "$program" 2>/dev/null || true; }

# --- A window system that cannot start its threads ----------------------------
# (as under `ulimit -v 300000`): one line and exit 1, not a window that never answers.
status=0
LD_PRELOAD=$build/tests/libkavrel_no_threads.so timeout 20 "$build/app/kavrel-model" >/dev/null 2>"$work/err" || status=$?
[[ $status == 1 && $(cat "$work/err") == "kavrel-model: cannot start the window system's threads: "* ]] ||
  fail "without threads: exit $status, \"$(cat "$work/err")\""
echo "desktop-check: without threads, one line and exit 1"

# --- Maximise, restore, no drag-resizing ---------------------------------------
start 1
read -r x y w h < <(geometry "$window")
[[ $w == 492 && $h == 420 ]] || fail "client is ${w}x${h} at start"
xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | grep _NET_WM_ACTION_MAXIMIZE_VERT >/dev/null || fail "the window manager offers no Maximise"
read -r _ right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')

xdotool mousemove $((x + w - 2)) $((y + h + bottom - 2)) mousedown 1 mousemove $((x + w + 60)) $((y + h + 70)) \
  sleep 0.2 mousemove $((x + w + 120)) $((y + h + 140)) sleep 0.2 mouseup 1
sleep 0.5
[[ $(geometry "$window") == "$x $y 492 420" ]] || fail "a corner drag resized it to $(geometry "$window")"

for way in wmctrl double-click button; do
  case $way in
  wmctrl) wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz ;;
  double-click) xdotool mousemove $((x + w / 2)) $((y - top / 2)) click --repeat 2 --delay 80 1 ;;
  button) xdotool mousemove $((x + w + right - 26)) $((y - top / 2)) click 1 ;;
  esac
  wait_for maximised "$window" || fail "$way did not maximise the window"
  sleep 0.3
  read -r _ _ mw mh < <(geometry "$window")
  (( mw > 1500 && mh > 1100 )) || fail "maximised by $way, the client is only ${mw}x${mh}"
  wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz
  wait_for bash -c "! xprop -id $window _NET_WM_STATE | grep MAXIMIZED_VERT >/dev/null" || fail "no restore after $way"
  sleep 0.3
  [[ $(geometry "$window") == "$x $y 492 420" ]] || fail "restored after $way to $(geometry "$window"), not $x $y 492 420"
done
echo "desktop-check: maximise by wmctrl, double-click and button; restore to 492x420 at $x,$y; a corner drag refused"

# --- A Cyrillic letter through the seed field -----------------------------------
xdotool mousemove $((x + 80)) $((y + 148)) click 1 key End BackSpace
# xdotool types Ж on a spare key it maps for a moment; on a loaded machine
# the press can come before the program has read the new map, and is lost
# (nothing arrives): then it is typed again.
for _ in 1 2 3; do
  xdotool type --delay 50 'Ж'
  sleep 0.3
  xdotool key ctrl+a ctrl+c
  sleep 0.3
  seed=$(xclip -o -selection clipboard)
  [[ $seed == 0000000 ]] || break
  xdotool key End
done
[[ $seed == 0000000Ж ]] || fail "the seed field reads back \"$seed\""
# The shift register field is locked: unlocking it starts it from the seed's text.
xdotool mousemove $((x + 22)) $((y + 40)) click 1 sleep 0.3 mousemove $((x + 80)) $((y + 40)) click 1 key ctrl+a ctrl+c
sleep 0.3
start_text=$(xclip -o -selection clipboard)
[[ $start_text == 0000000Ж ]] || fail "the shift register field reads back \"$start_text\""
finish
echo "desktop-check: Ж typed into the seed reads back from the seed and the shift register field"

# --- The error box minimised -----------------------------------------------------
# openbox minimises a box's owner with it: both come back, and OK leaves the
# window on the screen.
viewable() { xwininfo -id "$1" 2>/dev/null | grep 'Map State: IsViewable' >/dev/null; }
error_box() { xdotool search --all --onlyvisible --pid "$program" --name '.' | grep -vx "$window" | head -n 1; }
start 1
read -r x y _ _ < <(geometry "$window")
xdotool mousemove $((x + 80)) $((y + 148)) click 1 key End BackSpace BackSpace BackSpace
xdotool mousemove $((x + 34)) $((y + 336)) click 1
wait_for error_box >/dev/null || fail "a short seed showed no error box"
box=$(error_box)
xdotool windowminimize "$box"
sleep 1
wait_for error_box >/dev/null || fail "the minimised error box did not come back"
viewable "$window" || fail "the minimised error box came back without the window it belongs to"
xdotool windowactivate --sync "$(error_box)" key Return
wait_for bash -c "! xdotool search --all --onlyvisible --pid $program --name . | grep -vx $window >/dev/null" ||
  fail "OK did not close the error box"
sleep 0.3
viewable "$window" || fail "after OK the window is not on the screen"
finish
echo "desktop-check: a minimised error box comes back with its window, and OK leaves the window on the screen"

# --- HiDPI ---------------------------------------------------------------------
# The height of the dark pixels within a rectangle of the window (design pixels x SCALE).
text_height() {  # SCALE LEFT TOP WIDTH HEIGHT
  local s=$1
  import -window "$window" "$work/shot.png"
  convert "$work/shot.png" -crop "$(awk -v s="$s" -v w="$4" -v h="$5" -v l="$2" -v t="$3" \
    'BEGIN { printf "%dx%d+%d+%d", w*s, h*s, l*s, t*s }')" +repage -colorspace Gray -threshold 40% -negate -trim \
    -format '%h' info: 2>/dev/null
}
declare -A heights
for scale in 1 2; do
  start "$scale"
  heights[go$scale]=$(text_height "$scale" 16 316 37 41)          # inside "Go!" (12,312 45x49)
  heights[compare$scale]=$(text_height "$scale" 20 192 85 13)     # "Compare Type" (20,192 85x13)
  finish
done
for caption in go compare; do
  one=${heights[${caption}1]} two=${heights[${caption}2]}
  awk -v a="$one" -v b="$two" 'BEGIN { exit !(a > 0 && b / a >= 1.7 && b / a <= 2.3) }' ||
    fail "$caption: text $one pixels high at scale 1, $two at scale 2"
done
echo "desktop-check: at scale 2 \"Go!\" is ${heights[go2]} pixels high (${heights[go1]} at 1), \"Compare Type\" ${heights[compare2]} (${heights[compare1]})"
