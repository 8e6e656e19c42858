#!/usr/bin/env bash
# How kavrel-trace's listing compares with merely copying the same bytes:
# alternates `kavrel-trace --cycles N | wc -c` with `cat FILE | wc -c` and
# prints the median of the per-pair time ratios.
set -euo pipefail
trace=${1:-build/release/cli/kavrel-trace}
cycles=${CYCLES:-10000000}
rounds=${ROUNDS:-11}
copy=$(mktemp)
trap 'rm -f "$copy"' EXIT
"$trace" --cycles "$cycles" >"$copy"

seconds() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null; t1=$(date +%s%N); echo $((t1 - t0)); }
run_trace() { "$trace" --cycles "$cycles" | wc -c; }
run_cat() { cat "$copy" | wc -c; }

ratios=()
for ((i = 0; i < rounds; i++)); do
  t=$(seconds run_trace)
  c=$(seconds run_cat)
  ratios+=("$(awk -v t="$t" -v c="$c" 'BEGIN { print t / c }')")
  awk -v i="$i" -v t="$t" -v c="$c" 'BEGIN { printf "round %2d: trace %.3fs  cat %.3fs\n", i, t / 1e9, c / 1e9 }'
done
median=$(printf '%s\n' "${ratios[@]}" | sort -g | sed -n "$(((rounds + 1) / 2))p")
printf 'bytes: %s  median ratio trace/cat: %.2f (target at most 1.5)\n' "$(stat -c %s "$copy")" "$median"
