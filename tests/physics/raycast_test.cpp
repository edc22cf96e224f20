/*
 * Checks what a ray reports: which collider it meets first, how far away, at what point and on
 * which body. One table varies the near of two walls, so that a ray that should pass it must
 * report the far one instead. Another table measures scaled shapes by the points where rays from
 * above and from the side touch them. The remaining tests cover long distances, rays that meet
 * nothing, and the link from a hit collider back to its body. Apart from the scaled shapes, which
 * are told by size alone, hits are mostly recognised by the user ids given at creation.
 */
#include "physics_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace hr::phys {
namespace {

using namespace testing;

constexpr std::uint64_t nearId = 10;
constexpr std::uint64_t farId = 20;

// Two walls across a ray that starts at z = -10 and looks along +Z: the near one's face is
// 9.5 away, the far one's 14.5. Each case changes the near wall and says which one the ray meets.
struct RayCase {
    std::string name;
    // Builds the near wall in an empty world. The returned id is not used by the test, so a case
    // may return one it has already destroyed.
    std::function<ColliderId(PhysicsWorld&)> makeNear;
    std::uint32_t layerMask;
    std::uint64_t expected;
};

ColliderDesc nearWall() { return boxAt({0, 1, 0}, {2, 2, 0.5f}, nearId); }

const RayCase rayCases[] = {
    {"PlainWallIsNearest", [](PhysicsWorld& w) { return w.createCollider({}, nearWall()); }, ~0u, nearId},
    {"TriggerIsPassed",
     [](PhysicsWorld& w) {
         ColliderDesc d = nearWall();
         d.trigger = true;
         return w.createCollider({}, d);
     },
     ~0u, farId},
    {"NonRayColliderIsPassed",
     [](PhysicsWorld& w) {
         ColliderDesc d = nearWall();
         d.takesRays = false;
         return w.createCollider({}, d);
     },
     ~0u, farId},
    {"DisabledAtCreationIsPassed",
     [](PhysicsWorld& w) {
         ColliderDesc d = nearWall();
         d.enabled = false;
         return w.createCollider({}, d);
     },
     ~0u, farId},
    {"DisabledJustNowIsPassed",
     [](PhysicsWorld& w) {
         ColliderId c = w.createCollider({}, nearWall());
         // The ray is cast straight after this call, so the change has to be visible to queries
         // before the world is stepped.
         w.setColliderEnabled(c, false);  // no step in between
         return c;
     },
     ~0u, farId},
    {"DestroyedIsPassed",
     [](PhysicsWorld& w) {
         ColliderId c = w.createCollider({}, nearWall());
         w.destroyCollider(c);
         return c;
     },
     ~0u, farId},
    {"LayerOutsideMaskIsPassed",
     [](PhysicsWorld& w) {
         ColliderDesc d = nearWall();
         d.layer = 3;
         return w.createCollider({}, d);
     },
     ~(1u << 3), farId},
    {"ChildOfBodyIsNamed",
     [](PhysicsWorld& w) {
         // The wall is the second, turned child of a body: the hit must name it, not its sibling.
         BodyId b = addBody(w, {0, 1, 0}, 1.0f, true);
         // This sibling spans x from 2.5 to 3.5 and the ray runs along x = 0, so id 99 in the
         // result would mean the wrong child was named.
         w.createCollider(b, boxAt({3, 0, 0}, {0.5f, 0.5f, 0.5f}, 99));
         ColliderDesc d = nearWall();
         // The body already stands at y = 1, so the wall's own offset is reset to zero. Its face
         // is a square, and a quarter turn about Z leaves the distance to it unchanged.
         d.pose = {{0, 0, 0}, turn(90, {0, 0, 1})};
         d.shape = Shape::box({2, 2, 0.5f});
         return w.createCollider(b, d);
     },
     ~0u, nearId},
    {"NonRayChildOfBodyIsPassed",
     [](PhysicsWorld& w) {
         BodyId b = addBody(w, {0, 1, 0}, 1.0f, true);
         w.createCollider(b, boxAt({3, 0, 0}, {0.5f, 0.5f, 0.5f}, 99));
         ColliderDesc d = nearWall();
         d.pose.position = {0, 0, 0};
         d.takesRays = false;
         return w.createCollider(b, d);
     },
     ~0u, farId},
};

class PhysicsRaycast : public ::testing::TestWithParam<RayCase> {};

TEST_P(PhysicsRaycast, MeetsTheNearestColliderThatTakesRays)
{
    PhysicsWorld w;
    GetParam().makeNear(w);
    w.createCollider({}, boxAt({0, 1, 5}, {2, 2, 0.5f}, farId));

    // With a direction of length 2, a distance counted in multiples of the direction would come
    // out as 4.75 instead of 9.5.
    auto hit = w.raycast({0, 1, -10}, {0, 0, 2}, GetParam().layerMask);  // the direction need not be a unit
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->userId, GetParam().expected);
    // The faces lie half a thickness before the centres: 0 - 0.5 = -0.5 and 5 - 0.5 = 4.5. From z
    // = -10 that gives 9.5 and 14.5.
    float face = GetParam().expected == nearId ? -0.5f : 4.5f;
    EXPECT_NEAR(hit->distance, face + 10.0f, 1e-3f);
    EXPECT_NEAR(hit->point.z, face, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(w.colliderUserId(hit->collider), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsRaycast, ::testing::ValuesIn(rayCases),
                         [](const auto& info) { return info.param.name; });

// Rays from above and from the side measure a collider's scaled size.
struct SizeCase {
    std::string name;
    Shape shape;
    glm::vec3 scale;
    float top;   // half height
    float side;  // half width along x
};

// Boxes scale per axis and ignore the sign, so 0.5 with a scale of -3 gives 1.5. A capsule's
// second number is its whole height with the caps: radius 0.25 and height 1 leave a straight half
// of 0.25. Stretched by 2 along Y, that half becomes 0.5 while the caps stay round, so the top is
// at 0.5 + 0.25 = 0.75.
const SizeCase sizeCases[] = {
    {"BoxStretchedUp", Shape::box({0.5f, 0.5f, 0.5f}), {1, 2, 1}, 1.0f, 0.5f},
    {"BoxMirrored", Shape::box({0.5f, 0.2f, 0.5f}), {-3, 1, 1}, 0.2f, 1.5f},
    {"ThinBox", Shape::box({0.5f, 0.01f, 0.5f}), {1, 1, 1}, 0.01f, 0.5f},
    {"SphereTakesTheLargestScale", Shape::sphere(0.5f), {1, 3, 2}, 1.5f, 1.5f},
    {"CapsuleScaledEvenly", Shape::capsule(0.25f, 1.0f), {2, 2, 2}, 1.0f, 0.5f},
    {"CapsuleStretchedUp", Shape::capsule(0.25f, 1.0f), {1, 2, 1}, 0.75f, 0.25f},
    {"CapsuleWidened", Shape::capsule(0.25f, 1.0f), {1, 1, 3}, 0.25f + 0.75f, 0.75f},
};

class PhysicsColliderSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PhysicsColliderSize, FollowsItsScale)
{
    const SizeCase& c = GetParam();
    PhysicsWorld w;
    ColliderDesc d;
    d.shape = c.shape;
    ColliderId id = w.createCollider({}, d);
    w.setColliderScale(id, c.scale);  // as a growing object does, after creation
    auto fromAbove = w.raycast({0, 10, 0}, {0, -1, 0});
    auto fromSide = w.raycast({10, 0, 0}, {-1, 0, 0});
    ASSERT_TRUE(fromAbove && fromSide);
    EXPECT_NEAR(fromAbove->point.y, c.top, 1e-4f);
    EXPECT_NEAR(fromSide->point.x, c.side, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsColliderSize, ::testing::ValuesIn(sizeCases),
                         [](const auto& info) { return info.param.name; });

TEST(PhysicsRaycastReach, HasNoPracticalDistanceLimitAndKeepsPrecision)
{
    PhysicsWorld w;
    w.createCollider({}, boxAt({0, 0, 3000.5f}, {5, 5, 0.5f}, 1));
    auto hit = w.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());
    // Neighbouring floats near 3000 are about 0.00024 apart, so this tolerance allows an error of
    // only a few of them.
    EXPECT_NEAR(hit->distance, 3000.0f, 1e-3f);
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, -1}).has_value());
    // A direction of zero length gives no hit.
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 0}).has_value());
}

TEST(PhysicsRaycastReach, NamesTheBodyOfTheHitCollider)
{
    PhysicsWorld w;
    ColliderId floor = addFloor(w, 1);
    // No step is run in this test, so the box is still at its starting height and its top is at 3
    // + 0.5 = 3.5.
    BodyId box = addBox(w, {0, 3, 0}, {0.5f, 0.5f, 0.5f}, 2);

    auto onBox = w.raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(onBox.has_value());
    EXPECT_EQ(onBox->body, box);
    EXPECT_NEAR(onBox->point.y, 3.5f, 1e-3f);

    // At x = 5 the ray is well clear of the box, which ends at 0.5, but still over the floor,
    // which reaches to 20.
    auto onFloor = w.raycast({5, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(onFloor.has_value());
    EXPECT_EQ(onFloor->collider, floor);
    // The floor was created without a body, so the hit carries an empty body id.
    EXPECT_FALSE(onFloor->body);
}

} // namespace
} // namespace hr::phys
