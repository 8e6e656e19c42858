#!/usr/bin/env bash
# Starts the window on a virtual screen with a D-Bus session and the AT-SPI
# registry, Qt's accessibility bridge switched on, and walks its accessible
# tree with pyatspi (tests/accessibility-check.py, run by the system's Python,
# which Debian's python3-pyatspi is for).
#   tests/accessibility-check.sh BUILD_DIR
set -euo pipefail
here=$(dirname "$0")
build=${1:-build/release}
source "$here/scratch.sh"
scratch "$build" accessibility-check
source "$here/desktop.sh"
start_desktop 1280 1024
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
