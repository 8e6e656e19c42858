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
# shellcheck source=tests/desktop.sh
source "$here/desktop.sh"
if $wayland; then
  start_weston 1280 1024
else
  start_desktop 1280 1024
fi
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Everything said goes to files and is shown once all has ended: a filter on
# a pipe still running when the script ends would lose the reason it failed.
# The window's own words are shown when the check fails.
status=0
# The single-quoted script is for the inner bash, which expands it.
# shellcheck disable=SC2016
dbus-run-session -- bash -c '
  set -euo pipefail
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  launcher=$!
  sleep 1
  "$1" >"$3" 2>&1 &
  program=$!
  status=0
  /usr/bin/python3 "$2" || status=$?
  if ! kill -0 "$program" 2>/dev/null; then
    ended=0
    wait "$program" || ended=$?
    echo "(it ended before the check did, with status $ended)" >>"$3"
  fi
  kill "$program" "$launcher" 2>/dev/null || true
  exit "$status"
' _ "$build/app/kavrel-model" "$here/accessibility-check.py" "$work/window.log" >"$work/check.log" 2>&1 || status=$?
said=$(grep -v 'Failed to set fd limit' "$work/check.log" || true)
if [[ $status -eq 0 ]]; then
  printf '%s\n' "$said"
  exit 0
fi
{
  printf '%s\n' "${said:-accessibility-check: the reader script said nothing}"
  echo "accessibility-check$($wayland && echo ' (Wayland)'): failed (status $status); the window said:"
  sed 's/^/  /' "$work/window.log"
} >&2
exit "$status"
