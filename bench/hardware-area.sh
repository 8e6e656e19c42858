#!/usr/bin/env bash
# The generated module's area against a plain hand-written Galois register and
# comparator (bench/hardware/baseline.v, itself passed by the generated
# self-checking bench first, so that the two do the same thing), under Yosys's
# generic synth, synth_ice40 and synth_xilinx: cells (LUTs on the FPGAs) and
# flip-flops for each of the 16 maximal-length polynomials of width 8 and the
# first two of each narrower width, with each compare type; then the
# stochastic unit (kavrel-trace --verilog --pair) against a hand-written one
# (bench/hardware/unit_baseline.v) for each gate. Where nextpnr-ice40 is
# installed, both are placed and routed on an iCE40 HX8K, and the table gains
# their fmax. Prints the tables and fails if a generated design needs more
# than 1.1 times its baseline's cells or flip-flops.
#   [JOBS=N] bench/hardware-area.sh [TRACE]     (N at once; default every core)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
trace=$(realpath "${1:-build/release/cli/kavrel-trace}")
source "$here/../tests/scratch.sh"
scratch "$(dirname "$trace")/.." hardware-area
baseline=$here/hardware/baseline.v
seed=01000000
jobs=${JOBS:-$(nproc)}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "hardware-area: JOBS is a whole number from 1 on, not \"$jobs\"" >&2; exit 2; }
# Time limits guard against a hang, not a slow machine: room for one with every core busy.
step=300 build=1200
export trace work baseline seed step build

# The polynomials: every maximal one of width 8, two of each narrower width.
polynomials=$("$trace" --polynomials --maximal | awk 'NR > 2 && $2 == 8 { print $1 }')
for w in 2 3 4 5 6 7; do
  polynomials+=" $("$trace" --polynomials --maximal --width "$w" | awk 'NR > 2 { print $1 }' | head -n 2 | tr '\n' ' ')"
done

measure() {  # POLYNOMIAL COMPARE: one line of figures
  local p=$1 c=$2 n=$((2#$1)) ci dir flow counts=()
  case $c in equal) ci=0 ;; less-equal) ci=1 ;; less) ci=2 ;; esac
  dir=$(mktemp -d -p "$work")
  timeout "$step" "$trace" --verilog --poly "$p" --seed "$seed" --compare "$c" --start 00000001 >"$dir/g.v"
  # The baseline does what the model does, or it is no yardstick (its
  # defaults the configuration's, for the bench's instance that overrides nothing).
  timeout "$step" "$trace" --testbench --poly "$p" --seed "$seed" --compare "$c" --start 00000001 --cycles 300 >"$dir/tb.v"
  sed -E "s/(parameter POLYNOMIAL = )8'b[01]+/\18'b$p/; s/(parameter SEED = )8'b[01]+/\18'b$seed/; s/(parameter COMPARE = )[0-9]/\1$ci/" \
    "$baseline" >"$dir/baseline.v"
  timeout "$step" iverilog -g2012 -o "$dir/sim" "$dir/baseline.v" "$dir/tb.v"
  timeout "$step" vvp -n "$dir/sim" | grep '^PASS' >/dev/null || { echo "the baseline fails the bench for $p $c" >&2; return 1; }
  for flow in synth synth_ice40 synth_xilinx; do
    for design in generated baseline; do
      if [[ $design == generated ]]; then
        timeout "$build" yosys -q -p "read_verilog $dir/g.v; $flow -top kavrel_generator; tee -q -o $dir/stat stat" >/dev/null
      else
        timeout "$build" yosys -q -p "read_verilog $baseline; chparam -set POLYNOMIAL $n -set SEED $((2#$seed)) -set COMPARE $ci kavrel_generator; $flow -top kavrel_generator; tee -q -o $dir/stat stat" >/dev/null
      fi
      # Cells (or LUTs) and flip-flops.
      counts+=("$(awk -v flow="$flow" '
        /Number of cells:/ { cells = $4 }
        $1 ~ /DFF|^FD/ { ffs += $2 }
        $1 ~ /^SB_LUT4$|^LUT[1-6]$/ { luts += $2 }
        END { print (flow == "synth" ? cells : luts) + 0, ffs + 0 }' "$dir/stat")")
    done
  done
  echo "$p $c ${counts[*]}"
  rm -rf "$dir"
}
export -f measure

for p in $polynomials; do for c in equal less-equal less; do echo "$p $c"; done; done >"$work/cases"
xargs -P "$jobs" -L 1 bash -c 'measure "$@"' _ <"$work/cases" | sort >"$work/figures"
cp "$work/figures" "$(dirname "$trace")/../hardware-area.txt"

# Columns: polynomial compare, then for synth, ice40, xilinx: generated cells ffs, baseline cells ffs.
awk '
  function ratio(a, b) { return b == 0 ? (a == 0 ? 1 : 99) : a / b }
  { n++
    for (f = 0; f < 3; f++) {
      g = 3 + 4 * f
      rc = ratio($g, $(g + 2)); rf = ratio($(g + 1), $(g + 3))
      if (rc > worst[f]) worst[f] = rc
      if (rf > worst_ff[f]) worst_ff[f] = rf
      gen[f] += $g; base[f] += $(g + 2); genff[f] += $(g + 1); baseff[f] += $(g + 3)
      lo[f] = (n == 1 || $g < lo[f]) ? $g : lo[f]; hi[f] = $g > hi[f] ? $g : hi[f]
      blo[f] = (n == 1 || $(g + 2) < blo[f]) ? $(g + 2) : blo[f]; bhi[f] = $(g + 2) > bhi[f] ? $(g + 2) : bhi[f]
    }
    if ($1 == "10111000" && $2 == "less") example = $0
  }
  END {
    split("yosys synth (cells)|synth_ice40 (LUT4)|synth_xilinx (LUTs)", name, "|")
    printf "%d configurations (polynomial x compare type), seed 01000000, start 00000001\n", n
    printf "| flow | generated | baseline | largest ratio, cells | largest ratio, flip-flops |\n|---|---|---|---|---|\n"
    for (f = 0; f < 3; f++)
      printf "| %s | %d to %d | %d to %d | %.2f | %.2f |\n", name[f + 1], lo[f], hi[f], blo[f], bhi[f], worst[f], worst_ff[f]
    split(example, e, " ")
    printf "10111000 / less: synth %d cells, %d flip-flops (baseline %d, %d); ice40 %d LUT4, %d (%d, %d); xilinx %d LUTs, %d (%d, %d)\n",
      e[3], e[4], e[5], e[6], e[7], e[8], e[9], e[10], e[11], e[12], e[13], e[14]
    bad = 0
    for (f = 0; f < 3; f++) if (worst[f] > 1.1 || worst_ff[f] > 1.1) bad = 1
    if (bad) { print "more than 1.1 times the baseline" > "/dev/stderr"; exit 1 }
    print "every configuration within 1.1 times the baseline"
  }' "$work/figures"

# The fastest clock nextpnr-ice40 closes for a design's JSON netlist (one seed, so that it repeats).
fmax() {  # JSON
  timeout "$build" nextpnr-ice40 --hx8k --package ct256 --json "$1" --freq 100 --seed 1 2>&1 |
    awk '/Max frequency for clock/ { for (i = 1; i < NF; i++) if ($(i + 1) == "MHz" && $(i + 2) ~ /^\(/) f = $i }
         END { print (f == "" ? "-" : f) }'
}
if command -v nextpnr-ice40 >/dev/null; then
  timeout "$step" "$trace" --verilog --poly 10111000 --seed 01000000 --compare less --start 00000001 >"$work/g.v"
  timeout "$build" yosys -q -p "read_verilog $work/g.v; synth_ice40 -top kavrel_generator -json $work/g.json" >/dev/null
  timeout "$build" yosys -q -p "read_verilog $baseline; synth_ice40 -top kavrel_generator -json $work/b.json" >/dev/null
  echo "10111000 / less placed and routed on iCE40 HX8K ($(nextpnr-ice40 --version 2>&1 | grep -o 'Version [^)]*')): fmax $(fmax "$work/g.json") MHz, baseline $(fmax "$work/b.json") MHz"
fi

# The stochastic unit against the hand-written one, gate by gate.
unit_baseline=$here/hardware/unit_baseline.v
export unit_baseline
unit() {  # NAME GATE COMPARE POLY START POLY2 START2 [POLY3 START3]
  local name=$1 gate=$2 compare=$3 p=$4 s=$5 p2=$6 s2=$7 p3=${8:-$4} s3=${9:-$5} dir args gi ci flow design counts=()
  case $gate in and) gi=0 ;; or) gi=1 ;; xor) gi=2 ;; xnor) gi=3 ;; mux) gi=4 ;; esac
  case $compare in equal) ci=0 ;; less-equal) ci=1 ;; less) ci=2 ;; esac
  dir=$(mktemp -d -p "$work")
  args=(--pair --op "$gate" --compare "$compare" --poly "$p" --start "$s" --poly2 "$p2" --start2 "$s2")
  [[ $gate == mux ]] && args+=(--source3 lfsr --poly3 "$p3" --start3 "$s3")
  timeout "$step" "$trace" --verilog "${args[@]}" >"$dir/u.v"
  timeout "$step" "$trace" --testbench "${args[@]}" >"$dir/tb.v"
  local w n cw
  w=$(grep -o 'input wire \[[0-9]*:0\] a' "$dir/u.v" | grep -o '[0-9]*' | head -1)
  w=$((w + 1))
  n=$(grep -o 'run.s [0-9]* counted bits' "$dir/u.v" | grep -o '[0-9]*')
  cw=$(grep -o 'output reg \[[0-9]*:0\] count' "$dir/u.v" | grep -o '[0-9]*' | head -1)
  cw=$((cw + 1))
  sed -E "s/(parameter W = )[0-9]+/\1$w/; s/(POLY1 = )8'b[01]+/\18'b$p/; s/(START1 = )8'b[01]+/\18'b$s/; \
          s/(POLY2 = )8'b[01]+/\18'b$p2/; s/(START2 = )8'b[01]+/\18'b$s2/; s/(POLY3 = )8'b[01]+/\18'b$p3/; \
          s/(START3 = )8'b[01]+/\18'b$s3/; s/(parameter COMPARE = )[0-9]/\1$ci/; s/(parameter GATE = )[0-9]/\1$gi/; \
          s/(parameter N = )[0-9]+/\1$n/; s/(parameter CW = )[0-9]+/\1$cw/" "$unit_baseline" >"$dir/baseline.v"
  timeout "$step" iverilog -g2012 -o "$dir/sim" "$dir/baseline.v" "$dir/tb.v"
  timeout "$step" vvp -n "$dir/sim" | grep '^PASS' >/dev/null || { echo "the unit baseline fails the bench for $name" >&2; return 1; }
  for flow in synth synth_ice40 synth_xilinx; do
    for design in u baseline; do
      timeout "$build" yosys -q -p "read_verilog $dir/$design.v; $flow -flatten -top kavrel_sc_unit; tee -q -o $dir/stat stat" >/dev/null
      counts+=("$(awk -v flow="$flow" '
        /Number of cells:/ { cells = $4 }
        $1 ~ /DFF|^FD/ { ffs += $2 }
        $1 ~ /^SB_LUT4$|^LUT[1-6]$/ { luts += $2 }
        END { print (flow == "synth" ? cells : luts) + 0, ffs + 0 }' "$dir/stat")")
    done
  done
  local speed="- -"
  if command -v nextpnr-ice40 >/dev/null; then
    timeout "$build" yosys -q -p "read_verilog $dir/u.v; synth_ice40 -top kavrel_sc_unit -json $dir/u.json" >/dev/null
    timeout "$build" yosys -q -p "read_verilog $dir/baseline.v; synth_ice40 -top kavrel_sc_unit -json $dir/b.json" >/dev/null
    speed="$(fmax "$dir/u.json") $(fmax "$dir/b.json")"
  fi
  echo "$name ${counts[*]} $speed"
  rm -rf "$dir"
}
export -f unit fmax
printf '%s\n' "and-two-registers and less 10111000 00000001 10111000 01000101" \
               "or-two-polynomials or less-equal 10111000 00000001 10001110 00000001" \
               "xor-width-4 xor less 00001001 00000001 00001100 00000101" \
               "xnor-bipolar xnor equal 10111000 00000001 10111000 10000000" \
               "mux-three-registers mux less 10111000 00000001 10111000 00000111 10001110 00000001" >"$work/units"
xargs -P "$jobs" -L 1 bash -c 'unit "$@"' _ <"$work/units" | sort >"$work/unit-figures"
cp "$work/unit-figures" "$(dirname "$trace")/../hardware-area-units.txt"
awk '
  function ratio(a, b) { return b == 0 ? (a == 0 ? 1 : 99) : a / b }
  BEGIN { print "stochastic unit (generated, baseline): synth cells, iCE40 LUT4, Xilinx LUTs, flip-flops, iCE40 fmax"
          print "| unit | cells | LUT4 | Xilinx LUTs | flip-flops | fmax MHz |"; print "|---|---|---|---|---|---|" }
  { worst = 0
    for (f = 0; f < 3; f++) { g = 2 + 4 * f; r = ratio($g, $(g + 2)); if (r > worst) worst = r; r = ratio($(g + 1), $(g + 3)); if (r > worst) worst = r }
    if (worst > largest) largest = worst
    printf "| %s | %d, %d | %d, %d | %d, %d | %d, %d | %s, %s |\n", $1, $2, $4, $6, $8, $10, $12, $3, $5, $14, $15 }
  END { printf "largest ratio %.2f\n", largest
        if (largest > 1.1) { print "a unit needs more than 1.1 times its baseline" > "/dev/stderr"; exit 1 }
        print "every unit within 1.1 times the hand-written one" }' "$work/unit-figures"
