#!/usr/bin/env bash
# What the exhaustive search costs past 8 bits, AND, "Less Than": each
# question timed whole where it is short, else one part of it (--shard K/N)
# timed and the whole worked out from it (the parts cost alike: each is an
# even run of the same kind of configurations). On N machines the whole takes
# a part's time; --merge takes well under a second.
#   bench/wide-search-costs.sh [TRACE]        (JOBS=nproc)
set -euo pipefail
trace=${1:-build/release/cli/kavrel-trace}
jobs=${JOBS:-$(nproc)}

seconds() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null; t1=$(date +%s%N); awk -v n=$((t1 - t0)) 'BEGIN { printf "%.2f", n / 1e9 }'; }
configurations() { # SEARCH...: the whole search's configurations, from a part's JSON
  "$trace" "$@" --top 1 --shard 1/1000000 --format json | sed 's/.*"configurations":\([0-9]*\).*/\1/'
}

echo "on $jobs of $(nproc) cores of $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load $(cut -d' ' -f1 /proc/loadavg) at the start"
printf '%-34s %14s %12s %12s %16s\n' "search" "configurations" "part timed" "its time" "the whole, 1 machine"
for question in "10 same 1" "10 maximal 1" "11 same 1" "11 maximal 200" "12 same 20" "12 maximal 20000"; do
  read -r width which parts <<<"$question"
  search=(--search --op and --compare less --search-polynomials "$which" --width "$width" --top 10 --jobs "$jobs")
  total=$(configurations "${search[@]}")
  part=$(seconds "$trace" "${search[@]}" --shard "1/$parts")
  printf '%-34s %14s %12s %11ss %15ss\n' "--width $width --search-polynomials $which" "$total" "1/$parts" "$part" \
    "$(awk -v p="$part" -v n="$parts" 'BEGIN { printf "%.0f", p * n }')"
done
