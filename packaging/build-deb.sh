#!/usr/bin/env bash
# Builds the Debian packages with Debian's own tools (debian/, dh), from a copy
# of the source tree under build/deb, where dpkg-buildpackage also leaves its
# output: it writes beside the tree it builds, and nothing is to land outside
# the project. Prints the binary packages' paths: kavrel-model, then
# python3-kavrel.
#   packaging/build-deb.sh        (DEB_BUILD_OPTIONS is passed on; nocheck by default)
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(dpkg-parsechangelog -S Version)
out=build/deb
tree=$out/kavrel-model-$version
rm -rf "$out"
mkdir -p "$tree"
tar -c --exclude=./build --exclude=./.git . | tar -x -C "$tree"
# make test has run the suite; the package build repeats it only when asked.
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS-nocheck}
log=$out/build.log
if ! (cd "$tree" && dpkg-buildpackage -us -uc -b) >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "build-deb: dpkg-buildpackage failed; the whole log is $log" >&2
  exit 1
fi
realpath "$out"/kavrel-model_"${version}"_*.deb "$out"/python3-kavrel_"${version}"_*.deb
