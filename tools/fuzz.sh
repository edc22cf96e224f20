#!/usr/bin/env bash
# Fuzzes with libFuzzer for SECONDS (default 300): the content loader (content, the default) or
# the headless runner's scripts played on the game's scenes (scripts).
#
#   bash tools/fuzz.sh [SECONDS [content|scripts]]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
what=${2:-content}
cmake --preset fuzz >/dev/null
# Inputs that crash, leak or hang land in the build folder, never in the source tree.
mkdir -p build/fuzz/artifacts
case "$what" in
content)
  cmake --build --preset fuzz -j "$(nproc)" --target content_fuzz
  mkdir -p build/fuzz/corpus
  cp -n fuzz/corpus/* build/fuzz/corpus/ 2>/dev/null || true
  cp -n content/scenes/*.json build/fuzz/corpus/ 2>/dev/null || true
  exec ./build/fuzz/content_fuzz -max_total_time="$seconds" -max_len=8192 -dict=fuzz/content.dict \
    -artifact_prefix=build/fuzz/artifacts/ build/fuzz/corpus
  ;;
scripts)
  cmake --build --preset fuzz -j "$(nproc)" --target script_fuzz
  mkdir -p build/fuzz/script_corpus
  cp -n fuzz/script_corpus/* build/fuzz/script_corpus/ 2>/dev/null || true
  # A script plays at most a few hundred frames; a slow input is a hang all the same.
  exec ./build/fuzz/script_fuzz -max_total_time="$seconds" -max_len=2048 -timeout=60 -rss_limit_mb=3072 \
    -dict=fuzz/script.dict -artifact_prefix=build/fuzz/artifacts/script- build/fuzz/script_corpus
  ;;
*)
  echo "usage: bash tools/fuzz.sh [SECONDS [content|scripts]]" >&2
  exit 2
  ;;
esac
