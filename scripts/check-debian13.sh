#!/usr/bin/env bash
# `make test` in a fresh Debian 13 (trixie) root, as a new user's machine would
# run it: debootstrap with only make and git (and what apt needs), a clone of
# this checkout's HEAD, then the README's test command. Needs root and the
# Debian archive.   scripts/check-debian13.sh [ROOT_DIR]
set -euo pipefail
root=${1:-$(mktemp -d)}
repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap
[[ -x $root/usr/bin/make ]] ||
  debootstrap --variant=minbase --include=make,git,ca-certificates trixie "$root" http://deb.debian.org/debian
cp /etc/resolv.conf "$root/etc/resolv.conf"
for fs in proc dev dev/pts; do mountpoint -q "$root/$fs" || mount --bind "/$fs" "$root/$fs"; done
trap 'for fs in dev/pts dev proc; do umount "$root/$fs" 2>/dev/null || true; done' EXIT
rm -rf "$root/root/kavrel"
git clone -q "$repo" "$root/root/kavrel"
chroot "$root" bash -c 'cd /root/kavrel && make test'
