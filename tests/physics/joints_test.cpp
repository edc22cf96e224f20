#include "physics_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace hr::phys {
namespace {

using namespace testing;

float tilt(const Pose& p)
{
    glm::vec3 up = p.rotation * glm::vec3{0, 1, 0};
    return std::acos(std::clamp(up.y, -1.0f, 1.0f));
}

// A character's two lowest parts: a pelvis held upright in place by a spring to the room, and a
// chest on it joined by a cone-twist joint at the waist, with a spring that stands it back up.
struct TwoParts {
    PhysicsWorld w;
    BodyId pelvis;
    BodyId chest;
    // The waist in each part's own space; the cone-twist axis (frame X) points up.
    Pose waistOnPelvis{{0, 0.25f, 0}, turn(90, {0, 0, 1})};
    Pose waistOnChest{{0, -0.25f, 0}, turn(90, {0, 0, 1})};

    explicit TwoParts(float stiffness = 40.0f)
    {
        pelvis = addBody(w, {0, 1, 0}, 2.0f);
        w.createCollider(pelvis, boxAt({0, 0, 0}, {0.2f, 0.25f, 0.1f}));
        chest = addBody(w, {0, 1.5f, 0}, 1.5f);
        w.createCollider(chest, boxAt({0, 0.05f, 0}, {0.2f, 0.3f, 0.1f}));  // overlaps the pelvis a little

        w.addSpringJoint(pelvis, {}, {}, {{0, 1, 0}}, {2.0f * stiffness, 4.0f, true});
        w.addConeTwistJoint(pelvis, chest, waistOnPelvis, waistOnChest, {0.8f, 0.8f, 0.3f});
        w.addSpringJoint(pelvis, chest, waistOnPelvis, waistOnChest, {stiffness, 2.0f, false});
    }

    float waistGap()
    {
        Pose p = w.pose(pelvis);
        Pose c = w.pose(chest);
        glm::vec3 onPelvis = p.position + p.rotation * waistOnPelvis.position;
        glm::vec3 onChest = c.position + c.rotation * waistOnChest.position;
        return glm::distance(onPelvis, onChest);
    }
};

// Springs as the content sets them, and one far stiffer than a 0.02 s step can carry.
class PhysicsStandingSpring : public ::testing::TestWithParam<float> {};

TEST_P(PhysicsStandingSpring, PartsHangTogetherSwingUnderKnockBackAndStandBackUp)
{
    TwoParts body(GetParam());
    PhysicsWorld& w = body.w;
    run(w, 25);
    EXPECT_LT(tilt(w.pose(body.chest)), glm::radians(1.0f));  // it stands by itself

    // The game's knock-back: a force of 100 along the part's own backward axis, for one step.
    w.addRelativeForce(body.chest, {0, 0, -100});
    float widestGap = 0.0f;
    float deepestSwing = 0.0f;
    for (int i = 0; i < 100; ++i) {
        w.step(h);
        widestGap = std::max(widestGap, body.waistGap());
        deepestSwing = std::max(deepestSwing, tilt(w.pose(body.chest)));
    }
    EXPECT_LT(widestGap, 0.03f);
    EXPECT_GT(deepestSwing, glm::radians(10.0f));
    EXPECT_LT(deepestSwing, 0.8f + 0.1f);  // within the cone, give or take the joint's softness

    run(w, 250);
    Pose chest = w.pose(body.chest);
    Pose pelvis = w.pose(body.pelvis);
    EXPECT_LT(tilt(chest), glm::radians(2.0f));
    EXPECT_LT(tilt(pelvis), glm::radians(2.0f));
    EXPECT_NEAR(glm::distance(chest.position, glm::vec3(0, 1.5f, 0)), 0.0f, 0.02f);
    EXPECT_NEAR(glm::distance(pelvis.position, glm::vec3(0, 1, 0)), 0.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsStandingSpring, ::testing::Values(40.0f, 10000.0f));

TEST(PhysicsJoints, RemovingAJointLetsThePartFall)
{
    TwoParts body;
    PhysicsWorld& w = body.w;
    JointId extra = w.addHingeJoint(body.pelvis, body.chest, body.waistOnPelvis, body.waistOnChest, -0.1f, 0.1f);
    ASSERT_TRUE(w.alive(extra));
    w.removeJoint(extra);
    EXPECT_FALSE(w.alive(extra));

    w.destroyBody(body.pelvis);  // takes its joints with it
    run(w, 50);
    EXPECT_LT(w.pose(body.chest).position.y, 0.5f);
}

TEST(PhysicsJoints, HingeTurnsAboutItsAxisWithinItsLimits)
{
    PhysicsWorld w;
    w.setGravity({0, 0, 0});
    // A door whose origin is its hinge line and whose panel (its centre of mass) is beside it.
    BodyId door = addBody(w, {0, 1, 0});
    w.createCollider(door, boxAt({0.5f, 0, 0}, {0.5f, 0.5f, 0.05f}));
    Pose upright{{0, 0, 0}, turn(-90, {1, 0, 0})};  // frame Z, the hinge axis, along world Y
    w.addHingeJoint(door, {}, upright, {{0, 1, 0}, upright.rotation}, -0.5f, 0.5f);
    w.setAngularVelocity(door, {0, 4, 0});

    float widest = 0.0f;
    float drift = 0.0f;
    for (int i = 0; i < 100; ++i) {
        w.step(h);
        Pose p = w.pose(door);
        drift = std::max(drift, glm::distance(p.position, glm::vec3(0, 1, 0)));
        widest = std::max(widest, std::abs(2.0f * std::atan2(p.rotation.y, p.rotation.w)));
        EXPECT_LT(tilt(p), glm::radians(1.0f));
    }
    EXPECT_LT(drift, 0.01f);
    EXPECT_GT(widest, 0.45f);
    EXPECT_LT(widest, 0.55f);
}

} // namespace
} // namespace hr::phys

namespace hr::phys {
namespace {

using namespace testing;

float gapBetween(PhysicsWorld& w, BodyId a, const Pose& onA, BodyId b, const Pose& onB)
{
    const Pose pa = w.pose(a);
    const Pose pb = w.pose(b);
    return glm::distance(pa.position + pa.rotation * onA.position, pb.position + pb.rotation * onB.position);
}

// A spring to the world with a linear part: it holds a body near its target against gravity, by
// its stiffness (it sags by weight over stiffness), follows the target when it moves, and lets the
// body fall when its strength is taken away.
TEST(PhysicsDrive, HoldsABodyToItsTargetFollowsItAndLetsGoWithoutStrength)
{
    PhysicsWorld w;
    addFloor(w);
    BodyId b = addBox(w, {0, 1, 0}, {0.1f, 0.1f, 0.1f}, 2);
    SpringParams hold;
    hold.lockLinear = false;
    hold.linearSpring = true;
    hold.linearStiffness = 400;
    hold.linearDamping = 30;
    hold.angularStiffness = 5;
    hold.angularDamping = 0.5f;
    JointId d = w.addSpringJoint(b, {}, {}, {{0, 1, 0}}, hold);
    run(w, 100);
    EXPECT_NEAR(w.pose(b).position.y, 1.0f - 9.81f / 400, 0.005f) << "held, sagging by weight over stiffness";

    w.setSpringTarget(d, {{0.5f, 1.2f, 0}});
    run(w, 100);
    EXPECT_NEAR(w.pose(b).position.x, 0.5f, 0.01f);
    EXPECT_NEAR(w.pose(b).position.y, 1.2f - 9.81f / 400, 0.01f);

    SpringParams none;
    none.lockLinear = false;
    w.setSpring(d, none);
    run(w, 100);
    EXPECT_LT(w.pose(b).position.y, 0.15f) << "no strength: it lies on the floor";
}

// A spring joint turns a limb to a target turned from its rest; the joint holding the pivot stays
// closed while it turns.
TEST(PhysicsJoints, ASpringTurnsALimbToAPoseTurnedFromItsRest)
{
    PhysicsWorld w;
    w.setGravity({0, 0, 0});
    BodyId root = addBody(w, {0, 1, 0}, 1.0f, true);
    BodyId limb = addBody(w, {0, 0.5f, 0});
    w.createCollider(limb, boxAt({0, 0, 0}, {0.05f, 0.25f, 0.05f}));
    const Pose onLimb{{0, 0.25f, 0}};
    const Pose onRoot{{0, -0.25f, 0}};
    w.addConeTwistJoint(limb, root, onLimb, onRoot, {1.5f, 1.5f, 0.3f});
    JointId spring = w.addSpringJoint(limb, root, onLimb, onRoot, {20, 2, false});
    w.setSpringTarget(spring, {onRoot.position, turn(40, {0, 0, 1})}); // a swing: the twist axis is frame X
    float widest = 0;
    for (int i = 0; i < 150; ++i) {
        w.step(h);
        widest = std::max(widest, gapBetween(w, limb, onLimb, root, onRoot));
    }
    const glm::vec3 along = w.pose(limb).rotation * glm::vec3(0, 1, 0);
    EXPECT_NEAR(glm::degrees(std::atan2(-along.x, along.y)), 40.0f, 2.0f);
    EXPECT_LT(widest, 0.001f);
}

// What struck a body in the last step: a loose body thrown at it and a push given to it count,
// in N·s; the floor it stands on and the body it is jointed to do not.
TEST(PhysicsStrikes, ABodyCountsWhatStrikesItNotTheFloorOrItsJoints)
{
    PhysicsWorld w;
    addFloor(w);
    BodyId low = addBox(w, {0, 0.25f, 0}, {0.25f, 0.25f, 0.25f}, 2);
    BodyId high = addBox(w, {0, 0.75f, 0}, {0.25f, 0.25f, 0.25f}, 3);
    w.addConeTwistJoint(high, low, {{0, -0.25f, 0}}, {{0, 0.25f, 0}}, {0.3f, 0.3f, 0.1f});
    float most = 0;
    for (int i = 0; i < 50; ++i) {
        w.step(h);
        most = std::max({most, w.struckImpulse(low), w.struckImpulse(high)});
    }
    EXPECT_EQ(most, 0.0f) << "standing on the floor and on each other is no blow";

    w.addForce(high, {0, 0, 50}); // 50 N for one step: 1 N·s
    w.step(h);
    EXPECT_NEAR(w.struckImpulse(high), 1.0f, 1e-3f);

    BodyId stone = addBox(w, {0, 0.75f, -2}, {0.05f, 0.05f, 0.05f}, 4);
    w.setGravityEnabled(stone, false);
    w.setLinearVelocity(stone, {0, 0, 10}); // 1 kg at 10 m/s
    float blow = 0;
    for (int i = 0; i < 20; ++i) {
        w.step(h);
        blow += w.struckImpulse(high);
    }
    EXPECT_GT(blow, 5.0f);
    EXPECT_LT(blow, 20.0f) << "about the stone's momentum, with its bounce";

    // Two stones striking in the same step are two blows: the total holds both, the hardest one.
    PhysicsWorld pair;
    pair.setGravity({0, 0, 0});
    BodyId target = addBox(pair, {0, 0, 0}, {0.25f, 0.25f, 0.25f}, 2);
    BodyId other = addBox(pair, {0, 0.6f, 0}, {0.05f, 0.05f, 0.05f}, 3);
    pair.addConeTwistJoint(target, other, {{0, 0.3f, 0}}, {{0, -0.3f, 0}}, {0.3f, 0.3f, 0.1f});
    for (float x : {-0.15f, 0.15f}) {
        BodyId s = addBox(pair, {x, 0, -0.5f}, {0.05f, 0.05f, 0.05f}, 5);
        pair.setLinearVelocity(s, {0, 0, 10});
    }
    float sum = 0, hardest = 0;
    for (int i = 0; i < 10; ++i) {
        pair.step(h);
        sum = std::max(sum, pair.struckImpulse(target));
        hardest = std::max(hardest, pair.hardestBlow(target));
    }
    EXPECT_GT(hardest, 2.0f);
    EXPECT_GT(sum, 1.6f * hardest) << "both stones count in the step's total";
    // Two pushes in one step, likewise.
    pair.addForce(other, {0, 0, 50});
    pair.addForce(other, {0, 50, 0});
    pair.step(h);
    EXPECT_NEAR(pair.hardestBlow(other), 1.0f, 1e-3f);
    EXPECT_NEAR(pair.struckImpulse(other), std::sqrt(2.0f), 1e-3f);
}

// A jointed body put to sleep keeps its pose exactly, step after step; a stone striking it wakes
// it and it moves; a push wakes it as well.
TEST(PhysicsSleep, ASleepingJointedBodyKeepsItsPoseUntilSomethingStrikesOrPushesIt)
{
    PhysicsWorld w;
    addFloor(w);
    BodyId low = addBox(w, {0, 0.25f, 0}, {0.25f, 0.25f, 0.25f}, 2);
    BodyId high = addBox(w, {0, 0.75f, 0}, {0.25f, 0.25f, 0.25f}, 3);
    w.addConeTwistJoint(high, low, {{0, -0.25f, 0}}, {{0, 0.25f, 0}}, {0.3f, 0.3f, 0.1f});
    for (int i = 0; i < 25; ++i)
        w.step(h);
    w.sleep(low);
    w.sleep(high);
    const Pose lowAt = w.pose(low), highAt = w.pose(high);
    for (int i = 0; i < 50; ++i)
        w.step(h);
    EXPECT_TRUE(w.sleeping(low) && w.sleeping(high));
    EXPECT_EQ(w.pose(low).position, lowAt.position);
    EXPECT_EQ(w.pose(high).position, highAt.position);
    EXPECT_EQ(w.pose(high).rotation, highAt.rotation);

    BodyId stone = addBox(w, {0, 0.75f, -2}, {0.05f, 0.05f, 0.05f}, 4);
    w.setGravityEnabled(stone, false);
    w.setLinearVelocity(stone, {0, 0, 10});
    for (int i = 0; i < 20; ++i)
        w.step(h);
    EXPECT_FALSE(w.sleeping(high));
    EXPECT_GT(glm::distance(w.pose(high).position, highAt.position), 0.01f) << "the struck body moved";

    w.destroyBody(stone);
    for (int i = 0; i < 100; ++i)
        w.step(h);
    w.sleep(low);
    w.sleep(high);
    const glm::vec3 before = w.pose(high).position;
    w.addForce(high, {0, 0, 50});
    w.step(h);
    w.step(h);
    EXPECT_FALSE(w.sleeping(high));
    EXPECT_GT(w.pose(high).position.z, before.z) << "pushed, it moved";
}

// A limb struck hard at its tip spins about its pivot; it stays on its pivot from step to step
// (the solver alone let it stand off by centimetres), and lying on the floor a part is not pulled
// into it to close its joint.
TEST(PhysicsJoints, AJointStaysClosedWhenItsLimbIsStruckHardAtItsTip)
{
    PhysicsWorld w;
    w.setGravity({0, 0, 0});
    BodyId root = addBody(w, {0, 1, 0}, 4.0f);
    w.createCollider(root, boxAt({0, 0, 0}, {0.2f, 0.25f, 0.1f}));
    BodyId arm = addBody(w, {0.3f, 1, 0}, 1.0f);
    w.createCollider(arm, boxAt({0, 0, 0}, {0.05f, 0.25f, 0.05f}));
    const Pose shoulderOnArm{{0, 0.22f, 0}};
    const Pose shoulderOnRoot{{0.3f, 0.22f, 0}};
    w.addConeTwistJoint(arm, root, shoulderOnArm, shoulderOnRoot, {0.8f, 0.8f, 0.3f});
    // A shell's blow at the hand, across the arm.
    w.setLinearVelocity(arm, {0, 0, 6});
    w.setAngularVelocity(arm, {40, 0, 0});
    float widest = 0;
    for (int i = 0; i < 50; ++i) {
        w.step(h);
        widest = std::max(widest, gapBetween(w, arm, shoulderOnArm, root, shoulderOnRoot));
    }
    EXPECT_LT(widest, 0.002f);

    PhysicsWorld lying;
    addFloor(lying);
    BodyId a = addBox(lying, {0, 0.1f, 0}, {0.25f, 0.1f, 0.1f}, 2);
    BodyId b = addBox(lying, {0.6f, 0.1f, 0}, {0.25f, 0.1f, 0.1f}, 3);
    // The pivot sits lower on b than on a: closing it pulls b up or a down.
    lying.addConeTwistJoint(b, a, {{-0.3f, -0.05f, 0}}, {{0.3f, 0, 0}}, {0.5f, 0.5f, 0.2f});
    float lowest = 1;
    for (int i = 0; i < 100; ++i) {
        lying.step(h);
        lowest = std::min({lowest, lying.pose(a).position.y - 0.1f, lying.pose(b).position.y - 0.1f});
    }
    EXPECT_GT(lowest, -0.01f) << "a part was pulled into the floor";
}

} // namespace
} // namespace hr::phys
