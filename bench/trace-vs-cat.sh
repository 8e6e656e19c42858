#!/usr/bin/env bash
# How kavrel-trace's listing compares with merely copying the same bytes from
# a file in the page cache. For each parameter set it alternates, round by
# round, `kavrel-trace ... | wc -c` with `cat FILE | wc -c`, and
# `kavrel-trace ... >/dev/null` with `cat FILE >/dev/null`, and prints the
# median times and the median of the per-round ratios.
#   bench/trace-vs-cat.sh [TRACE]        (CYCLES=10000000 ROUNDS=11)
set -euo pipefail
trace=${1:-build/release/cli/kavrel-trace}
cycles=${CYCLES:-10000000}
rounds=${ROUNDS:-11}
source "$(dirname "$0")/../tests/scratch.sh"
# The listings are compared from files of up to 348 MB each.
scratch "$(dirname "$trace")/.." trace-vs-cat $((cycles * 40 / 1000000 + 16))

nanoseconds() { local t0 t1; t0=$(date +%s%N); "$@"; t1=$(date +%s%N); echo $((t1 - t0)); }
median() { sort -g | sed -n "$(((rounds + 1) / 2))p"; }

compare() {  # NAME SINK ARGS...
  local name=$1 sink=$2
  shift 2
  local copy=$work/listing
  "$trace" "$@" --cycles "$cycles" >"$copy"
  local ts=() cs=() rs=()
  # The single-quoted commands are for sh -c, which expands them.
  # shellcheck disable=SC2016
  for ((i = 0; i < rounds; i++)); do
    if [[ $sink == pipe ]]; then
      t=$(nanoseconds sh -c '"$0" "$@" | wc -c >/dev/null' "$trace" "$@" --cycles "$cycles")
      c=$(nanoseconds sh -c 'cat "$0" | wc -c >/dev/null' "$copy")
    else
      t=$(nanoseconds sh -c '"$0" "$@" >/dev/null' "$trace" "$@" --cycles "$cycles")
      c=$(nanoseconds sh -c 'cat "$0" >/dev/null' "$copy")
    fi
    ts+=("$t") cs+=("$c") rs+=("$(awk -v t="$t" -v c="$c" 'BEGIN { print t / c }')")
  done
  local mt mc mr
  mt=$(printf '%s\n' "${ts[@]}" | median)
  mc=$(printf '%s\n' "${cs[@]}" | median)
  mr=$(printf '%s\n' "${rs[@]}" | median)
  awk -v n="$name" -v s="$sink" -v t="$mt" -v c="$mc" -v r="$mr" -v b="$(stat -c %s "$copy")" \
    'BEGIN { printf "%-34s %-9s %4d MB  trace %.3fs  cat %.3fs  median ratio %.2f\n", n, s, b / 1e6, t / 1e9, c / 1e9, r }'
}

echo "$cycles rows, $rounds alternating rounds each, on $(nproc) cores of $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
compare "window defaults" pipe
compare "10111000 / 01000000 / less" pipe --poly 10111000 --seed 01000000 --compare less
compare "window defaults" /dev/null
compare "10111000 / 01000000 / less" /dev/null --poly 10111000 --seed 01000000 --compare less
echo "target: into a pipe at most 0.9 times cat"
