// The stored weapon templates in a small room with real physics: shots fly, hit the character and
// pay; a knife sticks; the tank comes, fires and goes.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/app/engine.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/device/vibration.h"
#include "platform/physics/rigidbody.h"
#include "tests/weapons/weapons_support.h"
#include "weapons/cameraJump.h"
#include "weapons/gun.h"
#include "weapons/knife.h"
#include "weapons/turretStand.h"

using namespace hr;
using weapons_test::CoinLedger;

namespace {

// Builds a fresh room for each test: a floor, a wall at z = 4, the character at z = 2 in front of
// it, and the tagged objects for coins, camera and tank. A test drops a weapon on the near side,
// lets the engine run, and judges the result mostly by the payments collected in coins.
class WeaponsPlay : public ::testing::Test {
protected:
    WeaponsPlay()
    {
        // Templates are held outside the engine and would carry over from one test to the next, so
        // they are cleared before the room is built and again in the destructor.
        content::clearTemplates();
        // Components get their settings before the object goes live, as a scene file would.
        build("floor", {0, -0.1f, 0}, [](GameObject& o) {
            o.tag = "groud";
            // The box is 0.2 thick and centred at y = -0.1, so the floor's top is y = 0, the
            // height the tests measure from.
            o.add<BoxCollider>().size = {20, 0.2f, 20};
        });
        build("backWall", {0, 2, 4}, [](GameObject& o) { o.add<BoxCollider>().size = {20, 4, 0.2f}; });
        // The character: three physical parts, each with an aiming point.
        const glm::vec3 parts[] = {{0, 0.5f, 2}, {0, 1.2f, 2}, {0, 1.8f, 2}};
        const float radius[] = {0.22f, 0.3f, 0.2f};
        for (int i = 0; i < 3; ++i) {
            GameObject* part = build("part" + std::to_string(i), parts[i], [&](GameObject& o) {
                o.tag = "body";
                o.layer = 1;
                o.add<Rigidbody>().isKinematic = true;
                CapsuleCollider& c = o.add<CapsuleCollider>();
                c.radius = radius[i];
                c.height = 0.6f;
            });
            build("playerPoint (" + std::to_string(i) + ")", parts[i], [](GameObject& o) { o.tag = "playerPoint"; },
                  part);
        }
        build("gameManage", {0, 0, 0}, [this](GameObject& o) {
            o.tag = "gameManage";
            coins = &o.add<CoinLedger>();
        });
        build("Main Camera", {0, 2.5f, -7}, [](GameObject& o) {
            o.tag = "MainCamera";
            o.add<cameraJump>();
        });
        build("coinPoint", {3, 4, 0}, [](GameObject& o) { o.tag = "coinPoint"; });
        GameObject* tankPoint = build("tankPoint", {-6.5f, 0, 0}, [](GameObject& o) { o.tag = "tankPoint"; });
        tankPoint->setEulerAngles({0, 90, 0});
    }
    ~WeaponsPlay() override { content::clearTemplates(); }

    // Runs setup while the object is still outside the world, then hands ownership to the world
    // and returns a borrowed pointer. The position is set after parenting, so a child is also
    // placed in world coordinates: each aiming point gets the same spot as its body part and then
    // moves with it.
    template <class F>
    GameObject* build(const std::string& name, glm::vec3 at, F&& setup, GameObject* parent = nullptr)
    {
        auto o = std::make_unique<GameObject>(name);
        setup(*o);
        GameObject* live = engine.world().spawn(std::move(o), parent);
        live->setPosition(at);
        return live;
    }
    // What the placement control does on a press over the floor.
    GameObject* drop(const std::string& weapon, glm::vec3 at)
    {
        return instantiate(*content::requireTemplate(weapon), at, glm::quat(1, 0, 0, 0));
    }

    Engine engine;
    CoinLedger* coins = nullptr;
};

} // namespace

TEST_F(WeaponsPlay, EveryTurretHitsTheCharacterFromAcrossTheRoom)
{
    for (const char* path : {"Weapons/pistol", "Weapons/shotgun", "Weapons/machineGun", "Weapons/flamethrower",
                             "Weapons/laser", "Weapons/minigun"}) {
        SCOPED_TRACE(path);
        log::Capture cap;
        cap.mute();
        coins->paid.clear();
        GameObject* g = drop(path, {0.5f, 0, -1.5f});
        // Taken from the template, so the payment check follows the content when a weapon's value
        // is changed.
        const int perHit = content::requireTemplate(path)->get<gun>()->scoreAtk;
        engine.run(4.0);
        // The slowest turret, with the shotgun's 0.75 s cooldown from the cadence tests, gets
        // about six shots in 4 s, so asking for two payments leaves room for misses and shots
        // still in flight.
        EXPECT_GE(coins->paid.size(), 2u) << "shots reach the character";
        for (int p : coins->paid)
            EXPECT_EQ(p, perHit);
        EXPECT_EQ(cap.count(log::Level::error), 0) << (cap.lines().empty() ? "" : cap.lines().front().text);
        // Late hits pay during the wait that follows and are wiped by the clear at the top of the
        // loop, so they are not compared with the next weapon's value.
        destroy(g);
        engine.run(2.5); // what is still flying lands or goes
    }
}

TEST_F(WeaponsPlay, ReleasedTurretFallsOnTheFloorStopsAndGoes)
{
    GameObject* g = drop("Weapons/machineGun", {1, 0.6f, -1}); // held a little above the floor
    // The turret removes itself later in the test; the handle then reads as empty, where the raw
    // pointer would dangle.
    Handle<GameObject> h(g);
    engine.run(0.5);
    const std::size_t paidWhileHeld = coins->paid.size();
    EXPECT_GT(paidWhileHeld, 0u);
    sendMessage(*g, "mouseUp");
    engine.run(1.5);
    EXPECT_NEAR(g->position().y, 0.0f, 0.1f) << "dropped onto the floor";
    engine.run(1.0); // the last bullets in flight land
    const std::size_t paid = coins->paid.size();
    engine.run(2.4);
    EXPECT_EQ(coins->paid.size(), paid) << "no more shots after release";
    // 1.5 + 1.0 + 2.4 = 4.9 s have passed since the release, so the turret must still be there;
    // the next 0.15 s takes it to 5.05 s, past its end.
    EXPECT_TRUE(h);
    engine.run(0.15);
    EXPECT_FALSE(h) << "gone 5 s after release";
}

TEST_F(WeaponsPlay, ThrownKnifeSticksInTheCharacterAndPaysOnce)
{
    GameObject* k = drop("Weapons/knife", {-0.4f, 0, -1});
    Handle<GameObject> h(k);
    engine.run(0.2);
    sendMessage(*k, "mouseUp");
    engine.run(1.0);
    ASSERT_TRUE(h);
    EXPECT_EQ(coins->paid, std::vector<int>{5});
    ASSERT_NE(k->parentPtr(), nullptr);
    EXPECT_EQ(k->parentPtr()->tag, "body");
    // With a body of its own the knife would be moved by the physics instead of simply following
    // its parent, which the shift below tests.
    EXPECT_FALSE(k->get<Rigidbody>());
    const glm::vec3 stuck = k->position();
    k->parentPtr()->setPosition(k->parentPtr()->position() + glm::vec3(0.5f, 0, 0));
    EXPECT_NEAR(k->position().x, stuck.x + 0.5f, 1e-4f) << "moves with its body part";
    engine.run(4.5);
    EXPECT_FALSE(h);
}

TEST_F(WeaponsPlay, TankStrikeDrivesInFiresItsVolleyAndLeaves)
{
    // The counter may already hold vibrations from earlier tests, so only the difference is
    // checked.
    const long long vibrations = device::vibrationCount();
    GameObject* cam = engine.world().findWithTag("MainCamera").get();
    const glm::vec3 rest = cam->localPosition();
    GameObject* marker = drop("Weapons/tankStrike", {1, 0, -1});
    engine.frames(2);
    sendMessage(*marker, "mouseUp");
    GameObject* second = drop("Weapons/tankStrike", {0, 0, -1});
    engine.frames(2);
    ASSERT_EQ(engine.world().findAllWithTag("atkTank").size(), 1u) << "one tank at a time";
    destroy(second);
    Handle<GameObject> tank = engine.world().findWithTag("atkTank");
    // The loop stops once the handle is empty. The limit of 1800 frames makes a tank that never
    // leaves fail the check below instead of hanging the test.
    for (int i = 0; i < 30 * 60 && tank; ++i)
        engine.frames(1);
    EXPECT_FALSE(tank) << "the tank leaves behind its start";
    EXPECT_EQ(device::vibrationCount() - vibrations, 5);
    EXPECT_GE(coins->paid.size(), 3u) << "most shells hit";
    EXPECT_LE(coins->paid.size(), 5u);
    for (int p : coins->paid)
        EXPECT_EQ(p, 150);
    EXPECT_EQ(cam->localPosition(), rest);
}


TEST_F(WeaponsPlay, TurretsStandFlatWhileTheyFireAndDropFlatEvenOntoAKnife)
{
    // Close to the character, so the barrel rises steeply toward the head.
    const glm::vec3 spot{0.4f, 0, 0.9f};
    struct Knife {
        const char* where;
        glm::vec3 offset; // from the turret's foot
        float heading;    // degrees about the vertical
    };
    const Knife knives[] = {{"none", {}, 0}, {"across the foot", {0, 0, 0}, 90}, {"under one side", {0.12f, 0, 0}, 0}};
    for (const char* path : {"Weapons/pistol", "Weapons/shotgun", "Weapons/machineGun", "Weapons/flamethrower",
                             "Weapons/laser", "Weapons/minigun"})
        for (const Knife& kn : knives) {
            SCOPED_TRACE(::testing::Message() << path << ", knife " << kn.where);
            log::Capture cap;
            cap.mute();
            Handle<GameObject> lying;
            // Both values are needed to recognise the case without a knife: the one across the
            // foot has no offset but a heading of 90, and the one under one side has an offset but
            // no heading.
            if (kn.offset != glm::vec3(0) || kn.heading != 0) {
                // A knife lying on the floor, as one that missed comes to rest.
                GameObject* k = drop("Weapons/knife", spot + kn.offset + glm::vec3(0, -0.18f, 0));
                k->setEulerAngles({0, kn.heading, 0});
                // A stored knife is kinematic with its collider off, waiting to be thrown. Its
                // behaviour is switched off and its physics on, so it settles on the floor as a
                // plain obstacle.
                k->get<::knife>()->setEnabled(false);
                k->get<Collider>()->setEnabled(true);
                k->get<Rigidbody>()->setKinematic(false);
                engine.run(0.5);
                lying = k;
            }
            coins->paid.clear();
            GameObject* g = drop(path, spot);
            GameObject& base = *g->child("base");
            GameObject& post = *g->child("post");
            float worst = 0, lowest = 1;
            for (int i = 0; i < 60; ++i) {
                engine.frames(1);
                // Sampled after every frame, so a brief tilt that rights itself still counts. Only
                // the base and post are measured, because the barrel is meant to rise.
                worst = std::max({worst, turretStand::leanOf(base), turretStand::leanOf(post)});
                // Taking half the thickness from the centre gives the underside: a base centred at
                // y = 0.03 stands at exactly 0, and the check below allows it to sink 5 mm.
                lowest = std::min(lowest, base.position().y - 0.03f); // the base is 6 cm thick
            }
            EXPECT_LE(worst, 5.0f) << "while firing";
            EXPECT_GE(lowest, -0.005f) << "the base stays on the floor";
            EXPECT_FALSE(coins->paid.empty()) << "and the barrel still meets the character";

            sendMessage(*g, "mouseUp");
            // Two seconds are enough to land and well short of the removal 5 s after release, so g
            // and base can still be read.
            engine.run(2.0);
            const float lean = turretStand::leanOf(*g);
            if (lying)
                EXPECT_LT(lean, 15.0f) << "resting on the knife, not on its side";
            else
                EXPECT_LE(lean, 5.0f) << "dropped on the bare floor";
            // The base may add at most half a degree to the turret's own lean: with the turret at
            // 12 degrees on a knife, the base may read up to 12.5.
            EXPECT_LE(turretStand::leanOf(base), lean + 0.5f) << "the base sits square on the turret";
            destroy(g);
            if (lying)
                destroy(lying.get());
            engine.run(1.0);
        }
}
