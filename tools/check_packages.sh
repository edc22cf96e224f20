#!/usr/bin/env bash
# Every package debian/control builds with is one tools/packages.txt installs: a machine that
# has it already (this one, CI's) would not notice the gap that a fresh one meets.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
listed=$(grep -vE '^\s*(#|$)' "$src/tools/packages.txt")
# The names in Build-Depends, without versions or alternatives; debhelper-compat is debhelper's.
needed=$(awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, "") } on && /^[^ \t#]/ && !/^Build-Depends:/ { on = 0 }
              on && !/^#/ { print }' "$src/debian/control" |
         tr ',' '\n' | sed -E 's/[[(<|].*//' | awk 'NF { print ($1 == "debhelper-compat" ? "debhelper" : $1) }')
[ -n "$needed" ] || { echo "no Build-Depends in debian/control"; exit 1; }
missing=$(comm -23 <(sort -u <<<"$needed") <(sort -u <<<"$listed"))
if [ -n "$missing" ]; then
  echo "debian/control builds with packages that tools/packages.txt does not install:" $missing
  exit 1
fi
echo "every build dependency is in tools/packages.txt"
