/*
 * Fires a small bullet at a thin plate that lies wholly between two of its step positions, so the
 * two meet only if the motion between steps is swept. Each case builds its own plate in a fresh
 * world; the shared test body then adds the bullet, steps the world and counts the contact events
 * as it goes. A separate test checks that a swept hit also passes momentum on to the part it
 * strikes.
 */
#include "physics_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace hr::phys {
namespace {

using namespace testing;

constexpr std::uint64_t bulletId = 50;
constexpr std::uint64_t plateId = 60;
constexpr float plateZ = 0.3f;  // between two of the bullet's step positions (-1, 1, 3, ...)

// A bullet (sphere r 0.05 at 100 units/s, steps of 0.02 s) flies at a plate 0.1 thick.
struct BulletCase {
    std::string name;
    bool continuous;
    std::function<BodyId(PhysicsWorld&)> makePlate;  // empty when the plate is static
    bool stops;
};

ColliderDesc plate() { return boxAt({0, 0, 0}, {1, 1, 0.05f}, plateId); }

const BulletCase bulletCases[] = {
    {"StaticPlate", true,
     [](PhysicsWorld& w) {
         ColliderDesc d = plate();
         d.pose.position.z = plateZ;
         w.createCollider({}, d);
         return BodyId{};
     },
     true},
    {"BodyPartAmongOthers", true,
     [](PhysicsWorld& w) {
         // A character's part: a dynamic body held by a joint, the plate one of its colliders.
         BodyId b = addBody(w, {0, 0, plateZ}, 5.0f);
         w.setGravityEnabled(b, false);
         w.createCollider(b, boxAt({0, 2, 0}, {0.5f, 0.5f, 0.5f}, 61));
         ColliderDesc d = plate();
         // The box is symmetric, so a half turn leaves it filling the same space; only the
         // collider's pose within its body is no longer a plain offset.
         d.pose.rotation = turn(180, {0, 1, 0});
         w.createCollider(b, d);
         w.addSpringJoint(b, {}, {}, {{0, 0, plateZ}}, {});
         return b;
     },
     true},
    {"KinematicPlate", true,
     [](PhysicsWorld& w) {
         BodyId b = addBody(w, {0, 0, plateZ}, 1.0f, true);
         w.createCollider(b, plate());
         return b;
     },
     true},
    {"WithoutSweepsItPassesThrough", false,
     [](PhysicsWorld& w) {
         ColliderDesc d = plate();
         d.pose.position.z = plateZ;
         w.createCollider({}, d);
         return BodyId{};
     },
     false},
};

class PhysicsContinuous : public ::testing::TestWithParam<BulletCase> {};

TEST_P(PhysicsContinuous, FastBulletCannotPassAThinPart)
{
    const BulletCase& c = GetParam();
    PhysicsWorld w;
    BodyId plateBody = c.makePlate(w);
    BodyDesc d;
    d.pose.position = {0, 0, -1};
    d.mass = 0.05f;
    d.gravity = false;
    d.continuous = c.continuous;
    BodyId bullet = w.createBody(d);
    w.createCollider(bullet, sphereAt({0, 0, 0}, 0.05f, bulletId));
    // With mass 0.05 the force is 100 * 0.05 / 0.02 = 250, and one step of it adds 250 / 0.05 *
    // 0.02 = 100 units/s.
    w.addRelativeForce(bullet, {0, 0, 100.0f * d.mass / h});  // 100 units/s after the first step

    int began = 0;
    for (int i = 0; i < 10; ++i) {
        w.step(h);
        for (const ContactEvent& e : w.events())
            if (e.kind == EventKind::collisionBegan && e.userA == plateId && e.userB == bulletId)
                ++began;
    }
    // A dynamic plate may move when hit, so the limit follows its body. An empty id stands for the
    // static plate, which stays at plateZ.
    float plateNow = plateBody ? w.pose(plateBody).position.z : plateZ;
    if (c.stops) {
        // For a plate still at 0.3 the limit is 0.26, while a bullet resting against the front
        // face at 0.25 has its centre at 0.20.
        EXPECT_LT(w.pose(bullet).position.z, plateNow - 0.05f + 0.01f);
        EXPECT_EQ(began, 1);
    } else {
        // Ten unhindered steps of 2 units each carry the bullet from -1 to about 19.
        EXPECT_GT(w.pose(bullet).position.z, 10.0f);
        EXPECT_EQ(began, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsContinuous, ::testing::ValuesIn(bulletCases),
                         [](const auto& info) { return info.param.name; });

TEST(PhysicsContinuousHit, HitPartIsPushed)
{
    PhysicsWorld w;
    BodyId part = addBody(w, {0, 0, plateZ}, 1.0f);
    w.setGravityEnabled(part, false);
    w.createCollider(part, plate());
    BodyDesc d;
    d.pose.position = {0, 0, -1};
    d.mass = 0.05f;
    d.gravity = false;
    d.continuous = true;
    d.linearVelocity = {0, 0, 100};
    BodyId bullet = w.createBody(d);
    w.createCollider(bullet, sphereAt({0, 0, 0}, 0.05f, bulletId));
    run(w, 5);
    // The bullet brings 0.05 * 100 = 5 of momentum, so if the two moved on together the speed
    // would be 5 / 1.05, about 4.8.
    EXPECT_GT(w.linearVelocity(part).z, 1.0f);  // the bullet's momentum went into the part
}

} // namespace
} // namespace hr::phys
