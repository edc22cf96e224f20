// The character answers the weapons: struck parts swing, the torso sways, the body stays jointed,
// above the floor and in the room, and stands back up by its springs once fire stops.
#include <gtest/gtest.h>

#include "bench/reaction_probe.h"
#include "platform/app/engine.h"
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

// Whatever hit it: no NaN, inside the room, above the floor, and held together at every joint
// (a gap of a centimetre or two at most, under the heaviest hits; a few millimetres otherwise).
void expectSound(const reaction::Reaction& r, float widestJoint)
{
    EXPECT_TRUE(r.finite);
    EXPECT_TRUE(r.insideRoom);
    EXPECT_LT(r.widestJoint, widestJoint) << "a limb came loose at its joint";
    EXPECT_GT(r.lowest, 0.0f) << "a part sank into the floor";
}

} // namespace

// In the shipped room: machine-gun fire sways the torso and swings a part; the body is back at
// rest within 2 cm 4 s after the fire stops; a tank shell knocks a part hard.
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
        EXPECT_LE(r.after4s, 0.02f);
        EXPECT_GE(r.recovery, 0.0f);
        EXPECT_LE(r.recovery, 3.0f) << "back within 2 cm about 2 s after the fire stops";
        expectSound(r, 0.01f);
    }
    {
        reaction::Battle b(c, 0);
        const reaction::Reaction r = b.tank();
        EXPECT_GT(r.hits, 0);
        EXPECT_GE(r.largest, 0.15f);
        EXPECT_LE(r.after4s, 0.02f);
        EXPECT_LE(r.recovery, 3.0f);
        expectSound(r, 0.02f);
    }
}

INSTANTIATE_TEST_SUITE_P(Body, Minimums, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return std::string(reaction::characterName(info.param)); });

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
        expectSound(r, 0.01f);
    }
    reaction::Battle b(0, 0);
    const reaction::Reaction r = b.knife(reaction::Aim::chest);
    EXPECT_GT(r.hits, 0);
    EXPECT_GE(r.largest, 0.03f) << "the knife's blow moved nothing";
    expectSound(r, 0.01f);
}

// A turret aimed at the pelvis point (a third of the random aims) must move the body as the chest
// point does: the pelvis is the body's fixed anchor, so the point sits on the belly above it.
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
        expectSound(r, 0.01f);
    }
    {
        reaction::Battle b(c, 0);
        const reaction::Reaction r = b.turret("Weapons/flamethrower", 2.0, reaction::Aim::pelvis);
        EXPECT_GT(r.hits, 0);
        EXPECT_GE(r.largest, 0.05f) << "flames on the pelvis point moved nothing";
        EXPECT_LE(r.after4s, 0.02f);
        expectSound(r, 0.01f);
    }
}

// Every weapon, aimed at each point in turn, and the tank's volley: no joint of any character
// opens by more than a few millimetres (a kinematic anchor that the solver thought it could turn,
// or a thin limb spun about its length, opened them by a centimetre or more).
TEST_P(Minimums, NoJointOpensUnderAnyWeaponOrAim)
{
    log.mute();
    const int c = GetParam();
    constexpr float fewMillimetres = 0.005f;
    const char* turrets[] = {"Weapons/pistol", "Weapons/shotgun", "Weapons/machineGun", "Weapons/flamethrower",
                             "Weapons/laser", "Weapons/minigun"};
    for (int a = 0; a < 3; ++a) {
        for (const char* w : turrets) {
            SCOPED_TRACE(std::string(w) + " aimed at point " + std::to_string(a));
            reaction::Battle b(c, 0);
            expectSound(b.turret(w, 2.0, reaction::Aim(a)), fewMillimetres);
        }
        SCOPED_TRACE("knife aimed at point " + std::to_string(a));
        reaction::Battle k(c, 0);
        expectSound(k.knife(reaction::Aim(a)), fewMillimetres);
    }
    reaction::Battle t(c, 0);
    SCOPED_TRACE("tank");
    expectSound(t.tank(), fewMillimetres);
}

void registerBodyReactionTestTypes(hr::TypeRegistry& r)
{
    hr::addType<SpentOnHit>(r, "SpentOnHit");
}
