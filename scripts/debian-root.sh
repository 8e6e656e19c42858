#!/usr/bin/env bash
# A command in a fresh minimal Debian root, as on a new machine: debootstrap
# --variant=minbase with only git and make added, a clone of this checkout's
# HEAD in /root/kavrel, then COMMAND there as root, with nothing of the host's
# environment. The root runs in its own mount and PID namespaces, so its mounts
# and every process in it end with the run however the run ends (a kill -9
# included); the root goes afterwards unless --keep is given, and one that a
# killed run left goes at the next start. COMMAND's output goes to ROOT.log;
# the run says how it went in one line, with make test's count. Needs root and
# the Debian archive.
#   scripts/debian-root.sh [--keep] [--minutes N] SUITE ROOT_DIR COMMAND
#   e.g. scripts/debian-root.sh bookworm build/debian12 'make test'
set -euo pipefail
keep=false minutes=60
while [[ ${1:-} == --* ]]; do
  case $1 in
  --keep) keep=true; shift ;;
  --minutes) minutes=$2; shift 2 ;;
  *) echo "debian-root: unknown option $1" >&2; exit 2 ;;
  esac
done
[[ $# -eq 3 ]] || { echo "usage: debian-root.sh [--keep] [--minutes N] SUITE ROOT_DIR COMMAND" >&2; exit 2; }
suite=$1 command=$3
[[ $suite =~ ^[a-z]+$ ]] || { echo "debian-root: $suite is not a suite's name" >&2; exit 2; }
[[ $minutes =~ ^[1-9][0-9]*$ ]] || { echo "debian-root: --minutes wants a whole number" >&2; exit 2; }
repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
root=$(realpath -m "$2")
[[ $root != / ]] || { echo "debian-root: the root cannot be /" >&2; exit 2; }
log=$root.log
name="debian-root ($suite)"
mkdir -p "$(dirname "$root")"
exec 9>"$root.lock"
flock -n 9 || { echo "$name: another run is using $root" >&2; exit 1; }
# Only a folder this script made is ever removed: it holds the mark.
mark=$root/.debian-root
if [[ -e $root && ! -e $mark ]] && [[ ! -d $root || -n $(ls -A "$root") ]]; then
  echo "$name: $root is there and no root this script made; give another folder" >&2
  exit 2
fi
command -v debootstrap >/dev/null || { apt-get update -qq && apt-get install -y -qq debootstrap >/dev/null; }

# The root's mounts are only ever in its own namespace, so the host sees none
# there and the root may go as a plain folder.
remove_root() {
  if grep -qF " $root/" /proc/mounts || grep -qF " $root " /proc/mounts; then
    echo "$name: $root has mounts on the host; it is left in place" >&2
    return 1
  fi
  # The mark goes last, so that a root half removed is still known as one.
  find "$root" -mindepth 1 -maxdepth 1 ! -name .debian-root -exec rm -rf --one-file-system {} +
  rm -rf --one-file-system "$root"
}
inside=
release() {
  if [[ -n $inside ]]; then
    kill -KILL "$inside" 2>/dev/null || true  # its init goes with it, and with that every process in the root
    wait "$inside" 2>/dev/null || true
  fi
  $keep || remove_root || true
}
trap release EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# In a mount and a PID namespace of their own, so that what mounts in the root
# (debootstrap too) stays there, and in the background and waited for, since a
# shell waiting on a foreground child hears TERM only when the child ends.
isolated() {  # LOG COMMAND...: its status
  local log=$1 status=0
  shift
  setpriv --pdeathsig KILL unshare --mount --propagation private --pid --fork --kill-child "$@" >>"$log" 2>&1 &
  inside=$!
  wait "$inside" || status=$?
  inside=
  return "$status"
}

start=$SECONDS
: >"$log"
if ! $keep || [[ ! -x $root/usr/bin/make ]]; then
  [[ ! -e $root ]] || remove_root
  mkdir -p "$root"
  : >"$mark"
  isolated "$log" debootstrap --variant=minbase --include=make,git "$suite" "$root" http://deb.debian.org/debian ||
    { tail -n 20 "$log" >&2; echo "$name: debootstrap failed; the log is $log" >&2; exit 1; }
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
rm -rf "$root/root/kavrel"
git clone -q "$repo" "$root/root/kavrel"

status=0
# shellcheck disable=SC2016 # expanded by the inner shell
isolated "$log" bash -c '
  set -e
  root=$1
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount --rbind /sys "$root/sys"
  mount -t tmpfs -o size=4g tmpfs "$root/tmp"
  exec timeout "$2m" chroot "$root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    KAVREL_FRESH_ROOT=1 bash -c "cd /root/kavrel && $3"' _ "$root" "$minutes" "$command" || status=$?
took=$((SECONDS - start))
tests=$(grep -Eo '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
if [[ $status -ne 0 ]]; then
  tail -n 40 "$log" >&2
  echo "$name: '$command' failed ($status) after $took s; the log is $log" >&2
  exit 1
fi
echo "$name: '$command' passed in Debian $(cat "$root/etc/debian_version") in $took s; ${tests:-no test count found}"
