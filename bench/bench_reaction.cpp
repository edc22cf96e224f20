// How the character's body answers the weapons, for each character in each room of the battle
// scene: the torso's and any part's largest displacement under 2 s of machine-gun fire, the
// largest displacement from a tank volley, the time to be back within 2 cm of the rest pose once
// fire stops, and the widest gap at a joint. Prints one table; a plain program (no timing).
#include <algorithm>
#include <cstdio>

#include "bench/reaction_probe.h"
#include "game/game_types.h"
#include "platform/app/engine_types.h"

int main()
{
    hr::useContentTypes(registerGameTypes);
    hr::log::setSink([](hr::log::Level, std::string_view) {});
    std::printf("%-10s %-11s | %-34s | %-34s | %s\n", "character", "room", "machine gun 2 s (chest aim)",
                "tank volley (5 shells)", "");
    std::printf("%-10s %-11s | %7s %7s %7s %7s %7s | %7s %7s %7s %7s %7s | %s\n", "", "", "torso", "part", "back",
                "at 4s", "joint", "torso", "part", "back", "at 4s", "joint", "lowest, furthest at 4 s after the tank");
    for (int c = 0; c < 3; ++c)
        for (int room = 0; room < 3; ++room) {
            reaction::Battle gunRun(c, room);
            if (!gunRun.ready()) {
                std::printf("the scene \"game\" cannot be loaded\n");
                return 1;
            }
            const reaction::Reaction g = gunRun.turret("Weapons/machineGun", 2.0, reaction::Aim::chest);
            reaction::Battle tankRun(c, room);
            const reaction::Reaction t = tankRun.tank();
            std::printf("%-10s %-11s | %5.1fcm %5.1fcm %6.2fs %5.1fcm %5.1fmm | %5.1fcm %5.1fcm %6.2fs %5.1fcm %5.1fmm | "
                        "%5.1fcm %s%s%s\n",
                        reaction::characterName(c), reaction::roomName(room), g.torso * 100, g.largest * 100, g.recovery,
                        g.after4s * 100, g.widestJoint * 1000, t.torso * 100, t.largest * 100, t.recovery,
                        t.after4s * 100, t.widestJoint * 1000, std::min(g.lowest, t.lowest) * 100, t.furthest.c_str(),
                        g.finite && t.finite ? "" : " NaN!", g.insideRoom && t.insideRoom ? "" : " left the room!");
        }
    // Every weapon on every character, in the shipped room; turrets and the knife aim in turn at
    // the head, the chest and the pelvis point; the tank's volley picks its own aims.
    std::printf("\n%-10s %-22s %-7s | %7s %7s %7s %7s %7s | %s\n", "character", "weapon (room 0)", "aim", "torso",
                "part", "back", "at 4s", "joint", "coins");
    const char* turrets[] = {"Weapons/pistol", "Weapons/shotgun", "Weapons/machineGun", "Weapons/flamethrower",
                             "Weapons/laser", "Weapons/minigun"};
    const char* aims[] = {"head", "chest", "pelvis"};
    float widest = 0;
    auto line = [&](int c, const char* weapon, const char* aim, const reaction::Reaction& r) {
        widest = std::max(widest, r.widestJoint);
        std::printf("%-10s %-22s %-7s | %5.1fcm %5.1fcm %6.2fs %5.1fcm %5.1fmm | %d%s%s%s\n", reaction::characterName(c),
                    weapon, aim, r.torso * 100, r.largest * 100, r.recovery, r.after4s * 100, r.widestJoint * 1000,
                    r.hits, r.finite ? "" : " NaN!", r.insideRoom ? "" : " left the room!",
                    r.lowest > 0 ? "" : " into the floor!");
    };
    for (int c = 0; c < 3; ++c) {
        for (const char* w : turrets)
            for (int a = 0; a < 3; ++a) {
                reaction::Battle b(c, 0);
                line(c, w, aims[a], b.turret(w, 2.0, reaction::Aim(a)));
            }
        for (int a = 0; a < 3; ++a) {
            reaction::Battle k(c, 0);
            line(c, "Weapons/knife", aims[a], k.knife(reaction::Aim(a)));
        }
        reaction::Battle t(c, 0);
        line(c, "Weapons/tankStrike", "volley", t.tank());
    }
    std::printf("\nwidest joint gap over every weapon, aim and character: %.1f mm\n", widest * 1000);
    return 0;
}
