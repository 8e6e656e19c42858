# bash completion for kavrel-trace: its options, the compare types, and the
# formats of the report on the line. Needs bash-completion's _init_completion.
_kavrel_trace() {
    local cur prev words cword split
    # -s: --name=value completes like --name value. A word after a redirection
    # completes as a file name there, and the function ends.
    _init_completion -s || return

    local reports="--summary --polynomials --verilog --vhdl --testbench --vcd --accuracy --correlate --pair --search"
    local options="--start --poly --seed --compare --cycles --format --width --maximal --load-port --seed-port
                   --target --tolerance --seed2 --compare2 --invert2 --poly2 --start2 --op --source --source2
                   --search-polynomials --by --top --jobs --help --version"
    local formats="text json" word report=""
    for word in "${words[@]:1:cword-1}"; do
        [[ " $reports " == *" $word "* ]] && report=$word
    done
    [[ $report == --accuracy || $report == --pair || $report == --search ]] && formats="text csv json"

    local candidates
    case $prev in
    --compare | --compare2) candidates="equal less-equal less" ;;
    --format) candidates=$formats ;;
    --op) candidates="and or xor" ;;
    --source | --source2) candidates="lfsr sobol counter" ;;
    --search-polynomials) candidates="given same maximal" ;;
    --by) candidates="mae rmse max scc" ;;
    --start | --poly | --seed | --seed2 | --poly2 | --start2 | --cycles | --width | --target | --tolerance | --top | --jobs)
        return
        ;;
    *)
        [[ $split == true ]] && return
        # The program takes one report: once one is on the line, the others are not offered.
        candidates=$options
        [[ -z $report ]] && candidates="$reports $options"
        ;;
    esac
    mapfile -t COMPREPLY < <(compgen -W "$candidates" -- "$cur")
}
complete -F _kavrel_trace kavrel-trace
