#!/usr/bin/env bash
# The Debian packages as a user gets them: built with Debian's tools
# (packaging/build-deb.sh), held to lintian --pedantic (no remark at all),
# composed into a software-centre catalogue (one component with its icon),
# installed with apt-get, the installed kavrel-trace, window and Python module
# run, and removed again. Needs root (CI).
#   packaging/package-check.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
# shellcheck source=tests/scratch.sh
. tests/scratch.sh
fail() { echo "package-check: $*" >&2; exit 1; }

# The package's changelog and the build speak of one release.
version=$(sed -n 's/^project(KavrelModel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
date=$(sed -n 's/^set(KAVREL_RELEASE_DATE \(.*\))$/\1/p' CMakeLists.txt)
[[ $(dpkg-parsechangelog -S Version) == "$version" ]] || fail "debian/changelog is not at version $version"
[[ $(date -u -d "$(dpkg-parsechangelog -S Date)" +%F) == "$date" ]] || fail "debian/changelog is not dated $date"

mapfile -t built < <(packaging/build-deb.sh)
package=${built[0]} module=${built[1]:-}
[[ $module == */python3-kavrel_*.deb ]] || fail "no python3-kavrel package beside $package"
packages=("$package" "${package/kavrel-model_/kavrel-model-dbgsym_}" "$module" "${module/python3-kavrel_/python3-kavrel-dbgsym_}")
for debug in "${packages[1]}" "${packages[3]}"; do
  [[ -f $debug ]] || fail "no $(basename "$debug") beside the packages"
done
# -I: an override nothing needs is a remark too.
report=$(lintian --pedantic -I "${packages[@]}" 2>&1 | grep -v '^running with root privileges' || true)
[[ -z $report ]] || { echo "$report" >&2; fail "lintian has something to say"; }

scratch "$build" package-check 256
dpkg-deb -x "$package" "$work/root"
appstreamcli compose --no-net --origin=kavrel-model --result-root="$work/catalogue" "$work/root" >"$work/compose.log" 2>&1 ||
  { cat "$work/compose.log" >&2; fail "appstreamcli compose failed"; }
catalogue=$(zcat "$work"/catalogue/usr/share/swcatalog/xml/kavrel-model.xml.gz)
[[ $(grep -c '<component ' <<<"$catalogue") -eq 1 ]] || { cat "$work/compose.log" >&2; fail "the catalogue has not one component"; }
grep '<icon type="cached" width="128" height="128">' <<<"$catalogue" >/dev/null ||
  { cat "$work/compose.log" >&2; fail "the catalogue's component has no 128x128 icon"; }

on_exit 'apt-get remove -y -qq kavrel-model python3-kavrel >/dev/null 2>&1'
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$package" "$module" >/dev/null
[[ $(command -v kavrel-trace) == /usr/bin/kavrel-trace ]] || fail "kavrel-trace is not on the PATH"
diff <(kavrel-trace --poly 10111000 --cycles 300) <("$build/cli/kavrel-trace" --poly 10111000 --cycles 300) >/dev/null ||
  fail "the installed kavrel-trace prints another listing"
kavrel-trace --version | grep '^License MIT' >/dev/null || fail "kavrel-trace --version names no licence"
for page in kavrel-trace kavrel-model; do
  man -w "$page" >/dev/null || fail "man does not find $page(1)"
done
MANWIDTH=80 man kavrel-trace 2>/dev/null | grep '^SYNOPSIS' >/dev/null || fail "man kavrel-trace has no SYNOPSIS"
completions=$(pkg-config --variable=completionsdir bash-completion)
[[ -f $completions/kavrel-trace ]] || fail "no completion in $completions"
[[ -f /usr/share/zsh/vendor-completions/_kavrel-trace ]] || fail "no zsh completion"
[[ -f /usr/share/fish/vendor_completions.d/kavrel-trace.fish ]] || fail "no fish completion"
# The user's guides, uncompressed, with every picture and guide they link to.
guides=/usr/share/doc/kavrel-model
for guide in window kavrel-trace kavrel-trace-output python hardware stochastic-computing speed bad-input installing; do
  [[ -f $guides/$guide.md ]] || fail "no $guides/$guide.md"
done
while read -r link; do
  [[ -f $guides/$link ]] || fail "a guide links to $link, which the package does not hold"
done < <(grep -oh ']([a-z0-9.-]*\.\(md\|png\)[)#]' "$guides"/*.md | sed 's/^](//; s/.$//' | sort -u)
tests/metainfo-check.sh --no-homepage /usr/share/metainfo/org.kavrel.model.metainfo.xml >/dev/null || fail "metainfo"
# Debian's Python finds the installed module, away from the source and build trees,
# and it gives the installed command's listing.
(cd / && env -u PYTHONPATH /usr/bin/python3 -c '
import kavrel, subprocess, sys
assert kavrel.__file__.startswith("/usr/lib/python3/dist-packages/kavrel/"), kavrel.__file__
columns = kavrel.listing(poly="10111000", cycles=300)
rows = subprocess.run(["kavrel-trace", "--poly", "10111000", "--cycles", "300", "--format", "csv"],
                      capture_output=True, text=True, check=True).stdout.splitlines()[1:]
assert [",".join(str(columns[k][i]) for k in columns) for i in range(300)] == rows
') || fail "the installed module kavrel does not import or gives another listing"
tests/real-window-check.sh --prefix /usr
apt-get remove -y -qq kavrel-model python3-kavrel >/dev/null
[[ ! -e /usr/bin/kavrel-trace ]] || fail "kavrel-trace is left behind after removal"
[[ ! -e /usr/lib/python3/dist-packages/kavrel ]] || fail "the module kavrel is left behind after removal"
# Without configuration files, a removed package is gone from dpkg's list:
# purge has nothing more to remove.
for name in kavrel-model python3-kavrel; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$name" 2>/dev/null || true)
  [[ -z $status || $status == not-installed ]] || fail "removal leaves $name $status: something for purge"
done
echo "package-check: $(basename "$package"), $(basename "$module") and their -dbgsym are lintian-clean;" \
  "they compose, install, run and remove"
