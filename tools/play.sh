#!/usr/bin/env bash
# Installs what is needed, builds the game (release) and starts it. Extra arguments go to the
# game (for example --size 720x1280 or --fullscreen). Run as root on Debian 12. The window needs
# a desktop session (X11 or Wayland): without one the game says so and exits 4, and
# `--headless --script FILE` plays a script without a window.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" = 0 ]; then bash tools/setup.sh; fi
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release
cmake --build --preset release -j "$jobs" --target hitroom
exec ./build/release/hitroom "$@"
