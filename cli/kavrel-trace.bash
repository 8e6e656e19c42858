# bash completion for kavrel-trace: its options, the compare types, and the
# formats of the report on the line.
_kavrel_trace() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local reports="--summary --polynomials --verilog --vhdl --testbench --vcd --accuracy --correlate --pair --search"
    local options="--start --poly --seed --compare --cycles --format --width --maximal --load-port --seed-port
                   --target --tolerance --seed2 --compare2 --invert2 --poly2 --start2 --op --source --source2
                   --search-polynomials --by --top --jobs --help --version"
    local formats="text json" word
    for word in "${COMP_WORDS[@]}"; do
        [[ $word == --accuracy || $word == --pair || $word == --search ]] && formats="text csv json"
    done

    # --name=value completes like --name value; bash splits it at the "=".
    if [[ $cur == = ]]; then
        cur=""
    elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur == --*=* ]]; then
        prev=${cur%%=*}
        cur=${cur#*=}
    fi
    case $prev in
    --compare | --compare2)
        COMPREPLY=($(compgen -W "equal less-equal less" -- "$cur"))
        return
        ;;
    --format)
        COMPREPLY=($(compgen -W "$formats" -- "$cur"))
        return
        ;;
    --op)
        COMPREPLY=($(compgen -W "and or xor" -- "$cur"))
        return
        ;;
    --source | --source2)
        COMPREPLY=($(compgen -W "lfsr sobol counter" -- "$cur"))
        return
        ;;
    --search-polynomials)
        COMPREPLY=($(compgen -W "given same maximal" -- "$cur"))
        return
        ;;
    --by)
        COMPREPLY=($(compgen -W "mae rmse max scc" -- "$cur"))
        return
        ;;
    --start | --poly | --seed | --seed2 | --poly2 | --start2 | --cycles | --width | --target | --tolerance | --top | --jobs)
        COMPREPLY=()
        return
        ;;
    esac
    COMPREPLY=($(compgen -W "$reports $options" -- "$cur"))
}
complete -F _kavrel_trace kavrel-trace
