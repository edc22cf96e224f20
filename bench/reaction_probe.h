// How the character's body answers the weapons and the finger, measured in the shipped battle
// scene "game": headless, real physics, the engine's own frame loop, a 1280x720 screen. Shared by
// bench/bench_reaction (which prints the figures) and the tests (which hold them to minimums).
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "battle/gameManage.h"
#include "battle/ragdoll.h"
#include "platform/graphics/camera.h"
#include "platform/input/input_system.h"
#include "platform/app/engine.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/prefs.h"
#include "weapons/atkTank.h"
#include "weapons/gun.h"
#include "weapons/knife.h"

namespace reaction {

inline constexpr double kFrame = 1.0 / 60;
inline constexpr float kBack = 0.02f;  // "back at rest": every part within 2 cm
inline constexpr float kPlace = 0.10f; // "back on its place": every part within 10 cm
inline constexpr float kSunk = 0.01f;  // "into the floor": a part more than 1 cm below it

// The lowest point of a collider in world space (boxes, spheres and capsules, as the parts use).
inline float lowestPoint(const hr::Collider& c)
{
    const hr::GameObject& o = c.gameObject();
    const glm::vec3 s = glm::abs(o.lossyScale());
    const glm::vec3 centre = o.position() + o.rotation() * (c.center * s);
    const glm::mat3 r = glm::mat3_cast(o.rotation());
    if (auto* b = dynamic_cast<const hr::BoxCollider*>(&c)) {
        const glm::vec3 h = b->size * 0.5f * s;
        return centre.y - (std::abs(r[0].y) * h.x + std::abs(r[1].y) * h.y + std::abs(r[2].y) * h.z);
    }
    if (auto* k = dynamic_cast<const hr::CapsuleCollider*>(&c)) {
        const float radius = k->radius * s.x;
        const float half = std::max(0.0f, k->height * 0.5f * s.y - radius);
        const glm::vec3 axis = r[std::clamp(k->direction, 0, 2)];
        return centre.y - std::abs(axis.y) * half - radius;
    }
    if (auto* sp = dynamic_cast<const hr::SphereCollider*>(&c))
        return centre.y - sp->radius * s.x;
    return centre.y;
}

// The body parts of one character and their joints, with the pose they had when it was taken.
class Body {
public:
    struct Part {
        hr::Handle<hr::GameObject> object;
        std::string name;
        glm::vec3 rest;
    };
    struct Link {
        hr::Handle<hr::GameObject> a, b;
        glm::vec3 anchor;   // on a, in a's frame
        glm::vec3 onB;      // the same point at rest, in b's frame
    };

    explicit Body(hr::GameObject& character)
    {
        std::vector<hr::GameObject*> stack{&character};
        while (!stack.empty()) {
            hr::GameObject* o = stack.back();
            stack.pop_back();
            if (o->tag == "body" && o->get<hr::Rigidbody>())
                parts.push_back({hr::Handle<hr::GameObject>(o), o->name, o->position()});
            if (auto j = o->get<hr::Joint>()) {
                if (hr::Rigidbody* other = j->connectedBody.get()) {
                    const hr::GameObject& b = other->gameObject();
                    const glm::vec3 world = o->position() + o->rotation() * j->anchor;
                    links.push_back({hr::Handle<hr::GameObject>(o), hr::Handle<hr::GameObject>(&other->gameObject()),
                                     j->anchor, glm::inverse(b.rotation()) * (world - b.position())});
                }
            }
            for (hr::GameObject* ch : o->children())
                stack.push_back(ch);
        }
    }

    const Part* part(const std::string& name) const
    {
        for (const Part& p : parts)
            if (p.name == name && p.object)
                return &p;
        return nullptr;
    }
    float moved(const std::string& name) const
    {
        const Part* p = part(name);
        return p ? glm::length(p->object->position() - p->rest) : 0.0f;
    }
    // The part furthest from its rest pose now.
    std::string furthest() const
    {
        std::string name;
        float most = -1.0f;
        for (const Part& p : parts)
            if (p.object && glm::length(p.object->position() - p.rest) > most) {
                most = glm::length(p.object->position() - p.rest);
                name = p.name;
            }
        return name;
    }
    float largest() const
    {
        float most = 0.0f;
        for (const Part& p : parts)
            if (p.object)
                most = std::max(most, glm::length(p.object->position() - p.rest));
        return most;
    }
    // The widest gap at a joint between where each side holds the shared pivot.
    float widestJoint() const
    {
        float most = 0.0f;
        for (const Link& l : links) {
            if (!l.a || !l.b)
                continue;
            const glm::vec3 onA = l.a->position() + l.a->rotation() * l.anchor;
            const glm::vec3 onB = l.b->position() + l.b->rotation() * l.onB;
            most = std::max(most, glm::length(onA - onB));
        }
        return most;
    }
    bool finite() const
    {
        for (const Part& p : parts) {
            const glm::vec3 v = p.object ? p.object->position() : glm::vec3(0);
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
                return false;
        }
        return true;
    }
    // The lowest point of any part's colliders (a shoe's is on the shin's child).
    float lowest() const
    {
        float low = std::numeric_limits<float>::max();
        for (const Part& p : parts) {
            if (!p.object)
                continue;
            std::vector<const hr::GameObject*> on{p.object.get()};
            for (const hr::GameObject* c : p.object->children())
                if (!c->get<hr::Rigidbody>())
                    on.push_back(c);
            for (const hr::GameObject* o : on)
                for (const auto& c : o->components())
                    if (auto* col = dynamic_cast<const hr::Collider*>(c.get()))
                        low = std::min(low, lowestPoint(*col));
        }
        return low;
    }
    // Every part's centre inside the battle room: between the side walls (x within 5.05), before
    // the back wall (z 0.15), over the floor's front edge (z -9.9) and under the ceiling (y 4).
    bool insideRoom() const
    {
        for (const Part& p : parts) {
            if (!p.object)
                continue;
            const glm::vec3 at = p.object->position();
            if (std::abs(at.x) > 5.05f || at.z > 0.15f || at.z < -9.9f || at.y > 4.0f)
                return false;
        }
        return true;
    }

    std::vector<Part> parts;
    std::vector<Link> links;
};

// What one weapon (or the finger) did to the body.
struct Reaction {
    float torso = 0;        // the torso's largest displacement while the weapon fired
    float largest = 0;      // any part's largest displacement while it fired
    float hips = 0;         // the pelvis's largest displacement, over the whole run
    float head = 0;         // the head's largest displacement, over the whole run
    float headPx = 0;       // the same on the 1280x720 screen, pixels
    float headDrop = 0;     // how far the head came down below its standing height
    bool fell = false;      // knocked off its feet (or let go by the finger) at some moment
    float recovery = -1;    // seconds from the end of fire until every part stayed within 2 cm (-1: never)
    float backIn = -1;      // the same, within 10 cm of its place
    float after4s = 0;      // the largest displacement at the end of the run (4 s after fire stopped unless said)
    float widestJoint = 0;  // the widest joint gap over the whole run
    float lowest = 0;       // the lowest point of any part over the whole run (the floor is at 0)
    float sunk = 0;         // the longest a part stayed more than 1 cm into the floor, seconds
    bool finite = true;
    bool insideRoom = true;
    int hits = 0;           // coins paid, as a check that the weapon reached the character
    std::string furthest;   // the part furthest from rest 4 s after fire stopped
};

// Where an aiming weapon is pointed: the head, the chest or the pelvis point.
enum class Aim { head, chest, pelvis, random };

// The battle scene with one character in one room, settled and standing.
class Battle {
public:
    Battle(int character, int room, std::uint64_t seed = 1)
    {
        hr::EngineOptions o;
        o.seed = seed;
        hr::Prefs::resetMemory();
        hr::Prefs::setInt("CurrentPlayer", character);
        hr::Prefs::setInt("CurrentBg", room);
        engine = std::make_unique<hr::Engine>(o);
        if (!engine->loadScene("game"))
            return;
        engine->run(1.0, kFrame);
        manager = hr::findWithTag("gameManage")->get<gameManage>().get();
        hr::GameObject& shown = *manager->charObj[character];
        body = std::make_unique<Body>(shown);
        figure = shown.get<ragdoll>().get();
        camera = hr::findWithTag("MainCamera")->get<hr::Camera>();
        if (const Body::Part* h = body->part("head"))
            headRest = glm::vec2(camera->worldToScreenPoint(h->rest));
    }
    bool ready() const { return body != nullptr; }
    int coins() const { return manager->coinCount; }

    // Samples the body every frame for `seconds`: its reach while `firing`, else its way back to rest
    // (counted from `stopAt`); joint gaps, the floor and the room all along.
    void watch(double seconds, Reaction& r, bool firing, double stopAt)
    {
        const double end = hr::Time::game() + seconds;
        while (hr::Time::game() < end - 1e-9) {
            engine->frames(1, kFrame);
            const float most = body->largest();
            if (firing) {
                r.torso = std::max(r.torso, body->moved("torso"));
                r.largest = std::max(r.largest, most);
            } else if (most > kBack) {
                r.recovery = float(hr::Time::game() - stopAt);
            }
            r.hips = std::max(r.hips, body->moved("pelvis"));
            if (const Body::Part* h = body->part("head")) {
                const glm::vec3 at = h->object->position();
                r.head = std::max(r.head, glm::length(at - h->rest));
                r.headPx = std::max(r.headPx, glm::length(glm::vec2(camera->worldToScreenPoint(at)) - headRest));
                r.headDrop = std::max(r.headDrop, h->rest.y - at.y);
            }
            r.fell = r.fell || (figure && figure->fallDO);
            if (!firing && most > kPlace)
                r.backIn = float(hr::Time::game() - stopAt);
            r.widestJoint = std::max(r.widestJoint, body->widestJoint());
            const float low = body->lowest();
            r.lowest = std::min(r.lowest, low);
            sinking_ = low < -kSunk ? sinking_ + kFrame : 0.0;
            r.sunk = std::max(r.sunk, float(sinking_));
            r.finite = r.finite && body->finite();
            r.insideRoom = r.insideRoom && body->insideRoom();
        }
    }

    // A turret dropped in front of the character fires for `seconds`, then is taken away.
    Reaction turret(const std::string& weapon, double seconds, Aim aim, glm::vec3 at = {0.9f, 0.0f, -6.0f})
    {
        Reaction r;
        r.lowest = body->lowest();
        const int before = coins();
        hr::GameObject* g = hr::instantiate(*hr::content::requireTemplate(weapon), at, glm::quat(1, 0, 0, 0));
        engine->frames(1, kFrame);
        if (auto gn = g->get<gun>())
            pointAt(gn->playerPoint, gn->playerPointNum, aim);
        watch(seconds, r, true, 0);
        hr::destroy(g);
        return settle(r, before);
    }

    // Fire has stopped: `seconds` more (4 by default) to see the body come back, then what the
    // run paid.
    Reaction& settle(Reaction& r, int coinsBefore, double seconds = 4.0)
    {
        const double stop = hr::Time::game();
        watch(seconds, r, false, stop);
        r.after4s = body->largest();
        r.furthest = body->furthest();
        if (r.recovery < 0 && r.after4s <= kBack)
            r.recovery = 0;
        if (r.backIn < 0 && r.after4s <= kPlace)
            r.backIn = 0;
        r.hits = coins() - coinsBefore;
        return r;
    }

    // A knife thrown from the floor in front of the character.
    Reaction knife(Aim aim, glm::vec3 at = {0.9f, 0.0f, -6.0f})
    {
        Reaction r;
        r.lowest = body->lowest();
        const int before = coins();
        hr::GameObject* k = hr::instantiate(*hr::content::requireTemplate("Weapons/knife"), at, glm::quat(1, 0, 0, 0));
        engine->frames(1, kFrame);
        if (auto kn = k->get<::knife>())
            pointAt(kn->playerPoint, kn->playerPointNum, aim);
        engine->run(0.1, kFrame);
        hr::sendMessage(*k, "mouseUp");
        watch(1.0, r, true, 0);
        return settle(r, before);
    }

    // The tank strike: it drives in, fires its volley and drives out; fire stops at its last shot,
    // and the run ends `callToEnd` seconds after the tank was called.
    Reaction tank(glm::vec3 at = {0.9f, 0.0f, -6.0f}, double callToEnd = 20.0)
    {
        Reaction r;
        r.lowest = body->lowest();
        const int before = coins();
        const double called = hr::Time::game();
        hr::GameObject* marker =
            hr::instantiate(*hr::content::requireTemplate("Weapons/tankStrike"), at, glm::quat(1, 0, 0, 0));
        engine->frames(1, kFrame);
        hr::sendMessage(*marker, "mouseUp");
        hr::Handle<hr::GameObject> t = hr::findWithTag("atkTank");
        const double limit = hr::Time::game() + 40;
        while (t && hr::Time::game() < limit) {
            auto a = t->get<atkTank>();
            if (a && a->atkNum >= a->atkNumMax)
                break;
            watch(kFrame, r, true, 0);
        }
        watch(0.2, r, true, 0); // the last shell's flight
        return settle(r, before, std::max(0.0, called + callToEnd - hr::Time::game()));
    }

    // The finger: a press on a part's screen point, a drag of `drag` pixels (right and up) over
    // `seconds` at the frame rate, and the release there; the run ends `releaseToEnd` s later.
    // The input goes in as the window's and the script's do. `moved` is the part's largest
    // displacement while held.
    Reaction fling(const std::string& part, glm::vec2 drag, double seconds, double releaseToEnd, float* moved = nullptr)
    {
        Reaction r;
        r.lowest = body->lowest();
        const int before = coins();
        const Body::Part* p = body->part(part);
        const glm::vec2 from(camera->worldToScreenPoint(p->object->position()));
        auto pointer = [](hr::input::RawEvent::Kind kind, glm::vec2 at) {
            hr::input::RawEvent e{kind, at, {}, 0};
            hr::input::queue(e);
        };
        pointer(hr::input::RawEvent::pointerDown, from);
        watch(kFrame, r, true, 0);
        const int steps = std::max(1, int(seconds / kFrame + 0.5));
        float most = 0;
        for (int i = 1; i <= steps; ++i) {
            pointer(hr::input::RawEvent::pointerMove, from + drag * float(i) / float(steps));
            watch(kFrame, r, true, 0);
            most = std::max(most, glm::length(p->object->position() - p->rest));
        }
        pointer(hr::input::RawEvent::pointerUp, from + drag);
        watch(kFrame, r, true, 0);
        if (moved)
            *moved = most;
        return settle(r, before, releaseToEnd);
    }

    // Points a weapon at one of the aiming points (the head's, the chest's or the pelvis's).
    static void pointAt(const hr::List<hr::Handle<hr::GameObject>>& points, int& chosen, Aim aim)
    {
        if (aim == Aim::random)
            return;
        const char* name = aim == Aim::chest ? "playerPoint (1)" : "playerPoint";
        const char* part = aim == Aim::head ? "head" : aim == Aim::chest ? "torso" : "pelvis";
        for (int i = 0; i < points.count(); ++i)
            if (points[i]->name == name && points[i]->parentPtr()->name == part)
                chosen = i;
    }

    std::unique_ptr<hr::Engine> engine;
    gameManage* manager = nullptr;
    std::unique_ptr<Body> body;
    ragdoll* figure = nullptr;
    hr::Handle<hr::Camera> camera;
    glm::vec2 headRest{0.0f};

private:
    double sinking_ = 0; // how long some part has been into the floor, up to this frame
};

inline const char* characterName(int c) { return c == 0 ? "hero" : c == 1 ? "policeman" : "robot"; }
inline const char* roomName(int r) { return r == 0 ? "livingRoom" : r == 1 ? "office" : "garage"; }

} // namespace reaction
