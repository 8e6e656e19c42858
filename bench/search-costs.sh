#!/usr/bin/env bash
# What each way of asking the full cross search (every pair of the maximal
# polynomials of width 8, AND, "Less Than") costs against the plain one, the
# whole command timed: ranked by mean |SCC| against by MAE, every
# configuration listed against ten, JSON against text, --cycles 65536 against
# one period. Each pair alternates, round by round; it prints the median
# times and the median of the per-round ratios.
#   bench/search-costs.sh [TRACE]        (ROUNDS=11)
set -euo pipefail
trace=${1:-build/release/cli/kavrel-trace}
rounds=${ROUNDS:-11}
search=(--search --op and --compare less --search-polynomials maximal)

nanoseconds() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null; t1=$(date +%s%N); echo $((t1 - t0)); }
median() { sort -g | sed -n "$(((rounds + 1) / 2))p"; }

compare() { # NAME TARGET "A ARGS" "B ARGS"
  local name=$1 target=$2 a b
  read -ra a <<<"$3"
  read -ra b <<<"$4"
  local as=() bs=() rs=() ta tb
  for ((i = 0; i < rounds; i++)); do
    ta=$(nanoseconds "$trace" "${search[@]}" "${a[@]}")
    tb=$(nanoseconds "$trace" "${search[@]}" "${b[@]}")
    as+=("$ta") bs+=("$tb") rs+=("$(awk -v a="$ta" -v b="$tb" 'BEGIN { print a / b }')")
  done
  awk -v n="$name" -v t="$target" -v a="$(printf '%s\n' "${as[@]}" | median)" \
    -v b="$(printf '%s\n' "${bs[@]}" | median)" -v r="$(printf '%s\n' "${rs[@]}" | median)" \
    'BEGIN { printf "%-40s %.3fs against %.3fs  median ratio %.2f (target at most %s)\n", n, a / 1e9, b / 1e9, r, t }'
}

echo "$rounds alternating rounds each, on $(nproc) cores of $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
compare "--by scc against --by mae" 2 "--by scc" "--by mae"
compare "--top 32648 against --top 10" 2 "--top 32648" "--top 10"
compare "--top 32648: JSON against text" 1.5 "--top 32648 --format json" "--top 32648"
compare "--cycles 65536 against one period" 3 "--cycles 65536" ""
