#!/usr/bin/env bash
# The whole of CI (.ci/run) in a fresh Debian 13 (trixie) root, as a new
# machine would run it: debootstrap with only git and make, a clone of this
# checkout's HEAD, then .ci/run, which installs the rest (scripts/debian-root.sh
# makes the root and removes it afterwards, however the run ends). Says how
# many tests make test ran and how long it all took. --keep keeps the root,
# and a kept root is used again. Needs root and the Debian archive.
#   scripts/check-debian13.sh [--keep] [ROOT_DIR]     (default build/debian13)
set -euo pipefail
here=$(dirname "$0")
keep=()
[[ ${1:-} == --keep ]] && { keep=(--keep); shift; }
root=${1:-$(git -C "$here/.." rev-parse --show-toplevel)/build/debian13}
exec "$here/debian-root.sh" "${keep[@]}" --minutes 100 trixie "$root" 'bash .ci/run'
