#!/usr/bin/env bash
# The window's fixed border under one X11 window manager, with real input
# (xdotool): drags on a corner and on each border leave it at 492x420 where it
# was, maximise grows it and restore gives back 492x420 at its place.
#   tests/window-manager-check.sh BUILD_DIR WINDOW_MANAGER
# WINDOW_MANAGER: openbox, icewm, fluxbox, xfwm4, kwin_x11, mutter (--x11), or
# weston, whose own X11 manager frames the window under Xwayland: headless it
# has no seat to drag with, so there a size the window is given is put back
# instead.
set -euo pipefail
build=$1
name=$2
here=$(dirname "$0")
# shellcheck source=tests/scratch.sh
. "$here/scratch.sh"
scratch "$build" "window-manager-check-$name"
# shellcheck source=tests/desktop.sh
. "$here/desktop.sh"
fail() { echo "window-manager-check ($name): $*" >&2; exit 1; }
command -v "$name" >/dev/null || fail "$name is not installed"
manager_command "$name"
if [[ $name == weston ]]; then
  start_xwayland 1600 1200
else
  start_desktop 1600 1200 "${manager[@]}"
fi

geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width/ {w=$NF} /Height/ {h=$NF} END {print x, y, w, h}'; }
# Looked at until it is as wanted or 3 seconds have passed: the window is put
# back once the manager lets go.
settles_at() {  # WANTED
  for _ in $(seq 30); do [[ $(geometry "$window") == "$1" ]] && return 0; sleep 0.1; done
  return 1
}

"$build/app/kavrel-model" >"$work/log" 2>&1 &
program=$!
on_exit "kill $program"
window=$(find_window 'Kavrel Model' "$program") || fail "no window"
# weston places an X11 window once its Wayland surface is mapped, which on a
# loaded machine comes well after the X11 window is.
if [[ $name == weston ]]; then
  for _ in $(seq 100); do
    WAYLAND_DISPLAY=wayland-kavrel weston_windows | grep ' Kavrel Model$' >/dev/null && break
    sleep 0.1
  done
fi
sleep 1
# Where the manager has put it, once it stays there: weston's may place a
# window it has just mapped again, later on a loaded machine.
start=$(geometry "$window")
for _ in $(seq 10); do
  sleep 0.5
  [[ $(geometry "$window") == "$start" ]] && break
  start=$(geometry "$window")
done
read -r x y w h <<<"$start"
[[ $w == 492 && $h == 420 ]] || fail "client is ${w}x${h} at start"
# The frame as the manager says it, once it has said it (a loaded machine may
# take a while); a manager that never says leaves it at nothing.
for _ in $(seq 30); do
  xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep '=' >/dev/null && break
  sleep 0.1
done
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep '=' | sed 's/.*= //; s/,//g') || true
left=${left:-0} right=${right:-0} top=${top:-0} bottom=${bottom:-0}

# Grabbed on the frame's edge, half its width out from the client (a manager
# that draws no border there still takes a grab just outside the window),
# pulled 120 pixels out in two steps and let go.
# The manager must have taken the drag (the window changed while it went on),
# or the check would pass for a grab that missed; a miss is tried once more,
# as a manager busy with something else may have let the press go by.
drag() {  # NAME X Y DX DY
  local seen=() during
  if ! grab "$@"; then
    sleep 1
    grab "$@" || fail "a $1 drag did nothing at all: is the grab on the frame?"
  fi
  settles_at "$start" || fail "a $1 drag (seen at $during) left it at $(geometry "$window"), not $start"
}
grab() {  # NAME X Y DX DY: true when the window changed during the drag
  seen=()
  xdotool mousemove "$2" "$3" mousedown 1 sleep 0.1 mousemove $(($2 + $4 / 2)) $(($3 + $5 / 2))
  for _ in 1 2 3 4; do sleep 0.05; seen+=("$(geometry "$window")"); done
  xdotool mousemove $(($2 + $4)) $(($3 + $5))
  for _ in 1 2 3 4; do sleep 0.05; seen+=("$(geometry "$window")"); done
  xdotool mouseup 1
  # A manager that resizes by an outline (fluxbox) changes the window only
  # once the button is let go, and on a busy machine a while after.
  for _ in 1 2 3 4 5 6; do seen+=("$(geometry "$window")"); sleep 0.05; done
  during=$(printf '%s\n' "${seen[@]}" | grep -Fxv "$start" | head -n 1 || true)
  [[ -n $during ]]
}
# Half the border out; where the manager draws none it keeps an invisible
# margin to grab outside the window (KWin's Breeze, mutter 48), 3 pixels in.
out() { echo $(( $1 > 0 ? ($1 + 1) / 2 : 3 )); }
# Sized from outside, weston may also place the window anew (one it had left
# at 0,0 while it was being mapped), and the place is its own to give.
sized_back() { [[ $(geometry "$window" | cut -d' ' -f3-) == "$w $h" ]]; }
if [[ $name == weston ]]; then
  xdotool windowsize "$window" $((w + 120)) $((h + 120))
  sleep 0.5
  for _ in $(seq 30); do sized_back && break; sleep 0.1; done
  sized_back || fail "a size it was given left it at $(geometry "$window"), not ${w}x${h}"
  start=$(geometry "$window")
  echo "window-manager-check ($name): no seat to drag with; a size it was given is put back to ${w}x${h}"
else
  drag "bottom-right corner" $((x + w + $(out "$right") - 1)) $((y + h + $(out "$bottom") - 1)) 120 120
  # fluxbox resizes only by the grips at the bottom corners; its borders move.
  if [[ $name == fluxbox ]]; then
    drag "bottom-left corner" $((x - $(out "$left"))) $((y + h + $(out "$bottom") - 1)) -120 120
  else
    drag "right border" $((x + w + $(out "$right") - 1)) $((y + h / 2)) 120 0
    drag "bottom border" $((x + w / 2)) $((y + h + $(out "$bottom") - 1)) 0 120
    drag "left border" $((x - $(out "$left"))) $((y + h / 2)) -120 0
    # Right after a left-border drag, 60 pixels outward: the place it is put
    # back to is the place before either drag.
    drag "top border" $((x + w / 2)) $((y - top + 1)) 0 -60
    drag "top-left corner" $((x - $(out "$left"))) $((y - top + 1)) -120 -120
  fi
  echo "window-manager-check ($name): corner and border drags leave it at $start"
fi

maximised() { xprop -id "$window" _NET_WM_STATE | grep _NET_WM_STATE_MAXIMIZED_VERT >/dev/null; }
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
for _ in $(seq 50); do maximised && break; sleep 0.1; done
maximised || fail "wmctrl did not maximise it"
# The state comes first, the size after it: up to 5 seconds on a loaded machine.
for _ in $(seq 50); do
  read -r _ _ mw mh < <(geometry "$window")
  (( mw > 1400 && mh > 1000 )) && break
  sleep 0.1
done
(( mw > 1400 && mh > 1000 )) || fail "maximised, the client is only ${mw}x${mh}"
sleep 0.3
wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz
settles_at "$start" || fail "restored to $(geometry "$window"), not $start"
echo "window-manager-check ($name): maximised to ${mw}x${mh}, restored to $start"

# The error box is a message box: a manager that maximises it whatever its
# hints say (fluxbox) has it put back at its size at once, and the others
# decline. OK then closes it. Not under weston: no seat to press "Go!" with.
[[ $name == weston ]] && exit 0
error_box() { xdotool search --all --onlyvisible --pid "$program" --name '.' | grep -vx "$window" | head -n 1; }
box=
xdotool mousemove $((x + 80)) $((y + 148)) click 1 key End BackSpace BackSpace BackSpace
for _ in 1 2 3; do
  xdotool mousemove $((x + 34)) $((y + 336)) click 1
  for _ in $(seq 30); do box=$(error_box) && [[ -n $box ]] && break; sleep 0.1; done
  [[ -n $box ]] && break
done
[[ -n $box ]] || fail "a short seed showed no error box"
sleep 0.5
read -r _ _ bw bh < <(geometry "$box")
box_maximised() { xprop -id "$box" _NET_WM_STATE 2>/dev/null | grep _NET_WM_STATE_MAXIMIZED_VERT >/dev/null; }
# The box is found afresh each time: the one first seen may have been put
# back by being shown anew, as another X window, on a busy machine.
box_back() {
  box=$(error_box)
  [[ -n $box ]] && ! box_maximised && [[ $(geometry "$box" 2>/dev/null | cut -d' ' -f3-) == "$bw $bh" ]]
}
wmctrl -i -r "$box" -b add,maximized_vert,maximized_horz
sleep 0.5
for _ in $(seq 30); do box_back && break; sleep 0.1; done
box_back || fail "the error box, maximised, is left at $(geometry "$box" 2>&1) ($(xprop -id "$box" _NET_WM_STATE 2>&1)), not ${bw}x${bh}"
xdotool windowactivate --sync "$box" key Return
for _ in $(seq 30); do [[ -z $(error_box) ]] && break; sleep 0.1; done
[[ -z $(error_box) ]] || fail "OK did not close the error box"
echo "window-manager-check ($name): the error box, asked to maximise, stays ${bw}x${bh}; OK closes it"
