#!/usr/bin/env bash
# The stochastic-computing guide's pictures of pairs of generators, made by gnuplot from
# kavrel-trace's CSV: the MAE of AND over every maximal polynomial of width 8
# paired with itself at every offset, and the error over every pair of
# references for the best pair and for a bad one.
#   scripts/pair-plots.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build/release}")
doc=$here/../doc
source "$here/../tests/scratch.sh"
scratch "$build" pair-plots
trace=$build/cli/kavrel-trace

# polynomial (its row, in increasing order), offset, MAE
"$trace" --search --op and --compare less --search-polynomials same --top 4080 --format csv | tail -n +2 >"$work/same.csv"
cut -d, -f2 "$work/same.csv" | sed 's/^0b//' | sort -u | awk '{ print $1, NR - 1 }' >"$work/rows"
awk -F, 'NR == FNR { split($0, f, " "); row[f[1]] = f[2]; next } { sub(/^0b/, "", $2); print row[$2], $6, $7, $2 }' "$work/rows" "$work/same.csv" |
  sort -n -k1,1 -k2,2 >"$work/same.dat"
awk '{ print $1, $4 }' "$work/same.dat" | sort -u -n | awk '{ printf "%s\"%s\" %d", (NR > 1 ? ", " : ""), $2, $1 }' >"$work/labels"
gnuplot -e "set terminal pngcairo size 900,420; set output '$doc/pair-search-heatmap.png';
  set title 'MAE of AND, Less Than: each maximal polynomial of width 8 with itself';
  set xlabel 'offset of the second start'; set ylabel 'polynomial'; set ytics ($(cat "$work/labels")) font ',8';
  set xrange [-0.5:254.5]; set yrange [-0.5:15.5]; set logscale cb; set cblabel 'MAE'; set palette defined (0 'white', 1 'orange', 2 'dark-red');
  plot '$work/same.dat' using 2:1:3 with image notitle"

for pair in "best 01000101 offset 53" "bad 00000010 offset 1"; do
  read -r name start2 _ offset <<<"$pair"
  "$trace" --pair --op and --compare less --poly 10111000 --start 00000001 --start2 "$start2" --format csv |
    awk -F, 'NR > 1 { print $1, $2, $6 }' >"$work/$name.dat"
  gnuplot -e "set terminal pngcairo size 460,420; set output '$doc/pair-error-$name.png';
    set title 'AND of 10111000 and itself, offset $offset: error' font ',10';
    set xlabel 'a'; set ylabel 'b'; set xrange [-0.5:255.5]; set yrange [-0.5:255.5]; set size square;
    set cbrange [0:0.045]; set cblabel '|estimate - a b / 65536| (0.045 and above darkest)' font ',9'; set palette defined (0 'white', 1 'orange', 2 'dark-red');
    plot '$work/$name.dat' using 1:2:3 with image notitle"
done
echo "$doc/pair-search-heatmap.png $doc/pair-error-best.png $doc/pair-error-bad.png"
