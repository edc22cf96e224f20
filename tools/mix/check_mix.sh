#!/bin/bash
# Renders the game's sound through its mixer (headless, release build) and measures it with
# sox: each scene as a player hears it with nothing pressed (the boot screen into the
# selection, the selection, the animation preview, a quiet battle), the music alone and the
# effects alone in ten busy seconds of battle, then both together (peak and RMS per second),
# and every clip alone at the quietest volume content plays it.
#   bash tools/mix/check_mix.sh [OUTDIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-/tmp/hitroom-mix}"
game="$here/build/release/hitroom"
mkdir -p "$out/clips"
levels() { local f="$1"; shift; sox "$f" -n "$@" stats 2>&1 | awk '/^Pk lev dB/{p=$4} /^RMS lev dB/{r=$4} /^Length s/{l=$3} END{printf "%8s %8s %8s\n", l, p, r}'; }
run() { # run NAME SCENE SCRIPT [PREFS]: the run's sound into NAME.wav
    local prefs=()
    [ -n "${4:-}" ] && prefs=(--prefs "$4")
    "$game" --headless --scene "$2" --script "$3" "${prefs[@]}" --audio-out "$out/$1.wav" --log "$out/$1.log" > /dev/null
}

# A store with the music switched off, as a player leaves it in the settings.
rm -f "$out/music-off.prefs"
printf 'set pref settings.music 0\nframes 1\n' > "$out/music-off.script"
"$game" --headless --scene boot --prefs "$out/music-off.prefs" --script "$out/music-off.script" > /dev/null
printf 'wait 30\n' > "$out/quiet.script"

run boot boot "$out/quiet.script"
run charSelect charSelect "$out/quiet.script"
run preview preview "$out/quiet.script"
run quietBattle game "$out/quiet.script"
run roomOnly game "$out/quiet.script" "$out/music-off.prefs"
run busy game "$here/tools/mix/busy_battle.script"
run effectsOnly game "$here/tools/mix/busy_battle.script" "$out/music-off.prefs"
# The music alone under the busy battle: what the busy battle adds to the effects alone.
sox -m -v 1 "$out/busy.wav" -v -1 "$out/effectsOnly.wav" "$out/musicOnly.wav"

printf "%-34s %8s %8s %8s\n" "take (after its first second)" "length s" "peak dB" "RMS dB"
take() { printf "%-34s " "$1"; levels "$out/$2.wav" trim 1; }
take "boot into selection (music)" boot
take "selection (music)" charSelect
take "animation preview (music)" preview
take "quiet battle (music, room)" quietBattle
take "quiet battle, music off (room)" roomOnly
take "busy battle: music (both − effects)" musicOnly
take "busy battle: effects alone" effectsOnly
take "busy battle: both" busy

echo
echo "busy battle: $(soxi -D "$out/busy.wav") s"
printf "%-8s %8s %8s %8s\n" second length "peak dB" "RMS dB"
for s in 0 1 2 3 4 5 6 7 8 9; do printf "%-8s " "$s-$((s + 1))"; levels "$out/busy.wav" trim "$s" 1; done
printf "%-8s " whole; levels "$out/busy.wav"

"$here/build/release/bench_sound" "$out/clips" > /dev/null
printf "\n%-16s %8s %8s %8s\n" clip "length s" "peak dB" "RMS dB"
for f in "$out"/clips/*.wav; do printf "%-16s " "$(basename "$f" .wav)"; levels "$f"; done
