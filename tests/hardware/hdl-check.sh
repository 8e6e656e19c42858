#!/usr/bin/env bash
# The generated hardware against real tools:
#   hdl-check.sh TRACE icarus      every polynomial x compare type x two starts
#                                  (within and beyond the width) and seeds, 300
#                                  rows, with the load and seed ports on some,
#                                  and registers of 9 to 16 bits:
#                                  the self-checking bench passes (a reset
#                                  mid-run, the clock enable low, a run-time
#                                  load), and its listing is kavrel-trace's
#   hdl-check.sh TRACE verilator   one of the two starts for each polynomial
#                                  and compare type in turn, every module in
#                                  one Verilated model driven over its bench's
#                                  plan; and a few benches as Verilator
#                                  binaries, listing what kavrel-trace lists
#   hdl-check.sh TRACE ghdl        the VHDL entity and bench, for a subset
#   hdl-check.sh TRACE lint        verilator -Wall, no warning, module and bench
#   hdl-check.sh TRACE synth       yosys synthesizes every kind of module
#   hdl-check.sh TRACE unit        the stochastic unit (--pair beside the
#                                  hardware reports) for each gate, second
#                                  source and reset style: its bench passes in
#                                  Icarus, Verilator and GHDL, it lints clean
#                                  and synthesizes, and a planted difference
#                                  fails the bench
#   hdl-check.sh TRACE prove       Yosys proves each generated module
#                                  equivalent to reference.v, written by hand
#                                  (a miter, then temporal induction), for
#                                  every maximal polynomial of width 8 with
#                                  each compare type, narrower ones, and the
#                                  reset and port options; a planted
#                                  difference fails the proof
#   hdl-check.sh TRACE refuse      parameters out of range stop elaboration in
#                                  each tool, and a planted difference in the
#                                  module fails each bench
set -euo pipefail
trace=$(realpath "$1")
mode=$2
here=$(dirname "$0")
source "$here/../scratch.sh"
scratch "$(dirname "$trace")/.." "hdl-$mode"
# As many at once as make test's JOBS (default: every core).
jobs=${JOBS:-$(nproc)}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "hdl-check: JOBS is a whole number from 1 on, not \"$jobs\"" >&2; exit 2; }
# Time limits guard against a hang, not a slow machine: each leaves room for a
# machine with every core busy (a step that takes a second when quiet, a build
# of half a minute).
step=300 build=1200
export jobs step build

bits() { local v=$1 s="" i; for ((i = 7; i >= 0; i--)); do s+=$(((v >> i) & 1)); done; echo "$s"; }
width() { local p=$1 w=0; while ((p > 0)); do p=$((p >> 1)); w=$((w + 1)); done; echo "$w"; }

# One case a line: polynomial, seed, compare, start, the ports and the reset
# options ("-" for none).
cases() {
  local p c w start seed ports reset compares=(equal less-equal less) i=0
  for ((p = 0; p < 256; p++)); do
    w=$(width "$p")
    for c in 0 1 2; do
      i=$((i + 1))
      ports=-
      ((i % 2 == 0)) && ports=--load-port
      ((i % 7 == 3)) && ports=--seed-port
      ((i % 11 == 5)) && ports=--load-port,--seed-port
      reset=-
      ((i % 5 == 1)) && reset=--reset,async
      ((i % 13 == 4)) && reset=--reset-active,low
      ((i % 17 == 9)) && reset=--reset,async,--reset-active,low
      # Within the width.
      start=$(((p * 37 + 11) & ((1 << w) - 1)))
      seed=$(((p * 13 + c * 71) & 255))
      echo "$(bits "$p") $(bits "$seed") ${compares[c]} $(bits "$start") $ports $reset"
      # Beyond it (for width 8 no 8-bit start is: a start whose top bit is set instead).
      if ((w < 8)); then start=$((255 - (p & 7))); else start=$((128 | (p ^ 0x5A))); fi
      seed=$(((p * 29 + c * 5 + 128) & 255))
      echo "$(bits "$p") $(bits "$seed") ${compares[c]} $(bits "$start") $ports $reset"
    done
  done
}

# Registers past 8 bits, written in their width's characters: 9, 10, 12 and
# 16 bits, each compare type, the ports and resets in turn.
wide_cases() {
  local p compares=(equal less-equal less) i=0 n w start seed ports resets=(- "--reset,async" "--reset-active,low")
  for p in 100010000 1000000001 1000000100 100000101001 1000000000010110; do
    n=${#p}
    w=$((2#$p))
    for c in 0 1 2; do
      i=$((i + 1))
      ports=-
      ((i % 3 == 1)) && ports=--load-port
      ((i % 4 == 2)) && ports=--seed-port
      start=$(((w * 37 + 11 + c) & ((1 << n) - 1)))
      seed=$(((w * 13 + c * 971) & ((1 << n) - 1)))
      printf '%s %s %s %s %s %s\n' "$p" "$(bits_of "$seed" "$n")" "${compares[c]}" "$(bits_of "$start" "$n")" "$ports" \
        "${resets[i % 3]}"
    done
  done
}
bits_of() { local v=$1 n=$2 s="" i; for ((i = n - 1; i >= 0; i--)); do s+=$(((v >> i) & 1)); done; echo "$s"; }

export trace work
case_args() {  # polynomial seed compare start ports reset: the options, one a line
  printf '%s\n' --poly "$1" --seed "$2" --compare "$3" --start "$4"
  [[ $5 == - ]] || tr ',' '\n' <<<"$5"
  [[ $6 == - ]] || tr ',' '\n' <<<"$6"
}
export -f case_args

check_case() {  # SIMULATOR polynomial seed compare start ports
  local simulator=$1 dir args listing
  shift
  mapfile -t args < <(case_args "$@")
  dir=$(mktemp -d -p "$work")
  timeout "$step" "$trace" --verilog "${args[@]}" >"$dir/g.v"
  timeout "$step" "$trace" --testbench "${args[@]}" --cycles 300 >"$dir/tb.v"
  timeout "$step" "$trace" --poly "$1" --seed "$2" --compare "$3" --start "$4" --cycles 300 >"$dir/expected"
  case $simulator in
  icarus)
    timeout "$step" iverilog -g2012 -o "$dir/sim" "$dir/g.v" "$dir/tb.v"
    timeout "$step" vvp -n "$dir/sim" +listing >"$dir/out" || { echo "vvp failed for ${args[*]}:" >&2; tail -3 "$dir/out" >&2; return 1; }
    ;;
  verilator)
    compiling timeout "$build" verilator --binary --timing -Wall -Wno-fatal --Mdir "$dir/obj" -o sim \
      -MAKEFLAGS "OPT_FAST=-O0 OPT_SLOW=-O0 OPT_GLOBAL=-O0" \
      "$dir/g.v" "$dir/tb.v" >"$dir/build.log" 2>&1 || { echo "verilator failed for ${args[*]}:" >&2; tail -5 "$dir/build.log" >&2; return 1; }
    timeout "$step" "$dir/obj/sim" +listing >"$dir/out" || { echo "the Verilator binary failed for ${args[*]}:" >&2; tail -3 "$dir/out" >&2; return 1; }
    ;;
  ghdl)
    timeout "$step" "$trace" --vhdl "${args[@]}" >"$dir/g.vhd"
    timeout "$step" "$trace" --testbench --vhdl "${args[@]}" --cycles 300 >"$dir/tb.vhd"
    (cd "$dir" && timeout "$step" ghdl -a --std=08 g.vhd tb.vhd && timeout "$step" ghdl -e --std=08 kavrel_generator_tb &&
      timeout "$step" ghdl -r --std=08 kavrel_generator_tb -gLISTING=true >out) ||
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
  wide_cases >>"$work/cases"
  sed "s/^/$1 /" "$work/cases" | xargs -P "$jobs" -L 1 bash -c 'check_case "$@"' _
  echo "$1: $(wc -l <"$work/cases") cases: every bench passes and lists what kavrel-trace lists"
}

# Two variants of different names, a 4-bit and an 8-bit one, in one design.
two_variants() {  # TOOL: icarus, ghdl or yosys
  timeout "$step" "$trace" --verilog --poly 00001001 --module-name narrow >"$work/narrow.v"
  timeout "$step" "$trace" --verilog --poly 10111000 --seed-port --module-name wide >"$work/wide.v"
  timeout "$step" "$trace" --vhdl --poly 00001001 --module-name narrow >"$work/narrow.vhd"
  timeout "$step" "$trace" --vhdl --poly 10111000 --module-name wide >"$work/wide.vhd"
  cat >"$work/both.v" <<'VERILOG'
module both(input clk, input rst, input ce, input [7:0] seed, output [3:0] a, output [7:0] b, output [5:0] flags);
  narrow n(.clk(clk), .rst(rst), .ce(ce), .shift_register(a), .output_bit(flags[0]), .compare_out(flags[1]), .compare_valid(flags[2]));
  wide w(.clk(clk), .rst(rst), .ce(ce), .seed(seed), .shift_register(b), .output_bit(flags[3]), .compare_out(flags[4]), .compare_valid(flags[5]));
endmodule
VERILOG
  cat >"$work/both.vhd" <<'VHDL'
library ieee;
use ieee.std_logic_1164.all;
entity both is
  port (clk, rst, ce : in std_logic; a : out std_logic_vector(3 downto 0); b : out std_logic_vector(7 downto 0);
        flags : out std_logic_vector(5 downto 0));
end entity;
architecture structure of both is
begin
  n : entity work.narrow port map (clk => clk, rst => rst, ce => ce, shift_register => a, output_bit => flags(0),
                                   compare_out => flags(1), compare_valid => flags(2));
  w : entity work.wide port map (clk => clk, rst => rst, ce => ce, shift_register => b, output_bit => flags(3),
                                 compare_out => flags(4), compare_valid => flags(5));
end architecture;
VHDL
  case $1 in
  icarus) timeout "$step" iverilog -g2012 -s both -o "$work/both" "$work/narrow.v" "$work/wide.v" "$work/both.v" ;;
  yosys) timeout "$step" yosys -q -p "read_verilog $work/narrow.v $work/wide.v $work/both.v; synth -top both" >/dev/null ;;
  ghdl) (cd "$work" && timeout "$step" ghdl -a --std=08 narrow.vhd wide.vhd both.vhd && timeout "$step" ghdl -e --std=08 both) ;;
  esac || { echo "$1: two variants of different names do not elaborate in one design" >&2; exit 1; }
  echo "$1: two variants of different names elaborate in one design"
}

# The stochastic unit's checks share these.
# One unit a line, its options: each gate, second source and reset style,
# a transient, one cycle, width 1, squaring around the ring, over the first
# N cycles, and over N cycles once the delay line is filled (one delay
# longer than N).
unit_configs() {
  printf '%s\n' "--op and --poly 10111000 --start2 01000101 --compare less" \
    "--op or --poly 00001001 --poly2 00001100 --start2 00000101 --compare less-equal --reset async" \
    "--op xor --poly 00010010 --source2 rotate:3 --compare less --reset-active low" \
    "--op xnor --poly 00001100 --source2 reverse --compare equal --reset async --reset-active low" \
    "--op mux --poly 00001001 --start2 00000111 --source3 lfsr --poly3 00001100 --compare less" \
    "--op and --poly 00001001 --start 11110011 --poly2 00001100 --compare less --module-name unit_with_transient" \
    "--op or --poly 00000110 --start2 00000011 --cycles 20 --compare less --module-name Twenty_Cycles" \
    "--op and --poly 10111000 --start2 01000101 --compare less --cycles 1" \
    "--op xnor --poly 00000001 --compare less" \
    "--op and --poly 11111010 --square --delay 21 --compare less" \
    "--op and --poly 11111010 --square --delay 21 --compare less --cycles 100 --reset async" \
    "--op mux --poly 00000011 --source2 rotate:1 --source3 lfsr --poly3 00000010 --compare less --cycles 1 --reset async --reset-active low" \
    "--op xor --poly 00001001 --start 11110011 --square --delay 3 --compare less-equal" \
    "--op and --poly 10111000 --square --delay 3 --cycles 20 --filled --compare less" \
    "--op xnor --poly 00001001 --start 11110011 --square --delay 9 --cycles 2 --filled --compare less-equal --reset async --reset-active low" \
    "--op and --poly 1000000100 --start2 0000100101 --compare less" \
    "--op mux --poly 1000000001 --source3 lfsr --compare less-equal --reset async"
}
# Every gate with each second source, width, length, compare type and
# reset style in turn.
sweep_configs() {
  local gate second poly cycles select i=0
  local resets=("" "--reset async" "--reset-active low" "--reset async --reset-active low") compares=(equal less-equal less)
  for gate in and or xor xnor mux; do
    select=
    [[ $gate == mux ]] && select="--source3 lfsr --poly3 00000110"
    for second in "--start2 00000011" "--source2 rotate:1" "--source2 reverse" "--square --delay 2" "--square --delay 9" \
      "--square --delay 9 --filled"; do
      [[ $gate == mux && $second == --square* ]] && continue
      for poly in 00000001 00000011 00001001 10111000 00010010; do
        [[ $poly == 00000001 && $second == *rotate* ]] && continue # width 1 has no rotation
        for cycles in "" "--cycles 1" "--cycles 2" "--cycles 37"; do
          [[ $second == *--filled && -z $cycles ]] && continue # over a period the copy is read around the ring
          i=$((i + 1))
          echo "--op $gate --poly $poly $second $select --compare ${compares[i % 3]} $cycles ${resets[i % 4]}"
        done
      done
    done
  done | sed 's/  */ /g; s/ $//' # (xargs -L joins a line that ends in a blank to the next)
}
# The unit and its benches in both languages, into DIR.
generate_unit() {  # DIR OPTIONS...
  local dir=$1
  shift
  timeout "$step" "$trace" --verilog --pair "$@" >"$dir/u.v"
  timeout "$step" "$trace" --testbench --pair "$@" >"$dir/tb.v"
  timeout "$step" "$trace" --vhdl --pair "$@" >"$dir/u.vhd"
  timeout "$step" "$trace" --testbench --vhdl --pair "$@" >"$dir/tb.vhd"
}
bench_name() { grep -m 1 -o '^module [A-Za-z0-9_]*_tb' "$1/tb.v" | cut -d' ' -f2; }
# The bench in vvp, a Verilator binary or ghdl, its output into DIR/out.SIMULATOR.
run_bench() {  # SIMULATOR DIR
  local dir=$2 name
  name=$(bench_name "$dir")
  case $1 in
  vvp) timeout "$step" iverilog -g2012 -o "$dir/sim" "$dir/u.v" "$dir/tb.v" && timeout "$step" vvp -n "$dir/sim" ;;
  verilator)
    compiling timeout "$build" verilator --binary --timing -Wno-fatal -Wno-lint --Mdir "$dir/obj" -o sim \
      -MAKEFLAGS "OPT_FAST=-O0 OPT_SLOW=-O0 OPT_GLOBAL=-O0" "$dir/u.v" "$dir/tb.v" >"$dir/build.log" 2>&1 &&
      (timeout "$step" "$dir/obj/sim"; exit $?)
    ;;
  ghdl)
    (cd "$dir" && rm -f work-obj08.cf && timeout "$step" ghdl -a --std=08 u.vhd tb.vhd && timeout "$step" ghdl -e --std=08 "$name" &&
      timeout "$step" ghdl -r --std=08 "$name")
    ;;
  esac >"$dir/out.$1" 2>&1
}
export -f generate_unit bench_name run_bench
export here

case $mode in
icarus) simulate icarus && two_variants icarus ;;
verilator)
  # Every module of the sweep in one model: c0, c1, ... (--module-name), each
  # with its defaults, wired to a slot of the top's ports and driven by
  # verilator_harness.cpp over the plan its bench embeds.
  # The benches themselves as Verilator binaries: narrow and wide, each port, each reset.
  printf '%s\n' "sim 10111000 01000000 less 00000001 --load-port --reset,async" \
                "sim 00001001 00000110 less-equal 11111010 --seed-port --reset-active,low" \
                "sim 00000000 10000011 equal 10000001 --load-port,--seed-port --reset,async,--reset-active,low" \
                "sim 100000101001 010000000011 less 000000000001 --load-port,--seed-port --reset,async" |
    sed 's/^sim/verilator/' >"$work/benches"
  # (Built while the sweep's model builds.)
  # (Their status goes to a file: on a busy machine pids come round, and once
  # this shell has started a child with the benches' pid, wait forgets theirs.)
  { xargs -P "$jobs" -L 1 bash -c 'check_case "$@"' _ <"$work/benches"; echo $? >"$work/benches.status"; } &
  benches=$!
  on_exit "kill $benches 2>/dev/null"
  cases | awk '(NR - 1) % 2 == int((NR - 1) / 2) % 2' | nl -v 0 -w 1 -s ' ' >"$work/cases"
  plan_of() {  # NUMBER polynomial seed compare start ports reset: the module, and its plan's lines
    local n=$1 args
    shift
    mapfile -t args < <(case_args "$@")
    timeout "$step" "$trace" --verilog --module-name "c$n" "${args[@]}" >"$work/c$n.v"
    # The bench's table, "inputs[i] = 4'bARCL; load_values[i] = ...; seeds[i] = ...;
    # expected[i] = {R, 1'bO, 1'bC, 1'bV}; row[i] = ...;", as numbers.
    timeout "$step" "$trace" --testbench --module-name "c$n" "${args[@]}" --cycles 300 |
      awk -v n="$n" '
        function value(text) { sub(/^[0-9]+.b/, "", text); v = 0; for (k = 1; k <= length(text); k++) v = v * 2 + substr(text, k, 1); return v }
        $1 ~ /^inputs\[/ {
          line = $0; load = 0; seed = 0
          match(line, /inputs\[[0-9]+\] = 4.b[01]+/); field = substr(line, RSTART, RLENGTH); sub(/.*4.b/, "", field)
          if (match(line, /load_values\[[0-9]+\] = [0-9]+.b[01]+/)) { f = substr(line, RSTART, RLENGTH); sub(/.* = /, "", f); load = value(f) }
          if (match(line, /seeds\[[0-9]+\] = [0-9]+.b[01]+/)) { f = substr(line, RSTART, RLENGTH); sub(/.* = /, "", f); seed = value(f) }
          match(line, /expected\[[0-9]+\] = \{[^}]*\}/); e = substr(line, RSTART, RLENGTH); sub(/.*\{/, "", e); sub(/\}/, "", e)
          split(e, parts, ", "); bits = parts[1]; sub(/.b.*/, "", bits)
          printf "%d %d %s %s %s %s %.0f %.0f %.0f %d %d %d %d\n", n, step++, substr(field, 1, 1), substr(field, 2, 1),
                 substr(field, 3, 1), substr(field, 4, 1), load, seed, value(parts[1]), value(parts[2]), value(parts[3]),
                 value(parts[4]), bits
        }' >"$work/plan.$n"
  }
  export -f plan_of
  xargs -P "$jobs" -L 1 bash -c 'plan_of "$@"' _ <"$work/cases"
  # The top: every module of the cases it is given in its slot of the ports.
  write_top() {  # CASES
    local slots=65 n
    while read -r n _; do ((n + 1 > slots)) && slots=$((n + 1)); done <"$1"  # past 64 bits every port is a word array
    echo "module top(input wire clk, input wire [$((slots - 1)):0] rst, ce, load,"
    echo "           input wire [$((32 * slots - 1)):0] load_value, input wire [$((8 * slots - 1)):0] seed,"
    echo "           output wire [$((32 * slots - 1)):0] shift_register, output wire [$((slots - 1)):0] output_bit, compare_out, compare_valid);"
    while read -r n _ _ _ _ ports reset; do
      bits=$(awk 'NR == 1 { print $NF }' "$work/plan.$n")
      reset_port=".rst(rst[$n])"
      [[ $reset == *low* ]] && reset_port=".rst_n(!rst[$n])"
      more=""
      [[ $ports == *load* ]] && more+=".load(load[$n]), .load_value(load_value[$((32 * n)) +: $bits]), "
      [[ $ports == *seed* ]] && more+=".seed(seed[$((8 * n)) +: 8]), "
      echo "  c$n g$n(.clk(clk), $reset_port, .ce(ce[$n]), $more.shift_register(shift_register[$((32 * n)) +: $bits]),"
      echo "           .output_bit(output_bit[$n]), .compare_out(compare_out[$n]), .compare_valid(compare_valid[$n]));"
    done <"$1"
    echo "endmodule"
  }
  write_top "$work/cases" >"$work/top.v"
  cat "$work"/plan.* >"$work/plan"
  # The slots' unused bits and inputs are the top's business, and a comparison
  # that a design's seed makes constant (--compare less with seed 0) is no fault.
  compiling timeout "$build" verilator --cc --exe --build -j "$jobs" -Wall -Wno-UNUSEDSIGNAL -Wno-UNDRIVEN -Wno-PINCONNECTEMPTY -Wno-UNSIGNED -Wno-CMPCONST \
    --top-module top --Mdir "$work/obj" -o harness -MAKEFLAGS "OPT_FAST=-O0 OPT_SLOW=-O0 OPT_GLOBAL=-O0" \
    "$work"/c*.v "$work/top.v" "$(realpath "$here/verilator_harness.cpp")" >"$work/build.log" 2>&1 ||
    { echo "verilator failed to build the sweep:" >&2; grep -m 5 -E '%(Error|Warning)|error' "$work/build.log" >&2; exit 1; }
  timeout "$step" "$work/obj/harness" "$work/plan" >"$work/out" || { cat "$work/out" >&2; exit 1; }
  echo "verilator: $(cat "$work/out")"
  # The harness sees a fault: one module whose Less Than compares as at most
  # (a maximal-length polynomial of width 8, so that the register meets the seed).
  read -r n _ <<<"$(timeout "$step" "$trace" --polynomials --maximal --width 8 |
    awk 'NR == FNR { if (FNR > 2) maximal[$1] = 1; next } ($2 in maximal) && $4 == "less" && $6 !~ /seed/ { print; exit }' - "$work/cases")"
  # (A model of that module alone: its slot, its plan.)
  sed -i 's/: value < SEED\[7:0\];/: value <= SEED[7:0];/' "$work/c$n.v"
  grep "^$n " "$work/cases" >"$work/planted-case"
  write_top "$work/planted-case" >"$work/planted-top.v"
  compiling timeout "$build" verilator --cc --exe --build -j "$jobs" -Wno-fatal -Wno-lint --top-module top --Mdir "$work/planted" \
    -o harness -MAKEFLAGS "OPT_FAST=-O0 OPT_SLOW=-O0 OPT_GLOBAL=-O0" "$work/c$n.v" "$work/planted-top.v" \
    "$(realpath "$here/verilator_harness.cpp")" >"$work/build.log" 2>&1
  if timeout "$step" "$work/planted/harness" "$work/plan.$n" >"$work/out"; then echo "the harness passed a planted difference in c$n" >&2; exit 1; fi
  grep -q "^FAIL: module c$n, " "$work/out" || { echo "the harness did not name c$n:" >&2; cat "$work/out" >&2; exit 1; }
  wait
  [[ $(cat "$work/benches.status" 2>/dev/null) == 0 ]] || exit 1
  echo "verilator: $(wc -l <"$work/benches") benches pass and list what kavrel-trace lists"
  ;;
ghdl) simulate ghdl 19 && two_variants ghdl ;;
lint)
  resets=("" "--reset async" "--reset-active low" "--reset async --reset-active low")
  i=0
  for p in 10111000 00001000 00000001 00000011 00000000; do
    for ports in "" --load-port --seed-port "--load-port --seed-port"; do
      for start in 00000001 11111111; do
        reset=${resets[i++ % 4]}
        # shellcheck disable=SC2086  # the ports are words
        timeout "$step" "$trace" --verilog --poly $p --start $start --compare less $ports $reset >"$work/g.v"
        # shellcheck disable=SC2086
        timeout "$step" "$trace" --testbench --poly $p --start $start --compare less $ports $reset --cycles 20 >"$work/tb.v"
        timeout "$step" verilator --lint-only -Wall "$work/g.v"
        timeout "$step" verilator --lint-only -Wall --timing "$work/g.v" "$work/tb.v"
      done
    done
  done
  echo "verilator -Wall: no warning on 40 modules and their benches"
  ;;
synth)
  resets=("" "--reset async" "--reset-active low" "--reset async --reset-active low")
  i=0
  for p in 10111000 00001000 00000001 00000000; do
    for ports in "" --load-port --seed-port; do
      for start in 00000001 11111111; do
        reset=${resets[i++ % 4]}
        # shellcheck disable=SC2086
        timeout "$step" "$trace" --verilog --poly $p --start $start --compare less $ports $reset >"$work/g.v"
        timeout "$step" yosys -q -p "read_verilog $work/g.v; synth -top kavrel_generator" >/dev/null
      done
    done
  done
  echo "yosys synth: 24 modules"
  two_variants yosys
  ;;
refuse)
  timeout "$step" "$trace" --verilog --poly 10111000 >"$work/g.v"
  timeout "$step" "$trace" --vhdl --poly 10111000 >"$work/g.vhd"
  for override in "COMPARE 3 COMPARE_must_be_0_1_or_2" "POLYNOMIAL 300 POLYNOMIAL_must_lie_in_0_to_255" \
                  "SEED 256 SEED_must_lie_in_0_to_255" "POLYNOMIAL 9 POLYNOMIAL_must_keep_its_highest_bit_at_7" \
                  "START 256 START_must_fit_in_8_bits"; do
    read -r name value word <<<"$override"
    printf 'module top;\n  wire [7:0] r; wire o, c, v;\n  kavrel_generator #(.%s(%s)) g(.clk(1%sb0), .rst(1%sb0), .ce(1%sb1), .shift_register(r), .output_bit(o), .compare_out(c), .compare_valid(v));\nendmodule\n' \
      "$name" "$value" "'" "'" "'" >"$work/top.v"
    if timeout "$step" iverilog -g2012 -o "$work/sim" "$work/g.v" "$work/top.v" >"$work/log" 2>&1; then
      echo "iverilog elaborated $name=$value" >&2; exit 1
    fi
    grep -q "$word" "$work/log" || { echo "iverilog does not name $word:" >&2; cat "$work/log" >&2; exit 1; }
    if timeout "$step" verilator --lint-only --top-module top "$work/g.v" "$work/top.v" >"$work/log" 2>&1; then
      echo "verilator elaborated $name=$value" >&2; exit 1
    fi
    grep -q "$word" "$work/log" || { echo "verilator does not name $word:" >&2; cat "$work/log" >&2; exit 1; }
    if timeout "$step" yosys -q -p "read_verilog $work/g.v; chparam -set $name $value kavrel_generator; synth -top kavrel_generator" >"$work/log" 2>&1; then
      echo "yosys elaborated $name=$value" >&2; exit 1
    fi
    grep -q "$word" "$work/log" || { echo "yosys does not name $word:" >&2; cat "$work/log" >&2; exit 1; }
    if command -v ghdl >/dev/null; then
      vhdl_name=${word%%_must_*}
      printf 'library ieee; use ieee.std_logic_1164.all;\nentity top is end entity;\narchitecture a of top is\n  signal r : std_logic_vector(7 downto 0); signal o, c, v : std_logic;\nbegin\n  g : entity work.kavrel_generator generic map (%s => %s) port map (clk => %s, rst => %s, ce => %s, shift_register => r, output_bit => o, compare_out => c, compare_valid => v);\nend architecture;\n' \
        "$name" "$value" "'0'" "'0'" "'1'" >"$work/top.vhd"
      if (cd "$work" && rm -f work-obj08.cf && timeout "$step" ghdl -a --std=08 g.vhd top.vhd && timeout "$step" ghdl -e --std=08 top &&
          timeout "$step" ghdl -r --std=08 top --stop-time=1ns) >"$work/log" 2>&1; then
        echo "ghdl elaborated $name=$value" >&2; exit 1
      fi
      grep -q "$vhdl_name must" "$work/log" || { echo "ghdl does not name $vhdl_name:" >&2; cat "$work/log" >&2; exit 1; }
    fi
  done
  echo "elaboration stops, naming the parameter, in iverilog, verilator, yosys and ghdl"
  # Planted differences, each of which every bench must find: the
  # comparator's < as <=, a reset that needs the clock enable, a load that
  # beats the reset, a load ignored while the clock enable is high, a seed
  # input latched at reset, an asynchronous reset made synchronous, and a
  # module whose default differs from what its bench overrides.
  plant() {  # FAULT FILE: the fault, in the Verilog module or the VHDL entity
    local q="'"
    case $1 in
    less-as-less-equal) perl -0pi -e 's/: value < SEED\[7:0\];/: value <= SEED[7:0];/; s/or \(COMPARE = 2 and register_value < SEED\)/or (COMPARE = 2 and register_value <= SEED)/' "$2" ;;
    reset-needs-ce) perl -0pi -e "s/if \(rst\) begin/if (rst && ce) begin/; s/if rst = ${q}1${q} then/if rst = ${q}1${q} and ce = ${q}1${q} then/" "$2" ;;
    load-beats-reset) perl -0pi -e "s/if \(rst\) begin/if (rst && !load) begin/; s/if rst = ${q}1${q} then/if rst = ${q}1${q} and load = ${q}0${q} then/" "$2" ;;
    load-needs-ce-low) perl -0pi -e "s/else if \(load\) begin/else if (load && !ce) begin/; s/elsif load = ${q}1${q} then/elsif load = ${q}1${q} and ce = ${q}0${q} then/" "$2" ;;
    seed-latched-at-reset) perl -0pi -e "s/(value (==|<=|<)) seed/\$1 latched_seed/g; s/(\n    always \@\(posedge clk)/\n    reg [7:0] latched_seed;\n    always \@(posedge clk) if (rst) latched_seed <= seed;\$1/; s/unsigned\(seed\)/unsigned(latched_seed)/g; s/(\n    signal carried : std_logic;)/\n    signal latched_seed : std_logic_vector(7 downto 0);\$1/; s/(\nbegin\n)/\$1    latched_seed <= seed when rising_edge(clk) and rst = ${q}1${q};\n/" "$2" ;;
    async-made-sync) perl -0pi -e 's/always \@\(posedge clk or posedge rst\)/always @(posedge clk)/; s/process \(clk, rst\)/process (clk)/' "$2" ;;
    default-differs) perl -0pi -e 's/parameter COMPARE = 2/parameter COMPARE = 1/; s/COMPARE : natural := 2/COMPARE : natural := 1/' "$2" ;;
    esac
  }
  faults=("less-as-less-equal --compare less" "reset-needs-ce --compare less" "load-beats-reset --compare less --load-port"
          "load-needs-ce-low --compare less --load-port" "seed-latched-at-reset --compare less --seed-port"
          "async-made-sync --compare less --reset async" "default-differs --compare less")
  planted() {  # FAULT OPTIONS...: the bench fails in vvp, ghdl and a Verilator binary, saying where
    local fault=$1 dir simulator
    shift
    dir=$(mktemp -d -p "$work")
    timeout "$step" "$trace" --verilog --poly 10111000 --seed 01000000 "$@" >"$dir/g.v"
    timeout "$step" "$trace" --testbench --poly 10111000 --seed 01000000 "$@" --cycles 40 >"$dir/tb.v"
    timeout "$step" "$trace" --vhdl --poly 10111000 --seed 01000000 "$@" >"$dir/g.vhd"
    timeout "$step" "$trace" --testbench --vhdl --poly 10111000 --seed 01000000 "$@" --cycles 40 >"$dir/tb.vhd"
    cp "$dir/g.v" "$dir/g0.v"
    cp "$dir/g.vhd" "$dir/g0.vhd"
    plant "$fault" "$dir/g.v"
    plant "$fault" "$dir/g.vhd"
    if cmp -s "$dir/g.v" "$dir/g0.v" || cmp -s "$dir/g.vhd" "$dir/g0.vhd"; then echo "$fault: not planted" >&2; return 1; fi
    timeout "$step" iverilog -g2012 -o "$dir/sim" "$dir/g.v" "$dir/tb.v"
    timeout "$step" vvp -n "$dir/sim" >"$dir/out.vvp" 2>&1 && { echo "vvp passed the planted $fault" >&2; return 1; }
    if command -v verilator >/dev/null; then
      compiling timeout "$build" verilator --binary --timing -Wno-fatal -Wno-lint --Mdir "$dir/obj" -o sim \
        -MAKEFLAGS "OPT_FAST=-O0 OPT_SLOW=-O0 OPT_GLOBAL=-O0" "$dir/g.v" "$dir/tb.v" >"$dir/build.log" 2>&1 ||
        { echo "verilator failed to build the planted $fault" >&2; tail -5 "$dir/build.log" >&2; return 1; }
      # (In a subshell of its own, whose stderr also takes the word that $fatal aborted it.)
      (timeout "$step" "$dir/obj/sim"; exit $?) >"$dir/out.verilator" 2>&1 && { echo "Verilator passed the planted $fault" >&2; return 1; }
    fi
    if command -v ghdl >/dev/null; then
      (cd "$dir" && timeout "$step" ghdl -a --std=08 g.vhd tb.vhd && timeout "$step" ghdl -e --std=08 kavrel_generator_tb &&
        timeout "$step" ghdl -r --std=08 kavrel_generator_tb) >"$dir/out.ghdl" 2>&1 && { echo "ghdl passed the planted $fault" >&2; return 1; }
    fi
    for simulator in "$dir"/out.*; do
      grep -q '^FAIL: ' "$simulator" || { echo "${simulator##*.} did not say where the planted $fault fails:" >&2; tail -3 "$simulator" >&2; return 1; }
    done
    rm -rf "$dir"
  }
  export -f plant planted
  printf '%s\n' "${faults[@]}" | xargs -P "$jobs" -L 1 bash -c 'planted "$@"' _
  echo "${#faults[@]} planted differences each fail the bench, with the row, in vvp, Verilator and ghdl"
  ;;
unit | unit-sweep)
  check_unit() {  # [verilator] OPTIONS...: every simulator passes the unit's bench, which holds --pair's counts; lint and synthesis are clean
    local dir name simulators=(vvp ghdl) simulator
    [[ $1 == verilator ]] && { simulators+=(verilator); shift; }
    dir=$(mktemp -d -p "$work")
    generate_unit "$dir" "$@" 2>"$dir/err" || { echo "kavrel-trace refuses the unit $*: $(cat "$dir/err")" >&2; return 1; }
    for simulator in "${simulators[@]}"; do
      if ! run_bench "$simulator" "$dir" || ! grep -q '^PASS: [0-9]* pairs' "$dir/out.$simulator"; then
        echo "$simulator: the unit's bench fails for $*:" >&2; grep -m 3 'FAIL\|rror' "$dir/out.$simulator" >&2; return 1
      fi
    done
    # Each pair the bench tries holds the 1s --pair counts (a squaring's grid is a alone, b = a).
    local pair_options=()
    mapfile -t pair_options < <(printf '%s\n' "$@" | sed '/^--module-name$/,+1d; /^--reset/,+1d')
    timeout "$step" "$trace" --pair "${pair_options[@]}" --format csv | awk -F, 'NR > 1 { print $1 "," $2 "," $3 }' | sort >"$dir/grid"
    sed -n 's/^ *as\[[0-9]*\] = \([0-9]*\); bs\[[0-9]*\] = \([0-9]*\); expected\[[0-9]*\] = \([0-9]*\);$/\1,\2,\3/p' "$dir/tb.v" |
      awk -F, -v square="$([[ " $* " == *" --square "* ]] && echo 1)" '{ print $1 "," (square ? $1 : $2) "," $3 }' | sort -u >"$dir/table"
    if [[ ! -s $dir/table ]] || [[ -n $(comm -23 "$dir/table" "$dir/grid") ]]; then
      echo "the bench's counts are not --pair's for $*:" >&2; comm -23 "$dir/table" "$dir/grid" | head -3 >&2; return 1
    fi
    if ! timeout "$step" verilator --lint-only -Wall --timing "$dir/u.v" "$dir/tb.v" >"$dir/lint" 2>&1; then
      echo "verilator -Wall warns of the unit or its bench for $*:" >&2; head -5 "$dir/lint" >&2; return 1
    fi
    name=$(bench_name "$dir")
    timeout "$step" yosys -q -p "read_verilog $dir/u.v; synth -top ${name%_tb}" >/dev/null ||
      { echo "yosys cannot synthesize the unit for $*" >&2; return 1; }
    rm -rf "$dir"
  }
  export -f check_unit
  if [[ $mode == unit-sweep ]]; then
    sweep_configs >"$work/units"
    # A Verilator binary for one unit in eight.
    awk 'NR % 8 == 1 { print "verilator " $0; next } { print }' "$work/units" | xargs -P "$jobs" -L 1 bash -c 'check_unit "$@"' _
    echo "unit-sweep: $(wc -l <"$work/units") units pass their benches in vvp and ghdl (one in eight in Verilator too), hold --pair's counts, lint clean and synthesize"
    exit 0
  fi
  unit_configs | awk 'NR <= 2 { print "verilator " $0; next } { print }' >"$work/units"
  xargs -P "$jobs" -L 1 bash -c 'check_unit "$@"' _ <"$work/units"
  # Two units of different names, and a generator, in one design in each tool.
  timeout "$step" "$trace" --verilog --pair --op and --poly 10111000 --start2 01000101 --compare less >"$work/one.v"
  timeout "$step" "$trace" --verilog --pair --op xor --poly 00001001 --start2 00000011 --module-name u >"$work/two.v"
  timeout "$step" "$trace" --verilog --poly 00001001 --module-name u_firsts >"$work/three.v"
  timeout "$step" "$trace" --vhdl --pair --op and --poly 10111000 --start2 01000101 --compare less >"$work/one.vhd"
  timeout "$step" "$trace" --vhdl --pair --op xor --poly 00001001 --start2 00000011 --module-name u >"$work/two.vhd"
  timeout "$step" "$trace" --vhdl --poly 00001001 --module-name u_firsts >"$work/three.vhd"
  timeout "$step" iverilog -g2012 -o "$work/sim" "$work/one.v" "$work/two.v" "$work/three.v" ||
    { echo "icarus: two units of different names and a generator do not elaborate together" >&2; exit 1; }
  timeout "$step" yosys -q -p "read_verilog $work/one.v $work/two.v $work/three.v; hierarchy -check; synth" >/dev/null ||
    { echo "yosys: two units of different names and a generator do not elaborate together" >&2; exit 1; }
  (cd "$work" && timeout "$step" ghdl -a --std=08 one.vhd two.vhd three.vhd && timeout "$step" ghdl -e --std=08 u &&
    timeout "$step" ghdl -e --std=08 kavrel_sc_unit && timeout "$step" ghdl -e --std=08 u_firsts) >"$work/log" 2>&1 ||
    { echo "ghdl: two units of different names and a generator do not elaborate together:" >&2; head -3 "$work/log" >&2; exit 1; }
  # Names at the edges of what is allowed, and names the files use inside:
  # each module and unit, and its bench, in each language.
  named() {  # NAME: the generator's and a unit's benches pass with that name in vvp and ghdl
    local name=$1 dir kind
    dir=$(mktemp -d -p "$work")
    for kind in "" "--pair --op mux --source3 lfsr --poly 00000011 --cycles 2"; do
      # shellcheck disable=SC2086 # the report's words
      {
        timeout "$step" "$trace" --verilog $kind --module-name "$name" >"$dir/u.v"
        timeout "$step" "$trace" --testbench $kind --module-name "$name" >"$dir/tb.v"
        timeout "$step" "$trace" --vhdl $kind --module-name "$name" >"$dir/u.vhd"
        timeout "$step" "$trace" --testbench --vhdl $kind --module-name "$name" >"$dir/tb.vhd"
      } || { echo "kavrel-trace refuses --module-name $name" >&2; return 1; }
      for simulator in vvp ghdl; do
        if ! run_bench "$simulator" "$dir" || ! grep -q '^PASS' "$dir/out.$simulator"; then
          echo "$simulator: the bench of ${kind:-the generator} named $name fails:" >&2; tail -3 "$dir/out.$simulator" >&2; return 1
        fi
      done
    done
    rm -rf "$dir"
  }
  export -f named
  printf '%s\n' x Z9 first unit generator clk ones stepping is_x "$(printf 'a%.0s' {1..128})" |
    xargs -P "$jobs" -L 1 bash -c 'named "$@"' _
  # A name that another's inner modules take is refused, with one line.
  for name in u_first U_Second u_select u_tb; do
    for report in --verilog "--verilog --pair --op and"; do
      # shellcheck disable=SC2086 # the report's words
      if timeout "$step" "$trace" $report --module-name "$name" >/dev/null 2>"$work/err" || [[ $(wc -l <"$work/err") != 1 ]]; then
        echo "$report --module-name $name is not refused with one line" >&2; exit 1
      fi
    done
  done
  echo "unit: $(wc -l <"$work/units") units pass their benches in vvp and ghdl (two in Verilator too), hold --pair's counts, lint clean and synthesize; two of different names and a generator elaborate together; names at the edges pass; a name another's modules take is refused"
  ;;
unit-faults)
  # Faults a designer might make, each planted into a copy of the generated
  # unit, in Verilog and in VHDL; the bench must fail on each.
  plant_unit() {  # FAULT FILE NEXT: NEXT is the second register's state one step after its start
    local q="'" next=$3
    case $1 in
    count-misses-last) perl -0pi -e 'my ($v) = /index == (\d+\x27d\d+)\) begin/; s/(\n\s*)((?:if \(counted\) )?count <= count \+)/$1if (index != $v) $2/;
                                      my ($h) = /if index = (\d+) then/; s/(\n\s*)(ones <= ones \+ [^;]*;)/$1if index \/= $h then $2 end if;/' "$2" ;;
    done-early) perl -0pi -e 's/index == (\d+)\x27d(\d+)\) begin/"index == $1\x27d" . ($2 - 1) . ") begin"/e; s/if index = (\d+) then/"if index = " . ($1 - 1) . " then"/e' "$2" ;;
    gate-swapped) perl -0pi -e 's/wire gate_out = x & y;/wire gate_out = x | y;/; s/gate_out <= x and y;/gate_out <= x or y;/' "$2" ;;
    second-start-off) perl -0pi -e "s/(_second second \(\n(?:.*\n)*?\s*\.load_value\(\d+'b)[01]+/\${1}$next/; s/(second : entity work\.\w+\n\s*port map \(.*load_value => \")[01]+/\${1}$next/" "$2" ;;
    start-keeps-done) perl -0pi -e "s/(end else if \(loading\) begin\n)\s*done <= 1'b0;\n/\$1/; s/(loading = ${q}1${q} then\n)\s*finished <= ${q}0${q};\n/\$1/" "$2" ;;
    reset-keeps-count) perl -0pi -e "s/(if \(!?rst(?:_n)?\) begin\n\s*running <= 1'b0;\n\s*index <= [^;]*;\n)\s*count <= [^;]*;\n/\$1/;
                                      s/(if rst(?:_n)? = ${q}[01]${q} then\n\s*running <= ${q}0${q};\n\s*index <= \(others => ${q}0${q}\);\n)\s*ones <= \(others => ${q}0${q}\);\n/\$1/" "$2" ;;
    done-pulse) perl -0pi -e "s/end else if \(stepping && valid\) begin/end else if (done) done <= 1'b0;\n        else if (stepping && valid) begin/;
                               s/(\n\s*)elsif stepping = ${q}1${q} and valid = ${q}1${q} then/\$1elsif finished = ${q}1${q} then\$1    finished <= ${q}0${q};\$1elsif stepping = ${q}1${q} and valid = ${q}1${q} then/" "$2" ;;
    stream-wired-wrong) perl -0pi -e 's/assign stream = stream_valid && gate_out;/assign stream = stream_valid && x;/; s/stream <= stepping and counted and gate_out;/stream <= stepping and counted and x;/' "$2" ;;
    async-made-sync) perl -0pi -e "s/always \@\(posedge clk or posedge rst\) begin\n(\s*)if \(rst\) begin\n(\s*)running/always \@(posedge clk) begin\n\$1if (rst) begin\n\$2running/;
                                    s/process \(clk, rst\)\n(\s*)begin\n(\s*)if rst = ${q}1${q} then\n(\s*)running/process (clk)\n\$1begin\n\$2if rst = ${q}1${q} and rising_edge(clk) then\n\$3running/" "$2" ;;
    esac
  }
  planted_unit() {  # FAULT: the bench fails in vvp and ghdl, saying where
    local fault=$1 dir next simulator options=(--op and --poly 10111000 --start2 01000101 --compare less --reset async)
    dir=$(mktemp -d -p "$work")
    generate_unit "$dir" "${options[@]}"
    next=$(timeout "$step" "$trace" --poly 10111000 --start 01000101 --cycles 2 | awk 'NR == 3 { print $2 }')
    cp "$dir/u.v" "$dir/u0.v"
    cp "$dir/u.vhd" "$dir/u0.vhd"
    plant_unit "$fault" "$dir/u.v" "$next"
    plant_unit "$fault" "$dir/u.vhd" "$next"
    if cmp -s "$dir/u.v" "$dir/u0.v" || cmp -s "$dir/u.vhd" "$dir/u0.vhd"; then echo "$fault: not planted" >&2; return 1; fi
    for simulator in vvp ghdl; do
      run_bench "$simulator" "$dir" && { echo "$simulator passed the unit with $fault planted" >&2; return 1; }
      grep -q '^FAIL: ' "$dir/out.$simulator" || { echo "$simulator did not say where the unit with $fault fails:" >&2; tail -3 "$dir/out.$simulator" >&2; return 1; }
      echo "$fault: $simulator: $(grep -m 1 '^FAIL: ' "$dir/out.$simulator")"
    done
    rm -rf "$dir"
  }
  export -f plant_unit planted_unit
  faults=(count-misses-last done-early gate-swapped second-start-off start-keeps-done reset-keeps-count done-pulse
          stream-wired-wrong async-made-sync)
  printf '%s\n' "${faults[@]}" | xargs -P "$jobs" -L 1 bash -c 'planted_unit "$@"' _
  echo "unit-faults: ${#faults[@]} faults planted in the unit each fail its bench in vvp and ghdl, saying where"
  ;;
unit-prove)
  # What the plain unit is given, worked out from the options by the rules:
  # the registers' widths, the counted window from each register's transient
  # and period, and a squaring copy's start around the ring.
  cycle_of() {  # POLYNOMIAL START: "transient period"
    timeout "$step" "$trace" --summary --poly "$1" --start "$2" --format json |
      sed -n 's/.*"transient":\([0-9]*\),"period":\([0-9]*\).*/\1 \2/p'
  }
  gcd() { local a=$1 b=$2 t; while ((b > 0)); do t=$((a % b)); a=$b; b=$t; done; echo "$a"; }
  bits_of() { local n=$1 w=0; while ((n > 0)); do n=$((n >> 1)); w=$((w + 1)); done; echo $((w > 0 ? w : 1)); }
  register_bits() { local w; w=$(width "$((2#$1))"); ((w > 0 && (2#$2 >> w) == 0)) && echo "$w" || echo 32; }
  prove_unit() {  # [plant] OPTIONS...: Yosys proves the unit equivalent to the plain one, by induction
    local plant="" dir
    [[ $1 == plant ]] && { plant=1; shift; }
    local args=("$@")
    local gate=and compare=less poly=00001000 start=00000001 poly2="" start2="" second=0 rotation=1 mux=0 poly3="" start3=""
    local cycles="" square=0 delay=0 filled=0 async=0 low=0
    while (($#)); do
      case $1 in
      --op) gate=$2 ;; --compare) compare=$2 ;; --poly) poly=$2 ;; --start) start=$2 ;; --poly2) poly2=$2 ;;
      --start2) start2=$2 ;; --poly3) poly3=$2 ;; --start3) start3=$2 ;; --cycles) cycles=$2 ;; --delay) delay=$2 ;;
      --source2) if [[ $2 == reverse ]]; then second=2; else second=1 rotation=${2#rotate:}; fi ;;
      --source3) mux=1 ;; --reset) [[ $2 == async ]] && async=1 ;; --reset-active) [[ $2 == low ]] && low=1 ;;
      --square) square=1; shift; continue ;;
      --filled) filled=1; shift; continue ;;
      esac
      shift 2
    done
    poly2=${poly2:-$poly} start2=${start2:-$start} poly3=${poly3:-$poly} start3=${start3:-$start}
    local t p from length w1 w2 w3 wa wb second_from=0
    read -r from length < <(cycle_of "$poly" "$start")
    if ((square == 0 && second == 0)); then
      read -r t p < <(cycle_of "$poly2" "$start2")
      from=$((from > t ? from : t)) length=$((length * p / $(gcd "$length" "$p")))
    fi
    if ((mux)); then
      read -r t p < <(cycle_of "$poly3" "$start3")
      from=$((from > t ? from : t)) length=$((length * p / $(gcd "$length" "$p")))
    fi
    if ((square)) && [[ -n $cycles ]]; then
      poly2=$poly start2=$start second_from=$delay
    elif ((square)); then
      # The state as many cycles before the first's around its ring, seen from the transient on.
      local back=$(((length - delay % length) % length)) at
      at=$((from + ((back - from % length + length) % length)))
      start2=$(timeout "$step" "$trace" --poly "$poly" --start "$start" --cycles $((at + 1)) | awk -v row=$((at + 2)) 'NR == row { print $2 }')
      poly2=$poly
    fi
    # Over N cycles from cycle 0, or once the delay line is filled from cycle K.
    [[ -n $cycles ]] && from=$((filled ? delay : 0)) length=$cycles
    w1=$(register_bits "$poly" "$start") w2=$(register_bits "$poly2" "$start2") w3=$(register_bits "$poly3" "$start3")
    wa=$(bits_of $(((1 << $(width $((2#$poly)))) - 1)))
    wb=$wa
    ((square == 0 && second == 0)) && wb=$(bits_of $(((1 << $(width $((2#$poly2)))) - 1)))
    local gates=(and or xor xnor mux) compares=(equal less-equal less) g c
    for g in 0 1 2 3 4; do [[ ${gates[g]} == "$gate" ]] && break; done
    for c in 0 1 2; do [[ ${compares[c]} == "$compare" ]] && break; done
    dir=$(mktemp -d -p "$work")
    timeout "$step" "$trace" --verilog --pair "${args[@]}" --module-name impl >"$dir/u.v"
    # Planted: the gate swapped, or the asynchronous reset made synchronous.
    [[ -n $plant ]] && perl -0pi -e 's/wire gate_out = x & y;/wire gate_out = x | y;/; s/always \@\(posedge clk or posedge rst\) begin\n(\s*)if \(rst\) begin\n(\s*)running/always \@(posedge clk) begin\n$1if (rst) begin\n$2running/' "$dir/u.v"
    # The state both sides show: the registers, the verdicts, the references held, the run.
    local shown=(first_register x y valid held_a running index) ports=""
    ((square == 0)) && shown+=(held_b)
    ((second == 0)) && shown+=(second_register)
    ((mux)) && shown+=(s select_register)
    local reset=rst reset_in=rst
    ((low)) && reset=rst_n reset_in='!rst_n'
    ports="input wire clk, input wire $reset, input wire ce, input wire start, input wire [$((wa - 1)):0] a,"
    ((square == 0)) && ports+=" input wire [$((wb - 1)):0] b,"
    ports+=" output wire stream, output wire stream_valid, output wire [$(($(bits_of "$length") - 1)):0] count, output wire done,
             output wire [$((w1 - 1)):0] first_register, output wire x, output wire y, output wire valid,
             output wire [$((wa - 1)):0] held_a, output wire running, output wire [$(($(bits_of $((from + length))) - 1)):0] index"
    ((square == 0)) && ports+=", output wire [$((wb - 1)):0] held_b"
    ((second == 0)) && ports+=", output wire [$((w2 - 1)):0] second_register"
    ((mux)) && ports+=", output wire s, output wire [$((w3 - 1)):0] select_register"
    local connections=".r1(first_register), .x(x), .y(y), .valid(valid), .held_a(held_a), .running(running), .index(index)"
    connections+=$( ((square == 0)) && echo ", .b(b), .held_b(held_b)" || echo ", .b({$wb{1'b0}}), .held_b()")
    connections+=$( ((second == 0)) && echo ", .r2(second_register)" || echo ", .r2()")
    connections+=$( ((mux)) && echo ", .s(s), .r3(select_register)" || echo ", .s(), .r3()")
    cat >"$dir/gold.v" <<GOLD
module gold($ports);
  kavrel_unit_reference #(.W1($w1), .POLY1(16'b$poly), .START1(32'd$((2#$start))), .SECOND($second), .W2($w2),
    .POLY2(16'b$poly2), .START2(32'd$((2#$start2))), .ROTATION($rotation), .SQUARE($square), .SECOND_FROM($second_from),
    .MUX($mux), .W3($w3), .POLY3(16'b$poly3), .START3(32'd$((2#$start3))), .GATE($g), .COMPARE($c), .FROM($from),
    .LENGTH($length), .ASYNC($async), .WA($wa), .WB($wb), .CW($(bits_of "$length")), .IW($(bits_of $((from + length)))))
    reference(.clk(clk), .reset($reset_in), .ce(ce), .start(start), .a(a), .stream(stream), .stream_valid(stream_valid),
              .count(count), .done(done), $connections);
endmodule
GOLD
    local exposed="" name
    for name in "${shown[@]}"; do exposed+=" impl/$name"; done
    # From a reset with every flip-flop at 0 (the references are held
    # without one), equal outputs and state in every step after, by induction.
    local status=0 t0=$SECONDS
    timeout "$build" yosys -q -p "read_verilog $dir/u.v $(realpath "$here/unit_reference.v") $dir/gold.v; hierarchy -check; proc;
      expose$exposed; flatten; opt_clean; async2sync; miter -equiv -flatten -make_assert gold impl miter; hierarchy -top miter;
      sat -verify -tempinduct -prove-asserts -set-init-zero -set-at 1 in_$reset $((1 - low)) -seq 1 -maxsteps 8 miter" \
      >"$dir/log" 2>&1 || status=$?
    if [[ -n $plant ]]; then
      ((status != 0)) || { echo "the proof passed a planted difference for ${args[*]}" >&2; return 1; }
    elif ((status != 0)); then
      echo "yosys cannot prove the unit equivalent to the plain one for ${args[*]}:" >&2
      grep -iE 'error|fail' "$dir/log" | head -5 >&2
      return 1
    else
      echo "proved in $((SECONDS - t0)) s: ${args[*]}"
    fi
    rm -rf "$dir"
  }
  export -f prove_unit cycle_of gcd bits_of register_bits width
  t0=$SECONDS
  unit_configs | xargs -P "$jobs" -L 1 bash -c 'prove_unit "$@"' _ >"$work/proofs"
  prove_unit plant --op and --poly 10111000 --start2 01000101 --compare less
  prove_unit plant --op or --poly 00001001 --poly2 00001100 --start2 00000101 --compare less --reset async
  echo "unit-prove: $(wc -l <"$work/proofs") units proved equivalent to the plain unit by induction in $((SECONDS - t0)) s; planted differences fail"
  ;;
prove)
  # One proof a line: polynomial seed compare start ports reset ("-" for none).
  {
    compares=(equal less-equal less)
    i=0
    for p in $(timeout "$step" "$trace" --polynomials --maximal --width 8 | awk 'NR > 2 { print $1 }'); do
      for c in "${compares[@]}"; do
        for seed in 01000000 11111111; do
          i=$((i + 1))
          ports=- reset=-
          ((i % 3 == 1)) && ports=--load-port
          ((i % 5 == 2)) && ports=--seed-port
          ((i % 7 == 3)) && reset=--reset,async
          ((i % 4 == 2)) && reset=--reset-active,low
          echo "$p $seed $c 00000001 $ports $reset"
        done
      done
    done
    # Narrower widths, and a start beyond the width (the 32-bit register).
    for p in 00000011 00000110 00001001 00010010 00100001 01000001; do
      echo "$p 00000101 less 00000001 --load-port,--seed-port --reset,async,--reset-active,low"
    done
    echo "00001001 00000011 less-equal 11110000 --load-port -"
    echo "00000000 00000001 equal 10000001 - --reset,async"
  } >"$work/proofs"
  prove() {  # polynomial seed compare start ports reset [plant]: the proof passes (or, planted, fails)
    local dir args bits
    dir=$(mktemp -d -p "$work")
    mapfile -t args < <(case_args "$@")
    timeout "$step" "$trace" --verilog --module-name impl "${args[@]}" >"$dir/g.v"
    # Planted: the comparator's < as <=, or an asynchronous reset made synchronous.
    [[ ${7:-} == plant ]] && sed -i 's/: value < SEED\[7:0\];/: value <= SEED[7:0];/; s/always @(posedge clk or posedge rst)/always @(posedge clk)/' "$dir/g.v"
    bits=$(grep -o 'output reg \[[0-9]*:0\] shift_register' "$dir/g.v" | grep -o '[0-9]*' | head -1)
    bits=$((bits + 1))
    local compare=0 load=0 seed_port=0 async=0 low=0 reset_port connections=""
    case $3 in less-equal) compare=1 ;; less) compare=2 ;; esac
    [[ $5 == *load* ]] && load=1 connections+=".load(load), .load_value(load_value[$((bits - 1)):0]), "
    [[ $5 == *seed* ]] && seed_port=1 connections+=".seed(seed), "
    [[ $6 == *async* ]] && async=1
    [[ $6 == *low* ]] && low=1
    reset_port=".rst(reset)"
    ((low)) && reset_port=".rst_n(!reset)"
    local pad="{$((32 - bits))'d0, register}"
    ((bits == 32)) && pad=register
    cat >"$dir/wrap.v" <<WRAP
module gold(input wire clk, input wire reset, input wire ce, input wire load, input wire [31:0] load_value,
            input wire [7:0] seed, output wire [31:0] shift_register, output wire output_bit, output wire compare_out,
            output wire compare_valid);
  // A load value the module can hold: its own width.
  kavrel_reference #(.POLYNOMIAL(8'b$1), .SEED(8'b$2), .COMPARE($compare), .START(32'd$((2#$4))), .SEED_PORT($seed_port),
                     .LOAD_PORT($load), .ASYNC($async))
    reference(.clk(clk), .reset(reset), .ce(ce), .load(load), .load_value(load_value & 32'd$(((1 << bits) - 1))), .seed(seed),
              .shift_register(shift_register), .output_bit(output_bit), .compare_out(compare_out),
              .compare_valid(compare_valid));
endmodule
module gate(input wire clk, input wire reset, input wire ce, input wire load, input wire [31:0] load_value,
            input wire [7:0] seed, output wire [31:0] shift_register, output wire output_bit, output wire compare_out,
            output wire compare_valid);
  wire [$((bits - 1)):0] register;
  impl generated(.clk(clk), $reset_port, .ce(ce), ${connections}.shift_register(register), .output_bit(output_bit),
                 .compare_out(compare_out), .compare_valid(compare_valid));
  assign shift_register = $pad;
endmodule
WRAP
    # The reset in the first step, and equal outputs in every step after it, by induction.
    local status=0
    timeout "$step" yosys -q -p "read_verilog $(realpath "$here/reference.v") $dir/g.v $dir/wrap.v; hierarchy -check; proc; async2sync; opt_clean;
      miter -equiv -flatten -make_assert gold gate miter; hierarchy -top miter;
      sat -verify -tempinduct -prove-asserts -set-at 1 in_reset 1 -seq 1 -maxsteps 20 miter" >"$dir/log" 2>&1 || status=$?
    if [[ ${7:-} == plant ]]; then
      ((status != 0)) || { echo "the proof passed a planted difference for $*" >&2; return 1; }
    elif ((status != 0)); then
      echo "yosys cannot prove the module equivalent to the reference for $*:" >&2
      grep -iE 'error|fail|assert' "$dir/log" | head -5 >&2
      return 1
    fi
    rm -rf "$dir"
  }
  export -f prove
  export here
  xargs -P "$jobs" -L 1 bash -c 'prove "$@"' _ <"$work/proofs"
  prove 10111000 01000000 less 00000001 - - plant
  prove 00001001 00000101 less 00000001 --seed-port --reset,async plant
  echo "prove: $(wc -l <"$work/proofs") modules proved equivalent to the hand-written reference; planted differences fail"
  ;;
*)
  echo "usage: $0 TRACE icarus|verilator|ghdl|lint|synth|unit|unit-faults|unit-prove|unit-sweep|prove|refuse" >&2
  exit 2
  ;;
esac
