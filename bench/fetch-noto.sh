#!/usr/bin/env bash
# The full Noto set, as GNOME and KDE desktops pull it in, for the window
# bench's many-fonts runs, without installing it: Debian's packages fetched
# by apt (which checks them against the archive's signed lists) and unpacked
# into DEST. Prints the folder to give window-bench.py's --fonts.
#   bench/fetch-noto.sh DEST
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: bench/fetch-noto.sh DEST" >&2; exit 2; }
dest=$(realpath -m "$1")
packages=(fonts-noto-core fonts-noto-extra fonts-noto-ui-core fonts-noto-ui-extra fonts-noto-mono
          fonts-noto-cjk fonts-noto-cjk-extra fonts-noto-color-emoji)
mkdir -p "$dest/debs" "$dest/root"
# apt-get download writes into the working folder.
(cd "$dest/debs" && apt-get download -qq "${packages[@]}")
for deb in "$dest"/debs/*.deb; do dpkg -x "$deb" "$dest/root"; done
echo "$dest/root/usr/share/fonts"
