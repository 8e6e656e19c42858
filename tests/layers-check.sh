#!/usr/bin/env bash
# Includes point one way: app -> ui -> toolkit, model; python -> cli -> model. Inside
# model/, the generator at the top comes first, then analysis/, pairs/,
# hardware/, each building only on what comes before it. Only toolkit/ names
# Qt, and model/ names no header outside the standard library and itself.
# One line per include that points the wrong way.
set -euo pipefail
cd "$(dirname "$0")/.."

# What each place may include of the project's own folders.
declare -A allowed=(
  [model]='model'
  [model/analysis]='model model/analysis'
  [model/pairs]='model model/analysis model/pairs'
  [model/hardware]='model model/analysis model/pairs model/hardware'
  [toolkit]='toolkit'
  [ui]='ui toolkit model'
  [app]='app ui toolkit model'
  [cli]='cli model model/analysis model/pairs model/hardware'
  [python]='python cli model model/analysis model/pairs model/hardware'
)
place_of() { # the folder of a file or an included path, as the table names it
  local path=$1 dir
  dir=$(dirname "$path")
  case $dir in
    model/*) echo "$dir" ;;
    model | toolkit* | ui* | app* | cli* | python*) echo "${dir%%/*}" ;;
    *) echo "$dir" ;;
  esac
}

faults=0
while IFS= read -r file; do
  place=$(place_of "$file")
  [[ -n ${allowed[$place]:-} ]] || continue
  while IFS= read -r line; do
    number=${line%%:*}
    text=${line#*:}
    if [[ $text =~ ^#include\ \"([^\"]+)\" ]]; then
      included=${BASH_REMATCH[1]}
      [[ $included == */* ]] || included=$(dirname "$file")/$included # beside the file
      target=$(place_of "$included")
      [[ $target == toolkit/src ]] && target=toolkit
      # Generated headers (model/release.h) sit in the build tree under model/.
      [[ " ${allowed[$place]} " == *" $target "* ]] && continue
      echo "$file:$number: $place may not include ${BASH_REMATCH[1]}"
      faults=$((faults + 1))
    elif [[ $text =~ ^#include\ \<(Q[A-Za-z]*|qt[a-z]*/) && $place != toolkit ]]; then
      echo "$file:$number: only toolkit/ includes Qt"
      faults=$((faults + 1))
    fi
  done < <(grep -n '^#include' "$file" || true)
done < <(git ls-files 'model/*' 'toolkit/*' 'ui/*' 'app/*' 'cli/*' 'python/*' | grep -E '\.(h|cpp|h\.in)$')
[[ $faults -eq 0 ]] || exit 1
echo "layers-check: every include points the way the layout says"
