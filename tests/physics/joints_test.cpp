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
