#!/bin/bash
# The software-centre entry validates with nothing to say. AppStream before
# 1.0 does not know <developer id>, which 1.0 asks for in place of
# <developer_name>; that one remark of an older validator is let pass.
set -euo pipefail
metainfo=$1
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || { echo "$out"; exit 1; }
echo "$out"
remarks=$(echo "$out" | grep -E '^[EWIP]: ' || true)
version=$(appstreamcli --version | grep -Eo '[0-9]+\.[0-9]+' | head -n 1)
if [[ ${version%%.*} -lt 1 ]]; then
    remarks=$(echo "$remarks" | grep -Ev '^I: [a-z.]+:[0-9]+: unknown-tag developer$' || true)
fi
[[ -z $remarks ]]
