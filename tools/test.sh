#!/usr/bin/env bash
# Installs what is needed, builds with the address and undefined-behaviour sanitizers, and runs
# every test. Run as root on Debian 12 (or as a user who already has the packages).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" = 0 ]; then bash tools/setup.sh; fi
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset asan
cmake --build --preset asan -j "$jobs"
# The Debian package, which the installed-tree test unpacks and plays.
CMAKE_BUILD_PARALLEL_LEVEL="$jobs" cmake --workflow --preset package
# Leaks are checked; only the graphics driver's own allocations are let through.
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 900
# The web version: its libraries from Debian's source packages (built once into build/web/deps),
# the page and the node runner, the tests under node and the browser test in headless Chromium.
HITROOM_SETUP_DONE=1 CMAKE_BUILD_PARALLEL_LEVEL="$jobs" bash tools/web.sh test
