#!/usr/bin/env bash
# The window's own tests as a native Wayland client of weston's headless
# compositor: the form's size and layout, its put-back and maximise (asked
# for, or a window filling the work area), the listing, an error box that
# comes back when minimised. Only the tests that need no key or pointer run:
# a headless compositor has no seat to give a window the keyboard (and Qt
# 6.4's Wayland input method, asked for one, crashes, hence the compose input
# method).
#   tests/wayland-check.sh BUILD_DIR
set -euo pipefail
here=$(dirname "$0")
build=${1:-build/release}
# shellcheck source=tests/scratch.sh
source "$here/scratch.sh"
scratch "$build" wayland-check
# shellcheck source=tests/desktop.sh
source "$here/desktop.sh"
start_weston 1280 1024
export QT_IM_MODULE=compose
status=0
run() {  # PROGRAM FILTER
  local code=0
  timeout 120 "$build/tests/$1" --gtest_brief=1 --gtest_filter="$2" >"$work/$1.log" 2>&1 || code=$?
  grep -v 'qWaitForWindowActive' "$work/$1.log" || true
  if [[ $code != 0 ]]; then
    echo "wayland-check: $1 exited with $code under weston" >&2
    status=1
  fi
}
run toolkit_tests 'FormLook.FixedBorderRefusesOtherSizesButMaximises:FormLook.AWindowFilling*:ApplicationObject.*'
run ui_tests 'Window.StartsWith*:Window.KeepsIts*:Window.Go*:Window.EveryRun*:Window.EveryControlSits*:Window.TheCheckBox*:*WindowCompare.*'
exit "$status"
