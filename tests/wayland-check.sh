#!/usr/bin/env bash
# The window's own tests as a native Wayland client of weston's headless
# compositor: the form's size and layout, its put-back and maximise (asked
# for, or a window filling the work area), the listing, an error box that
# comes back when minimised. Only the tests that need no key or pointer run:
# a headless compositor has no seat to give a window the keyboard (and Qt
# 6.4's Wayland input method, asked for one, crashes, hence the compose input
# method). With mutter, nested in a virtual screen, the same but for the
# window filling weston's work area, which is weston's own behaviour.
#   tests/wayland-check.sh BUILD_DIR [weston|mutter]
set -euo pipefail
here=$(dirname "$0")
build=${1:-build/release}
compositor=${2:-weston}
# shellcheck source=tests/scratch.sh
source "$here/scratch.sh"
scratch "$build" "wayland-check-$compositor"
# shellcheck source=tests/desktop.sh
source "$here/desktop.sh"
case $compositor in
weston) start_weston 1280 1024; filling='FormLook.AWindowFilling*:' ;;
mutter) start_mutter_wayland 1280 1024; filling= ;;
*) echo "wayland-check: no compositor $compositor" >&2; exit 2 ;;
esac
export QT_IM_MODULE=compose
status=0
run() {  # PROGRAM FILTER
  local code=0
  timeout 120 "$build/tests/$1" --gtest_brief=1 --gtest_filter="$2" >"$work/$1.log" 2>&1 || code=$?
  grep -v 'qWaitForWindowActive' "$work/$1.log" || true
  if [[ $code != 0 ]]; then
    echo "wayland-check: $1 exited with $code under $compositor" >&2
    status=1
  fi
}
run toolkit_tests "FormLook.FixedBorderRefusesOtherSizesButMaximises:${filling}ApplicationObject.*"
run ui_tests 'Window.StartsWith*:Window.KeepsIts*:Window.Go*:Window.EveryRun*:Window.EveryControlSits*:Window.TheCheckBox*:*WindowCompare.*'
exit "$status"
