#include "physics_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace hr::phys {
namespace {

using namespace testing;

// The content's layers, as a room might set them.
enum Layer : int { scenery = 0, weapon = 1, projectile = 2, coin = 3 };

constexpr std::uint64_t shelfId = 7;
constexpr std::uint64_t floorId = 1;

void projectileRules(PhysicsWorld& w)
{
    w.setLayersMeet(projectile, projectile, false);
    w.setLayersMeet(projectile, weapon, false);
    w.setLayersMeet(projectile, coin, false);
}

// Something falls onto a shelf 2 units above the floor; the layers decide whether it stays there.
struct ShelfCase {
    std::string name;
    int shelfLayer;
    std::function<void(PhysicsWorld&, BodyId)> dress;  // gives the falling body its colliders
    std::function<void(PhysicsWorld&)> midway;         // done once it has landed, if set
    bool staysOnShelf;
};

void oneBox(PhysicsWorld& w, BodyId b, int layer)
{
    ColliderDesc d = boxAt({0, 0, 0}, {0.2f, 0.2f, 0.2f}, 2);
    d.layer = layer;
    w.createCollider(b, d);
}

const ShelfCase shelfCases[] = {
    {"LayersThatMeet", scenery, [](PhysicsWorld& w, BodyId b) { oneBox(w, b, projectile); }, nullptr, true},
    {"LayersThatDoNotMeet", weapon, [](PhysicsWorld& w, BodyId b) { oneBox(w, b, projectile); }, nullptr, false},
    {"SameLayerThatDoesNotMeetItself", projectile, [](PhysicsWorld& w, BodyId b) { oneBox(w, b, projectile); },
     nullptr, false},
    {"RuleChangedWhileResting", scenery, [](PhysicsWorld& w, BodyId b) { oneBox(w, b, projectile); },
     [](PhysicsWorld& w) { w.setLayersMeet(projectile, scenery, false); }, false},
    {"ColliderMovedToAnotherLayer", scenery,
     [](PhysicsWorld& w, BodyId b) {
         ColliderDesc d = boxAt({0, 0, 0}, {0.2f, 0.2f, 0.2f}, 2);
         d.layer = coin;
         w.createCollider(b, d);
     },
     [](PhysicsWorld& w) {
         // Find it through a ray and move it to a layer that passes through the shelf.
         auto hit = w.raycast({0, 5, 0}, {0, -1, 0});
         ASSERT_TRUE(hit.has_value());
         w.setLayersMeet(weapon, scenery, false);
         w.setColliderLayer(hit->collider, weapon);
     },
     false},
    {"OnlyTheChildThatMeetsRests", weapon,
     [](PhysicsWorld& w, BodyId b) {
         // A wide child of a layer that passes the shelf, under a narrow one that meets it.
         ColliderDesc wide = boxAt({0, -0.3f, 0}, {0.6f, 0.1f, 0.6f}, 3);
         wide.layer = projectile;
         w.createCollider(b, wide);
         ColliderDesc narrow = boxAt({0, 0, 0}, {0.1f, 0.1f, 0.1f}, 2);
         narrow.layer = scenery;
         w.createCollider(b, narrow);
     },
     nullptr, true},
};

class PhysicsLayers : public ::testing::TestWithParam<ShelfCase> {};

TEST_P(PhysicsLayers, DecideWhatMeets)
{
    const ShelfCase& c = GetParam();
    PhysicsWorld w;
    projectileRules(w);
    addFloor(w, floorId);
    ColliderDesc shelf = boxAt({0, 2, 0}, {1, 0.1f, 1}, shelfId);
    shelf.layer = c.shelfLayer;
    shelf.takesRays = false;
    w.createCollider({}, shelf);
    BodyId body = addBody(w, {0, 3, 0});
    c.dress(w, body);

    std::vector<ContactEvent> all = run(w, 60);
    if (c.midway) {
        c.midway(w);
        std::vector<ContactEvent> more = run(w, 60);
        all.insert(all.end(), more.begin(), more.end());
    }

    float y = w.pose(body).position.y;
    bool metShelf = false;
    for (const ContactEvent& e : all)
        metShelf |= e.userA == shelfId;
    if (c.staysOnShelf) {
        EXPECT_GT(y, 2.0f);
        EXPECT_TRUE(metShelf);
    } else {
        EXPECT_LT(y, 1.0f);
        EXPECT_EQ(metShelf, c.midway != nullptr);  // it rested there before the change, and only then
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsLayers, ::testing::ValuesIn(shelfCases),
                         [](const auto& info) { return info.param.name; });

TEST(PhysicsLayerRules, ProjectileLeavesItsGunAndReachesTheWall)
{
    PhysicsWorld w;
    projectileRules(w);
    // A held gun around the muzzle, a coin and an earlier bullet on the way, then a wall.
    BodyId gun = addBody(w, {0, 1, 0}, 1.0f, true);
    ColliderDesc gunBox = boxAt({0, 0, 0}, {0.3f, 0.3f, 0.6f}, 10);
    gunBox.layer = weapon;
    w.createCollider(gun, gunBox);
    ColliderDesc coinBox = boxAt({0, 1, 3}, {0.5f, 0.5f, 0.05f}, 11);
    coinBox.layer = coin;
    w.createCollider({}, coinBox);
    ColliderDesc wall = boxAt({0, 1, 8}, {2, 2, 0.1f}, 12);
    w.createCollider({}, wall);

    auto fire = [&](std::uint64_t id) {
        BodyDesc d;
        d.pose.position = {0, 1, 0.5f};
        d.mass = 0.05f;
        d.gravity = false;
        d.continuous = true;
        d.linearVelocity = {0, 0, 60};
        BodyId b = w.createBody(d);
        ColliderDesc s = sphereAt({0, 0, 0}, 0.05f, id);
        s.layer = projectile;
        s.takesRays = false;
        w.createCollider(b, s);
        return b;
    };
    BodyId first = fire(20);
    w.step(h);
    BodyId second = fire(21);  // starts where the first one passed, and inside the gun
    std::vector<ContactEvent> all = run(w, 20);

    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(countPair(all, EventKind::collisionBegan, 12, 20), 1);
    EXPECT_EQ(countPair(all, EventKind::collisionBegan, 12, 21), 1);
    EXPECT_NEAR(w.pose(first).position.z, 7.85f, 0.02f);
    EXPECT_NEAR(w.pose(second).position.z, 7.85f, 0.02f);
}

TEST(PhysicsLayerRules, TriggersFollowTheRulesToo)
{
    PhysicsWorld w;
    projectileRules(w);
    ColliderDesc flame = triggerBox({0, 0, 0}, {1, 1, 1}, 5);
    flame.layer = projectile;
    w.createCollider({}, flame);
    BodyId casing = addBody(w, {0, 3, 0});
    ColliderDesc c = boxAt({0, 0, 0}, {0.1f, 0.1f, 0.1f}, 6);
    c.layer = weapon;
    w.createCollider(casing, c);
    BodyId part = addBody(w, {0.5f, 3, 0});
    w.createCollider(part, boxAt({0, 0, 0}, {0.1f, 0.1f, 0.1f}, 7));

    std::vector<ContactEvent> all = run(w, 60);
    EXPECT_EQ(countPair(all, EventKind::triggerEntered, 5, 6), 0);
    EXPECT_EQ(countPair(all, EventKind::triggerEntered, 5, 7), 1);
}

} // namespace
} // namespace hr::phys
