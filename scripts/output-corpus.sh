#!/usr/bin/env bash
# What a user sees of kavrel-trace, from two builds, compared byte for byte:
# standard output, standard error and the exit code of every command line of
# a wide corpus (the listing, every report in every format, the HDL files and
# the stochastic units, --help and --version, refused arguments, failed
# writes), and the files kavrel-trace-interface makes (the three shells'
# completions, the output reference, the manual page's include and the manual
# page help2man makes of it).
#   scripts/output-corpus.sh [-j JOBS] [-k DIR] [-l] BEFORE AFTER
# BEFORE and AFTER are each a build tree (its cli/kavrel-trace and
# cli/kavrel-trace-interface) or a folder holding the two programs, such as
# /work/baseline. The manual's template comes from the build tree's source,
# or, for a folder with a COMMIT file, from that commit of this repository;
#   TEMPLATE_BEFORE=FILE, TEMPLATE_AFTER=FILE  choose another.
# -k DIR keeps both sides' outputs there; -l lists the corpus (of BEFORE, default
# build/release) and runs nothing.
# Exit status: 0 when every output is the same, 1 when one differs (each is
# named, with the start of its difference), 2 on bad usage.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
keep=
list_only=false
while getopts j:k:l option; do
  case $option in
  j) jobs=$OPTARG ;;
  k) keep=$OPTARG ;;
  l) list_only=true ;;
  *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if ! $list_only && (($# != 2)); then
  echo "usage: scripts/output-corpus.sh [-j JOBS] [-k DIR] [-l] BEFORE AFTER" >&2
  exit 2
fi

# The two programs of a side, and its manual template.
program_of() { # SIDE NAME
  if [[ -x $1/cli/$2 ]]; then echo "$1/cli/$2"
  elif [[ -x $1/$2 ]]; then echo "$1/$2"
  else echo "output-corpus: no $2 in $1" >&2; return 1
  fi
}
template_of() { # SIDE OUT
  local source
  if [[ -f $1/CMakeCache.txt ]]; then
    source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt")
    cp "$source/doc/man/kavrel-trace.h2m" "$2"
  elif [[ -f $1/COMMIT ]]; then
    git -C "$root" show "$(cat "$1/COMMIT"):doc/man/kavrel-trace.h2m" >"$2"
  else
    echo "output-corpus: where is the manual template of $1? Set TEMPLATE_BEFORE or TEMPLATE_AFTER" >&2
    return 1
  fi
}

# --- The corpus: one command line a line, its words separated by tabs and
# written as printf's %b reads them (\x01, \n). A first word @full, @closed or
# @head=N sends standard output to /dev/full, closes it, or reads only N bytes
# of it; @interface runs kavrel-trace-interface; @man makes the manual page.

generators=(
  ""
  "--poly 10111000 --seed 01000000 --compare less"
  "--start 11111111"
  "--poly 00000000 --compare less-equal"
  "--start 11010100 --poly 10001110 --seed 10110111 --compare less-equal"
  "--poly 00010010 --seed 00000110 --compare less"
)
# A value each kind of option takes, and one it refuses.
good_value() { # OPTION VALUE-NAME
  case $1 in
  --source2) echo rotate:2 ;;
  --source3) echo lfsr ;;
  --width) echo 4 ;;
  --cycles) echo 5 ;;
  *)
    case $2 in
    BITS) echo 00000110 ;; TYPE) echo less ;; N) echo 3 ;; FORMAT) echo json ;; NAME) echo my_gen ;;
    STYLE) echo async ;; LEVEL) echo low ;; P) echo 0.25 ;; E) echo 0.01 ;; GATE) echo xor ;;
    SOURCE) echo sobol ;; K) echo 3 ;; S) echo 2 ;; WHICH) echo same ;; FIGURE) echo rmse ;; *) echo 1 ;;
    esac
    ;;
  esac
}
bad_values=(x "" 9 0 -1 1.5 rotate:9 00000000000 "\xd0\x96\xd0\x96" "\x01\n")

words() { tr ' ' '\t' <<<"$*" | sed 's/\t\+/\t/g; s/^\t//; s/\t$//'; }

# The options of a --help text, one a line: the option, its value's name
# (empty for a flag) and the readers in its brackets (empty: every report).
options_of() { # HELP
  awk '/^      --/ { if (entry) print entry; entry = $0; next }
       /^                           / && entry { sub(/^ +/, " "); entry = entry $0; next }
       { if (entry) print entry; entry = ""; print }' "$1" | sed -n '/^The generator:/,$p' |
    awk '/^      --/ && !/^      --(help|version) / {
           name = $1; value = ""
           if (name ~ /=/) { value = name; sub(/^[^=]*=/, "", value); sub(/=.*/, "", name) }
           readers = ""
           if (match($0, /\[[a-z, ]*\]$/)) { readers = substr($0, RSTART + 1, RLENGTH - 2); gsub(/, /, ",", readers) }
           printf "%s\t%s\t%s\n", name, value, readers
         }'
}

corpus() { # HELP...: the --help texts whose reports and options the sweeps walk
  local help reports=() options=() readable=() report reader option name value generator format extra other line
  local kind readers needs needed narrow
  mapfile -t reports < <(for help in "$@"; do
    sed -n '/^Reports, one at a time:/,/^$/p' "$help" | grep -o '^      --[a-z0-9-]*' | tr -d ' '
  done | awk '!seen[$0]++')
  mapfile -t options < <(for help in "$@"; do options_of "$help"; done | awk -F '\t' '!seen[$1]++')

  # Help, version, the interface's files.
  for line in "--help" "--version" "--cycles 3 --version" "@head=100 --help" "@full --help" "@closed --summary" \
    "@interface bash" "@interface zsh" "@interface fish" "@interface markdown" "@interface manual" "@interface" \
    "@interface none x" "@man"; do
    words "$line"
  done

  # The listing.
  for generator in "${generators[@]}"; do
    for extra in "" "--cycles 0" "--cycles 1" "--cycles 300" "--cycles=40"; do words "$generator $extra"; done
  done
  words "--cycles 200000 --poly 10111000"
  words "@head=5000 --cycles 4294967295"
  words "@full --cycles 100000"
  for line in "--seed \xd0\x960000000 --cycles 3" "--seed 0a0b0c0d --cycles 5" "--cycles 3 --cycles 2" "--" \
    "--poly 10111000 --"; do
    words "$line"
  done

  for report in "" "${reports[@]}"; do
    reader=${report#--}
    reader=${reader:-listing}
    # The options this report reads, by --help's brackets.
    readable=()
    for line in "${options[@]}"; do
      IFS=$'\t' read -r name kind readers <<<"$line"
      [[ -z $readers || ,$readers, == *,$reader,* ]] && readable+=("$line")
    done
    # What it cannot go without: a gate, a second seed.
    needs=("")
    for line in "${readable[@]}"; do
      case ${line%%$'\t'*} in
      --op) needs=("--op and" "--op xnor" "--op or --poly2 00001001" "--op mux --source3 lfsr" "--op xor --square") ;;
      --seed2) needs=("--seed2 00000011" "--seed2 10100000 --invert2" "--seed2 00000001 --start2 00000110") ;;
      esac
    done

    # In every format and none, for each generator.
    for generator in "${generators[@]}"; do
      for format in "" "--format text" "--format json" "--format csv" "--format xml"; do
        for extra in "${needs[@]}"; do words "$report $extra $format $generator"; done
      done
    done

    # Every option beside it, with a value it takes and ones it refuses.
    for line in "${options[@]}"; do
      IFS=$'\t' read -r name kind readers <<<"$line"
      if [[ -z $kind ]]; then
        words "$report ${needs[0]} $name"
        words "$report $name"
        continue
      fi
      value=$(good_value "$name" "$kind")
      words "$report $name $value"
      words "$report ${needs[0]} $name $value"
      for value in "${bad_values[@]}"; do
        printf '%s\n' "$(words "$report ${needs[-1]}")"$'\t'"$name"$'\t'"$value"
      done
      words "$report $name"
    done

    # Every two options it reads: the rules between them (a search at width 5, where it takes one).
    narrow=
    for line in "${readable[@]}"; do [[ ${line%%$'\t'*} == --width ]] && narrow="--width 5"; done
    for option in "${readable[@]}"; do
      for other in "${readable[@]}"; do
        [[ $option < $other ]] || continue
        extra=
        for line in "$option" "$other"; do
          IFS=$'\t' read -r name kind readers <<<"$line"
          extra+=" $name"
          [[ -z $kind ]] || extra+=" $(good_value "$name" "$kind")"
        done
        for needed in "${needs[@]}"; do words "$report $needed $narrow $extra --poly 00001001"; done
      done
    done
  done
  # The stochastic unit, beside each hardware report, with each option of the pair.
  for report in "--verilog --pair" "--pair --vhdl" "--testbench --pair" "--testbench --vhdl --pair"; do
    for line in "${options[@]}"; do
      IFS=$'\t' read -r name kind readers <<<"$line"
      [[ ,$readers, == *,pair,* ]] || continue
      for extra in "--op and" "--op mux --source3 lfsr"; do
        words "$report $extra $name $([[ -z $kind ]] || good_value "$name" "$kind")"
      done
    done
  done

  # The pair, the search and the hardware, by hand.
  cat <<'EOF'
--pair	--op	and	--poly	10111000	--start	00000001	--poly2	10111000	--start2	01000101	--compare	less	--format	json
--pair	--op	and	--poly	10111000	--start2	01000101	--compare	less
--pair	--op	or	--poly	00001001	--poly2	00000110	--compare	less-equal
--pair	--op	xor	--poly	00000000	--poly2	00001001
--pair	--op	xnor	--poly	00010010	--source2	reverse	--compare	less
--pair	--op	xnor	--poly	00010010	--source2	reverse	--compare	less	--format	json
--pair	--op	mux	--poly	00001001	--start2	00000111	--source3	lfsr	--poly3	00001100	--compare	less
--pair	--op	mux	--poly	00001001	--start2	00000111	--source3	lfsr	--poly3	00001100	--format	csv
--pair	--op	and	--poly	00010010	--square	--delay	5	--compare	less
--pair	--op	and	--poly	00010010	--square	--delay	5	--cycles	100
--pair	--op	and	--source	sobol	--source2	sobol	--cycles	255	--compare	less
--pair	--op	and	--source	counter	--source2	sobol	--sobol-skip	7	--format	json
--pair	--op	mux	--source	sobol	--source2	counter	--source3	sobol	--sobol-skip	3	--format	csv
--pair	--op	and	--poly	10111000	--format	csv
--pair	--op	xor	--poly	10111000	--source2	rotate:7	--cycles	1000
--search	--op	and	--compare	less	--search-polynomials	maximal
--search	--op	and	--compare	less	--search-polynomials	maximal	--format	csv
--search	--op	and	--compare	less	--search-polynomials	same	--width	5	--top	3
--search	--op	and	--compare	less	--search-polynomials	same	--width	5	--top	3	--format	json
--search	--op	xor	--search-polynomials	maximal	--width	4	--compare	less	--top	6	--format	json
--search	--op	mux	--source3	lfsr	--poly	00001001	--compare	less	--top	4	--format	csv
--search	--op	mux	--source3	sobol	--poly	10111000	--compare	less	--top	4
--search	--square	--op	and	--poly	10111000	--top	5
--search	--square	--op	and	--poly	10111000	--top	5	--cycles	300	--format	json
--search	--shared	--op	or	--poly	10111000	--top	5	--format	csv
--search	--shared	--op	xnor	--poly	00010010	--by	scc
--search	--op	and	--poly	10111000	--by	max	--jobs	1	--top	20
--search	--op	and	--poly	10111000	--by	rmse	--cycles	100	--sobol-skip	9
--search	--op	and	--search-polynomials	same	--width	6	--format	json	--jobs	3
--verilog	--poly	10111000	--seed-port
--verilog	--poly	10111000	--load-port	--seed-port	--module-name	my_gen	--reset	async	--reset-active	low
--vhdl	--poly	10111000	--load-port	--seed-port	--module-name	my_gen	--reset	async	--reset-active	low
--vhdl	--start	11111111	--poly	00000011	--compare	less-equal
--testbench	--poly	10111000	--cycles	300
--testbench	--vhdl	--poly	00001001	--cycles	5	--load-port
--vhdl	--testbench	--poly	00001001	--cycles	5	--load-port	--seed-port	--reset	async
--testbench	--verilog	--reset-active	low	--module-name	gen2
--vcd	--poly	10111000	--cycles	300
--vcd	--poly	10111000	--cycles	0
--vcd	--cycles	100000	--seed-port
@full	--vcd	--cycles	100000
--pair	--verilog	--op	xnor	--poly	00001001	--source2	rotate:2
--verilog	--pair	--op	and	--poly	10111000	--start2	01000101	--compare	less	--cycles	255
--vhdl	--pair	--op	or	--poly	10111000	--poly2	10001110	--module-name	my_unit	--reset	async
--testbench	--pair	--op	and	--poly	10111000	--cycles	100
--testbench	--vhdl	--pair	--op	mux	--source3	lfsr	--poly3	00001100	--module-name	my_unit	--cycles	30
--pair	--testbench	--vhdl	--op	xor	--source2	reverse	--reset-active	low
--vhdl	--pair	--op	mux	--source3	lfsr	--source2	rotate:1	--poly	00010010
--verilog	--pair	--op	and	--poly	11111010	--square	--delay	21	--cycles	100	--filled
--testbench	--vhdl	--pair	--op	and	--poly	10111000	--square	--delay	3	--cycles	20	--filled
--summary	--format	json	--poly	10111000
--polynomials	--maximal	--width	8
--polynomials	--format	json
--accuracy	--poly	10111000	--seed	01000000	--compare	less	--target	0.3	--tolerance	0.05
--accuracy	--target	0.1234567890123456
--accuracy	--target	1.0000000000000000
--correlate	--seed2	10100000	--invert2	--poly	10111000	--format	json
--correlate	--seed2	10100000	--compare2	less-equal	--start2	00000011	--poly2	10001110
--colour
-h
00000001
\x01\n
--compare	a"b\\\t
--seed	\xff\xfe0
--module-name	gen\xc3\xa9	--verilog
--verilog	--module-name	two__parts
--vhdl	--module-name	Entity
--verilog	--vhdl
--testbench	--vhdl	--verilog
--vhdl	--testbench	--summary
--summary	--verilog
--polynomials	--cycles	3	--accuracy
--	--summary
--summary	--	x
EOF
  printf '%s\n' "$(printf 'x%.0s' {1..100000})" "$(printf 'y%.0s' {1..40})" "$(printf 'z%.0s' {1..41})"
}

# shellcheck source=tests/scratch.sh
source "$root/tests/scratch.sh"
scratch "$root/build" output-corpus 256
if $list_only; then
  "$(program_of "${1:-$root/build/release}" kavrel-trace)" --help >"$work/help"
  corpus "$work/help"
  exit 0
fi
for side in before after; do
  dir=$1
  shift
  mkdir -p "$work/$side"
  program_of "$dir" kavrel-trace >/dev/null && program_of "$dir" kavrel-trace-interface >/dev/null
  ln -s "$(realpath "$(program_of "$dir" kavrel-trace)")" "$work/$side/kavrel-trace"
  ln -s "$(realpath "$(program_of "$dir" kavrel-trace-interface)")" "$work/$side/kavrel-trace-interface"
  variable=TEMPLATE_${side^^}
  if [[ -n ${!variable:-} ]]; then cp "${!variable}" "$work/$side/template.h2m"
  else template_of "$dir" "$work/$side/template.h2m"
  fi
  "$work/$side/kavrel-trace" --help >"$work/$side/help"
done
corpus "$work/before/help" "$work/after/help" | awk '!seen[$0]++' >"$work/cases"

# One case on one side: its output, error and exit code in OUT.*
run_case() { # SIDE_DIR LINE OUT
  local side=$1 out=$3 word stdout=file head='' args=()
  local -a raw
  IFS=$'\t' read -r -a raw <<<"$2"
  for word in "${raw[@]}"; do
    printf -v word '%b' "$word"
    args+=("$word")
  done
  [[ $2 == *$'\t' ]] && args+=("")
  case ${args[0]:-} in
  @full) stdout=full args=("${args[@]:1}") ;;
  @closed) stdout=closed args=("${args[@]:1}") ;;
  @head=*) head=${args[0]#@head=} args=("${args[@]:1}") ;;
  @interface)
    args=("${args[@]:1}")
    [[ ${args[0]:-} == manual ]] && args+=("$side/template.h2m")
    ((${#args[@]} > 0)) && args+=("$out.file")
    set +e
    timeout 60 "$side/kavrel-trace-interface" "${args[@]}" >"$out.out" 2>"$out.err"
    echo $? >"$out.rc"
    set -e
    return
    ;;
  @man)
    "$side/kavrel-trace-interface" manual "$side/template.h2m" "$out.include"
    set +e
    SOURCE_DATE_EPOCH=1767268800 timeout 60 help2man --no-info --section=1 --manual "User Commands" \
      "--name=listing and analyses of an 8-bit sequence generator" --include="$out.include" \
      --output="$out.file" "$side/kavrel-trace" >"$out.out" 2>"$out.err"
    echo $? >"$out.rc"
    set -e
    return
    ;;
  esac
  set +e
  case $stdout in
  full) timeout 60 "$side/kavrel-trace" "${args[@]}" >/dev/full 2>"$out.err" ;;
  closed) timeout 60 "$side/kavrel-trace" "${args[@]}" >&- 2>"$out.err" ;;
  *)
    if [[ -n $head ]]; then
      timeout 60 "$side/kavrel-trace" "${args[@]}" 2>"$out.err" | head -c "$head" >"$out.out"
      echo "${PIPESTATUS[0]}" >"$out.rc"
      set -e
      return
    fi
    timeout 60 "$side/kavrel-trace" "${args[@]}" >"$out.out" 2>"$out.err"
    ;;
  esac
  echo $? >"$out.rc"
  set -e
}

total=$(wc -l <"$work/cases")
echo "output-corpus: $total command lines, each on both sides"
split -n "r/$jobs" -d -a 3 "$work/cases" "$work/chunk."
for chunk in "$work"/chunk.*; do
  (
    n=${chunk##*.}
    i=0
    while IFS= read -r line; do
      for side in before after; do
        run_case "$work/$side" "$line" "$work/$side/$n.$i"
      done
      for part in out err rc file; do
        [[ -e $work/before/$n.$i.$part || -e $work/after/$n.$i.$part ]] || continue
        if ! cmp -s "$work/before/$n.$i.$part" "$work/after/$n.$i.$part"; then
          {
            printf 'differs (%s): %s\n' "$part" "$(tr '\t' ' ' <<<"$line" | cut -c 1-200)"
            diff <(head -c 100000 "$work/before/$n.$i.$part" 2>/dev/null) \
              <(head -c 100000 "$work/after/$n.$i.$part" 2>/dev/null) | head -n 8 || true
          } >>"$work/differences.$n"
          break
        fi
      done
      [[ -n $keep ]] || rm -f "$work/before/$n.$i".* "$work/after/$n.$i".*
      [[ -z $keep ]] || printf '%s.%s\t%s\n' "$n" "$i" "$line" >>"$work/index.$n"
      i=$((i + 1))
    done <"$chunk"
  ) &
done
wait

if [[ -n $keep ]]; then
  mkdir -p "$keep"
  cp -r "$work/before" "$work/after" "$keep"/
  cat "$work"/index.* >"$keep/index"
  echo "output-corpus: outputs kept in $keep (index: case, command line)"
fi
if compgen -G "$work/differences.*" >/dev/null; then
  cat "$work"/differences.*
  echo "output-corpus: $(cat "$work"/differences.* | grep -c '^differs') of $total differ" >&2
  exit 1
fi
echo "output-corpus: every output of the $total is the same"
