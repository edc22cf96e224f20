/*
 * Follows a tank strike from the pressed marker to the tank's departure, one fixed step at a time.
 * The fixture first lays out what the strike needs: the start point, aiming points, camera, and
 * the shell and tank templates. A marker brings the tank when it starts, one step after press(),
 * and removes itself on "mouseUp". The tests then watch the tank from outside: stopDO turning true
 * is its arrival, a growing number of shells is a shot, and an empty handle is its departure.
 */
#include "tests/weapons/weapons_support.h"

#include "platform/device/vibration.h"
#include "platform/physics/rigidbody.h"
#include "weapons/atkTank.h"
#include "weapons/atkTankGun.h"
#include "weapons/bullet.h"
#include "weapons/cameraJump.h"

using namespace hr;
using namespace weapons_test;

namespace {

class WeaponsTank : public WeaponsFixture {
protected:
    WeaponsTank()
    {
        GameObject* point = object("tankPoint", {-6, 0, 1});
        point->tag = "tankPoint";
        point->setEulerAngles({0, 90, 0}); // forward is +x
        aimPoint("playerPoint (0)", {0, 0.5f, 2});
        aimPoint("playerPoint (1)", {0.3f, 1.6f, 2});
        aimPoint("playerPoint (2)", {0, 2, 2});
        GameObject* cam = object("Main Camera", {0, 2, -8});
        cam->tag = "MainCamera";
        shake = &cam->add<cameraJump>();

        auto shell = std::make_unique<GameObject>("shell");
        shell->add<Rigidbody>().useGravity = false;
        shell->add<SphereCollider>();
        shell->add<::bullet>(); // keeps its own default scoreAtk 5 unless the tank writes it

        auto tank = std::make_unique<GameObject>("atkTank");
        tank->tag = "atkTank";
        auto* head = new GameObject("head");
        // The muzzle hangs on the head, 1.2 ahead of its turning point, so turning the head swings
        // the muzzle and changes the direction of the shots. The test finds it again by the path
        // "head/firePoint".
        head->setParent(tank.get(), false);
        head->setLocalPosition({0, 0.8f, 0});
        auto* muzzle = new GameObject("firePoint");
        muzzle->setParent(head, false);
        muzzle->setLocalPosition({0, 0, 1.2f});
        atkTank& t = tank->add<atkTank>();
        t.speed = 5;
        t.posXstop = -3.03f;
        t.atkCD = 0.3f;
        // This handle points at the template's own muzzle, while a copy is expected to fire along
        // the muzzle in its own hierarchy.
        t.firePoint = Handle<GameObject>(muzzle);
        t.forceCount = 900;
        t.fxFire = marker("tankFlash");
        // The shell has to be stored before the tank is, because the tank template carries the
        // reference to it.
        t.bullet = store("test/shell", std::move(shell));
        t.atkNumMax = 3;
        store("atkTank", std::move(tank)); // the resource path the marker loads
        auto m = std::make_unique<GameObject>("tankStrike");
        m->add<atkTankGun>();
        markerTemplate = store("test/tankStrike", std::move(m));
    }
    GameObject* press() { return instantiate(markerTemplate, glm::vec3(0, 0, -2), glm::quat(1, 0, 0, 0)); }

    cameraJump* shake = nullptr;
    TemplateRef markerTemplate;
};

} // namespace

TEST_F(WeaponsTank, DrivesInFiresItsVolleyAndDrivesOut)
{
    // The counter is a running total that other tests may have raised, so only the difference is
    // checked.
    const long long vibrationsBefore = device::vibrationCount();
    GameObject* m = press();
    step();
    sendMessage(*m, "mouseUp"); // the finger lifts in a later frame
    step();
    ASSERT_EQ(count("atkTank"), 1);
    GameObject* tank = all("atkTank")[0];
    Handle<GameObject> h(tank);
    atkTank& t = *tank->get<atkTank>();
    EXPECT_FLOAT_EQ(t.posXbegin, -6.0f);
    EXPECT_EQ(t.playerPoint->name, "playerPoint (1)");
    EXPECT_EQ(count("tankStrike"), 0) << "the marker removed itself on release";

    double arrival = -1, leftAt = -1;
    std::vector<double> shots;
    std::vector<glm::vec3> shotForward, muzzleForward;
    // Lower than any x on the tank's way, so the first reading replaces it.
    float farthest = -100;
    int atkNum = 0;
    float speed = 0;
    // 400 steps are 8 s, ample for about 0.6 s of driving each way and three waits of about 0.3 s;
    // the bound only stops a tank that never leaves.
    for (int i = 0; i < 400 && h; ++i) {
        const int before = count("shell");
        step();
        // tank and t point into the object, so nothing below may run once this step has removed
        // it. That is also why atkNum and speed are copied out for the checks after the loop.
        if (!h)
            break;
        farthest = std::max(farthest, tank->position().x);
        atkNum = t.atkNum; // read while the tank lives
        speed = t.speed;
        if (arrival < 0 && t.stopDO)
            arrival = Time::game();
        // Earlier shells are still flying, since a bullet lasts 5 s and the whole volley takes
        // about 1 s. The count therefore only rises here, and the last shell listed is taken as
        // the new one.
        if (count("shell") > before) {
            shots.push_back(Time::game());
            GameObject* s = all("shell").back();
            shotForward.push_back(s->forward());
            // Read in the step of the shot, because the head keeps turning and a later reading
            // would no longer match the shell.
            muzzleForward.push_back(tank->find("head/firePoint")->forward());
            EXPECT_EQ(s->get<::bullet>()->scoreAtk, 10) << "the tank's coins, not the shell's own";
            EXPECT_EQ(s->get<::bullet>()->forceCount, 900);
            EXPECT_TRUE(shake->cameraJumpDO) << "every shot shakes the camera";
        }
        if (leftAt < 0 && shots.size() == 3 && !t.stopDO)
            leftAt = Time::game();
    }
    EXPECT_FALSE(h) << "the tank removes itself behind its start";
    ASSERT_GT(arrival, 0);
    EXPECT_GT(farthest, -3.03f);
    // One step covers 5 * 0.02 = 0.1. From -6 the 30th move reaches -3.0, the first value past
    // -3.03, and the limit allows at most one whole step beyond it.
    EXPECT_LT(farthest, -3.03f + 5 * 0.02f + 1e-4f) << "stops in the step that passes posXstop";
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(atkNum, 3);
    EXPECT_EQ(device::vibrationCount() - vibrationsBefore, 3);
    // The first wait is measured from the arrival, the later ones from the shot before. At 0.02 s
    // a step, 15 steps only reach the 0.3 s, so the shot falls in the 16th, after 0.32 s.
    double previous = arrival;
    for (double s : shots) {
        EXPECT_GT(s - previous, 0.3 - 1e-6);
        EXPECT_LE(s - previous, 0.3 + 0.02 + 1e-6);
        previous = s;
    }
    EXPECT_NEAR(leftAt, shots.back(), 1e-9) << "turns round with the last shot";
    EXPECT_LT(speed, 0);
    for (std::size_t i = 0; i < shots.size(); ++i)
        EXPECT_TRUE(near(shotForward[i], muzzleForward[i], 1e-5f)) << "no spread: along the muzzle";
    // The turret is still turning during the volley, so shots leave in different directions.
    EXPECT_FALSE(near(shotForward.front(), shotForward.back(), 1e-3f));
}

TEST_F(WeaponsTank, OnlyOneTankAtATime)
{
    // Both markers start in the same step, so the second has to notice the tank the first has just
    // brought.
    press();
    press();
    step();
    EXPECT_EQ(count("atkTank"), 1);
    EXPECT_EQ(count("tankStrike"), 2) << "markers stay until released";
    for (GameObject* m : all("tankStrike"))
        sendMessage(*m, "mouseUp");
    press();
    step();
    EXPECT_EQ(count("atkTank"), 1);
    // The serial is kept instead of the pointer, because the object is about to be destroyed and a
    // new tank could get the same address.
    const auto firstSerial = all("atkTank")[0]->serial();
    destroy(all("atkTank")[0]);
    // Lets the removal finish before the next marker starts and looks for a living tank.
    step();
    press();
    step();
    ASSERT_EQ(count("atkTank"), 1);
    EXPECT_NE(all("atkTank")[0]->serial(), firstSerial) << "a new tank once the first has gone";
}

// From arrival to the first shot and between shots: the first step past the last moment plus
// atkCD, so a cooldown of whole steps (1.5 s is 75 steps of 0.02 s) waits one step more, for
// every shot of the volley, the last one included.
TEST_F(WeaponsTank, EveryShotOfTheVolleyWaitsForTheStepPastAtkCD)
{
    struct Case {
        int stepsPerSecond;
        float atkCD;
        long long gapSteps;
    };
    // In steps, 1.5 s at 50 is exactly 75 and so gives 76, and 0.25 s at 60 is 15 and gives 16.
    // 0.33 s at 50 is 16.5, not a whole number, so the 17th step is simply the first one past it.
    const std::vector<Case> cases = {{50, 1.5f, 76}, {60, 1.5f, 91}, {50, 0.3f, 16}, {60, 0.25f, 16}, {50, 0.33f, 17}};
    for (const Case& c : cases) {
        const double h = 1.0 / c.stepsPerSecond;
        // The fixed step and the frame length get the same value, so each frame holds one step and
        // the loop counter below counts steps exactly. The fixture's step() would not do, as it is
        // tied to 0.02 s.
        world().setFixedStep(h);
        // Changes the stored template, so it must happen before press(): the tank is copied from
        // it when the marker starts.
        atkTank& stored = *content::requireTemplate("atkTank")->get<atkTank>();
        stored.atkCD = c.atkCD;
        stored.atkNumMax = 5;
        GameObject* m = press();
        engine.frames(1, h);
        sendMessage(*m, "mouseUp");
        ASSERT_EQ(count("atkTank"), 1);
        Handle<GameObject> tank(all("atkTank")[0]);
        long long arrival = -1;
        std::vector<long long> shots;
        for (long long s = 1; s < 20000 && tank; ++s) {
            const int before = count("shell");
            engine.frames(1, h);
            if (!tank)
                break;
            if (arrival < 0 && tank->get<atkTank>()->stopDO)
                arrival = s;
            if (count("shell") > before)
                shots.push_back(s);
        }
        EXPECT_FALSE(tank) << "the tank left";
        ASSERT_EQ(shots.size(), 5u) << "atkCD " << c.atkCD;
        long long previous = arrival;
        for (long long s : shots) {
            EXPECT_EQ(s - previous, c.gapSteps) << "atkCD " << c.atkCD << " at " << c.stepsPerSecond << " steps a second";
            previous = s;
        }
        // Shells outlive the tank, and one vanishing in the same step as a shot of the next case
        // would hide that shot from the count.
        for (GameObject* o : all("shell"))
            destroy(o);
        for (GameObject* o : all("tankFlash"))
            destroy(o);
        engine.frames(1, h);
    }
}
