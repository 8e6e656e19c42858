#!/usr/bin/env bash
# Every C++ file as .clang-format lays it out: one line per file that is not.
#   tests/format-check.sh CLANG_FORMAT
set -euo pipefail
clang_format=$1
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.h.in' | grep -v '^tests/hardware/')
unformatted=()
for file in "${files[@]}"; do
  "$clang_format" --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [[ ${#unformatted[@]} -gt 0 ]]; then
  echo "not as .clang-format lays it out (run $clang_format -i on each):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "format-check: ${#files[@]} files, each as .clang-format lays it out"
