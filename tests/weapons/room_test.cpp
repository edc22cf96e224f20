// The weapons in the shipped battle room: every weapon dropped on the floor earns coins from the
// character standing there from wherever it stands, and the tank drives in from "tankPoint", fires
// its volley and leaves.
#include <gtest/gtest.h>

#include "battle/gameManage.h"
#include "boot/game_systems.h"
#include "platform/app/engine.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/prefs.h"
#include "weapons/gun.h"

using namespace hr;

namespace {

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
        engine.reset();
        Prefs::resetMemory();
        content::clearTemplates();
    }
    void open()
    {
        engine = std::make_unique<Engine>(boot::gameEngineOptions());
        ASSERT_TRUE(engine->loadScene("game"));
        engine->run(0.5);
        manager = engine->world().findWithTag("gameManage")->get<gameManage>().get();
    }
    GameObject* drop(const std::string& weapon, glm::vec3 at)
    {
        return instantiate(*content::requireTemplate(weapon), at, glm::quat(1, 0, 0, 0));
    }

    std::unique_ptr<Engine> engine;
    gameManage* manager = nullptr;
};

} // namespace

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
    Handle<GameObject> tank = engine->world().findWithTag("atkTank");
    ASSERT_TRUE(tank);
    double arrived = -1;
    while (tank && Time::game() < 40) {
        engine->frames(1);
        if (arrived < 0 && tank && tank->position().x > -3.37f)
            arrived = Time::game();
    }
    EXPECT_FALSE(tank);
    EXPECT_GE(manager->coinCount - before, 30) << "most of the five shells hit";
    EXPECT_EQ(cap.count(log::Level::error), 0) << (cap.lines().empty() ? "" : cap.lines().front().text);
}

// A turret turns about its floor point while its muzzle stands well above it: the head, the
// smallest aiming point, must still be hit from near, far and to the side, as often as the chest.
TEST_F(WeaponsRoom, EveryAimingPointIsHitFromEveryPlace)
{
    const glm::vec3 places[] = {{0, 0, -5.2f}, {-2.6f, 0, -7.0f}, {2.6f, 0, -2.2f}};
    for (const char* weapon : {"Weapons/pistol", "Weapons/machineGun", "Weapons/laser"}) {
        for (glm::vec3 at : places) {
            int earned[2] = {0, 0}; // head, chest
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
                    if (p->name == want || (p->parentPtr() && p->parentPtr()->name == want))
                        g->playerPointNum = i;
                }
                engine->run(0.5); // the first shots leave before the muzzle has turned
                const int before = manager->coinCount;
                engine->run(3.0);
                earned[target] = manager->coinCount - before;
            }
            SCOPED_TRACE(std::string(weapon) + " from " + std::to_string(at.x) + " " + std::to_string(at.z));
            EXPECT_GT(earned[1], 0);
            EXPECT_GE(earned[0], earned[1] / 2) << "head " << earned[0] << ", chest " << earned[1];
        }
    }
}
