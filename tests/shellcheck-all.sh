#!/usr/bin/env bash
# Every shell file of the project, held to shellcheck (.shellcheckrc at the
# root): the scripts by their shebang, the sourced files by their name, and
# the files given (the bash completion the build makes).
#   tests/shellcheck-all.sh [FILE]...
set -euo pipefail
files=()
for file in "$@"; do files+=("$(realpath "$file")"); done
cd "$(dirname "$0")/.."
while IFS= read -r -d '' file; do
  case $file in
  *.sh | *.bash) files+=("$file") ;;
  *) [[ $(head -c 64 "$file" | tr -d '\0') =~ ^\#!(/usr)?/bin/(env\ )?(ba)?sh ]] && files+=("$file") ;;
  esac
done < <(find . \( -path ./build -o -path ./.git -o -path ./debian \) -prune -o -type f -print0)
(( ${#files[@]} > 10 )) || { echo "shellcheck-all: found only ${#files[@]} shell files" >&2; exit 1; }
shellcheck "${files[@]}"
echo "shellcheck-all: ${#files[@]} files, nothing to say"
