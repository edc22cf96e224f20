#!/usr/bin/env bash
# A second net under the build's layers (cmake/layers.cmake, which is the check: an include a
# layer may not make does not compile). From the sources, by any spelling of the path: nothing
# under platform/ includes a game, test, tool or benchmark header; game code includes no
# detail/ header and nothing of the GL backend, and no SDL, GL, Bullet or Dear ImGui header of
# its own (those the build cannot hide: they sit in /usr/include). Prints each offending line;
# exits 1 if there is one.
set -uo pipefail
cd "$(dirname "$0")/.."
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
any='([^">]*/)?' # any leading path: relative, absolute, through a link
status=0
report() { # what, lines
  if [ -n "$2" ]; then
    echo "$1:"
    echo "$2"
    status=1
  fi
}
report "engine code including game, test, tool or benchmark headers" \
  "$(grep -rnE "$include$any(battle|weapons|selection|boot|widgets|assets|game|tests|tools|bench|fuzz)/" platform)"
dirs=$(for d in battle weapons selection boot widgets assets game; do [ -d "$d" ] && echo "$d"; done)
if [ -n "$dirs" ]; then
  # The showcase room (assets/showcase.*) is the renderer's test and benchmark fixture, not
  # part of the game program: it drives the GL renderer itself.
  report "game code including a detail/ header or the GL backend" \
    "$(grep -rnE --exclude='showcase.*' "$include$any(detail|graphics/gl)/" $dirs)"
  report "game code including SDL, GL, Bullet or Dear ImGui directly" \
    "$(grep -rnE "$include$any(SDL|GL/|EGL/|GLES|btBullet|bullet/|LinearMath/|BulletCollision/|BulletDynamics/|imgui)" $dirs)"
fi
exit $status
