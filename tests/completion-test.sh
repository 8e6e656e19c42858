#!/usr/bin/env bash
# The installed bash completion in a non-interactive bash, with bash-completion
# loaded as an interactive shell has it: registered for kavrel-trace, and
# completing the options, the compare types, the formats, and file names after
# a redirection.
#   tests/completion-test.sh FILE BUILD_DIR
set -euo pipefail
completion=$(realpath "$1")
# shellcheck source=tests/scratch.sh
. "$(dirname "$0")/scratch.sh"
scratch "$2" completion 1
# shellcheck disable=SC1091
. /usr/share/bash-completion/bash_completion
# shellcheck source=cli/kavrel-trace.bash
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
expect "kavrel-trace --comp" "--compare --compare2"
expect "kavrel-trace --su" "--summary"
expect "kavrel-trace --compare " "equal less-equal less"
expect "kavrel-trace --compare2 less" "less-equal less"
expect "kavrel-trace --compare=le" "less-equal less"
expect "kavrel-trace --compare=" "equal less-equal less"
expect "kavrel-trace --summary --format " "text json"
expect "kavrel-trace --accuracy --format " "text csv json"
expect "kavrel-trace --accuracy --format=c" "csv"
expect "kavrel-trace --poly " ""
expect "kavrel-trace --ver" "--verilog --version"
# One report per command: after one, only the options.
expect "kavrel-trace --summary --ver" "--version"
expect "kavrel-trace --vhdl --te" ""
expect "kavrel-trace --pair --op " "and or xor"
expect "kavrel-trace --pair --source2 s" "sobol"
expect "kavrel-trace --search --by r" "rmse"
expect "kavrel-trace --search --format " "text csv json"
# After a redirection, the files there.
expect "kavrel-trace --verilog > de" "delta.txt design.v"
expect "kavrel-trace --verilog >de" "delta.txt design.v"
expect "kavrel-trace --verilog --poly 10111000 > " "delta.txt design.v other.v"
[[ $failures -eq 0 ]] && echo "completion: every case completes as wanted"
exit "$failures"
