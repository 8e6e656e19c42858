# The zsh completion in an interactive zsh on a pseudo-terminal, driven as a
# person would: type a line, press Tab. compadd is wrapped to also print each
# candidate it is given, which is what is read back.
#   zsh -f tests/completion-test.zsh FILE
zmodload zsh/zpty
local dir=${1:A:h} failures=0 chunk

zpty shell 'zsh -f -i'
zpty -w shell "PS1='> '; fpath=(${(q)dir} \$fpath); autoload -Uz compinit; compinit -u -D"
# Calls with -O, -A or -D only ask; they add nothing.
zpty -w shell 'compadd() { if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return; fi; local -a hits; builtin compadd -A hits "$@"; local h; for h in $hits; do print -n -- "<hit:$h>"; done; builtin compadd "$@"; }'

# expect "LINE" "CANDIDATES" ["NOT OFFERED"]: Tab at the end of the line
# offers every one of the candidates and none of the others.
expect() {
  local typed=$1 out="" word got=()
  while zpty -r -t shell chunk 2>/dev/null; do :; done
  zpty -w -n shell "$typed"$'\t'
  # Read until the candidates have come and half a second has passed with
  # nothing more, or 10 seconds in all: the first Tab loads the completion
  # system, which takes a while on a loaded machine.
  local quiet=0 deadline=$(( SECONDS + 10 ))
  while (( SECONDS < deadline )); do
    if zpty -r -t shell chunk 2>/dev/null; then
      out+=$chunk
      quiet=0
    else
      [[ $out == *'<hit:'* ]] && (( ++quiet >= 5 )) && break
      sleep 0.1
    fi
  done
  zpty -w -n shell $'\C-u'
  while [[ $out == *'<hit:'*'>'* ]]; do
    out=${out#*<hit:}
    got+=${out%%>*}
  done
  for word in ${(s: :)2}; do
    (( ${got[(Ie)$word]} )) || { print -u2 "completing '$typed': $word is not offered (got: $got)"; (( failures++ )); }
  done
  for word in ${(s: :)3}; do
    (( ! ${got[(Ie)$word]} )) || { print -u2 "completing '$typed': $word is offered"; (( failures++ )); }
  done
  return 0
}
sleep 0.5
expect "kavrel-trace --comp" "--compare" "--compare2"
expect "kavrel-trace --correlate --comp" "--compare --compare2"
expect "kavrel-trace --compare " "equal less-equal less"
expect "kavrel-trace --compare=" "equal less-equal less"
expect "kavrel-trace --pair --op " "and or xor xnor mux"
expect "kavrel-trace --search --by " "mae rmse max scc"
expect "kavrel-trace --" "--summary --verilog --poly --help --cycles --format" "--top"
expect "kavrel-trace --format " "text csv json"
# One report per command, and only the options it reads, with its own formats.
expect "kavrel-trace --summary --" "--format --version" "--verilog --pair --summary --cycles --top"
expect "kavrel-trace --summary --format " "text json" "csv"
expect "kavrel-trace --accuracy --format " "text csv json"
expect "kavrel-trace --search --" "--top --jobs --square --shared --cycles" "--delay --poly2"
expect "kavrel-trace --testbench --" "--vhdl --module-name --reset-active" "--format"
zpty -d shell
(( failures == 0 )) && print "zsh completion: every case completes as wanted"
exit $failures
