# The fish completion, asked as fish asks it when Tab is pressed (complete -C).
#   fish --no-config tests/completion-test.fish FILE
source $argv[1]
set -g failures 0

# expect LINE CANDIDATES [NOT-OFFERED]: completing the line offers every one of
# the candidates and none of the others.
function expect
    set -l got (complete -C "$argv[1]" | string replace -r '\t.*' '')
    for word in (string split ' ' -- $argv[2])
        contains -- $word $got; or begin
            echo "completing '$argv[1]': $word is not offered (got: $got)" >&2
            set failures (math $failures + 1)
        end
    end
    test (count $argv) -ge 3; or return 0
    for word in (string split ' ' -- $argv[3])
        contains -- $word $got; and begin
            echo "completing '$argv[1]': $word is offered" >&2
            set failures (math $failures + 1)
        end
    end
    return 0
end

expect "kavrel-trace --comp" "--compare" "--compare2"
expect "kavrel-trace --correlate --comp" "--compare --compare2"
expect "kavrel-trace --compare " "equal less-equal less"
expect "kavrel-trace --compare=" "--compare=equal --compare=less-equal --compare=less"
expect "kavrel-trace --pair --op " "and or xor xnor mux"
expect "kavrel-trace --" "--summary --verilog --poly --help --cycles --format" "--top"
expect "kavrel-trace --format " "text csv json"
# One report per command, and only the options it reads, with its own formats.
expect "kavrel-trace --summary --" "--format --version" "--verilog --pair --cycles --top"
expect "kavrel-trace --summary --format " "text json" "csv"
expect "kavrel-trace --accuracy --format " "text csv json"
expect "kavrel-trace --search --" "--top --jobs --square --shared --cycles" "--delay --poly2"
expect "kavrel-trace --vhdl --testbench --" "--module-name --reset-active" "--format"
test $failures -eq 0; and echo "fish completion: every case completes as wanted"
exit $failures
