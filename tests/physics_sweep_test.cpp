// Swept detection against each kind of shape: a fast bullet passing a thin target just inside or
// just outside the target grown by the bullet's radius, where only the sweep can see it.
#include "physics_scene.h"

#include <gtest/gtest.h>

#include <string>

namespace hr::phys {
namespace {

using namespace testing;

constexpr std::uint64_t bulletId = 50;
constexpr std::uint64_t targetId = 60;
constexpr float radius = 0.05f;
constexpr float targetZ = 0.3f;  // between two of the bullet's step positions (-1, 1, 3, ...)

// A 5 cm bullet at 100 m/s along +z, swept: 2 m a step, so it jumps any thin target it crosses.
BodyId fastBullet(PhysicsWorld& w, glm::vec3 at)
{
    BodyDesc d;
    d.pose.position = at;
    d.mass = 0.05f;
    d.gravity = false;
    d.continuous = true;
    d.linearVelocity = {0, 0, 100};
    BodyId bullet = w.createBody(d);
    w.createCollider(bullet, sphereAt({0, 0, 0}, radius, bulletId));
    return bullet;
}

struct SweepCase {
    std::string name;
    ColliderDesc target;
    glm::vec2 offset;  // the bullet's line, across its flight
    bool hits;
};

ColliderDesc capsuleAlongX(float r, float straight)
{
    ColliderDesc d;
    d.shape = Shape::capsule(r, straight + 2 * r);
    d.pose.position = {0, 0, targetZ};
    d.pose.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    d.userId = targetId;
    return d;
}

ColliderDesc turnedPlate()
{
    ColliderDesc d = boxAt({0, 0, targetZ}, {0.5f, 0.5f, 0.05f}, targetId);
    d.pose.rotation = glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0));
    return d;
}

const ColliderDesc plate = boxAt({0, 0, targetZ}, {0.5f, 0.5f, 0.05f}, targetId);

const SweepCase sweepCases[] = {
    {"PlateMiddle", plate, {0, 0}, true},
    {"PlateEdgeGrazed", plate, {0.54f, 0}, true},
    {"PlateEdgePassed", plate, {0.56f, 0}, false},
    // Near a corner the grown box is rounded: inside the square corner but outside the round one passes.
    {"PlateCornerGrazed", plate, {0.52f, 0.52f}, true},
    {"PlateCornerPassed", plate, {0.545f, 0.545f}, false},
    {"TurnedPlate", turnedPlate(), {0.3f, 0.2f}, true},
    {"CapsuleSideGrazed", capsuleAlongX(0.05f, 1.0f), {0, 0.09f}, true},
    {"CapsuleSidePassed", capsuleAlongX(0.05f, 1.0f), {0, 0.11f}, false},
    {"CapsuleEndGrazed", capsuleAlongX(0.05f, 1.0f), {0.58f, 0}, true},
    {"CapsuleEndPassed", capsuleAlongX(0.05f, 1.0f), {0.62f, 0}, false},
    {"SphereGrazed", sphereAt({0, 0, targetZ}, 0.05f, targetId), {0.09f, 0}, true},
    {"SpherePassed", sphereAt({0, 0, targetZ}, 0.05f, targetId), {0.11f, 0}, false},
};

class PhysicsSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(PhysicsSweep, FastBulletMeetsWhatItsSphereTouches)
{
    const SweepCase& c = GetParam();
    PhysicsWorld w;
    w.createCollider({}, c.target);
    BodyId bullet = fastBullet(w, {c.offset.x, c.offset.y, -1});

    int began = 0;
    float reach = 0;  // from the bullet's centre, where it was put back, to the point it met
    for (int i = 0; i < 10; ++i) {
        w.step(h);
        for (const ContactEvent& e : w.events())
            if (e.kind == EventKind::collisionBegan && e.userA == targetId && e.userB == bulletId) {
                ++began;
                ASSERT_EQ(e.points().size(), 1u);
                reach = glm::length(e.points()[0].point - w.pose(bullet).position);
            }
    }
    if (c.hits) {
        EXPECT_EQ(began, 1);
        EXPECT_NEAR(reach, radius, 0.005f);
    } else {
        EXPECT_EQ(began, 0);
        EXPECT_GT(w.pose(bullet).position.z, 10.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsSweep, ::testing::ValuesIn(sweepCases),
                         [](const auto& info) { return info.param.name; });

// A part knocked across the bullet's line within the one step the bullet passes it: met where the
// step found it, as the step's own contacts meet it.
struct MovingPartCase {
    std::string name;
    float startX;  // the part's centre across the bullet's line (at x = 0)
    bool hits;
};

const MovingPartCase movingPartCases[] = {
    {"LeavesThePath", 0.0f, true},
    {"NeverOnThePath", 0.3f, false},
};

class PhysicsSweepMovingPart : public ::testing::TestWithParam<MovingPartCase> {};

TEST_P(PhysicsSweepMovingPart, FastBulletMeetsAPartCrossingItsLine)
{
    const MovingPartCase& c = GetParam();
    PhysicsWorld w;
    BodyDesc pd;
    pd.pose.position = {c.startX, 0, targetZ};
    pd.mass = 4.0f;
    pd.gravity = false;
    pd.linearVelocity = {15, 0, 0};  // 0.3 m in a step: off the line (or onto it) within the step
    BodyId part = w.createBody(pd);
    w.createCollider(part, boxAt({0, 0, 0}, {0.05f, 0.05f, 0.05f}, targetId));
    BodyId bullet = fastBullet(w, {0, 0, -1});

    int began = 0;
    for (int i = 0; i < 10; ++i) {
        w.step(h);
        began += countPair(w.events(), EventKind::collisionBegan, targetId, bulletId);
    }
    if (c.hits) {
        EXPECT_EQ(began, 1);
        EXPECT_GT(w.linearVelocity(part).z, 0.1f) << "the bullet's momentum reaches the part";
        EXPECT_LT(w.pose(bullet).position.z, 1.0f) << "stopped by the part, not flown on";
    } else {
        EXPECT_EQ(began, 0);
        EXPECT_GT(w.pose(bullet).position.z, 10.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsSweepMovingPart, ::testing::ValuesIn(movingPartCases),
                         [](const auto& info) { return info.param.name; });

// Two fast bullets on crossing lines, both swept: they meet only if both are at the crossing at
// the same moment, not where the other one was when the step began.
struct CrossingCase {
    std::string name;
    float otherStartX;  // the other bullet, flying along +x through the first one's line at z = 0
    bool hits;
};

const CrossingCase crossingCases[] = {
    {"AtTheCrossingTogether", -1.0f, true},
    {"WhereTheOtherOnlyWas", 0.0f, false},
};

class PhysicsSweepCrossing : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(PhysicsSweepCrossing, FastBulletsMeetWhereBothAreAtOnce)
{
    const CrossingCase& c = GetParam();
    PhysicsWorld w;
    BodyId bullet = fastBullet(w, {0, 0, -1});  // at the crossing half way through the first step
    BodyDesc od;
    od.pose.position = {c.otherStartX, 0, 0};
    od.mass = 0.05f;
    od.gravity = false;
    od.continuous = true;
    od.linearVelocity = {100, 0, 0};
    BodyId other = w.createBody(od);
    w.createCollider(other, sphereAt({0, 0, 0}, radius, targetId));

    int began = 0;
    for (int i = 0; i < 10; ++i) {
        w.step(h);
        began += countPair(w.events(), EventKind::collisionBegan, bulletId, targetId) +
                 countPair(w.events(), EventKind::collisionBegan, targetId, bulletId);
    }
    if (c.hits) {
        EXPECT_EQ(began, 1);
        EXPECT_GT(w.linearVelocity(bullet).x, 1.0f) << "knocked sideways by the other";
    } else {
        EXPECT_EQ(began, 0);
        EXPECT_GT(w.pose(bullet).position.z, 10.0f);
        EXPECT_GT(w.pose(other).position.x, 10.0f);
        EXPECT_NEAR(w.linearVelocity(bullet).x, 0.0f, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsSweepCrossing, ::testing::ValuesIn(crossingCases),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace hr::phys
