#!/usr/bin/env bash
# The generated hardware against real tools:
#   hdl-check.sh TRACE icarus      every polynomial x compare type x two starts
#                                  (within and beyond the width) and seeds, 300
#                                  rows, with the load and seed ports on some:
#                                  the self-checking bench passes (a reset
#                                  mid-run, the clock enable low, a run-time
#                                  load), and its listing is kavrel-trace's
#   hdl-check.sh TRACE verilator   the same as Verilator binaries, one of the
#                                  two starts for each polynomial and compare
#                                  type in turn (a binary takes 2 s to build)
#   hdl-check.sh TRACE ghdl        the VHDL entity and bench, for a subset
#   hdl-check.sh TRACE lint        verilator -Wall, no warning, module and bench
#   hdl-check.sh TRACE synth       yosys synthesizes every kind of module
#   hdl-check.sh TRACE refuse      parameters out of range stop elaboration in
#                                  each tool, and a planted difference in the
#                                  module fails each bench
set -euo pipefail
trace=$(realpath "$1")
mode=$2
here=$(dirname "$0")
source "$here/../scratch.sh"
scratch "$(dirname "$trace")/.." "hdl-$mode"

bits() { local v=$1 s="" i; for ((i = 7; i >= 0; i--)); do s+=$(((v >> i) & 1)); done; echo "$s"; }
width() { local p=$1 w=0; while ((p > 0)); do p=$((p >> 1)); w=$((w + 1)); done; echo "$w"; }

# One case a line: polynomial, seed, compare, start, and the ports ("-" for none).
cases() {
  local p c w start seed ports compares=(equal less-equal less) i=0
  for ((p = 0; p < 256; p++)); do
    w=$(width "$p")
    for c in 0 1 2; do
      i=$((i + 1))
      ports=-
      ((i % 2 == 0)) && ports=--load-port
      ((i % 7 == 3)) && ports=--seed-port
      ((i % 11 == 5)) && ports=--load-port,--seed-port
      # Within the width.
      start=$(((p * 37 + 11) & ((1 << w) - 1)))
      seed=$(((p * 13 + c * 71) & 255))
      echo "$(bits "$p") $(bits "$seed") ${compares[c]} $(bits "$start") $ports"
      # Beyond it (for width 8 no 8-bit start is: a start whose top bit is set instead).
      if ((w < 8)); then start=$((255 - (p & 7))); else start=$((128 | (p ^ 0x5A))); fi
      seed=$(((p * 29 + c * 5 + 128) & 255))
      echo "$(bits "$p") $(bits "$seed") ${compares[c]} $(bits "$start") $ports"
    done
  done
}

export trace work
case_args() {  # polynomial seed compare start ports: the options, one a line
  printf '%s\n' --poly "$1" --seed "$2" --compare "$3" --start "$4"
  [[ $5 == - ]] || tr ',' '\n' <<<"$5"
}
export -f case_args

check_case() {  # SIMULATOR polynomial seed compare start ports
  local simulator=$1 dir args listing
  shift
  mapfile -t args < <(case_args "$@")
  dir=$(mktemp -d -p "$work")
  timeout 60 "$trace" --verilog "${args[@]}" >"$dir/g.v"
  timeout 60 "$trace" --testbench "${args[@]}" --cycles 300 >"$dir/tb.v"
  timeout 60 "$trace" --poly "$1" --seed "$2" --compare "$3" --start "$4" --cycles 300 >"$dir/expected"
  case $simulator in
  icarus)
    timeout 60 iverilog -g2012 -o "$dir/sim" "$dir/g.v" "$dir/tb.v"
    timeout 60 vvp -n "$dir/sim" +listing >"$dir/out" || { echo "vvp failed for ${args[*]}:" >&2; tail -3 "$dir/out" >&2; return 1; }
    ;;
  verilator)
    timeout 300 verilator --binary --timing -Wall -Wno-fatal --Mdir "$dir/obj" -o sim \
      -MAKEFLAGS "OBJCACHE=$objcache OPT_FAST=-O0 OPT_SLOW=-O0 OPT_GLOBAL=-O0" \
      "$dir/g.v" "$dir/tb.v" >"$dir/build.log" 2>&1 || { echo "verilator failed for ${args[*]}:" >&2; tail -5 "$dir/build.log" >&2; return 1; }
    timeout 60 "$dir/obj/sim" +listing >"$dir/out" || { echo "the Verilator binary failed for ${args[*]}:" >&2; tail -3 "$dir/out" >&2; return 1; }
    ;;
  ghdl)
    timeout 60 "$trace" --vhdl "${args[@]}" >"$dir/g.vhd"
    timeout 60 "$trace" --testbench --vhdl "${args[@]}" --cycles 300 >"$dir/tb.vhd"
    (cd "$dir" && timeout 60 ghdl -a --std=08 g.vhd tb.vhd && timeout 60 ghdl -e --std=08 kavrel_generator_tb &&
      timeout 60 ghdl -r --std=08 kavrel_generator_tb -gLISTING=true >out) ||
      { echo "ghdl failed for ${args[*]}:" >&2; tail -3 "$dir/out" >&2; return 1; }
    ;;
  esac
  listing=$(wc -l <"$dir/expected")
  # (Verilator's binary says where $finish was, after the verdict.)
  if ! grep -qx 'PASS: [0-9]* rows' "$dir/out" || ! head -n "$listing" "$dir/out" | cmp -s - "$dir/expected"; then
    echo "$simulator: the bench's listing or verdict differs for ${args[*]}:" >&2
    diff <(head -n "$listing" "$dir/out") "$dir/expected" | head -5 >&2
    tail -n 1 "$dir/out" >&2
    return 1
  fi
  rm -rf "$dir"
}
export -f check_case

simulate() {  # SIMULATOR [EVERY_NTH | alternate]
  if [[ ${2:-} == alternate ]]; then
    # Case 2k is within the width, 2k+1 beyond it: take each in turn.
    cases | awk '(NR - 1) % 2 == int((NR - 1) / 2) % 2' >"$work/cases"
  else
    cases | awk -v n="${2:-1}" 'NR % n == 0' >"$work/cases"
  fi
  sed "s/^/$1 /" "$work/cases" | xargs -P "$(nproc)" -L 1 bash -c 'check_case "$@"' _
  echo "$1: $(wc -l <"$work/cases") cases: every bench passes and lists what kavrel-trace lists"
}

case $mode in
icarus) simulate icarus ;;
verilator)
  # Each bench builds Verilator's run-time anew: a cache makes that once.
  objcache=$(command -v ccache || true)
  CCACHE_DIR=$(dirname "$trace")/../ccache-verilator
  export objcache CCACHE_DIR
  simulate verilator alternate
  ;;
ghdl) simulate ghdl 19 ;;
lint)
  for p in 10111000 00001000 00000001 00000011 00000000; do
    for ports in "" --load-port --seed-port "--load-port --seed-port"; do
      for start in 00000001 11111111; do
        # shellcheck disable=SC2086  # the ports are words
        timeout 60 "$trace" --verilog --poly $p --start $start --compare less $ports >"$work/g.v"
        # shellcheck disable=SC2086
        timeout 60 "$trace" --testbench --poly $p --start $start --compare less $ports --cycles 20 >"$work/tb.v"
        timeout 60 verilator --lint-only -Wall "$work/g.v"
        timeout 60 verilator --lint-only -Wall --timing "$work/g.v" "$work/tb.v"
      done
    done
  done
  echo "verilator -Wall: no warning on 40 modules and their benches"
  ;;
synth)
  for p in 10111000 00001000 00000001 00000000; do
    for ports in "" --load-port --seed-port; do
      for start in 00000001 11111111; do
        # shellcheck disable=SC2086
        timeout 60 "$trace" --verilog --poly $p --start $start --compare less $ports >"$work/g.v"
        timeout 120 yosys -q -p "read_verilog $work/g.v; synth -top kavrel_generator" >/dev/null
      done
    done
  done
  echo "yosys synth: 24 modules"
  ;;
refuse)
  timeout 60 "$trace" --verilog --poly 10111000 >"$work/g.v"
  timeout 60 "$trace" --vhdl --poly 10111000 >"$work/g.vhd"
  for override in "COMPARE 3 COMPARE_must_be_0_1_or_2" "POLYNOMIAL 300 POLYNOMIAL_must_lie_in_0_to_255" \
                  "SEED 256 SEED_must_lie_in_0_to_255" "POLYNOMIAL 9 POLYNOMIAL_must_keep_its_highest_bit_at_7" \
                  "START 256 START_must_fit_in_8_bits"; do
    read -r name value word <<<"$override"
    printf 'module top;\n  wire [7:0] r; wire o, c, v;\n  kavrel_generator #(.%s(%s)) g(.clk(1%sb0), .rst(1%sb0), .ce(1%sb1), .shift_register(r), .output_bit(o), .compare_out(c), .compare_valid(v));\nendmodule\n' \
      "$name" "$value" "'" "'" "'" >"$work/top.v"
    if timeout 60 iverilog -g2012 -o "$work/sim" "$work/g.v" "$work/top.v" >"$work/log" 2>&1; then
      echo "iverilog elaborated $name=$value" >&2; exit 1
    fi
    grep -q "$word" "$work/log" || { echo "iverilog does not name $word:" >&2; cat "$work/log" >&2; exit 1; }
    if timeout 60 verilator --lint-only --top-module top "$work/g.v" "$work/top.v" >"$work/log" 2>&1; then
      echo "verilator elaborated $name=$value" >&2; exit 1
    fi
    grep -q "$word" "$work/log" || { echo "verilator does not name $word:" >&2; cat "$work/log" >&2; exit 1; }
    if timeout 60 yosys -q -p "read_verilog $work/g.v; chparam -set $name $value kavrel_generator; synth -top kavrel_generator" >"$work/log" 2>&1; then
      echo "yosys elaborated $name=$value" >&2; exit 1
    fi
    grep -q "$word" "$work/log" || { echo "yosys does not name $word:" >&2; cat "$work/log" >&2; exit 1; }
    if command -v ghdl >/dev/null; then
      vhdl_name=${word%%_must_*}
      printf 'library ieee; use ieee.std_logic_1164.all;\nentity top is end entity;\narchitecture a of top is\n  signal r : std_logic_vector(7 downto 0); signal o, c, v : std_logic;\nbegin\n  g : entity work.kavrel_generator generic map (%s => %s) port map (clk => %s, rst => %s, ce => %s, shift_register => r, output_bit => o, compare_out => c, compare_valid => v);\nend architecture;\n' \
        "$name" "$value" "'0'" "'0'" "'1'" >"$work/top.vhd"
      if (cd "$work" && rm -f work-obj08.cf && timeout 60 ghdl -a --std=08 g.vhd top.vhd && timeout 60 ghdl -e --std=08 top &&
          timeout 60 ghdl -r --std=08 top --stop-time=1ns) >"$work/log" 2>&1; then
        echo "ghdl elaborated $name=$value" >&2; exit 1
      fi
      grep -q "$vhdl_name must" "$work/log" || { echo "ghdl does not name $vhdl_name:" >&2; cat "$work/log" >&2; exit 1; }
    fi
  done
  echo "elaboration stops, naming the parameter, in iverilog, verilator, yosys and ghdl"
  # A planted difference: the comparator's < as <=.
  timeout 60 "$trace" --verilog --poly 10111000 --seed 01000000 --compare less >"$work/g.v"
  timeout 60 "$trace" --testbench --poly 10111000 --seed 01000000 --compare less --cycles 300 >"$work/tb.v"
  sed -i 's/                 : value < SEED\[7:0\];/                 : value <= SEED[7:0];/' "$work/g.v"
  timeout 60 iverilog -g2012 -o "$work/sim" "$work/g.v" "$work/tb.v"
  if timeout 60 vvp -n "$work/sim" >"$work/out"; then echo "vvp passed a planted difference" >&2; exit 1; fi
  grep -q '^FAIL: ' "$work/out" || { echo "vvp did not say where it failed" >&2; exit 1; }
  if command -v ghdl >/dev/null; then
    timeout 60 "$trace" --vhdl --poly 10111000 --seed 01000000 --compare less >"$work/g.vhd"
    timeout 60 "$trace" --testbench --vhdl --poly 10111000 --seed 01000000 --compare less --cycles 300 >"$work/tb.vhd"
    sed -i 's/or (COMPARE = 2 and register_value < SEED)/or (COMPARE = 2 and register_value <= SEED)/' "$work/g.vhd"
    if (cd "$work" && rm -f work-obj08.cf && ghdl -a --std=08 g.vhd tb.vhd && ghdl -e --std=08 kavrel_generator_tb &&
        timeout 60 ghdl -r --std=08 kavrel_generator_tb) >"$work/out" 2>&1; then
      echo "ghdl passed a planted difference" >&2; exit 1
    fi
    grep -q '^FAIL: ' "$work/out" || { echo "ghdl did not say where it failed" >&2; exit 1; }
  fi
  echo "a planted difference fails the bench, with the row, in vvp and ghdl"
  ;;
*)
  echo "usage: $0 TRACE icarus|verilator|ghdl|lint|synth|refuse" >&2
  exit 2
  ;;
esac
