# shellcheck shell=bash
# Sourced by the desktop checks, after scratch (scratch.sh): a virtual screen
# with a window manager, or a Wayland compositor, gone when the calling script
# exits.
#   start_desktop WIDTH HEIGHT [WINDOW_MANAGER...]   (openbox by default)
desktop_pids=()
# Children first: dbus-run-session, killed, leaves its bus daemon behind.
stop_desktop() {
  for pid in "${desktop_pids[@]}"; do
    pkill -P "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
  done
}
on_exit stop_desktop

# A virtual screen alone: DISPLAY points at it.
#   start_screen WIDTH HEIGHT
start_screen() {
  local number
  # shellcheck disable=SC2154 # work is set by scratch (scratch.sh)
  number=$work/display-number
  # Xvfb picks a free display itself and writes its number once it listens.
  Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  desktop_pids+=($!)
  for _ in $(seq 100); do [[ -s $number ]] && break; sleep 0.1; done
  [[ -s $number ]] || { echo "no virtual screen" >&2; return 1; }
  DISPLAY=:$(head -n 1 "$number")
  export DISPLAY
  rm -f "$number"
}

# The command that runs the X11 manager NAME, in $manager: those of a
# desktop want its session bus (xfwm4 its settings through it).
#   manager_command NAME
# shellcheck disable=SC2034 # manager is the caller's
manager_command() {
  case $1 in
  xfwm4) manager=(dbus-run-session -- xfwm4 --compositor=off) ;;
  kwin_x11) manager=(dbus-run-session -- kwin_x11) ;;
  mutter) manager=(dbus-run-session -- mutter --x11 --sm-disable) ;;
  *) manager=("$1") ;;
  esac
}

start_desktop() {
  start_screen "$1" "$2"
  shift 2
  if [[ $# -eq 0 ]]; then set -- openbox; fi
  "$@" >"$work/window-manager.log" 2>&1 &
  desktop_pids+=($!)
  # Managing once it owns the screen's selection (ICCCM); a second at most.
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null && break
    sleep 0.1
  done
  sleep 0.5
}

# weston's headless compositor at WIDTHxHEIGHT, for native Wayland clients:
# WAYLAND_DISPLAY and QT_QPA_PLATFORM point at it and DISPLAY is gone.
# Headless, it has no seat: nothing can press a key or drag a border there.
#   start_weston WIDTH HEIGHT [WESTON_OPTION...]
start_weston() {
  # --debug: the scene graph, which says where each window is (weston_windows).
  start_compositor weston weston --backend=headless-backend.so --socket=wayland-kavrel --width="$1" --height="$2" \
    --idle-time=0 --debug "${@:3}"
  unset DISPLAY
}

# A Wayland compositor COMMAND serving the socket wayland-kavrel in a
# runtime folder of its own, logged to $work/NAME.log: WAYLAND_DISPLAY and
# QT_QPA_PLATFORM point at it once it listens.
#   start_compositor NAME COMMAND...
start_compositor() {
  local name=$1
  shift
  XDG_RUNTIME_DIR=$(realpath "$work")/runtime
  export XDG_RUNTIME_DIR
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  "$@" >"$work/$name.log" 2>&1 &
  desktop_pids+=($!)
  for _ in $(seq 100); do [[ -S $XDG_RUNTIME_DIR/wayland-kavrel ]] && break; sleep 0.1; done
  [[ -S $XDG_RUNTIME_DIR/wayland-kavrel ]] || { cat "$work/$name.log" >&2; echo "$name did not start" >&2; return 1; }
  export WAYLAND_DISPLAY=wayland-kavrel QT_QPA_PLATFORM=wayland
}

# mutter as a Wayland compositor nested in a virtual screen, for native
# Wayland clients: WAYLAND_DISPLAY and QT_QPA_PLATFORM point at it.
#   start_mutter_wayland WIDTH HEIGHT
start_mutter_wayland() {
  start_screen "$1" "$2"
  start_compositor mutter dbus-run-session -- mutter --nested --wayland --wayland-display=wayland-kavrel --sm-disable
  sleep 0.5
}

# weston with its X server, Xwayland, for X11 clients, whose windows weston's
# own X11 manager frames: DISPLAY points at it, and WAYLAND_DISPLAY is gone.
# No seat here either.
#   start_xwayland WIDTH HEIGHT
start_xwayland() {
  local display=
  start_weston "$1" "$2" --xwayland
  for _ in $(seq 100); do
    display=$(grep -o 'xserver listening on display :[0-9]*' "$work/weston.log" | grep -o ':[0-9]*$' || true)
    [[ -n $display ]] && break
    sleep 0.1
  done
  [[ -n $display ]] || { cat "$work/weston.log" >&2; echo "weston started no X server" >&2; return 1; }
  export DISPLAY=$display QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
}

# The id of the visible window titled exactly TITLE, waiting up to 20 s; with
# PID, only a window of that process (mutter 48 frames a window in one of its
# own that carries the same title). xdotool gives up on a window that goes
# while it looks (a window of the run before): then it looks again.
find_window() {  # TITLE [PID]
  local id deadline=$((SECONDS + 20))
  while ((SECONDS < deadline)); do
    id=$(timeout $((deadline - SECONDS)) xdotool search --sync --onlyvisible ${2:+--all --pid "$2"} --name "^$1\$" \
      2>/dev/null | head -n 1) || true
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

# weston drawing into a window of its own on a virtual screen (its X11
# backend in Xvfb): there it has a seat, so xdotool on that screen is a real
# pointer and keyboard for weston's clients. Native Wayland clients go to
# WAYLAND_DISPLAY; SEAT_DISPLAY is the screen xdotool drives (weston's
# output sits at its top-left corner, so the two share coordinates).
#   start_seated_weston WIDTH HEIGHT
start_seated_weston() {
  start_screen "$(($1 + 40))" "$(($2 + 40))"
  export SEAT_DISPLAY=$DISPLAY
  # weston's X11 backend follows only how far the pointer moves, takes the
  # first motion it sees as the start, and starts its own pointer at its
  # output's corner: the pointer starts there too, and moves once when weston
  # is up, so that the two agree.
  xdotool mousemove 0 0
  # --debug: the scene graph, which says where each window is.
  start_compositor weston weston --backend=x11-backend.so --use-pixman --socket=wayland-kavrel --width="$1" \
    --height="$2" --idle-time=0 --debug
  # Its shell is up once the panel is drawn.
  for _ in $(seq 100); do
    timeout 5 weston-debug scene-graph 2>/dev/null | grep 'panel for output' >/dev/null && break
    sleep 0.1
  done
  xdotool mousemove 1 1 sleep 0.2 mousemove 0 0
  sleep 0.5
}

# The windows weston shows (a minimised one is in none of its layers), one
# per line, topmost first: X1 Y1 X2 Y2 SURFACE TITLE, in its coordinates,
# decoration included; SURFACE is new each time a window is mapped afresh.
weston_windows() {
  timeout 5 weston-debug scene-graph 2>/dev/null | awk '
    /top-level window \x27/ {
      t = $0; sub(/.*top-level window \x27/, "", t); sub(/\x27.*/, "", t)
      id = $0; sub(/.*surface ID /, "", id); sub(/,.*/, "", id); want = 1; next
    }
    want && /position:/ { gsub(/[(),>-]/, " "); print $2, $3, $4, $5, id, t; want = 0 }'
}

# Where weston draws the pointer's image: X Y of its top-left corner, or
# nothing before a client has set one.
weston_pointer() {
  timeout 5 weston-debug scene-graph 2>/dev/null | awk '
    /role wl_pointer-cursor/ { want = 1; next }
    want && /position:/ { gsub(/[(),>-]/, " "); print $2, $3; exit }'
}
