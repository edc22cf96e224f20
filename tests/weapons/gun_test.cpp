/*
 * Takes a gun built in code through fixed steps and checks when it fires, where shots and casings
 * come out, what values a projectile receives and how release ends it. turret stores a template,
 * place puts an instance into the world, and the tests count objects by the names given to shots,
 * flashes and casings. Aim points are set up before the gun. Cases in a loop share one world, so
 * each destroys its gun and shots and steps once more before the next starts counting.
 */
#include "tests/weapons/weapons_support.h"

#include "platform/physics/rigidbody.h"
#include "weapons/bullet.h"
#include "weapons/bullet_fire.h"
#include "weapons/bullet_light.h"
#include "weapons/gun.h"

using namespace hr;
using namespace weapons_test;

namespace {

class WeaponsGun : public WeaponsFixture {
protected:
    // A turret template: kinematic body, a muzzle turned a little against the body, a casing point.
    TemplateRef turret(float atkCD, TemplateRef projectile, float piancha = 0)
    {
        auto root = std::make_unique<GameObject>("turret");
        root->layer = 2;
        root->add<Rigidbody>().isKinematic = true;
        root->add<BoxCollider>().takesRays = false;
        auto* muzzle = new GameObject("firePoint");
        muzzle->setParent(root.get(), false);
        muzzle->setLocalPosition({0, 0.3f, 0.5f});
        // The muzzle and the casing point are turned differently from the body, so a shot or
        // casing that took the gun's own rotation would be caught.
        muzzle->setLocalEulerAngles({10, -20, 5});
        auto* casingPoint = new GameObject("casingPoint");
        casingPoint->setParent(root.get(), false);
        casingPoint->setLocalPosition({0.2f, 0.3f, 0});
        casingPoint->setLocalEulerAngles({0, 90, 0});
        gun& g = root->add<gun>();
        g.atkCD = atkCD;
        g.bullet = projectile;
        // This handle points into the template. A placed gun must fire from its own copy of the
        // muzzle, so the spread test compares shots with the child found under that gun.
        g.firePoint = Handle<GameObject>(muzzle);
        // This force and the score of 42 below differ from the 0 and 5 a projectile has by itself,
        // so a value that was handed over can be told from a default.
        g.forceCount = 77;
        g.piancha = piancha;
        g.scoreAtk = 42;
        g.fxFire = marker("muzzleFlash");
        g.gunCasingPrefab = marker("casing");
        g.gunCasingPositionRef = Handle<GameObject>(casingPoint);
        return store("test/turret", std::move(root));
    }
    GameObject* place(const TemplateRef& t, glm::vec3 at = {0, 0, -3})
    {
        return instantiate(t, at, glm::quat(1, 0, 0, 0));
    }
};

} // namespace

TEST_F(WeaponsGun, FirstShotInFirstStepThenEveryAtkCD)
{
    struct Case {
        float atkCD;
        std::vector<int> shotSteps; // which of ten steps fire
    };
    // A step is 0.02 s and a shot waits for the first step past the cooldown. 0.05 s is 2.5 steps,
    // so shots come every 3 steps; 0.15 s is 7.5, so every 8, and a third shot at step 17 falls
    // outside the ten. Zero and negative cooldowns both give one shot per step.
    const std::vector<Case> cases = {
        {0.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {-1.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {0.05f, {1, 4, 7, 10}}, // 0.06 s apart: stretched to the next whole step
        {0.15f, {1, 9}},
    };
    aimPoint("playerPoint (0)", {0, 1, 2});
    engine.run(1.0); // the gun is made late in the game: still no initial delay
    for (const Case& c : cases) {
        GameObject* g = place(turret(c.atkCD, marker("shot")));
        std::vector<int> fired;
        int before = 0;
        for (int s = 1; s <= 10; ++s) {
            step();
            if (count("shot") != before)
                fired.push_back(s);
            EXPECT_LE(count("shot") - before, 1) << "one shot per step at most";
            before = count("shot");
        }
        EXPECT_EQ(fired, c.shotSteps) << "atkCD " << c.atkCD;
        EXPECT_EQ(count("muzzleFlash"), count("shot"));
        destroy(g);
        for (GameObject* o : world().objects())
            if (o->name == "shot" || o->name == "muzzleFlash")
                destroy(o);
        // Lets the removals take effect. The count before the first step is taken as 0 again, so a
        // shot left over would look like one fired in step 1 of the next case.
        step();
    }
}

TEST_F(WeaponsGun, AimsEveryStepUntilReleasedThenDropsAndGoesFiveSecondsLater)
{
    GameObject* a = aimPoint("playerPoint (0)", {0, 1, 2});
    GameObject* b = aimPoint("playerPoint (1)", {1, 1.5f, 2});
    GameObject* g = place(turret(0.1f, marker("shot")));
    Handle<GameObject> h(g);
    step();
    auto& turretGun = *g->get<gun>();
    ASSERT_EQ(turretGun.playerPoint.count(), 2);
    // The gun picks one of the two points itself, so the test asks it which; index 0 is taken to
    // be the point made first.
    GameObject* target = turretGun.playerPointNum == 0 ? a : b;
    EXPECT_TRUE(near(g->forward(), glm::normalize(target->position() - g->position())));
    target->setPosition({-2, 1, 0}); // a moving aim point is followed
    step();
    EXPECT_TRUE(near(g->forward(), glm::normalize(target->position() - g->position())));

    sendMessage(*g, "mouseUp", Arg::ofObject(g)); // the placement control passes itself; ignored
    EXPECT_FALSE(g->get<Rigidbody>()->isKinematic);
    EXPECT_TRUE(turretGun.overDO);
    const glm::quat held = g->rotation();
    const int shots = count("shot");
    target->setPosition({2, 1, 0});
    // Release starts a 5 s countdown: 4.9 s is still inside it, and the later 0.12 s makes 5.02 s.
    // With a 0.1 s cooldown, one shot every 6 steps, a gun still firing would add about 40 shots
    // in this time.
    engine.run(4.9);
    ASSERT_TRUE(h);
    EXPECT_EQ(count("shot"), shots) << "no shots after release";
    EXPECT_TRUE(near(g->forward(), held * glm::vec3(0, 0, 1))) << "no aiming after release";
    engine.run(0.12);
    EXPECT_FALSE(h);
}

TEST_F(WeaponsGun, ReleasedBeforeItsFirstStepNeverFires)
{
    aimPoint("playerPoint (0)", {0, 1, 2});
    GameObject* g = place(turret(0, marker("shot")));
    sendMessage(*g, "mouseUp");
    step(10);
    EXPECT_EQ(count("shot"), 0);
    EXPECT_EQ(count("muzzleFlash"), 0);
}

TEST_F(WeaponsGun, SpreadIsAddedToTheMuzzleRotationOnEachAxis)
{
    aimPoint("playerPoint (0)", {0, 1, 2});
    // piancha 0: exactly along the muzzle, which is turned against the body.
    GameObject* g = place(turret(0, marker("shot"), 0));
    step(3);
    const GameObject& muzzle = *g->find("firePoint");
    for (GameObject* s : all("shot")) {
        EXPECT_TRUE(near(s->forward(), muzzle.forward(), 1e-5f));
        EXPECT_TRUE(near(s->position(), muzzle.position(), 1e-5f));
    }
    destroy(g);
    for (GameObject* s : all("shot"))
        destroy(s);
    step();

    g = place(turret(0, marker("shot"), 8), {0, 0, -3});
    // Forty shots, one per step. If the spread is even from -8 to 8, a shot stays within 4 on an
    // axis half the time, so all forty doing so has a chance of 1 in 2 to the 40th. A failure of
    // the last check then means a narrow spread, not bad luck.
    step(40);
    const glm::vec3 base = g->find("firePoint")->eulerAngles();
    glm::vec3 widest(0);
    for (GameObject* s : all("shot")) {
        const glm::vec3 d = s->eulerAngles() - base;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LE(std::abs(d[axis]), 8.0f + 1e-3f) << "axis " << axis;
            widest[axis] = std::max(widest[axis], std::abs(d[axis]));
        }
    }
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_GT(widest[axis], 4.0f) << "the spread reaches out on axis " << axis;
}

TEST_F(WeaponsGun, ValuesGoToTheFirstProjectileKindOnlyBeforeItStarts)
{
    enum Kind { solid = 1, beam = 2, flame = 4 };
    struct Case {
        const char* name;
        int kinds;
        int receiver; // the one kind that gets the gun's values; 0 for none
    };
    const std::vector<Case> cases = {
        {"bullet and beam", solid | beam, solid},
        {"beam and flame", beam | flame, beam},
        {"flame", flame, flame},
        {"none", 0, 0},
    };
    aimPoint("playerPoint (0)", {0, 1, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = std::make_unique<GameObject>("shot");
        p->add<Rigidbody>().useGravity = false;
        p->add<SphereCollider>();
        // The kinds are added in the reverse of the order in which the gun prefers them, so the
        // choice can't simply come from which component was added first.
        if (c.kinds & flame)
            p->add<bullet_fire>();
        if (c.kinds & beam)
            p->add<bullet_light>();
        if (c.kinds & solid)
            p->add<::bullet>();
        log::Capture cap;
        cap.mute();
        bridge.pushes.clear();
        GameObject* g = place(turret(1.0f, store("test/shot", std::move(p))));
        // The first step fires; with a cooldown of 1 s the second adds no shot but gives the
        // projectile time to start.
        step(2);
        ASSERT_EQ(count("shot"), 1);
        GameObject* s = all("shot").front();
        if (auto b = s->get<::bullet>()) {
            EXPECT_EQ(b->scoreAtk, c.receiver == solid ? 42 : 5);
            EXPECT_EQ(b->forceCount, c.receiver == solid ? 77 : 0);
            // its start already pushed with the handed force, along its own forward axis
            ASSERT_EQ(bridge.pushes.size(), 1u);
            EXPECT_TRUE(near(bridge.pushes[0].force, 77.0f * s->forward()));
        }
        if (auto l = s->get<bullet_light>()) {
            EXPECT_EQ(l->scoreAtk, c.receiver == beam ? 42 : 5);
        }
        if (auto f = s->get<bullet_fire>()) {
            EXPECT_EQ(f->scoreAtk, c.receiver == flame ? 42 : 5);
        }
        EXPECT_EQ(cap.count(log::Level::error), 0);
        destroy(g);
        destroy(s);
        step();
    }
}

TEST_F(WeaponsGun, CasingComesOutUnderTheGunAtScaleThree)
{
    aimPoint("playerPoint (0)", {0, 1, 2});
    TemplateRef t = turret(1.0f, marker("shot"));
    GameObject* plain = place(t, {-1, 0, -3});
    // Changes the template after plain was placed. The placed gun must keep the setting it was
    // made with, so only the next one ejects a casing.
    t.object->get<gun>()->gunHasCasing = true;
    GameObject* g = place(t, {1, 0, -3});
    step();
    const std::vector<GameObject*> casings = all("casing");
    ASSERT_EQ(casings.size(), 1u) << "only the gun with gunHasCasing ejects";
    GameObject* c = casings[0];
    EXPECT_EQ(c->parentPtr(), g);
    EXPECT_NE(c->parentPtr(), plain);
    const GameObject& point = *g->find("casingPoint");
    EXPECT_TRUE(near(c->position(), point.position()));
    EXPECT_TRUE(near(c->forward(), point.forward()));
    EXPECT_EQ(c->localScale(), glm::vec3(3.0f));
    destroy(g);
    step();
    EXPECT_EQ(count("casing"), 0) << "casings go with their gun";
}
