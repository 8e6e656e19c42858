#!/usr/bin/env bash
# What the exhaustive search costs past 8 bits, AND, "Less Than", all of this
# machine's cores: each question timed whole where it is short, else two of
# its parts (--shard 1/N and 1/2N) timed, which give what every part pays
# whatever its size (the yardsticks, the rings) and what a configuration
# costs; from them the whole on this one machine, and on M machines of its
# kind, each running one of M parts (--merge then takes under a second).
#   bench/wide-search-costs.sh [TRACE]        (JOBS=nproc)
set -euo pipefail
trace=${1:-build/release/cli/kavrel-trace}
jobs=${JOBS:-$(nproc)}

seconds() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null; t1=$(date +%s%N); awk -v n=$((t1 - t0)) 'BEGIN { printf "%.2f", n / 1e9 }'; }
configurations() { # SEARCH...: the whole search's configurations, from a part's JSON
  "$trace" "$@" --shard 1/1000000 --format json | sed 's/.*"configurations":\([0-9]*\).*/\1/'
}

echo "on $jobs of $(nproc) cores of $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load $(cut -d' ' -f1 /proc/loadavg) at the start"
printf '%-40s %14s %10s %14s %14s %12s %12s\n' "search" "configurations" "per part" "per 10^4 conf." "one machine" "16 machines" "100 machines"
for question in "10 same 0" "10 maximal 0" "11 same 0" "11 maximal 40" "12 same 4" "12 maximal 400"; do
  read -r width which parts <<<"$question"
  search=(--search --op and --compare less --search-polynomials "$which" --width "$width" --top 10 --jobs "$jobs")
  total=$(configurations "${search[@]}")
  if ((parts == 0)); then
    whole=$(seconds "$trace" "${search[@]}")
    fixed=0 per=$(awk -v t="$whole" -v n="$total" 'BEGIN { print t / n }')
  else
    one=$(seconds "$trace" "${search[@]}" --shard "1/$parts")
    half=$(seconds "$trace" "${search[@]}" --shard "1/$((2 * parts))")
    # one = fixed + per * total / parts, half = fixed + per * total / (2 parts)
    per=$(awk -v a="$one" -v b="$half" -v n="$total" -v p="$parts" 'BEGIN { v = 2 * (a - b) * p / n; print (v > 0 ? v : a * p / n) }')
    fixed=$(awk -v a="$one" -v v="$per" -v n="$total" -v p="$parts" 'BEGIN { f = a - v * n / p; print (f > 0 ? f : 0) }')
  fi
  on() { awk -v f="$fixed" -v v="$per" -v n="$total" -v m="$1" 'BEGIN {
    t = f + v * n / m; if (t >= 3600) printf "%.1f h", t / 3600; else if (t >= 60) printf "%.1f min", t / 60; else printf "%.1f s", t }'; }
  printf '%-40s %14s %9.1fs %13.2fs %14s %12s %12s\n' "--width $width --search-polynomials $which" "$total" "$fixed" \
    "$(awk -v v="$per" 'BEGIN { print v * 1e4 }')" "$(on 1)" "$(on 16)" "$(on 100)"
done
