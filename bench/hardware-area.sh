#!/usr/bin/env bash
# The generated module's area against a plain hand-written Galois register and
# comparator (bench/hardware/baseline.v, itself passed by the generated
# self-checking bench first, so that the two do the same thing), under Yosys's
# generic synth, synth_ice40 and synth_xilinx: cells (LUTs on the FPGAs) and
# flip-flops for each of the 16 maximal-length polynomials of width 8 and the
# first two of each narrower width, with each compare type. Prints the table
# and fails if the generated module needs more than 1.1 times the baseline's.
#   bench/hardware-area.sh [TRACE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
trace=$(realpath "${1:-build/release/cli/kavrel-trace}")
source "$here/../tests/scratch.sh"
scratch "$(dirname "$trace")/.." hardware-area
baseline=$here/hardware/baseline.v
seed=01000000
export trace work baseline seed

# The polynomials: every maximal one of width 8, two of each narrower width.
polynomials=$("$trace" --polynomials --maximal | awk 'NR > 2 && $2 == 8 { print $1 }')
for w in 2 3 4 5 6 7; do
  polynomials+=" $("$trace" --polynomials --maximal --width "$w" | awk 'NR > 2 { print $1 }' | head -n 2 | tr '\n' ' ')"
done

measure() {  # POLYNOMIAL COMPARE: one line of figures
  local p=$1 c=$2 n=$((2#$1)) ci dir flow counts=()
  case $c in equal) ci=0 ;; less-equal) ci=1 ;; less) ci=2 ;; esac
  dir=$(mktemp -d -p "$work")
  timeout 60 "$trace" --verilog --poly "$p" --seed "$seed" --compare "$c" --start 00000001 >"$dir/g.v"
  # The baseline does what the model does, or it is no yardstick.
  timeout 60 "$trace" --testbench --poly "$p" --seed "$seed" --compare "$c" --start 00000001 --cycles 300 >"$dir/tb.v"
  timeout 60 iverilog -g2012 -o "$dir/sim" "$baseline" "$dir/tb.v"
  timeout 60 vvp -n "$dir/sim" | grep '^PASS' >/dev/null || { echo "the baseline fails the bench for $p $c" >&2; return 1; }
  for flow in synth synth_ice40 synth_xilinx; do
    for design in generated baseline; do
      if [[ $design == generated ]]; then
        timeout 300 yosys -q -p "read_verilog $dir/g.v; $flow -top kavrel_generator; tee -q -o $dir/stat stat" >/dev/null
      else
        timeout 300 yosys -q -p "read_verilog $baseline; chparam -set POLYNOMIAL $n -set SEED $((2#$seed)) -set COMPARE $ci kavrel_generator; $flow -top kavrel_generator; tee -q -o $dir/stat stat" >/dev/null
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
xargs -P "$(nproc)" -L 1 bash -c 'measure "$@"' _ <"$work/cases" | sort >"$work/figures"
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
