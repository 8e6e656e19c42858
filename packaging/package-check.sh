#!/usr/bin/env bash
# The Debian package as a user gets it: builds it with CPack, holds it to
# lintian (no error, no warning), installs it with apt-get, runs the installed
# kavrel-trace and the window's real-window check against the installed
# kavrel-model, and removes it again. Needs root (CI).
#   packaging/package-check.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
fail() { echo "package-check: $*" >&2; exit 1; }

rm -f "$build"/kavrel-model_*.deb
(cd "$build" && umask 022 && cpack -G DEB >/dev/null)
package=$(ls "$build"/kavrel-model_*.deb)
report=$(lintian --pedantic "$package" 2>&1 | grep -v '^running with root privileges' || true)
[[ -z $report ]] || { echo "$report" >&2; fail "lintian has something to say"; }

trap 'apt-get remove -y -qq kavrel-model >/dev/null 2>&1 || true' EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$package" >/dev/null
[[ $(command -v kavrel-trace) == /usr/bin/kavrel-trace ]] || fail "kavrel-trace is not on the PATH"
diff <(kavrel-trace --poly 10111000 --cycles 300) <("$build/cli/kavrel-trace" --poly 10111000 --cycles 300) >/dev/null ||
  fail "the installed kavrel-trace prints another listing"
man -w kavrel-trace >/dev/null && man -w kavrel-model >/dev/null || fail "a manual page is not found by man"
completions=$(pkg-config --variable=completionsdir bash-completion)
[[ -f $completions/kavrel-trace ]] || fail "no completion in $completions"
appstreamcli validate --no-net /usr/share/metainfo/org.kavrel.model.metainfo.xml >/dev/null || fail "metainfo"
tests/real-window-check.sh --prefix /usr
apt-get remove -y -qq kavrel-model >/dev/null
[[ ! -e /usr/bin/kavrel-trace ]] || fail "kavrel-trace is left behind after removal"
trap - EXIT
echo "package-check: $(basename "$package") is lintian-clean, installs, runs and removes"
