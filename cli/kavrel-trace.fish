# fish completion for kavrel-trace: one report, the options and their values.
# fish sees options, not subcommands: a report on the line is found by its word.
function __kavrel_trace_no_report
    set -l words (commandline -opc)
    for report in --summary --polynomials --verilog --vhdl --testbench --vcd --accuracy --correlate --pair --search
        contains -- $report $words; and return 1
    end
    return 0
end

complete -c kavrel-trace -f
complete -c kavrel-trace -n __kavrel_trace_no_report -l summary -d 'The sequence over its whole life'
complete -c kavrel-trace -n __kavrel_trace_no_report -l polynomials -d 'Every non-zero polynomial'
complete -c kavrel-trace -n __kavrel_trace_no_report -l verilog -d 'The generator as a Verilog-2005 module'
complete -c kavrel-trace -n __kavrel_trace_no_report -l vhdl -d 'The generator as a VHDL-2008 entity'
complete -c kavrel-trace -n __kavrel_trace_no_report -l testbench -d 'The self-checking bench'
complete -c kavrel-trace -n __kavrel_trace_no_report -l vcd -d 'The listing as a Value Change Dump'
complete -c kavrel-trace -n __kavrel_trace_no_report -l accuracy -d 'The stream estimate against its length'
complete -c kavrel-trace -n __kavrel_trace_no_report -l correlate -d 'Two comparators: overlaps and SCC'
complete -c kavrel-trace -n __kavrel_trace_no_report -l pair -d 'Two streams combined by a gate'
complete -c kavrel-trace -n __kavrel_trace_no_report -l search -d 'The pairs that make --pair most accurate'

complete -c kavrel-trace -l start -x -d 'The shift register at cycle 0 (8 bits)'
complete -c kavrel-trace -l poly -x -d 'The polynomial register (8 bits)'
complete -c kavrel-trace -l seed -x -d 'The seed register (8 bits)'
complete -c kavrel-trace -l compare -x -a 'equal less-equal less' -d 'The compare type'
complete -c kavrel-trace -l cycles -x -d 'Clock cycles'
complete -c kavrel-trace -l format -x -a 'text json csv' -d 'The report format'
complete -c kavrel-trace -l width -x -a '1 2 3 4 5 6 7 8' -d 'The polynomial width'
complete -c kavrel-trace -l maximal -d 'Only the maximal-length polynomials'
complete -c kavrel-trace -l load-port -d 'A run-time load of a start value'
complete -c kavrel-trace -l seed-port -d 'The seed register as an input'
complete -c kavrel-trace -l target -x -d 'The probability to reach'
complete -c kavrel-trace -l tolerance -x -d 'The error to settle within'
complete -c kavrel-trace -l seed2 -x -d "The second comparator's seed"
complete -c kavrel-trace -l compare2 -x -a 'equal less-equal less' -d "The second comparator's compare type"
complete -c kavrel-trace -l invert2 -d 'The second comparator compares the complement'
complete -c kavrel-trace -l poly2 -x -d "The second register's polynomial"
complete -c kavrel-trace -l start2 -x -d "The second register's start"
complete -c kavrel-trace -l op -x -a 'and or xor' -d 'The gate'
complete -c kavrel-trace -l source -x -a 'lfsr sobol counter' -d "The first stream's values"
complete -c kavrel-trace -l source2 -x -a 'lfsr sobol counter' -d "The second stream's values"
complete -c kavrel-trace -l search-polynomials -x -a 'given same maximal' -d 'The polynomials searched'
complete -c kavrel-trace -l by -x -a 'mae rmse max scc' -d 'The figure to rank by'
complete -c kavrel-trace -l top -x -d 'How many of the best'
complete -c kavrel-trace -l jobs -x -d 'Threads'
complete -c kavrel-trace -l help -d 'Display the help and exit'
complete -c kavrel-trace -l version -d 'Output version information and exit'
