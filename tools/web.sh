#!/usr/bin/env bash
# The web version (WebAssembly + WebGL 2), from Debian's packages and source packages.
#   bash tools/web.sh [serve] [PORT]   builds, then serves build/web/site on 127.0.0.1 (default 8080)
#   bash tools/web.sh build            builds the page (build/web/site) and the node runner
#                                      (build/web/runner/hitroom.js)
#   bash tools/web.sh test             builds everything and runs the tests under node and the
#                                      browser test in headless Chromium
# The libraries are built once into build/web/deps (tools/web/deps.sh). Run as root on Debian 12
# to have the packages installed first.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-serve}"
case "$mode" in serve | build | test) ;; *) echo "usage: bash tools/web.sh [serve [PORT] | build | test]" >&2; exit 2 ;; esac
if [ "$(id -u)" = 0 ] && [ -z "${HITROOM_SETUP_DONE:-}" ]; then bash tools/setup.sh; fi
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
t0=$SECONDS

WEB_JOBS="$jobs" bash tools/web/deps.sh build/web/deps/prefix build/web/deps
# The native program the node runner's answers are set beside: CI's sanitizer build, or a
# release build.
native="$PWD/build/release/hitroom"
[ -x "$PWD/build/asan/hitroom" ] && native="$PWD/build/asan/hitroom"
if [ ! -f build/web/CMakeCache.txt ]; then
  emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DHITROOM_BENCH=OFF \
    -DHITROOM_WEB_PREFIX="$PWD/build/web/deps/prefix" -DCMAKE_CROSSCOMPILING_EMULATOR=node >/dev/null
fi
cmake -S . -B build/web -DHITROOM_NATIVE_RUNNER="$native" >/dev/null
if [ "$mode" = test ]; then
  cmake --build build/web -j "$jobs"
else
  cmake --build build/web -j "$jobs" --target hitroom hitroom_site
fi
echo "web: built in $((SECONDS - t0)) s: build/web/site/ and build/web/runner/hitroom.js"

case "$mode" in
serve)
  exec node tools/web/serve.js build/web/site "${2:-8080}"
  ;;
test)
  # The tests under node, and the browser test (one of them).
  ctest --test-dir build/web --output-on-failure -j "$jobs" --timeout 900
  ;;
esac
