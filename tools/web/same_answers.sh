#!/usr/bin/env bash
# The node runner against the native one: the same scripts and seeds, their answers side by
# side. Prints, per script and seed, "same" or how many lines differ and the largest difference
# between numbers on lines that differ only in numbers.
# Scripts marked "# same answers: exact" must answer the same (exit 1 otherwise); with
# --exact-only only those run (the test), and a missing native program skips (exit 77).
#   tools/web/same_answers.sh [--exact-only] NATIVE_HITROOM NODE_RUNNER_JS [SEEDS...]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
exact_only=0
if [ "${1:-}" = --exact-only ]; then exact_only=1; shift; fi
native="$1"
if [ ! -x "$native" ]; then
  echo "same answers: no native runner at $native (build it first)"
  exit 77
fi
runner="$2"
shift 2
seeds=("${@:-1 2 3}")
[ $# -gt 0 ] || seeds=(1 2 3)
# Both stay off the sound device, as a headless run does unless SDL_AUDIODRIVER names one: under
# node there is none (SDL's dummy device needs a thread), which the node runner's log would say.
unset SDL_AUDIODRIVER
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
for script in "$here"/answers/*.script "$here/../mix/busy_battle.script"; do
  name="$(basename "$script" .script)"
  exact=0
  grep -q '^# same answers: exact' "$script" && exact=1
  [ "$exact_only" = 1 ] && [ "$exact" = 0 ] && continue
  scene=""
  [ "$name" = busy_battle ] && scene="--scene game"
  for seed in "${seeds[@]}"; do
    "$native" --headless $scene --seed "$seed" --script "$script" >"$work/native" 2>&1
    nc=$?
    node "$runner" --headless $scene --seed "$seed" --script "$script" >"$work/node" 2>&1
    wc=$?
    if [ "$nc" != "$wc" ]; then
      echo "$name seed $seed: exit $nc native, $wc under node"
      status=1
    fi
    if cmp -s "$work/native" "$work/node"; then
      echo "$name seed $seed: same ($(wc -l <"$work/native") lines)"
      continue
    fi
    [ "$exact" = 1 ] && status=1
    python3 - "$work/native" "$work/node" "$name" "$seed" <<'PY'
import re, sys
a = open(sys.argv[1]).read().splitlines()
b = open(sys.argv[2]).read().splitlines()
num = re.compile(r'-?\d+(?:\.\d+)?(?:e[-+]?\d+)?')
differ, numeric, worst, first = 0, 0, 0.0, None
for i in range(max(len(a), len(b))):
    x = a[i] if i < len(a) else ''
    y = b[i] if i < len(b) else ''
    if x == y:
        continue
    differ += 1
    if first is None:
        first = (i + 1, x, y)
    if num.sub('#', x) == num.sub('#', y):
        numeric += 1
        for p, q in zip(num.findall(x), num.findall(y)):
            worst = max(worst, abs(float(p) - float(q)))
print(f"{sys.argv[3]} seed {sys.argv[4]}: {differ} of {len(a)} lines differ "
      f"({numeric} only in numbers, largest difference {worst:g}); first at line {first[0]}:\n"
      f"    native: {first[1][:150]}\n    node:   {first[2][:150]}")
PY
  done
done
exit $status
