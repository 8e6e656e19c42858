#!/usr/bin/env bash
# Every choice made by gate handles each gate, so that a new gate fails to
# build until each place has been given its case: with a gate added to TGate,
# each file below must fail to compile, after it compiled clean without it.
#   gate-choices-check.sh CXX BUILD_DIR
set -euo pipefail
cxx=$1
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tests/scratch.sh"
scratch "$2" gate-choices

cp -r "$here/model" "$work/model"
# The files that choose by gate: the counts, what a gate stands for, the
# unit's head comment, and each language's expression.
choosers=(model/pairs/pair_sources.cpp model/hardware/sc_unit.cpp model/hardware/verilog.cpp
          model/hardware/vhdl.cpp)
compile() {  # FILE [FLAGS...]
  local file=$1
  shift
  timeout 120 "$cxx" -std=c++20 -fsyntax-only -Wall -Werror=switch "$@" -I "$work" "$work/$file" 2>&1
}
for file in "${choosers[@]}" model/pairs/pair_counts.cpp; do
  compile "$file" >"$work/log" || { echo "$file does not compile as it is:" >&2; head -5 "$work/log" >&2; exit 1; }
done

perl -0pi -e 's/enum class TGate \{ And, Or, Xor, Xnor, Mux \};/enum class TGate { And, Or, Xor, Xnor, Mux, Nand };/' \
  "$work/model/pairs/pair.h"
grep -q 'Mux, Nand }' "$work/model/pairs/pair.h" || { echo "TGate is not where this check looks for it" >&2; exit 1; }
failed=0
# FILE WHAT PATTERN [FLAG...]: FILE must fail to compile, for the reason PATTERN finds.
refused() {
  local file=$1 what=$2 pattern=$3
  shift 3
  if compile "$file" "$@" >"$work/log"; then
    echo "$file $what" >&2
    failed=1
  elif ! grep -q "$pattern" "$work/log"; then
    echo "$file fails for another reason than the new gate:" >&2
    head -5 "$work/log" >&2
    failed=1
  fi
}
for file in "${choosers[@]}"; do refused "$file" "compiles with a gate it does not handle" "Nand"; done
# The counts choose at compile time: the gate's count, once its switches
# have their cases (left out here), must still be its own.
echo 'template std::int64_t GateOnes<TGate::Nand>(std::int64_t, std::int64_t, std::int64_t, std::int64_t);' \
  >>"$work/model/pairs/pair_counts.cpp"
refused model/pairs/pair_counts.cpp "counts a gate it does not know" "static assertion failed" -Wno-switch
((failed == 0)) && echo "each choice by gate fails to compile with a gate it does not handle: ${#choosers[@]} files and the counts"
exit $failed
