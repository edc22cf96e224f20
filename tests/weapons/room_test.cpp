// The weapons in the shipped battle room: every weapon dropped on the floor earns coins from the
// character standing there from wherever it stands, and the tank drives in from "tankPoint", fires
// its volley and leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "battle/gameManage.h"
#include "platform/app/engine.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/prefs.h"
#include "weapons/atkTank.h"
#include "weapons/gun.h"

using namespace hr;

namespace {

// Builds a real engine for each scene it opens and judges weapons by what play leaves behind: the
// manager's coin count, positions in the world and logged errors. A test calls open() first, which
// loads the scene and sets the manager, then drop() puts a weapon template into it, and running
// the engine lets it act. The engine's world owns what these calls return, so raw pointers hold
// only until the next open(). Preferences, templates and gameManage::autoFCurrent outlive an
// engine, which is why they are reset around each test.
class WeaponsRoom : public ::testing::Test {
protected:
    WeaponsRoom()
    {
        Prefs::setBackend(nullptr);
        Prefs::resetMemory();
        content::clearTemplates();
        gameManage::autoFCurrent = 0;
    }
    ~WeaponsRoom() override
    {
        // The engine goes first, so no scene object is still alive when the templates are cleared.
        engine.reset();
        Prefs::resetMemory();
        content::clearTemplates();
    }
    void open()
    {
        // The assignment destroys the previous engine, if there is one, so a test that opens
        // several scenes starts each with a new world and must fetch its objects again.
        engine = std::make_unique<Engine>();
        ASSERT_TRUE(engine->loadScene("game"));
        engine->run(0.5);
        manager = engine->world().findWithTag("gameManage")->get<gameManage>().get();
    }
    GameObject* drop(const std::string& weapon, glm::vec3 at)
    {
        // glm::quat takes w first, so (1, 0, 0, 0) is the identity: the weapon stands unturned.
        return instantiate(*content::requireTemplate(weapon), at, glm::quat(1, 0, 0, 0));
    }

    std::unique_ptr<Engine> engine;
    gameManage* manager = nullptr;
};

} // namespace

// Each weapon gets its own scene, so coins still coming in from one cannot count for the next.
TEST_F(WeaponsRoom, EveryWeaponEarnsCoinsFromTheCharacter)
{
    struct Case {
        const char* weapon;
        bool thrown; // released at once, as a tap does
    };
    for (Case c : {Case{"Weapons/knife", true}, Case{"Weapons/pistol", false}, Case{"Weapons/shotgun", false},
                   Case{"Weapons/machineGun", false}, Case{"Weapons/flamethrower", false},
                   Case{"Weapons/laser", false}, Case{"Weapons/minigun", false}}) {
        SCOPED_TRACE(c.weapon);
        open();
        // The capture begins after open(), so the error check covers the weapon's time in play and
        // not the loading of the scene.
        log::Capture cap;
        cap.mute();
        const int before = manager->coinCount;
        GameObject* w = drop(c.weapon, {0.9f, 0, -6.0f});
        engine->run(0.1);
        if (c.thrown)
            sendMessage(*w, "mouseUp");
        engine->run(3.0);
        EXPECT_GT(manager->coinCount - before, 0);
        EXPECT_EQ(cap.count(log::Level::error), 0) << (cap.lines().empty() ? "" : cap.lines().front().text);
    }
}

TEST_F(WeaponsRoom, TankComesFromItsPointFiresAndLeaves)
{
    open();
    log::Capture cap;
    cap.mute();
    const int before = manager->coinCount;
    GameObject* marker = drop("Weapons/tankStrike", {0.9f, 0, -6.0f});
    engine->run(0.1);
    sendMessage(*marker, "mouseUp");
    // No frame runs between the message and this lookup, so the tank must already exist when
    // "mouseUp" returns.
    Handle<GameObject> tank = engine->world().findWithTag("atkTank");
    ASSERT_TRUE(tank);
    double arrived = -1;
    // The handle turns false once the tank is destroyed, which ends the loop; the time limit ends
    // it if the tank never leaves, and the check below then fails.
    while (tank && Time::game() < 40) {
        engine->frames(1);
        if (arrived < 0 && tank && tank->position().x > -3.37f)
            arrived = Time::game();
    }
    EXPECT_FALSE(tank);
    EXPECT_GE(manager->coinCount - before, 30) << "most of the five shells hit";
    EXPECT_EQ(cap.count(log::Level::error), 0) << (cap.lines().empty() ? "" : cap.lines().front().text);
}

namespace {

// A box collider as it stands in the world: centre, axes and half sizes.
struct WorldBox {
    glm::vec3 centre;
    glm::mat3 axes;
    glm::vec3 half;
};
// The collider's centre is scaled before it is rotated, because both its offset and its size are
// given in the object's own axes. A size of (2, 1, 4) under a scale of (1, 1, 0.5) gives half
// sizes of (1, 0.5, 1).
WorldBox worldBox(const BoxCollider& c)
{
    const GameObject& o = c.gameObject();
    const glm::vec3 scale = o.lossyScale();
    return {o.position() + o.rotation() * (c.center * scale), glm::mat3_cast(o.rotation()), 0.5f * c.size * scale};
}
// Whether two boxes overlap by more than a millimetre (separating axes).
bool overlap(const WorldBox& a, const WorldBox& b)
{
    // Fifteen candidates: three face normals from each box and nine cross products of their edges.
    // Two boxes are apart exactly when their projections on at least one of these are apart.
    std::vector<glm::vec3> axes;
    for (int i = 0; i < 3; ++i) {
        axes.push_back(a.axes[i]);
        axes.push_back(b.axes[i]);
        for (int j = 0; j < 3; ++j)
            axes.push_back(glm::cross(a.axes[i], b.axes[j]));
    }
    const glm::vec3 d = b.centre - a.centre;
    for (glm::vec3 l : axes) {
        // Parallel edges have a zero cross product, which normalize would turn into NaN. Skipping
        // it loses nothing, as the face normals cover that case.
        if (glm::length(l) < 1e-5f)
            continue;
        l = glm::normalize(l);
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            // Half the length of the box's shadow on the axis. Half sizes (1, 0.5, 1) seen along
            // the diagonal between x and y give 0.707 + 0.354, about 1.06.
            ra += a.half[i] * std::abs(glm::dot(a.axes[i], l));
            rb += b.half[i] * std::abs(glm::dot(b.axes[i], l));
        }
        // One axis with a gap settles it. With radii 1 and 0.5 the limit is 1.499, so boxes that
        // just touch at 1.5 count as apart, while centres 1.49 apart go on to the next axis.
        if (std::abs(glm::dot(d, l)) >= ra + rb - 0.001f)
            return false;
    }
    return true;
}

} // namespace

TEST_F(WeaponsRoom, TheTankComesInThroughAnOpeningOfEveryRoomAndMeetsNoFurnitureOnItsWay)
{
    for (int room = 0; room < 3; ++room) {
        SCOPED_TRACE(::testing::Message() << "room " << room);
        // Stored before open(), so the scene loads with this room already chosen.
        Prefs::setInt("CurrentBg", room);
        open();
        log::Capture cap;
        cap.mute();
        GameObject* marker = drop("Weapons/tankStrike", {0.9f, 0, -6.0f});
        engine->run(0.1);
        sendMessage(*marker, "mouseUp");
        Handle<GameObject> tank = engine->world().findWithTag("atkTank");
        ASSERT_TRUE(tank);
        // Handles, not pointers, since these colliders go when the tank does; they are read only
        // while it lives.
        const std::vector<Handle<BoxCollider>> body = tank->getAll<BoxCollider>();
        ASSERT_FALSE(body.empty()) << "the tank has a body to meet things with";
        tank->get<atkTank>()->atkCD = 0.05f; // its way in and out is what matters, not its volley
        // Everything of the room: walls, floors, furniture (layer 0).
        std::vector<const BoxCollider*> furniture;
        for (GameObject* o : engine->world().objects())
            if (o->layer == 0)
                for (const Handle<BoxCollider>& c : o->getAll<BoxCollider>())
                    furniture.push_back(c.get());
        // With an empty list the final check for no meetings would pass without comparing
        // anything. The tank itself must be on a layer other than 0, or its boxes would be listed
        // here and overlap themselves.
        ASSERT_GT(furniture.size(), 10u);
        const float wall = -5.05f; // the room's left wall, in the world
        // Both start on the failing side of their checks, -6.15 and -3.95, so only the tank's own
        // positions can make them pass.
        float leftmost = 0, rightmost = -100;
        int met = 0;
        std::string first;
        while (tank && Time::game() < 60) {
            engine->frames(1);
            if (!tank)
                break;
            leftmost = std::min(leftmost, tank->position().x);
            rightmost = std::max(rightmost, tank->position().x);
            for (const Handle<BoxCollider>& b : body)
                for (const BoxCollider* f : furniture)
                    if (overlap(worldBox(*b), worldBox(*f))) {
                        // Counts every overlapping pair in every frame, but keeps the name and
                        // place of the first one only, for the failure message.
                        if (!met++)
                            first = f->gameObject().name + " at x " + std::to_string(tank->position().x);
                    }
        }
        EXPECT_FALSE(tank) << "the tank left again";
        EXPECT_LT(leftmost, wall - 1.1f) << "it comes from beyond the wall";
        EXPECT_GT(rightmost, wall + 1.1f) << "and drives into the room";
        EXPECT_EQ(met, 0) << "its body met " << first;
    }
}

// A turret turns about its floor point while its muzzle stands well above it: the head, the
// smallest aiming point, must still be hit from near, far and to the side, as often as the chest.
TEST_F(WeaponsRoom, EveryAimingPointIsHitFromEveryPlace)
{
    const glm::vec3 places[] = {{0, 0, -5.2f}, {-2.6f, 0, -7.0f}, {2.6f, 0, -2.2f}};
    for (const char* weapon : {"Weapons/pistol", "Weapons/machineGun", "Weapons/laser"}) {
        for (glm::vec3 at : places) {
            int earned[2] = {0, 0}; // head, chest
            // Head and chest each get a fresh scene with the same weapon and place, so the two
            // sums differ only by the point aimed at.
            for (int target = 0; target < 2; ++target) {
                SCOPED_TRACE(std::string(weapon) + (target ? " at the chest" : " at the head") + " from " +
                             std::to_string(at.x) + " " + std::to_string(at.z));
                open();
                log::Capture cap;
                cap.mute();
                GameObject* w = drop(weapon, at);
                engine->frames(1);
                gun* g = w->get<gun>().get();
                ASSERT_TRUE(g);
                const std::string want = target ? "playerPoint (1)" : "head";
                for (int i = 0; i < g->playerPoint.count(); ++i) {
                    GameObject* p = g->playerPoint[i].get();
                    // The name may sit on the aiming point itself or on its parent, so both are
                    // compared.
                    if (p->name == want || (p->parentPtr() && p->parentPtr()->name == want))
                        g->playerPointNum = i;
                }
                engine->run(0.5); // the first shots leave before the muzzle has turned
                const int before = manager->coinCount;
                engine->run(3.0);
                earned[target] = manager->coinCount - before;
            }
            SCOPED_TRACE(std::string(weapon) + " from " + std::to_string(at.x) + " " + std::to_string(at.z));
            // The chest must earn something first: with 0 there, the comparison below would hold
            // for any head score. That one uses whole numbers, so 25 coins from the chest ask for
            // at least 12 from the head.
            EXPECT_GT(earned[1], 0);
            EXPECT_GE(earned[0], earned[1] / 2) << "head " << earned[0] << ", chest " << earned[1];
        }
    }
}
