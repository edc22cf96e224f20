// The character answers the weapons and the finger: fire sways it, bends it and sags its knees,
// graded by weapon; a tank shell knocks it down and it gets up on its place; a grabbed part follows
// the finger and the flung body comes back. It stays jointed, out of the floor and in the room.
#include <gtest/gtest.h>

#include "bench/reaction_probe.h"
#include "battle/control.h"
#include "platform/app/engine.h"
#include "platform/input/input_system.h"
#include "platform/core/json_codecs.h"
#include "platform/core/registry.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/test_types.h"

using namespace hr;

namespace {

// Switches its own collider off on the first contact, as the game's bullets do.
struct SpentOnHit : Behaviour {
    bool hit = false;
    void onCollisionBegan(const Collision&) override
    {
        if (hit)
            return;
        hit = true;
        gameObject().get<SphereCollider>()->setEnabled(false);
        destroy(&gameObject());
    }
};

} // namespace

// A fast bullet found by the swept detection, and removed as soon as it is told of the hit, still
// hands its momentum to the part it struck.
TEST(StruckPart, TakesTheMomentumOfABulletThatIsSpentOnTheHit)
{
    Engine e;
    World& w = e.world();
    auto part = std::make_unique<GameObject>("part");
    part->tag = "body";
    part->setLocalPosition({0, 0, 1});
    auto& prb = part->add<Rigidbody>();
    prb.mass = 2;
    prb.useGravity = false;
    part->add<BoxCollider>().size = {1, 1, 0.2f};
    GameObject* p = w.spawn(std::move(part));
    auto b = std::make_unique<GameObject>("bullet");
    auto& rb = b->add<Rigidbody>();
    rb.useGravity = false;
    rb.continuous = true;
    rb.mass = 0.05f;
    b->add<SphereCollider>().radius = 0.05f;
    b->add<SpentOnHit>();
    Handle<GameObject> bullet(w.spawn(std::move(b)));
    e.frames(1, 0.02);
    bullet->get<Rigidbody>()->setVelocity({0, 0, 40});
    e.run(0.2, 0.02);
    ASSERT_FALSE(bullet) << "the bullet hit and was removed";
    // 0.05 kg at 40 m/s into 2 kg, all but a little bounce: about 1 m/s.
    EXPECT_NEAR(p->get<Rigidbody>()->velocity().z, 0.05f * 40 / 2.05f, 0.15f);
}

namespace {

struct Minimums : ::testing::TestWithParam<int> {
    Minimums() { content::clearTemplates(); }
    log::Capture log;
};

// Whatever hit it: no NaN, inside the room, held together at every joint within a few
// millimetres, and never lying in the floor: a limb landing hard may dip into it for a few frames
// (a fall is fast for one 0.02 s step), no part stays more than 1 cm in it for 0.1 s.
void expectSound(const reaction::Reaction& r, float widestJoint = 0.005f)
{
    EXPECT_TRUE(r.finite);
    EXPECT_TRUE(r.insideRoom);
    EXPECT_LT(r.widestJoint, widestJoint) << "a limb came loose at its joint";
    EXPECT_LE(r.sunk, 0.1f) << "a part lay in the floor";
    EXPECT_GT(r.lowest, -0.06f) << "a part sank deep into the floor";
}

} // namespace

// In the shipped room: machine-gun fire sways the torso and swings a part, and the body is back at
// rest within 2 cm 4 s after the fire stops; the tank's volley knocks it off its feet and it is up
// and back on its place 20 s after the tank was called.
TEST_P(Minimums, InTheShippedRoomEachCharacterAnswersTheMachineGunAndTheTank)
{
    log.mute();
    const int c = GetParam();
    {
        reaction::Battle b(c, 0);
        ASSERT_TRUE(b.ready());
        const reaction::Reaction r = b.turret("Weapons/machineGun", 2.0, reaction::Aim::chest);
        EXPECT_GT(r.hits, 0);
        EXPECT_GE(r.torso, 0.03f);
        EXPECT_GE(r.largest, 0.05f);
        EXPECT_FALSE(r.fell) << "a machine gun staggers, it does not knock down";
        EXPECT_LE(r.after4s, 0.02f);
        EXPECT_GE(r.recovery, 0.0f);
        EXPECT_LE(r.recovery, 3.0f) << "back within 2 cm about 2 s after the fire stops";
        expectSound(r);
    }
    {
        reaction::Battle b(c, 0);
        const reaction::Reaction r = b.tank();
        EXPECT_GT(r.hits, 0);
        EXPECT_TRUE(r.fell);
        EXPECT_GE(r.headDrop, 0.5f) << "a tank shell knocks it off its feet";
        EXPECT_LE(r.after4s, reaction::kPlace) << "every part back on its place 20 s after the tank was called";
        expectSound(r);
    }
}

INSTANTIATE_TEST_SUITE_P(Body, Minimums, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return std::string(reaction::characterName(info.param)); });

// What a player sees, graded by weapon at every aiming point: machine-gun fire moves the hips and
// moves the head on the 1280x720 screen by a good part of its own width (it is some 60 px wide);
// a pistol only nudges; flames and the minigun bend it; nothing but the tank knocks it down.
TEST_P(Minimums, EachWeaponMovesTheBodyAsMuchAsItHits)
{
    log.mute();
    const int c = GetParam();
    struct Grade {
        const char* weapon;
        float hipsAtLeast, headPxAtLeast, headPxAtMost, headDropAtLeast;
    };
    const Grade grades[] = {
        {"Weapons/pistol", 0.01f, 2, 20, 0},
        {"Weapons/machineGun", 0.05f, 25, 1000, 0.1f},
        {"Weapons/flamethrower", 0.05f, 25, 1000, 0.15f},
        {"Weapons/minigun", 0.1f, 25, 1000, 0.15f},
    };
    for (const Grade& g : grades)
        for (int a = 0; a < 3; ++a) {
            SCOPED_TRACE(std::string(g.weapon) + " aimed at point " + std::to_string(a));
            reaction::Battle b(c, 0);
            const reaction::Reaction r = b.turret(g.weapon, 2.0, reaction::Aim(a));
            EXPECT_GT(r.hits, 0);
            EXPECT_GE(r.hips, g.hipsAtLeast) << "the hips held still";
            EXPECT_GE(r.headPx, g.headPxAtLeast) << "the head barely moved on the screen";
            EXPECT_LE(r.headPx, g.headPxAtMost);
            EXPECT_GE(r.headDrop, g.headDropAtLeast);
            EXPECT_FALSE(r.fell);
        }
}

// Standing untouched the body is still to the last bit (no sway of a fraction of a millimetre that
// would make a label beside its head shimmer); fire wakes it and moves it; come back to rest it is
// still again.
TEST(BodyReaction, UntouchedTheBodyIsStillFireMovesItAndBackAtRestItIsStillAgain)
{
    content::clearTemplates();
    log::Capture log;
    log.mute();
    reaction::Battle b(0, 0);
    ASSERT_TRUE(b.ready());
    auto poses = [&] {
        std::vector<glm::vec3> out;
        for (const auto& p : b.body->parts)
            out.push_back(p.object->position());
        return out;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "as it came in" : "after the fire");
        const std::vector<glm::vec3> still = poses();
        b.engine->run(1.0, reaction::kFrame);
        EXPECT_EQ(poses(), still);
        if (round == 0) {
            const reaction::Reaction r = b.turret("Weapons/machineGun", 1.0, reaction::Aim::chest);
            EXPECT_GE(r.hips, 0.05f) << "the still body did not wake under fire";
            b.engine->run(1.0, reaction::kFrame); // to rest, and a moment more
        }
    }
}

// In the two other rooms as well: the machine gun and the tank leave every part jointed, out of
// the floor and the walls, and the body back on its place.
TEST(BodyReaction, EveryRoomHoldsTheBodyUnderTheMachineGunAndTheTank)
{
    content::clearTemplates();
    log::Capture log;
    log.mute();
    for (int room = 1; room < 3; ++room) {
        SCOPED_TRACE(reaction::roomName(room));
        reaction::Battle g(2, room);
        ASSERT_TRUE(g.ready());
        const reaction::Reaction mg = g.turret("Weapons/machineGun", 2.0, reaction::Aim::chest);
        EXPECT_GE(mg.hips, 0.05f);
        expectSound(mg);
        reaction::Battle t(0, room);
        const reaction::Reaction tank = t.tank();
        EXPECT_TRUE(tank.fell);
        EXPECT_LE(tank.after4s, reaction::kPlace);
        expectSound(tank);
    }
}

// Flames and beams knock the struck part back; a thrown knife strikes before it sticks.
TEST(BodyReaction, FlamesBeamsAndTheKnifeMoveTheBody)
{
    content::clearTemplates();
    log::Capture log;
    log.mute();
    for (const char* w : {"Weapons/flamethrower", "Weapons/laser"}) {
        SCOPED_TRACE(w);
        reaction::Battle b(0, 0);
        const reaction::Reaction r = b.turret(w, 2.0, reaction::Aim::chest);
        EXPECT_GT(r.hits, 0);
        EXPECT_GE(r.largest, 0.05f);
        EXPECT_LE(r.after4s, 0.02f);
        expectSound(r);
    }
    reaction::Battle b(0, 0);
    const reaction::Reaction r = b.knife(reaction::Aim::chest);
    EXPECT_GT(r.hits, 0);
    EXPECT_GE(r.largest, 0.03f) << "the knife's blow moved nothing";
    expectSound(r);
}

// A turret aimed at the pelvis point (a third of the random aims) must move the body as the chest
// point does.
TEST_P(Minimums, FireAimedAtThePelvisPointMovesTheBody)
{
    log.mute();
    const int c = GetParam();
    {
        reaction::Battle b(c, 0);
        ASSERT_TRUE(b.ready());
        const reaction::Reaction r = b.turret("Weapons/machineGun", 2.0, reaction::Aim::pelvis);
        EXPECT_GT(r.hits, 0);
        EXPECT_GE(r.torso, 0.03f);
        EXPECT_GE(r.largest, 0.05f);
        EXPECT_LE(r.after4s, 0.02f);
        expectSound(r);
    }
    {
        reaction::Battle b(c, 0);
        const reaction::Reaction r = b.turret("Weapons/flamethrower", 2.0, reaction::Aim::pelvis);
        EXPECT_GT(r.hits, 0);
        EXPECT_GE(r.largest, 0.05f) << "flames on the pelvis point moved nothing";
        EXPECT_LE(r.after4s, 0.02f);
        expectSound(r);
    }
}

// Every weapon, aimed at each point in turn, and the tank's volley: no joint of any character
// opens by more than a few millimetres (a kinematic anchor that the solver thought it could turn,
// a thin limb spun about its length, or an arm struck at its tip by a shell opened them by a
// centimetre or more).
TEST_P(Minimums, NoJointOpensUnderAnyWeaponOrAim)
{
    log.mute();
    const int c = GetParam();
    const char* turrets[] = {"Weapons/pistol", "Weapons/shotgun", "Weapons/machineGun", "Weapons/flamethrower",
                             "Weapons/laser", "Weapons/minigun"};
    for (int a = 0; a < 3; ++a) {
        for (const char* w : turrets) {
            SCOPED_TRACE(std::string(w) + " aimed at point " + std::to_string(a));
            reaction::Battle b(c, 0);
            expectSound(b.turret(w, 2.0, reaction::Aim(a)));
        }
        SCOPED_TRACE("knife aimed at point " + std::to_string(a));
        reaction::Battle k(c, 0);
        expectSound(k.knife(reaction::Aim(a)));
    }
    reaction::Battle t(c, 0);
    SCOPED_TRACE("tank");
    expectSound(t.tank());
}

// A finger takes the torso with no weapon held: dragged 220 px sideways the torso follows, the rest
// hangs from it; let go it is flung, falls and gets up, back on its place 7 s later. A grab pays
// nothing.
TEST_P(Minimums, AGrabbedTorsoFollowsTheFingerAndTheFlungBodyComesBack)
{
    log.mute();
    const int c = GetParam();
    struct Throw {
        const char* what;
        int room;
        glm::vec2 drag; // px, right and up
        double seconds;
    };
    // A flick and a slow drag sideways; and a throw up and to the side in the garage, the longest
    // flight of all (it lands nearly 5 m away and must still be back within the 7 s).
    const Throw throws[] = {{"flick", 0, {220, 0}, 0.3}, {"slow drag", 0, {220, 0}, 1.0},
                            {"throw in the garage", 2, {300, 260}, 0.25}};
    for (const Throw& t : throws) {
        SCOPED_TRACE(t.what);
        reaction::Battle b(c, t.room);
        ASSERT_TRUE(b.ready());
        float held = 0;
        const reaction::Reaction r = b.fling("torso", t.drag, t.seconds, 7.0, &held);
        EXPECT_GE(held, 0.25f) << "the torso did not follow the finger";
        EXPECT_TRUE(r.fell);
        EXPECT_FALSE(b.figure->grabDO);
        EXPECT_LE(r.after4s, reaction::kPlace) << "every part back on its place 7 s after the release";
        EXPECT_EQ(r.hits, 0) << "a grab pays nothing";
        expectSound(r);
    }
}

// A press on the character while a weapon is held keeps its old meaning: it creates nothing,
// releases nothing and grabs nothing.
TEST(BodyReaction, APressOnTheBodyWithAWeaponHeldGrabsNothing)
{
    content::clearTemplates();
    log::Capture log;
    log.mute();
    reaction::Battle b(0, 0);
    ASSERT_TRUE(b.ready());
    auto press = [&](hr::input::RawEvent::Kind k, glm::vec2 at) {
        hr::input::queue({k, at, {}, 0});
        b.engine->frames(1, reaction::kFrame);
    };
    const control& placement = *hr::findWithTag("gameManage")->get<control>();
    const glm::vec2 torso(b.camera->worldToScreenPoint(b.body->part("torso")->object->position()));
    const glm::vec2 floor(b.camera->worldToScreenPoint({0.8f, 0.0f, -6.0f}));
    press(hr::input::RawEvent::pointerDown, floor); // a knife, held
    press(hr::input::RawEvent::pointerMove, torso);
    press(hr::input::RawEvent::pointerUp, torso); // let go over the body: still held
    ASSERT_TRUE(placement.atkObjTemp);
    const hr::Handle<hr::GameObject> knife = placement.atkObjTemp;
    press(hr::input::RawEvent::pointerDown, torso);
    EXPECT_FALSE(b.figure->grabDO);
    EXPECT_FALSE(placement.grabObj);
    EXPECT_TRUE(placement.atkObjTemp == knife.get()) << "the held knife stays held";
    press(hr::input::RawEvent::pointerUp, torso);
    EXPECT_TRUE(placement.atkObjTemp == knife.get());
}

void registerBodyReactionTestTypes(hr::TypeRegistry& r)
{
    hr::addType<SpentOnHit>(r, "SpentOnHit");
}
