#!/usr/bin/env bash
# The installed bash completion in a non-interactive bash: registered for
# kavrel-trace, and completing the options, the compare types and the formats.
#   tests/completion-test.sh FILE
set -euo pipefail
source "$1"
complete -p kavrel-trace | grep -q -- '-F _kavrel_trace' || { echo "not registered for kavrel-trace" >&2; exit 1; }

failures=0
# expect "WORDS..." "CANDIDATES": completing the last word gives exactly these.
expect() {
    read -ra COMP_WORDS <<<"$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _kavrel_trace
    local got="${COMPREPLY[*]}"
    if [[ $got != "$2" ]]; then
        echo "completing '$1': got '$got', wanted '$2'" >&2
        failures=$((failures + 1))
    fi
}
expect "kavrel-trace --comp" "--compare --compare2"
expect "kavrel-trace --su" "--summary"
expect "kavrel-trace --compare " "equal less-equal less"
expect "kavrel-trace --compare2 less" "less-equal less"
expect "kavrel-trace --compare=le" "less-equal less"
expect "kavrel-trace --summary --format " "text json"
expect "kavrel-trace --accuracy --format " "text csv json"
expect "kavrel-trace --accuracy --format = c" "csv"
expect "kavrel-trace --compare =" "equal less-equal less"
expect "kavrel-trace --poly " ""
expect "kavrel-trace --ver" "--verilog --version"
expect "kavrel-trace --pair --op " "and or xor"
expect "kavrel-trace --pair --source2 s" "sobol"
expect "kavrel-trace --search --by r" "rmse"
expect "kavrel-trace --search --format " "text csv json"
[[ $failures -eq 0 ]] && echo "completion: every case completes as wanted"
exit "$failures"
