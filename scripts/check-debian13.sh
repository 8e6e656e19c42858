#!/usr/bin/env bash
# The whole of CI (.ci/run) in a fresh Debian 13 (trixie) root, as a new
# machine would run it: debootstrap with only make, git and what apt needs, a
# clone of this checkout's HEAD, then .ci/run, which installs the rest. Says
# how many tests make test ran and how long it all took. The root goes
# afterwards unless --keep is given (a kept root is used again). Needs root and
# the Debian archive.
#   scripts/check-debian13.sh [--keep] [ROOT_DIR]     (default build/debian13)
set -euo pipefail
keep=false
[[ ${1:-} == --keep ]] && { keep=true; shift; }
repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
root=$(realpath -m "${1:-$repo/build/debian13}")
[[ $root != / ]] || { echo "check-debian13: the root cannot be /" >&2; exit 2; }
log=$root.log
command -v debootstrap >/dev/null || { apt-get update -qq && apt-get install -y -qq debootstrap; }

# What the root holds is the host's only through these mounts: each goes, and
# every process still running in the root is ended, before the root may go.
release() {
  local proc
  for proc in /proc/[0-9]*; do
    [[ $(readlink "$proc/root" 2>/dev/null) == "$root" ]] && kill -9 "${proc#/proc/}" 2>/dev/null
  done
  for fs in tmp dev/shm dev/pts dev sys proc; do
    mountpoint -q "$root/$fs" && umount -R "$root/$fs" 2>/dev/null || umount -lR "$root/$fs" 2>/dev/null || true
  done
  if ! $keep; then
    if grep -F " $root/" /proc/mounts >/dev/null; then
      echo "check-debian13: $root still has mounts; it is left in place" >&2
    else
      rm -rf --one-file-system "$root"
    fi
  fi
}
trap release EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

start=$SECONDS
[[ -x $root/usr/bin/make ]] ||
  debootstrap --variant=minbase --include=make,git,ca-certificates trixie "$root" http://deb.debian.org/debian >/dev/null
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
for fs in sys dev dev/pts dev/shm; do mkdir -p "$root/$fs"; mount --bind "/$fs" "$root/$fs"; done
mount -t tmpfs -o size=2g tmpfs "$root/tmp"
rm -rf "$root/root/kavrel"
git clone -q "$repo" "$root/root/kavrel"
status=0
timeout 100m chroot "$root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
  bash -c 'cd /root/kavrel && bash .ci/run' >"$log" 2>&1 || status=$?
minutes=$(( (SECONDS - start + 30) / 60 ))
tests=$(grep -Eo 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | head -n 1 || true)
if [[ $status -ne 0 ]]; then
  tail -n 40 "$log" >&2
  echo "check-debian13: .ci/run failed in Debian 13 ($status) after $minutes minutes; the log is $log" >&2
  exit 1
fi
echo "check-debian13: .ci/run passed in Debian $(cat "$root/etc/debian_version") in $minutes minutes; make test: ${tests:-no count found}"
