#!/usr/bin/env bash
# Runs every fuzz target for a bounded time from its committed corpus (and,
# for the form reader, the project's real descriptions). A finding fails the
# run and is kept in fuzz/findings/ for replaying:  build/fuzz/fuzz/TARGET FILE
#   fuzz/run.sh [SECONDS_EACH]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
grep -qs "CMAKE_GENERATOR:INTERNAL=Ninja" build/fuzz/CMakeCache.txt || rm -rf build/fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target fuzz_model fuzz_trace_arguments fuzz_form_description

source tests/scratch.sh
scratch build/fuzz fuzz-run 1024
mkdir -p fuzz/findings
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
status=0
for target in model trace_arguments form_description; do
  corpus=$work/$target
  mkdir -p "$corpus"
  cp fuzz/corpus/$target/* "$corpus"/
  [[ $target == form_description ]] && cp ui/Unit1.form tests/forms/TTestForm.form "$corpus"/
  echo "fuzzing $target for ${seconds}s"
  if ! build/fuzz/fuzz/fuzz_$target "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
       -artifact_prefix=fuzz/findings/$target- -print_final_stats=1 >"$work/$target.log" 2>&1; then
    tail -n 60 "$work/$target.log" >&2
    echo "fuzz_$target found a fault; the input is in fuzz/findings/" >&2
    status=1
  else
    grep -E '^stat::(number_of_executed_units|new_units_added)' "$work/$target.log" | tr '\n' ' '
    echo
  fi
done
exit $status
