#!/usr/bin/env bash
# A restructuring changes no behaviour: two builds of hitroom (before and after) run the same
# scripts with the same seeds, and every answer, mixed sound and screenshot must match byte for
# byte. Headless: the web runner's answer scripts, the busy battle and the scripts here without
# their screenshots, seeds 1 to 3, and the sound of seed 1; in an offscreen window at 1280x720,
# 720x1280 and 2400x1080: the scripts here, with their screenshots; and --help and --version.
# Prints "same" or the files that differ; exits 1 if any does.
#   bash tools/same_runs.sh BEFORE_HITROOM AFTER_HITROOM
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# = 2 ] || { echo "usage: bash tools/same_runs.sh BEFORE_HITROOM AFTER_HITROOM" >&2; exit 2; }
before="$(realpath "$1")"
after="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
unset HITROOM_CONTENT

script_of() { # NAME -> its file
  case "$1" in
  busy_battle) echo "$root/tools/mix/busy_battle.script" ;;
  battle_knives | battle_turret | selection) echo "$root/tools/web/answers/$1.script" ;;
  *) echo "$root/tools/same_runs/$1.script" ;;
  esac
}
scene_of() {
  case "$1" in
  busy_battle | turret_shots) echo game ;;
  flow_shots) echo charSelect ;;
  preview_shots) echo preview ;;
  *) echo boot ;;
  esac
}

# Runs one program into $work/run (the same folder for both, so the paths it prints match).
run_all() { # HITROOM
  local bin="$1" out="$work/run" s seed size d
  rm -rf "$out"
  mkdir -p "$out"
  "$bin" --help >"$out/help.txt" 2>&1
  echo "exit $?" >>"$out/help.txt"
  "$bin" --version >"$out/version.txt" 2>&1
  for s in battle_knives battle_turret selection busy_battle flow_shots turret_shots; do
    grep -v '^screenshot' "$(script_of $s)" >"$out/$s.script"
    for seed in 1 2 3; do
      (cd "$out" && "$bin" --headless --scene "$(scene_of $s)" --seed $seed --script "$s.script" >"$s.$seed.txt" 2>&1
        echo "exit $?" >>"$s.$seed.txt")
    done
    (cd "$out" && "$bin" --headless --scene "$(scene_of $s)" --seed 1 --script "$s.script" --audio-out "$s.wav" >/dev/null 2>&1)
  done
  for size in 1280x720 720x1280 2400x1080; do
    for s in boot_shots flow_shots turret_shots preview_shots; do
      d="$out/$size/$s"
      mkdir -p "$d"
      sed "s#SHOTDIR#$d#" "$(script_of $s)" >"$work/window.script"
      (cd "$d" && SDL_VIDEODRIVER=offscreen "$bin" --scene "$(scene_of $s)" --size $size --seed 1 \
        --script "$work/window.script" >out.txt 2>&1
        echo "exit $?" >>out.txt)
    done
  done
}

run_all "$before"
mv "$work/run" "$work/before"
run_all "$after"
mv "$work/run" "$work/after"
files=$(find "$work/before" -type f | wc -l)
shots=$(find "$work/before" -name '*.png' | wc -l)
if diff -rq "$work/before" "$work/after"; then
  echo "same: $files files ($shots screenshots) byte for byte"
else
  echo "differ (above), of $files files"
  exit 1
fi
