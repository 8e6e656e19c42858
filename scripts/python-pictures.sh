#!/usr/bin/env bash
# The Python guide's picture, made by the guide's own example: the python
# block under "A worked example" in doc/python.md, run as it stands in doc/
# with the module from the build tree and Debian's matplotlib.
#   scripts/python-pictures.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build/release}")
doc=$here/../doc
example=$(awk '/^## A worked example/ { found = 1 } found && /^```python$/ { inside = 1; next }
               inside && /^```$/ { exit } inside { print }' "$doc/python.md")
[[ -n $example ]] || { echo "python-pictures: no worked example in doc/python.md" >&2; exit 1; }
(cd "$doc" && PYTHONPATH=$build/python /usr/bin/python3 -c "$example")
echo "$doc/python-pair-error.png"
