#!/usr/bin/env bash
# The whole program under AddressSanitizer and LeakSanitizer, as a person uses
# it: start-up, a 256-cycle run, a run refused for a short field, close. Any
# error or leak report from the project's code fails it.
#   tests/leak-check.sh SANITIZER_BUILD_DIR
set -euo pipefail
build=${1:-build/sanitize}
source "$(dirname "$0")/scratch.sh"
scratch "$build" leak-check
source "$(dirname "$0")/desktop.sh"
fail() { echo "leak-check: $*" >&2; [[ -f $work/log ]] && tail -n 80 "$work/log" >&2; exit 1; }

start_desktop 1024 768
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
# Whole stacks: Qt is built without frame pointers, and a suppression matches
# by any frame of the allocation's stack.
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
"$build/app/kavrel-model" >"$work/log" 2>&1 &
program=$!
window=$(find_window 'Kavrel Model') || fail "no window"
sleep 1

type_into() {  # x y text: a field at x,y of the window gets the text
  xdotool mousemove --window "$window" "$1" "$2" click 1
  xdotool key --window "$window" ctrl+a
  xdotool type --window "$window" "$3"
}
type_into 98 344 256                     # the cycle count
xdotool mousemove --window "$window" 34 336 click 1   # "Go!"
sleep 1
type_into 80 92 101                      # the polynomial, cut short
xdotool mousemove --window "$window" 34 336 click 1
box=$(timeout 20 bash -c "until xdotool search --onlyvisible --name '^Kavrel Model\$' | grep -vx '$window'; do sleep 0.2; done" | head -n 1) ||
  fail "no error box for the short field"
xdotool windowactivate --sync "$box" key Return
sleep 0.5
wmctrl -c 'Kavrel Model'
timeout 60 tail --pid="$program" -f /dev/null || fail "the program did not end"
status=0
wait "$program" || status=$?
grep -q -E 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error' "$work/log" && fail "sanitizer report"
[[ $status == 0 ]] || fail "exit code $status"
echo "leak-check: start-up, a 256-cycle run, a refused run and close: no error, no leak"
