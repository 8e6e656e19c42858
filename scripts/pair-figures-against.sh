#!/bin/bash
# Runs the same pair figures and searches through two builds of kavrel-trace
# and says which outputs differ: a kernel change must leave every figure as
# it was.
#   scripts/pair-figures-against.sh OLD-KAVREL-TRACE NEW-KAVREL-TRACE
set -euo pipefail
old=${1:?the old kavrel-trace}
new=${2:?the new kavrel-trace}

cases=()
for compare in less less-equal equal; do
    for op in and or xor xnor mux; do
        cases+=("--search --op $op --compare $compare --search-polynomials maximal --top 5"
            "--search --op $op --compare $compare --poly 10111000 --top 3 --format json"
            "--search --op $op --compare $compare --search-polynomials same --width 5 --top 4 --format csv"
            "--search --op $op --compare $compare --poly 10001110 --start 00100000 --cycles 300 --top 3 --format json"
            "--pair --op $op --compare $compare --poly 10111000 --start2 01000101 --format json"
            "--pair --op $op --compare $compare --source sobol --source2 sobol --format json"
            "--pair --op $op --compare $compare --source sobol --source2 sobol --sobol-skip 7 --cycles 1000 --format json"
            "--pair --op $op --compare $compare --poly 00001001 --start 11111111 --poly2 10111000 --cycles 40 --format json")
    done
    for by in mae rmse max scc; do
        cases+=("--search --op and --compare $compare --search-polynomials maximal --by $by --top 12 --format json"
            "--search --op xnor --compare $compare --search-polynomials maximal --by $by --top 3 --cycles 256 --format json"
            "--search --square --op and --compare $compare --search-polynomials same --by $by --top 4 --format json"
            "--search --shared --op or --compare $compare --search-polynomials same --by $by --top 4 --format json"
            "--search --op mux --source3 lfsr --compare $compare --poly 10111000 --by $by --top 4 --format json"
            "--search --op mux --source3 sobol --compare $compare --search-polynomials same --width 6 --by $by --top 4")
    done
    cases+=("--search --square --op and --compare $compare --search-polynomials same --cycles 256 --top 3 --format json"
        "--search --op and --compare $compare --search-polynomials maximal --cycles 65536 --top 3 --format json"
        "--search --op and --compare $compare --search-polynomials maximal --cycles 65535 --by rmse --top 3 --format json"
        "--search --op or --compare $compare --search-polynomials maximal --width 6 --cycles 1000 --by scc --top 3"
        "--pair --square --delay 21 --op and --compare $compare --poly 11111010 --format json"
        "--pair --square --delay 5 --op xor --compare $compare --poly 11111010 --cycles 600 --format json"
        "--pair --op and --compare $compare --poly 10111000 --source2 reverse --format json"
        "--pair --op mux --compare $compare --poly 10111000 --source3 counter --format json"
        "--pair --op and --compare $compare --poly 10111000 --start2 00000011 --cycles 70000 --format csv")
done
cases+=("--search --op and --compare less --search-polynomials maximal --top 32648 --format json")

# What a newer build adds beside the figures, left out of the comparison:
# the options a JSON report was made with, the best Sobol window, the
# squaring copy's convention.
additions() {
    sed -e 's/^{"options":{[^}]*},/{/' -e 's/,"sobol_best":{[^}]*}//' -e 's/,"delay_line":"[a-z]*"//' \
        -e '/^the best Sobol window of /d' \
        -e 's/(the first cycles from 0, the copy 0 before its delay)/(the first cycles from 0)/'
}

differ=0
for c in "${cases[@]}"; do
    read -ra args <<<"$c"
    if ! cmp -s <("$old" "${args[@]}" 2>&1 | additions) <("$new" "${args[@]}" 2>&1 | additions); then
        echo "differs: $c"
        differ=$((differ + 1))
    fi
done
echo "${#cases[@]} outputs compared, $differ differ"
[ "$differ" -eq 0 ]
