#!/usr/bin/env bash
# The long soak: an hour of whole-game play or more, and a thousand kills of purchase sessions,
# all under the address and undefined-behaviour sanitizers.
#
#   bash tools/soak.sh [MINUTES_PER_SESSION [SESSIONS [KILLS]]]   (defaults 15 4 1000)
#
# Each session is a seed; a failing session's runner script is kept in build/soak/ and replays
# with `build/asan/hitroom --headless --seed N --script build/soak/session.txt.N`.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-15}
sessions=${2:-4}
kills=${3:-1000}
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs" --target hitroom hitroom_soak hitroom_tests
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1
mkdir -p build/soak
status=0

# Sessions side by side, one per core at most; each prints its own figures.
pids=()
for ((s = 1; s <= sessions; s++)); do
  build/asan/hitroom_soak --seed "$s" --minutes "$minutes" --record "build/soak/session.txt.$s" \
    > "build/soak/session-$s.log" 2>&1 &
  pids+=($!)
  if (( ${#pids[@]} >= jobs )); then wait "${pids[0]}" || status=1; pids=("${pids[@]:1}"); fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
cat build/soak/session-*.log

HITROOM_CRASH_KILLS="$kills" build/asan/hitroom_tests --gtest_filter='CrashProgress.*' || status=1
exit $status
