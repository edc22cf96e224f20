#!/usr/bin/env bash
# Builds the Debian package from this checkout with `dpkg-buildpackage -us -uc -b` (debian/rules)
# on a copy of the source tree in OUT/hitroom-VERSION/, so that the .deb, .buildinfo and .changes
# land in OUT and nothing is written in the tree or beside it. `cmake --workflow --preset package`
# runs it with OUT = build/package; the jobs are $CMAKE_BUILD_PARALLEL_LEVEL, else one a core.
#   tools/build_deb.sh [OUT]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$src/build/package}
mkdir -p "$out"
out=$(cd "$out" && pwd)
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
copy=$out/hitroom-$version
rm -rf "$copy" "$out"/hitroom_*.deb "$out"/hitroom_*.buildinfo "$out"/hitroom_*.changes
mkdir -p "$copy"

# The files of the checkout as it stands (edits and new files included, what git ignores left
# out); without git, everything but the build trees.
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$src" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do
      if [ -e "$src/$f" ] || [ -L "$src/$f" ]; then printf '%s\0' "$f"; fi
    done |
    tar -C "$src" --null --no-recursion -T - -cf - | tar -C "$copy" -xf -
else
  tar -C "$src" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
fi

# The symbols' package is left out (a player's machine has no use for it), and the build says
# what it makes, not each compiler command.
cd "$copy"
DEB_BUILD_OPTIONS="noautodbgsym terse ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage -us -uc -b -j"${CMAKE_BUILD_PARALLEL_LEVEL:-auto}"
echo "package: $(ls "$out"/hitroom_*.deb)"
