#!/usr/bin/env bash
# Every shell file of the project, held to shellcheck (.shellcheckrc at the
# root): the scripts by their shebang, the sourced files and the completion by
# their name.
#   tests/shellcheck-all.sh
set -euo pipefail
cd "$(dirname "$0")/.."
files=()
while IFS= read -r -d '' file; do
  case $file in
  *.sh | *.bash) files+=("$file") ;;
  *) [[ $(head -c 64 "$file" | tr -d '\0') =~ ^\#!(/usr)?/bin/(env\ )?(ba)?sh ]] && files+=("$file") ;;
  esac
done < <(find . \( -path ./build -o -path ./.git -o -path ./debian \) -prune -o -type f -print0)
(( ${#files[@]} > 10 )) || { echo "shellcheck-all: found only ${#files[@]} shell files" >&2; exit 1; }
shellcheck "${files[@]}"
echo "shellcheck-all: ${#files[@]} files, nothing to say"
