#!/usr/bin/env bash
# The generated Verilog against real tools:
#   verilog-check.sh TRACE simulate   every polynomial x compare type, a few
#                                     starts and seeds, 300 cycles: Icarus
#                                     Verilog's listing equals kavrel-trace's
#   verilog-check.sh TRACE lint       verilator -Wall on the module, no warning
#   verilog-check.sh TRACE synth      yosys synthesizes it; prints the cell count
set -euo pipefail
trace=$1
mode=$2
source "$(dirname "$0")/../scratch.sh"
# Inside the build tree that `trace` belongs to.
scratch "$(dirname "$trace")/.." "verilog-$mode"

bits() { local v=$1 s="" i; for ((i = 7; i >= 0; i--)); do s+=$(((v >> i) & 1)); done; echo "$s"; }

case $mode in
simulate)
  # One case a line: start (or "-" for the seed), polynomial, seed, compare.
  for ((p = 0; p < 256; p++)); do
    for compare in equal less-equal less; do
      echo "- $(bits $p) 00000001 $compare"
      echo "11111111 $(bits $p) $(bits $((p ^ 0x5A))) $compare"   # bits above the mask wander off
      echo "$(bits $(((p * 37 + 11) & 255))) $(bits $p) 10000000 $compare"
      echo "$(bits $(((p * 91 + 200) & 255))) $(bits $p) $(bits $(((p * 13) & 255))) $compare"
    done
  done >"$work/cases"
  export trace work
  check_case() {
    local start=$1 poly=$2 seed=$3 compare=$4 dir
    local args=(--poly "$poly" --seed "$seed" --compare "$compare" --cycles 300)
    [[ $start == - ]] || args+=(--start "$start")
    dir=$(mktemp -d -p "$work")
    "$trace" --verilog "${args[@]}" >"$dir/g.v"
    iverilog -g2005 -o "$dir/sim" "$dir/g.v"
    vvp -n "$dir/sim" >"$dir/simulated"
    "$trace" "${args[@]}" >"$dir/expected"
    if ! cmp -s "$dir/simulated" "$dir/expected"; then
      echo "simulation differs for ${args[*]}:" >&2
      diff "$dir/expected" "$dir/simulated" | head -5 >&2
      return 1
    fi
    rm -rf "$dir"
  }
  export -f check_case
  xargs -P "$(nproc)" -L 1 bash -c 'check_case "$@"' _ <"$work/cases"
  echo "$(wc -l <"$work/cases") cases: the simulated listing equals kavrel-trace's"
  ;;
lint)
  "$trace" --verilog >"$work/kavrel_generator.v"
  verilator --lint-only -Wall --top-module kavrel_generator "$work/kavrel_generator.v"
  "$trace" --verilog --poly 00000000 --start 11111111 --compare less >"$work/zero.v"
  verilator --lint-only -Wall --top-module kavrel_generator "$work/zero.v"
  echo "verilator -Wall: no warning"
  ;;
synth)
  "$trace" --verilog >"$work/kavrel_generator.v"
  yosys -q -p "synth -top kavrel_generator; tee -o $work/stat.txt stat" "$work/kavrel_generator.v"
  grep -E 'Number of cells' "$work/stat.txt"
  ;;
*)
  echo "usage: $0 TRACE simulate|lint|synth" >&2
  exit 2
  ;;
esac
