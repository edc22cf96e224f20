#!/usr/bin/env bash
# Fuzzes the content loader with libFuzzer for SECONDS (default 300).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target content_fuzz
# Inputs that crash, leak or hang land in the build folder, never in the source tree.
mkdir -p build/fuzz/corpus build/fuzz/artifacts
cp -n fuzz/corpus/* build/fuzz/corpus/ 2>/dev/null || true
cp -n content/scenes/*.json build/fuzz/corpus/ 2>/dev/null || true
exec ./build/fuzz/content_fuzz -max_total_time="$seconds" -max_len=8192 -dict=fuzz/content.dict \
  -artifact_prefix=build/fuzz/artifacts/ build/fuzz/corpus
