#!/usr/bin/env bash
# The window as a person meets it: installs the program, starts it on a virtual
# screen with a window manager, clicks "Go!", copies the memo's text through
# the clipboard, compares it with kavrel-trace, and closes the window.
#   tests/real-window-check.sh BUILD_DIR         installs the build into a scratch prefix
#   tests/real-window-check.sh --prefix PREFIX   takes what is installed there (a package)
set -euo pipefail
here=$(dirname "$0")
source "$here/scratch.sh"
if [[ ${1:-} == --prefix ]]; then scratch "$here/../build" real-window-check; else scratch "${1:-build/release}" real-window-check; fi
source "$here/desktop.sh"
screen_w=1280
screen_h=1024
fail() { echo "real-window-check: $*" >&2; exit 1; }

if [[ ${1:-} == --prefix ]]; then
  prefix=$2
else
  prefix=$work/prefix
  cmake --install "${1:-build/release}" --prefix "$prefix" >/dev/null
fi
[[ -x $prefix/bin/kavrel-model ]] || fail "kavrel-model is not installed"
[[ -f $prefix/share/applications/org.kavrel.model.desktop ]] || fail "no desktop entry installed"
for size in 16 32 48; do
  [[ -f $prefix/share/icons/hicolor/${size}x${size}/apps/kavrel-model.png ]] || fail "no ${size}x${size} icon installed"
done

start_desktop "$screen_w" "$screen_h"

# With standard error closed, Qt's start-up warning (no XDG_RUNTIME_DIR) must
# not land in the X connection: the window still comes up.
env -u XDG_RUNTIME_DIR "$prefix/bin/kavrel-model" 2>&- &
quiet=$!
find_window 'Kavrel Model' >/dev/null || fail "no window with standard error closed"
kill "$quiet"; wait "$quiet" 2>/dev/null || true
sleep 0.3

"$prefix/bin/kavrel-model" >"$work/log" 2>&1 &
program=$!
window=$(find_window 'Kavrel Model') || fail "no window titled \"Kavrel Model\""
sleep 0.5

# Client size of the design, and the whole window (frame too) centred on the
# screen. The program centres it again once the manager says how wide its frame
# is, which a loaded machine may take a while to say: looked at until then.
near() { (( $1 - $2 <= 1 && $2 - $1 <= 1 )); }
for _ in $(seq 40); do
  read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width/ {w=$NF} /Height/ {h=$NF} END {print x, y, w, h}')
  # Nothing said yet is no frame yet: looked at again.
  read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | grep '=' | sed 's/.*= //; s/,//g') || true
  left=${left:-0} right=${right:-0} top=${top:-0} bottom=${bottom:-0}
  frame_x=$((x - left)); frame_y=$((y - top))
  want_x=$(((screen_w - w - left - right) / 2)); want_y=$(((screen_h - h - top - bottom) / 2))
  near "$frame_x" "$want_x" && near "$frame_y" "$want_y" && break
  sleep 0.1
done
[[ $w == 492 && $h == 420 ]] || fail "client area is ${w}x${h}, not 492x420"
if ! near "$frame_x" "$want_x" || ! near "$frame_y" "$want_y"; then
  fail "window at $frame_x,$frame_y, not centred at $want_x,$want_y"
fi
xprop -id "$window" _NET_WM_ICON | grep 'Icon (32 x 32)' >/dev/null || fail "the window has no 32x32 icon"
xprop -id "$window" WM_CLASS | grep '"kavrel-model"' >/dev/null || fail "window class is not kavrel-model"

# "Go!" sits at 12,312 (45x49); the memo at 148,8 (337x409).
xdotool mousemove --window "$window" 34 336 click 1
sleep 0.3
xdotool mousemove --window "$window" 300 200 click 1
xdotool key --window "$window" ctrl+a ctrl+c
sleep 0.3
{ xclip -o -selection clipboard; echo; } >"$work/memo.txt"
"$prefix/bin/kavrel-trace" >"$work/expected.txt"
diff -u "$work/expected.txt" "$work/memo.txt" || fail "the memo's listing differs from kavrel-trace's"

wmctrl -c 'Kavrel Model'
status=0
timeout 10 tail --pid="$program" -f /dev/null || fail "the program did not end after its window was closed"
wait "$program" || status=$?
[[ $status == 0 ]] || fail "exit code $status after the window was closed"
echo "real-window-check: window centred at ${frame_x},${frame_y} with client 492x420 and its icon; listing matches; exit code 0"
