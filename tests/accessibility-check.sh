#!/usr/bin/env bash
# Starts the window on a virtual screen with a D-Bus session and the AT-SPI
# registry, Qt's accessibility bridge switched on, and walks its accessible
# tree with pyatspi (tests/accessibility-check.py, run by the system's Python,
# which Debian's python3-pyatspi is for). With --wayland the screen is
# weston's headless one and the window a native Wayland client: the reader's
# view is the same, and pressing Go! through AT-SPI is input a headless
# compositor takes no other way.
#   tests/accessibility-check.sh [--wayland] BUILD_DIR
set -euo pipefail
here=$(dirname "$0")
wayland=false
[[ ${1:-} == --wayland ]] && { wayland=true; shift; }
build=${1:-build/release}
# shellcheck source=tests/scratch.sh
source "$here/scratch.sh"
scratch "$build" "accessibility-check$($wayland && echo -wayland)"
if $wayland; then
  XDG_RUNTIME_DIR=$(realpath "$work")/runtime
  export XDG_RUNTIME_DIR
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  weston --backend=headless-backend.so --socket=wayland-kavrel --width=1280 --height=1024 --idle-time=0 \
    >"$work/weston.log" 2>&1 &
  on_exit "kill $!"
  for _ in $(seq 100); do [[ -S $XDG_RUNTIME_DIR/wayland-kavrel ]] && break; sleep 0.1; done
  [[ -S $XDG_RUNTIME_DIR/wayland-kavrel ]] || { cat "$work/weston.log" >&2; echo "accessibility-check: weston did not start" >&2; exit 1; }
  export WAYLAND_DISPLAY=wayland-kavrel QT_QPA_PLATFORM=wayland
  unset DISPLAY
else
  # shellcheck source=tests/desktop.sh
  source "$here/desktop.sh"
  start_desktop 1280 1024
fi
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The single-quoted script is for the inner bash, which expands it.
# shellcheck disable=SC2016
dbus-run-session -- bash -c '
  set -euo pipefail
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  launcher=$!
  sleep 1
  "$1" >/dev/null 2>&1 &
  program=$!
  status=0
  /usr/bin/python3 "$2" || status=$?
  kill "$program" "$launcher" 2>/dev/null || true
  exit "$status"
' _ "$build/app/kavrel-model" "$here/accessibility-check.py" 2> >(grep -v 'Failed to set fd limit' >&2)
