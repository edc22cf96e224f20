#!/bin/bash
# Renders ten busy seconds of battle and every clip alone through the game's mixer (headless,
# release build) and measures them with sox: peak and RMS per second of the battle, and each
# clip's length, peak and RMS at the quietest volume content plays it.
#   bash tools/mix/check_mix.sh [OUTDIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-/tmp/hitroom-mix}"
mkdir -p "$out/clips"
"$here/build/release/hitroom" --headless --scene game --script "$here/tools/mix/busy_battle.script" \
    --audio-out "$out/busy.wav" --log "$out/busy.log" > /dev/null
levels() { local f="$1"; shift; sox "$f" -n "$@" stats 2>&1 | awk '/^Pk lev dB/{p=$4} /^RMS lev dB/{r=$4} /^Length s/{l=$3} END{printf "%8s %8s %8s\n", l, p, r}'; }
echo "battle: $(soxi -D "$out/busy.wav") s"
printf "%-8s %8s %8s %8s\n" second length "peak dB" "RMS dB"
for s in 0 1 2 3 4 5 6 7 8 9; do printf "%-8s " "$s-$((s + 1))"; levels "$out/busy.wav" trim "$s" 1; done
printf "%-8s " whole; levels "$out/busy.wav"
"$here/build/release/bench_sound" "$out/clips" > /dev/null
printf "\n%-16s %8s %8s %8s\n" clip "length s" "peak dB" "RMS dB"
for f in "$out"/clips/*.wav; do printf "%-16s " "$(basename "$f" .wav)"; levels "$f"; done
