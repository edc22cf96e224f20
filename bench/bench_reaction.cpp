// How the character's body answers the weapons and the finger, in the battle scene on a 1280x720
// screen. Per character, weapon and aiming point: how far the hips and the head moved (the head
// in metres and in screen pixels), how far the head came down, whether it fell, when it was back
// within 10 cm of its place after fire stopped, where it was at the end, the widest gap at a joint,
// the lowest point of any part and the longest it stayed more than 1 cm into the floor; in every
// room. Then each character in each room grabbed and flung. A plain program that prints its
// tables (no timing).
#include <algorithm>
#include <cstdio>

#include "bench/reaction_probe.h"
#include "app/game_types.h"
#include "platform/app/engine_types.h"

namespace {

const char* turrets[] = {"Weapons/pistol", "Weapons/shotgun", "Weapons/machineGun", "Weapons/flamethrower",
                         "Weapons/laser", "Weapons/minigun"};
const char* aims[] = {"head", "chest", "pelvis"};

struct Worst {
    float joint = 0, lowest = 1e9f, sunk = 0;
    bool finite = true, inside = true;
    void take(const reaction::Reaction& r)
    {
        joint = std::max(joint, r.widestJoint);
        lowest = std::min(lowest, r.lowest);
        sunk = std::max(sunk, r.sunk);
        finite = finite && r.finite;
        inside = inside && r.insideRoom;
    }
} worst;

void header(const char* what)
{
    std::printf("%-10s %-12s %-7s | %6s %6s %6s %6s %4s %6s %6s | %6s %6s %5s | %s\n", "character", what, "aim", "hips",
                "head", "headpx", "drop", "fell", "back", "end", "joint", "lowest", "sunk", "coins");
}

void line(const char* character, const char* what, const char* aim, const reaction::Reaction& r)
{
    worst.take(r);
    char back[16];
    if (r.backIn < 0)
        std::snprintf(back, sizeof back, "never");
    else
        std::snprintf(back, sizeof back, "%.1fs", r.backIn);
    std::printf("%-10s %-12s %-7s | %4.0fcm %4.0fcm %4.0fpx %4.0fcm %4s %6s %4.1fcm | %4.1fmm %4.1fcm %4.2fs | %d%s%s\n",
                character, what, aim, r.hips * 100, r.head * 100, r.headPx, r.headDrop * 100, r.fell ? "yes" : "no",
                back, r.after4s * 100, r.widestJoint * 1000, r.lowest * 100, r.sunk, r.hits, r.finite ? "" : " NaN!",
                r.insideRoom ? "" : " left the room!");
}

const char* shortName(const char* weapon) { return weapon + 8; } // past "Weapons/"

} // namespace

int main()
{
    hr::useContentTypes(registerGameTypes);
    hr::log::setSink([](hr::log::Level, std::string_view) {});
    {
        reaction::Battle probe(0, 0);
        if (!probe.ready()) {
            std::printf("the scene \"game\" cannot be loaded\n");
            return 1;
        }
    }
    std::printf("Every weapon on every character in every room: turrets fire 2 s and the knife is thrown at\n"
                "each aiming point; the tank's volley picks its own. Hips, head: the largest displacement (the head\n"
                "also in pixels on 1280x720); drop: how far the head came down. Back: seconds after fire stops until\n"
                "every part stays within 10 cm of its place; end: the largest displacement 4 s after fire (the tank:\n"
                "20 s after it was called). Joint: the widest gap at a joint; lowest: the lowest point of any part;\n"
                "sunk: the longest it stayed more than 1 cm into the floor.\n");
    for (int room = 0; room < 3; ++room) {
        std::printf("\n%s\n", reaction::roomName(room));
        header("weapon");
        for (int c = 0; c < 3; ++c) {
            const char* name = reaction::characterName(c);
            for (const char* w : turrets)
                for (int a = 0; a < 3; ++a) {
                    reaction::Battle b(c, room);
                    line(name, shortName(w), aims[a], b.turret(w, 2.0, reaction::Aim(a)));
                }
            for (int a = 0; a < 3; ++a) {
                reaction::Battle k(c, room);
                line(name, "knife", aims[a], k.knife(reaction::Aim(a)));
            }
            reaction::Battle t(c, room);
            line(name, "tankStrike", "volley", t.tank());
            if (c < 2)
                std::printf("\n");
        }
    }

    std::printf("\nGrabbed and flung, in each room: the torso dragged 220 px sideways in 0.3 s (held: how far the\n"
                "torso moved while held), a fling up and to the side, a drag of the head; 7 s after release.\n\n");
    std::printf("%-10s %-12s %-7s | %6s %6s %6s %6s %4s %6s %6s | %6s %6s %5s | %s\n", "character", "room", "grab",
                "held", "head", "headpx", "drop", "fell", "back", "end", "joint", "lowest", "sunk", "coins");
    struct Throw {
        const char* name;
        const char* part;
        glm::vec2 drag;
        double seconds;
    };
    const Throw throws[] = {{"side", "torso", {220, 0}, 0.3}, {"fling", "torso", {300, 260}, 0.25},
                            {"head", "head", {-200, 120}, 0.4}};
    for (int c = 0; c < 3; ++c)
        for (int room = 0; room < 3; ++room)
            for (const Throw& t : throws) {
                reaction::Battle b(c, room);
                float held = 0;
                reaction::Reaction r = b.fling(t.part, t.drag, t.seconds, 7.0, &held);
                r.hips = held; // the column shows the held part's travel here
                line(reaction::characterName(c), reaction::roomName(room), t.name, r);
            }

    std::printf("\nover every run: widest joint gap %.1f mm, lowest point %.1f cm, longest more than 1 cm into the floor "
                "%.2f s%s%s\n",
                worst.joint * 1000, worst.lowest * 100, worst.sunk, worst.finite ? "" : ", NaN seen",
                worst.inside ? "" : ", a part left the room");
    return 0;
}
