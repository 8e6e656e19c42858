#!/usr/bin/env bash
# The bash completion the build makes, in a non-interactive bash with
# bash-completion loaded as an interactive shell has it: registered for
# kavrel-trace, completing the options, the compare types, the formats, and
# file names after a redirection; and for the listing and each report, the
# very options --help says it reads.
#   tests/completion-test.sh FILE BUILD_DIR
set -euo pipefail
completion=$(realpath "$1")
build=$(realpath "$2")
# shellcheck source=tests/scratch.sh
. "$(dirname "$0")/scratch.sh"
scratch "$2" completion 1
# shellcheck disable=SC1091
. /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090  # the build makes it
. "$completion"
[[ $(complete -p kavrel-trace) == *"-F _kavrel_trace"* ]] || { echo "not registered for kavrel-trace" >&2; exit 1; }
cd "$work"
touch design.v delta.txt other.v

failures=0
# expect "LINE" "CANDIDATES": completing at the end of the typed line gives
# exactly these, in any order (bash sorts what it shows). The line is cut into words as readline cuts it: at blanks,
# and "=", "<" and ">" are words of their own.
expect() {
    local line=$1
    read -ra COMP_WORDS <<<"$(sed -E 's/([=<>])/ \1 /g' <<<"$line")"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _kavrel_trace 2>/dev/null || true
    local got wanted
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' ')
    wanted=$(tr ' ' '\n' <<<"$2" | LC_ALL=C sort | paste -sd ' ')
    if [[ $got != "$wanted" ]]; then
        echo "completing '$1': got '$got', wanted '$2'" >&2
        failures=$((failures + 1))
    fi
}
expect "kavrel-trace --comp" "--compare"
expect "kavrel-trace --correlate --comp" "--compare --compare2"
expect "kavrel-trace --su" "--summary"
expect "kavrel-trace --compare " "equal less-equal less"
expect "kavrel-trace --compare2 less" "less-equal less"
expect "kavrel-trace --compare=le" "less-equal less"
expect "kavrel-trace --compare=" "equal less-equal less"
expect "kavrel-trace --summary --format " "text json"
expect "kavrel-trace --format " "text csv json"
expect "kavrel-trace --accuracy --format " "text csv json"
expect "kavrel-trace --accuracy --format=c" "csv"
expect "kavrel-trace --poly " ""
expect "kavrel-trace --ver" "--verilog --version"
# One report per command: after one, only the options.
expect "kavrel-trace --summary --ver" "--version"
expect "kavrel-trace --vhdl --te" ""
expect "kavrel-trace --pair --op " "and or xor xnor mux"
expect "kavrel-trace --pair --source2 s" "sobol"
# (bash splits words at the colon: what it inserts is what follows it.)
expect "kavrel-trace --pair --source2 rotate:" "1 2 3 4 5 6 7"
expect "kavrel-trace --testbench --v" "--verilog --vhdl --version"
expect "kavrel-trace --vhdl --testbench --mod" "--module-name"
expect "kavrel-trace --verilog --reset " "sync async"
expect "kavrel-trace --search --by r" "rmse"
expect "kavrel-trace --search --format " "text csv json"
# After a redirection, the files there.
expect "kavrel-trace --verilog > de" "delta.txt design.v"
expect "kavrel-trace --verilog >de" "delta.txt design.v"
expect "kavrel-trace --verilog --poly 10111000 > " "delta.txt design.v other.v"
# Each report, and the listing, offers what --help says it reads: an option
# with no reports in brackets is read by all of them.
trace=$build/cli/kavrel-trace
# --help with each entry on one line.
help=$("$trace" --help | awk '/^      --/ { if (entry) print entry; entry = $0; next }
                             /^                           / && entry { sub(/^ +/, " "); entry = entry $0; next }
                             { if (entry) print entry; entry = ""; print }')
mapfile -t reports < <(sed -n '/^Reports, one at a time:/,/^$/p' <<<"$help" | grep -o '^      --[a-z]*' | tr -d ' ')
[[ ${#reports[@]} -ge 10 ]] || { echo "completion: --help names only ${#reports[@]} reports" >&2; exit 1; }
for report in "" "${reports[@]}"; do
    reader=${report#--}
    wanted=$(awk -v reader="${reader:-listing}" '
        /^      --/ && !/^      --(help|version) / {
            name = $1; sub(/=.*/, "", name)
            if (!match($0, /\[[a-z, ]*\]$/)) { print name; next }
            list = substr($0, RSTART + 1, RLENGTH - 2); n = split(list, readers, ", ")
            for (i = 1; i <= n; i++) if (readers[i] == reader) print name
        }' <<<"$(sed -n '/^The generator:/,$p' <<<"$help")" | paste -sd ' ')
    wanted+=" --help --version"
    [[ $report == --testbench ]] && wanted+=" --verilog --vhdl"
    [[ -z $report ]] && wanted+=" ${reports[*]}"
    expect "kavrel-trace${report:+ $report} --" "$wanted"
done
[[ $failures -eq 0 ]] && echo "completion: every case completes as wanted"
exit "$failures"
