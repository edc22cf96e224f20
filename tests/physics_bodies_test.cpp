/*
 * Runs a PhysicsWorld through small scenes and checks how bodies move and how their handles and
 * colliders live on or die. Each test builds its own world, adds bodies and colliders, advances it
 * with step or the run helper, and reads poses and velocities back. Forces and kinematic poses act
 * through the step that follows them, so those checks come after a step. The force cases come from
 * a table that feeds one parameterized test; the other tests each play out a scene of their own.
 */
#include "physics_scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace hr::phys {
namespace {

using namespace testing;

constexpr glm::vec3 half{0.5f, 0.5f, 0.5f};

struct ForceCase {
    std::string name;
    glm::quat rotation;  // the body's
    glm::vec3 force;
    bool relative;
    ForceMode mode;
    float mass;
    float step;
    // In world axes, also for a relative force. A force gives force * step / mass, so 100 * 0.02 /
    // 2 = 1; an impulse leaves out the step, 3 / 2 = 1.5; a velocity change is taken as it is.
    glm::vec3 expected;  // velocity change, exact
};

const ForceCase forceCases[] = {
    {"ForceOverOneStep", {1, 0, 0, 0}, {100, 0, 0}, false, ForceMode::force, 2.0f, 0.02f, {1, 0, 0}},
    {"ForceScalesWithTheStep", {1, 0, 0, 0}, {0, 100, 0}, false, ForceMode::force, 2.0f, 0.01f, {0, 0.5f, 0}},
    {"ForceAlongOwnForward", turn(90, {0, 1, 0}), {0, 0, 100}, true, ForceMode::force, 2.0f, 0.02f, {1, 0, 0}},
    {"VelocityChangeIgnoresMass", {1, 0, 0, 0}, {0, 0, 3}, false, ForceMode::velocityChange, 2.0f, 0.02f, {0, 0, 3}},
    {"ImpulseDividesByMass", {1, 0, 0, 0}, {0, 0, 3}, false, ForceMode::impulse, 2.0f, 0.02f, {0, 0, 1.5f}},
};

class PhysicsForce : public ::testing::TestWithParam<ForceCase> {};

TEST_P(PhysicsForce, ChangesVelocityInTheNextStepOnly)
{
    const ForceCase& c = GetParam();
    PhysicsWorld w;
    BodyDesc d;
    d.mass = c.mass;
    // Gravity would add its own share to y and spoil the exact comparison.
    d.gravity = false;
    d.pose.rotation = c.rotation;
    BodyId b = w.createBody(d);
    w.createCollider(b, boxAt({0, 0, 0}, half));

    if (c.relative)
        w.addRelativeForce(b, c.force, c.mode);
    else
        w.addForce(b, c.force, c.mode);
    EXPECT_EQ(w.linearVelocity(b), glm::vec3(0.0f));  // nothing until the step

    w.step(c.step);
    glm::vec3 v = w.linearVelocity(b);
    EXPECT_NEAR(v.x, c.expected.x, 1e-6f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-6f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-6f);
    // The relative case turns its force by a quaternion, which rounds: a quarter turn about Y
    // takes (0, 0, 100) to nearly (100, 0, 0). It is held only to the tolerance above.
    if (!c.relative) {
        EXPECT_EQ(v, c.expected);  // exactly, as the game's arithmetic expects
    }

    w.step(c.step);
    // A force left over would double the velocity here, from 1 to 2 in the first case. Exact
    // equality also means that nothing damps it.
    EXPECT_EQ(w.linearVelocity(b), v);  // spent in one step
}

// The case name becomes part of the test's name, so it must be unique and hold only characters
// that GoogleTest allows there.
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsForce, ::testing::ValuesIn(forceCases),
                         [](const auto& info) { return info.param.name; });

TEST(PhysicsBodies, KinematicBodyFollowsItsPoseWithTheVelocityItImplies)
{
    PhysicsWorld w;
    BodyId held = addBody(w, {0, 1, 0}, 1.0f, true);
    w.createCollider(held, boxAt({0, 0, 0}, half));
    // If it counted, 1000 N on 1 kg would give 20 m/s upward in one step; the height check below
    // would show it.
    w.addForce(held, {0, 1000, 0});  // ignored

    for (int i = 1; i <= 5; ++i) {
        // Each pose is 0.1 m and 10 degrees beyond the last one, so every step implies the same
        // velocity: 0.1 / 0.02 = 5 m/s along x.
        w.setPose(held, {{0.1f * static_cast<float>(i), 1, 0}, turn(10.0f * static_cast<float>(i), {0, 1, 0})});
        w.step(h);
    }
    Pose p = w.pose(held);
    EXPECT_NEAR(p.position.x, 0.5f, 1e-5f);
    EXPECT_NEAR(p.position.y, 1.0f, 1e-5f);
    EXPECT_NEAR(w.linearVelocity(held).x, 0.1f / h, 1e-3f);
    EXPECT_NEAR(w.angularVelocity(held).y, glm::radians(10.0f) / h, 1e-3f);
}

TEST(PhysicsBodies, TeleportedKinematicBodyHasNoMotion)
{
    PhysicsWorld w;
    BodyId held = addBody(w, {0, 0, 0}, 1.0f, true);
    w.createCollider(held, boxAt({0, 0, 0}, half));
    // The same jump through setPose would imply a speed of hundreds of metres a second and fling
    // whatever it touched.
    w.teleport(held, {{7, 0, 3}, turn(45, {0, 1, 0})});
    w.step(h);
    EXPECT_EQ(w.pose(held).position, glm::vec3(7, 0, 3));
    EXPECT_NEAR(glm::length(w.linearVelocity(held)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(w.angularVelocity(held)), 0.0f, 1e-4f);
}

TEST(PhysicsBodies, KinematicBodyPushesWhatItMovesInto)
{
    PhysicsWorld w;
    addFloor(w);
    BodyId paddle = addBody(w, {-2, 0.5f, 0}, 1.0f, true);
    w.createCollider(paddle, boxAt({0, 0, 0}, {0.1f, 0.5f, 1}));
    BodyId box = addBox(w, {0, 0.5f, 0}, half, 2);

    float x = -2.0f;
    for (int i = 0; i < 50; ++i) {
        // 0.06 m a step for 50 steps takes the paddle from -2 to 1, through the place where the
        // box stood. The centres are 0.6 apart when the faces touch: 0.1 of paddle and 0.5 of box.
        x += 3.0f * h;
        w.setPose(paddle, {{x, 0.5f, 0}});
        w.step(h);
    }
    // Shoved ahead at the paddle's speed, never left inside it.
    EXPECT_GE(w.pose(box).position.x, x + 0.6f - 0.05f);
    EXPECT_GT(w.linearVelocity(box).x, 2.0f);
}

TEST(PhysicsBodies, ReleasedKinematicBodyFallsFromRest)
{
    PhysicsWorld w;
    BodyId gun = addBody(w, {0, 2, 0}, 1.0f, true);
    w.createCollider(gun, boxAt({0, 0, 0}, half));
    for (int i = 0; i < 10; ++i) {
        w.setPose(gun, {{0.2f * static_cast<float>(i), 2, 0}});  // dragged fast under the finger
        w.step(h);
    }
    EXPECT_NEAR(w.pose(gun).position.y, 2.0f, 1e-6f);

    // The last moves implied 0.2 / 0.02 = 10 m/s along x. Release must drop that velocity, or the
    // gun would be thrown instead of falling straight down.
    w.setKinematic(gun, false);
    EXPECT_FALSE(w.isKinematic(gun));
    EXPECT_EQ(w.linearVelocity(gun), glm::vec3(0.0f));
    w.step(h);
    EXPECT_NEAR(w.linearVelocity(gun).y, -9.81f * h, 1e-4f);
    EXPECT_NEAR(w.linearVelocity(gun).x, 0.0f, 1e-6f);
    run(w, 10);
    // Eleven steps are 0.22 s, a fall of about 0.24 m, so the bound has room to spare.
    EXPECT_LT(w.pose(gun).position.y, 1.9f);
}

TEST(PhysicsBodies, GravityFlagAndWorldGravity)
{
    PhysicsWorld w;
    EXPECT_EQ(w.gravity(), glm::vec3(0, -9.81f, 0));
    BodyId floating = addBody(w, {0, 0, 0});
    w.setGravityEnabled(floating, false);
    BodyId falling = addBody(w, {5, 0, 0});
    run(w, 10);
    EXPECT_EQ(w.linearVelocity(floating), glm::vec3(0.0f));
    EXPECT_NEAR(w.linearVelocity(falling).y, -9.81f * h * 10, 1e-4f);

    w.setGravity({0, -1, 0});
    w.setGravityEnabled(floating, true);
    w.step(h);
    // Switching the flag on must bring in the world's present gravity, not the one in force when
    // the body was made: -1 * 0.02 from rest.
    EXPECT_NEAR(w.linearVelocity(floating).y, -h, 1e-6f);
}

TEST(PhysicsBodies, RemovedBodyLeavesItsCollidersAsStaticOnes)
{
    PhysicsWorld w;
    addFloor(w);
    BodyId knife = addBody(w, {1, 2, 0});
    ColliderId blade = w.createCollider(knife, boxAt({0, 0, 0.5f}, {0.2f, 0.2f, 0.5f}, 7));
    ColliderId sheath = w.createCollider(knife, boxAt({0, 0, -0.5f}, {0.2f, 0.2f, 0.2f}, 8));
    w.setColliderEnabled(sheath, false);
    w.setPose(knife, {{1, 2, 0}, turn(90, {0, 1, 0})});
    // Read while the body still carries it. The quarter turn takes the blade's offset from +z to
    // +x, so its centre is at x = 1 + 0.5.
    Pose bladeBefore = w.colliderWorldPose(blade);

    // Unlike destroyBody, which takes the colliders with it, this must bake the body's pose into
    // each collider it leaves behind.
    w.removeBody(knife);
    EXPECT_FALSE(w.alive(knife));
    ASSERT_TRUE(w.alive(blade));
    EXPECT_FALSE(w.colliderBody(blade));
    EXPECT_FALSE(w.colliderEnabled(sheath));  // kept as it was: disabled
    Pose bladeAfter = w.colliderWorldPose(blade);
    EXPECT_NEAR(glm::distance(bladeAfter.position, bladeBefore.position), 0.0f, 1e-5f);
    EXPECT_NEAR(bladeAfter.position.x, 1.5f, 1e-5f);

    // It stays put, takes rays and carries what lands on it.
    BodyId box = addBox(w, {1.5f, 3, 0}, {0.1f, 0.1f, 0.1f}, 9);
    run(w, 100);
    EXPECT_NEAR(w.colliderWorldPose(blade).position.y, 2.0f, 1e-6f);
    // The blade's top is at 2 + 0.2 and the box's half height is 0.1.
    EXPECT_NEAR(w.pose(box).position.y, 2.3f, 0.02f);
    // At z = 0.15 the ray passes beside the box, which reaches z = 0.1, and meets the blade, which
    // reaches 0.2.
    auto hit = w.raycast({1.5f, 10, 0.15f}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->userId, 7u);
}

TEST(PhysicsBodies, StaleHandlesFailLookupsAfterSlotsAreReused)
{
    PhysicsWorld w;
    BodyId first = addBody(w, {0, 0, 0});
    ColliderId c = w.createCollider(first, boxAt({0, 0, 0}, half, 3));
    w.destroyBody(first);
    EXPECT_FALSE(w.alive(c));
    EXPECT_FALSE(w.raycast({0, 5, 0}, {0, -1, 0}).has_value());

    BodyId second = addBody(w, {0, 0, 0});
    // The slot must really be reused, or the stale handle checks below would prove nothing. The
    // index is equal, so something else in the handle has to tell the two bodies apart.
    EXPECT_EQ(second.index, first.index);
    EXPECT_FALSE(w.alive(first));
    w.setPose(first, {{9, 9, 9}});  // harmless
    EXPECT_EQ(w.pose(second).position, glm::vec3(0.0f));
    // A dead body must give an empty handle. It must not be taken for the empty body, which makes
    // a static collider.
    EXPECT_FALSE(w.createCollider(first, boxAt({0, 0, 0}, half)));
}

TEST(PhysicsBodies, CollidersUnderOneBodyKeepTheirOffsetsTurnsAndScales)
{
    PhysicsWorld w;
    addFloor(w);
    // A table: a top turned a quarter about Y and two legs, all offset from the body's origin.
    BodyId table = addBody(w, {0, 3, 0});
    ColliderDesc top = boxAt({0, 1, 0}, {0.2f, 0.1f, 1.0f});
    top.pose.rotation = turn(90, {0, 1, 0});
    w.createCollider(table, top);
    w.createCollider(table, boxAt({-0.8f, 0.3f, 0}, {0.1f, 0.4f, 0.1f}));
    ColliderId leg = w.createCollider(table, boxAt({0.8f, 0.3f, 0}, {0.1f, 0.2f, 0.1f}));
    // The half height grows from 0.2 to 0.4 about the leg's centre at 0.3, so it reaches down to
    // -0.1 like the other one. Unscaled, it would end at 0.1 and the table would tip.
    w.setColliderScale(leg, {1, 2, 1});  // grown to the other leg's length

    run(w, 150);
    Pose p = w.pose(table);
    EXPECT_NEAR(p.position.y, 0.1f, 0.02f);  // legs reach 0.1 below the origin
    EXPECT_NEAR(glm::angle(p.rotation), 0.0f, 0.02f);  // stands level on both legs
    EXPECT_NEAR(w.centerOfMass(table).x, 0.0f, 1e-5f);
    // Unturned, the top would end at x = 0.2 and the ray would miss it. Its upper face is 1 + 0.1
    // above the origin.
    auto hit = w.raycast({0.9f, 5, 0}, {0, -1, 0});  // the top reaches x = 1 once turned
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, p.position.y + 1.1f, 0.02f);
}

TEST(PhysicsBodies, ZeroRotationMeansNoTurn)
{
    PhysicsWorld w;
    BodyId b = addBody(w, {0, 0, 0});
    // A quaternion of zero length cannot be normalized, so it has to be read as the identity while
    // the position still applies.
    w.setPose(b, {{1, 2, 3}, glm::quat(0, 0, 0, 0)});
    Pose p = w.pose(b);
    EXPECT_EQ(p.position, glm::vec3(1, 2, 3));
    EXPECT_NEAR(p.rotation.w, 1.0f, 1e-6f);
}

// Two runs of the same scene give the same poses to the last bit.
TEST(PhysicsBodies, SameInputsSameResults)
{
    auto simulate = [] {
        PhysicsWorld w;
        addFloor(w);
        std::vector<BodyId> bodies;
        for (int i = 0; i < 20; ++i) {
            // Columns are 0.3 m apart but boxes are 1 m wide, so they land on each other off
            // centre and tumble. Such a pile magnifies the smallest difference between runs.
            BodyId b = addBox(w, {0.3f * static_cast<float>(i % 5), 1.0f + 1.1f * static_cast<float>(i), 0}, half, 0);
            w.setAngularVelocity(b, {0.1f * static_cast<float>(i), 0, 0.3f});
            bodies.push_back(b);
        }
        run(w, 200);
        std::vector<Pose> poses;
        for (BodyId b : bodies)
            poses.push_back(w.pose(b));
        return poses;
    };
    std::vector<Pose> a = simulate();
    std::vector<Pose> b = simulate();
    ASSERT_EQ(a.size(), b.size());
    // Comparing bytes is stricter than ==, which takes 0 and -0 as equal. The sizes were asserted
    // first so that neither buffer is read past its end.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Pose)), 0);
}

} // namespace
} // namespace hr::phys
