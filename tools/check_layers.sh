#!/usr/bin/env bash
# The layers, from the sources: nothing under platform/ includes a game header (or the tests',
# tools' or executable's), and game code includes no engine-internal header and no SDL, GL,
# Bullet or Dear ImGui header of its own. Prints each offending line; exits 1 if there is one.
set -uo pipefail
cd "$(dirname "$0")/.."
game='battle|weapons|selection|boot|widgets|assets'
status=0
report() { # what, lines
  if [ -n "$2" ]; then
    echo "$1:"
    echo "$2"
    status=1
  fi
}
report "engine code including game, test or tool headers" \
  "$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($game|tests|tools|game|bench|fuzz)/" platform)"
dirs=$(for d in battle weapons selection boot widgets assets game; do [ -d "$d" ] && echo "$d"; done)
if [ -n "$dirs" ]; then
  # Internal to the engine: the GL backend, and headers whose comment says "internal header".
  internal=$(grep -rlE "internal header|never included by public headers" platform | sed 's/[.]/[.]/g' | paste -sd'|' -)
  # The showcase room (assets/showcase.*) is the renderer's test and benchmark fixture, not
  # part of the game program: it drives the GL renderer itself.
  report "game code including an engine-internal header" \
    "$(grep -rnE --exclude='showcase.*' "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"(platform/graphics/gl/${internal:+|$internal})" $dirs)"
  report "game code including SDL, GL, Bullet or Dear ImGui directly" \
    "$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"](SDL|GL/|EGL/|GLES|btBullet|bullet/|LinearMath/|BulletCollision/|BulletDynamics/|imgui)" $dirs)"
fi
exit $status
