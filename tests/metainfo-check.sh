#!/bin/bash
# The software-centre entry validates with nothing to say, but for two remarks
# that no metainfo can avoid on every validator:
# - AppStream before 1.0 does not know <developer id>, which 1.0 asks for in
#   place of <developer_name>;
# - AppStream 1.0 asks for a home page, and a build that is given no address
#   (KAVREL_WEBSITE) names none rather than invent one: with --no-homepage.
#   tests/metainfo-check.sh [--no-homepage] METAINFO
set -euo pipefail
no_homepage=false
[[ $1 == --no-homepage ]] && { no_homepage=true; shift; }
metainfo=$1
status=0
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || status=$?
echo "$out"
remarks=$(grep -E '^[EWIP]: ' <<<"$out" || true)
version=$(appstreamcli --version | grep -Eo '[0-9]+\.[0-9]+' | head -n 1)
if [[ ${version%%.*} -lt 1 ]]; then
  remarks=$(grep -Ev '^I: [a-z.]+:[0-9]+: unknown-tag developer$' <<<"$remarks" || true)
elif $no_homepage; then
  remarks=$(grep -Ev '^W: [a-z.]+:~: url-homepage-missing$' <<<"$remarks" || true)
fi
[[ -z $remarks ]] || exit 1
# Failed for a reason that is not a remark (an unreadable file): still a failure.
[[ $status -eq 0 ]] || grep -E '^[EWIP]: ' <<<"$out" >/dev/null
