#!/usr/bin/env bash
# The game's economy, measured on the release build.
#
#   bash tools/economy.sh greedy [SEED [MINUTES]]
# The greedy player (tools/economy/greedy_player.h) plays from a fresh store, as a new player
# would from the boot scene, until everything is bought (at most MINUTES of game time, default
# 240), and prints the timeline of its purchases: when each weapon, item, character and room was
# bought, the income before it, the gap since the last purchase, and the figures the curve is
# judged by (first weapon, all weapons, the whole shop, the longest gap). It runs the whole game
# in one headless process at 1/30 s frames: the physics keeps the game's own fixed step, so only
# the per-frame work is halved, and four hours of play take a few minutes.
#
#   bash tools/economy.sh [BINARY] [SEEDS] [SECONDS]
# Plays each weapon of the battle headless and prints the coins it earns per 10 s of play, beside
# its price, so prices and payouts can be balanced against measured rates. A turret is held down
# on the floor for the whole time (it fires while held); the knife is thrown twice a second; the
# tank strike is called once (one volley). Each weapon is played from three floor points with
# seeds 1..SEEDS; the table gives the mean, the lowest and the highest.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = greedy ]; then
  exec build/release/hitroom_greedy --seed "${2:-1}" --minutes "${3:-240}"
fi
bin=${1:-build/release/hitroom}
seeds=${2:-12}
secs=${3:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

names=(knife pistol shotgun machineGun flamethrower tankStrike laser minigun)
prices=$(grep -o '"atkObjPiece": \[[^]]*\]' content/scenes/game.json | grep -o '[0-9][0-9, ]*' | tr -d ' ' | tr ',' ' ')
read -r -a price <<<"$prices"
points=("640 650" "420 520" "880 520")

play() { # weapon seed point -> coins
    local w=$1 seed=$2 pt=$3 s="$work/s"
    {
        echo "set pref coin 0"
        echo "set pref atkObj$w 1"
        echo "wait 0.5"
        echo "call gameManage btnAtkObj $w"
        if [ "$w" = 0 ]; then
            local n=$((secs * 2))
            for ((i = 0; i < n; i++)); do echo "down $pt"; echo "wait 0.15"; echo "up $pt"; echo "wait 0.35"; done
        elif [ "$w" = 5 ]; then
            echo "tap $pt"; echo "wait $secs"
        else
            echo "down $pt"; echo "wait 0.1"; echo "print field ${names[$w]} gun playerPointNum"
            echo "wait $(awk -v s="$secs" 'BEGIN{print s-0.1}')"
        fi
        echo "print field gameManage gameManage coinCount"
    } >"$s"
    # "COINS POINT": the aiming point a turret took (-1 for the knife and the tank)
    "$bin" --headless --scene game --seed "$seed" --script "$s" | awk '
        /gun.playerPointNum = / { p = $NF }
        /gameManage.coinCount = / { c = $NF }
        END { print c, (p == "" ? -1 : p) }'
}

printf '%-13s %6s %8s %6s %6s %10s   %s\n' weapon price "coins/${secs}s" min max "s to earn" \
    "mean by aiming point (head / chest / pelvis point)"
for w in "${!names[@]}"; do
    sum=0 cnt=0 lo=999999999 hi=0
    ps=(0 0 0) pc=(0 0 0)
    for ((seed = 1; seed <= seeds; seed++)); do
        for pt in "${points[@]}"; do
            read -r c p < <(play "$w" "$seed" "$pt")
            if ((p >= 0 && p < 3)); then ps[p]=$((ps[p] + c)) pc[p]=$((pc[p] + 1)); fi
            sum=$((sum + c)) cnt=$((cnt + 1))
            ((c < lo)) && lo=$c
            ((c > hi)) && hi=$c
        done
    done
    mean=$((sum / cnt))
    # seconds of this weapon's play that pay for the next weapon on the bar
    next=${price[$((w + 1))]:-0}
    earn="-"
    ((mean > 0 && next > 0)) && earn=$(awk -v n="$next" -v m="$mean" -v s="$secs" 'BEGIN{printf "%.0f", n/m*s}')
    by="-"
    if ((pc[0] + pc[1] + pc[2] > 0)); then
        by=""
        for i in 0 1 2; do by+="$( ((pc[i] > 0)) && echo $((ps[i] / pc[i])) || echo "n/a") "; done
    fi
    printf '%-13s %6s %8s %6s %6s %10s   %s\n' "${names[$w]}" "${price[$w]}" "$mean" "$lo" "$hi" "$earn" "$by"
done
