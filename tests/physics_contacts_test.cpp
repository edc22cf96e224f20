/*
 * Checks which contact events a PhysicsWorld reports, how often, in what order and under whose
 * names. Scenes label their colliders with user ids, step the world, and count or inspect the
 * events, gathered over many steps by run or read from events() after a single one. A pair is
 * expected to report once when it begins, and again only after it has separated or one of its
 * colliders was disabled. In a collision the older collider is a and the newer is b, so the order
 * in which a scene creates things decides what its checks expect.
 */
#include "physics_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace hr::phys {
namespace {

using namespace testing;

// User ids here are nonzero, because 0 is what a lookup gives for a collider that is gone.
constexpr std::uint64_t floorId = 1;
constexpr std::uint64_t boxId = 2;
constexpr glm::vec3 half{0.5f, 0.5f, 0.5f};

TEST(PhysicsContacts, RestingBoxBeginsOnceWithPointsOnTheFloor)
{
    PhysicsWorld w;
    addFloor(w, floorId);
    // The underside starts 0.3 above the floor, so the contact begins during the run and not in
    // its first step.
    BodyId box = addBox(w, {0, 0.8f, 0}, half, boxId);

    std::vector<ContactEvent> all = run(w, 200);  // falls, rests 100 steps, then falls asleep

    // The total count also rules out repeats, and any event for the box coming to rest or falling
    // asleep.
    ASSERT_EQ(all.size(), 1u);
    const ContactEvent& e = all[0];
    EXPECT_EQ(e.kind, EventKind::collisionBegan);
    EXPECT_EQ(e.userA, floorId);  // the floor is the older collider
    EXPECT_EQ(e.userB, boxId);
    ASSERT_GT(e.pointCount, 0);
    for (const ContactPoint& p : e.points()) {
        EXPECT_NEAR(p.point.y, 0.0f, 0.02f);
        EXPECT_NEAR(p.normal.y, -1.0f, 1e-3f);  // from the box toward the floor
        EXPECT_LE(p.separation, 0.02f);
    }
    EXPECT_NEAR(w.pose(box).position.y, 0.5f, 0.02f);
    EXPECT_TRUE(w.sleeping(box));  // it stayed one begin through falling asleep too
}

// Contacts that go on for seconds while their points come and go: one begin each.
struct LastingCase {
    std::string name;
    // Called after the floor is added, so the floor is the older collider and comes first in the
    // pair.
    std::function<void(PhysicsWorld&)> place;  // one body, collider user id 2
};

const LastingCase lastingCases[] = {
    {"RollingBall",
     [](PhysicsWorld& w) {
         BodyId b = addBody(w, {0, 0.3f, 0});
         w.createCollider(b, sphereAt({0, 0, 0}, 0.3f, boxId));
         w.setLinearVelocity(b, {3, 0, 0});
     }},
    {"SpinningCapsuleOnItsSide",
     [](PhysicsWorld& w) {
         BodyId b = addBody(w, {0, 0.3f, 0});
         ColliderDesc c;
         // The length includes both round ends. The capsule stands along y until the turn about z
         // lays it along x, touching the floor at its radius of 0.3.
         c.shape = Shape::capsule(0.3f, 2);
         c.pose.rotation = turn(90, {0, 0, 1});
         c.userId = boxId;
         w.createCollider(b, c);
         w.setAngularVelocity(b, {0, 3, 0});
     }},
    {"SlidingBox",
     [](PhysicsWorld& w) {
         BodyId b = addBox(w, {0, 0.5f, 0}, half, boxId);
         w.setLinearVelocity(b, {4, 0, 0});
     }},
};

class PhysicsLastingContact : public ::testing::TestWithParam<LastingCase> {};

TEST_P(PhysicsLastingContact, BeginsOnce)
{
    PhysicsWorld w;
    addFloor(w, floorId);
    GetParam().place(w);
    // Six seconds of motion, in which the contact points keep being replaced. A begin tied to
    // points rather than to the pair would show up as extra events.
    std::vector<ContactEvent> all = run(w, 300);
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(countPair(all, EventKind::collisionBegan, floorId, boxId), 1);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsLastingContact, ::testing::ValuesIn(lastingCases),
                         [](const auto& info) { return info.param.name; });

TEST(PhysicsContacts, NearIsNotTouching)
{
    PhysicsWorld w;
    addFloor(w, floorId);
    // The gap is 1.01 - 1.0 = 0.01 m: Bullet may already keep a contact point for it, but the
    // surfaces do not meet.
    BodyId box = addBody(w, {0, 1.01f, 0});  // within Bullet's contact margin
    w.createCollider(box, sphereAt({0, 0, 0}, 1.0f, boxId));
    w.setGravityEnabled(box, false);
    EXPECT_TRUE(run(w, 20).empty());
    w.setGravityEnabled(box, true);
    // Gravity closes the gap in about three steps, so the same pair now has to report.
    EXPECT_EQ(countPair(run(w, 20), EventKind::collisionBegan, floorId, boxId), 1);
}

TEST(PhysicsContacts, BodysTriggerNeverReportsItsOwnColliders)
{
    PhysicsWorld w;
    BodyId beam = addBody(w, {0, 0, 0});
    w.setGravityEnabled(beam, false);
    w.createCollider(beam, boxAt({0, 0, 0}, half, 3));
    // It reaches from z = -0.5 to 1.5 and so overlaps the box above for the whole run. Only their
    // shared body keeps the pair silent.
    w.createCollider(beam, triggerBox({0, 0, 0.5f}, {0.2f, 0.2f, 1}, 4));
    EXPECT_TRUE(run(w, 10).empty());
}

TEST(PhysicsContacts, CompoundBodiesNameTheChildrenThatTouch)
{
    PhysicsWorld w;
    w.setGravity({0, 0, 0});
    // Kinematic, so the hit cannot push it away.
    BodyId left = addBody(w, {0, 0, 0}, 1.0f, true);
    w.createCollider(left, boxAt({0, 3, 0}, half, 10));
    w.createCollider(left, boxAt({0, -3, 0}, half, 11));
    BodyId right = addBody(w, {3, 0, 0});
    // At y = 0 and z = 3 this child passes clear of both boxes on the left. Only the turned one
    // below, at y = -3, flies into box 11, so an event naming any other child would be wrong.
    w.createCollider(right, boxAt({0, 0, 3}, half, 20));
    ColliderDesc turned = boxAt({0, -3, 0}, half, 21);
    turned.pose.rotation = turn(30, {0, 1, 0});
    w.createCollider(right, turned);
    w.setLinearVelocity(right, {-5, 0, 0});

    std::vector<ContactEvent> all = run(w, 30);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].userA, 11u);
    EXPECT_EQ(all[0].userB, 21u);
    ASSERT_GT(all[0].pointCount, 0);
    EXPECT_NEAR(all[0].points()[0].point.y, -3.0f, 0.5f);
    EXPECT_LT(all[0].points()[0].normal.x, -0.5f);  // from b, on the right, toward a
}

TEST(PhysicsContacts, PairBeginsAgainOnlyAfterSeparating)
{
    PhysicsWorld w;
    addFloor(w, floorId);
    BodyId box = addBox(w, {0, 0.6f, 0}, half, boxId);
    EXPECT_EQ(countPair(run(w, 50), EventKind::collisionBegan, floorId, boxId), 1);

    // Lifts the underside to 1.5, which ends the contact. In the ten steps that follow the box
    // drops only about 0.2 m and stays clear.
    w.setPose(box, {{0, 2.0f, 0}});
    std::vector<ContactEvent> flight = run(w, 10);
    EXPECT_EQ(flight.size(), 0u);  // lifted clear, then falling: nothing touches
    EXPECT_EQ(countPair(run(w, 60), EventKind::collisionBegan, floorId, boxId), 1);
}

TEST(PhysicsContacts, TriggerEntersOnceWhileABodyPassesThrough)
{
    PhysicsWorld w;
    addFloor(w, floorId);
    // An empty body handle makes a static collider. The trigger fills y from 1 to 3; the box
    // starts above it and ends below it, at rest on the floor.
    w.createCollider({}, triggerBox({0, 2, 0}, {1, 1, 1}, 5));
    addBox(w, {0, 4, 0}, {0.2f, 0.2f, 0.2f}, boxId);

    std::vector<ContactEvent> all = run(w, 150);

    EXPECT_EQ(countPair(all, EventKind::triggerEntered, 5, boxId), 1);
    EXPECT_EQ(countPair(all, EventKind::collisionBegan, floorId, boxId), 1);
    // The total also shows that leaving the trigger adds no event.
    EXPECT_EQ(all.size(), 2u);  // the trigger never reports the floor: both are static
}

TEST(PhysicsContacts, TriggersSeeKinematicBodiesAndStaticColliders)
{
    PhysicsWorld w;
    w.createCollider({}, triggerBox({0, 0, 0}, {1, 1, 1}, 5));
    w.createCollider({}, boxAt({0, 0, 10}, {1, 1, 0.5f}, 6));  // a static wall
    BodyId held = addBody(w, {-5, 0, 0}, 1.0f, true);
    w.createCollider(held, boxAt({0, 0, 0}, half, 7));
    // A growing beam: a trigger on a kinematic body that lengthens along its z.
    BodyId beamBody = addBody(w, {0, 0, 8}, 1.0f, true);
    // One metre long and set half its length ahead, so it starts at the body, z = 8, and ends at
    // 9. The wall's near face is at 9.5.
    ColliderDesc beam = triggerBox({0, 0, 0.5f}, {0.1f, 0.1f, 0.5f}, 8);
    ColliderId beamCollider = w.createCollider(beamBody, beam);

    std::vector<ContactEvent> all;
    for (int i = 0; i < 60; ++i) {
        w.setPose(held, {{-5.0f + 0.1f * static_cast<float>(i), 0, 0}});
        glm::vec3 scale{1, 1, 1.0f + 0.05f * static_cast<float>(i)};
        // Scaling works about the collider's own centre, so the centre has to move along to keep
        // the near end in place: at scale 2 it sits at z = 1 and the beam covers 0 to 2. It
        // reaches the wall at scale 1.5, when i is 10.
        w.setColliderScale(beamCollider, scale);
        w.setColliderPose(beamCollider, {{0, 0, 0.5f * scale.z}});  // grows from its start point
        w.step(h);
        // The list holds the last step's events only, so they are copied out before the next step.
        all.insert(all.end(), w.events().begin(), w.events().end());
    }

    EXPECT_EQ(countPair(all, EventKind::triggerEntered, 5, 7), 1);
    // A trigger is named first even when it is the newer collider: the wall, 6, was made before
    // the beam, 8.
    EXPECT_EQ(countPair(all, EventKind::triggerEntered, 8, 6), 1);
    EXPECT_EQ(all.size(), 2u);
}

TEST(PhysicsContacts, TriggerPairsAreNeverReported)
{
    PhysicsWorld w;
    w.createCollider({}, triggerBox({0, 0, 0}, {1, 1, 1}, 5));
    BodyId mover = addBody(w, {-3, 0, 0}, 1.0f, true);
    w.createCollider(mover, triggerBox({0, 0, 0}, half, 6));
    // With this one there is a static, a kinematic and a dynamic trigger. The two movers close in
    // at 0.1 m a step each and meet inside the static one near x = 0, so every pairing overlaps.
    BodyId flame = addBody(w, {3, 0, 0});
    w.setGravityEnabled(flame, false);
    w.setLinearVelocity(flame, {-5, 0, 0});
    w.createCollider(flame, triggerBox({0, 0, 0}, half, 7));

    std::vector<ContactEvent> all;
    for (int i = 0; i < 60; ++i) {
        w.setPose(mover, {{-3.0f + 0.1f * static_cast<float>(i), 0, 0}});
        w.step(h);
        all.insert(all.end(), w.events().begin(), w.events().end());
    }
    EXPECT_TRUE(all.empty());
}

TEST(PhysicsContacts, EventsComeInOrderOfTheOlderCollider)
{
    PhysicsWorld w;
    // Slots are recycled so that slot order, body order and creation order all differ.
    std::vector<BodyId> scratch;
    // High above the floor and 3 m apart, so these boxes touch nothing and only take up slots.
    for (int i = 0; i < 4; ++i)
        scratch.push_back(addBox(w, {static_cast<float>(i) * 3, 30, 0}, half, 100));
    w.destroyBody(scratch[1]);
    w.destroyBody(scratch[3]);
    w.destroyBody(scratch[0]);
    std::uint64_t id = 10;
    // Placed out of order along x as well, so that sorting by position cannot pass for sorting by
    // age. A height of 0.49 sinks each box 0.01 into the floor, enough for contact in the very
    // first step.
    for (float x : {6.0f, -6.0f, 0.0f})
        addBox(w, {x, 0.49f, 0}, half, id++);
    addFloor(w, id++);  // newest: every floor pair is named by its box
    w.destroyBody(scratch[2]);

    w.step(h);
    const auto& events = w.events();
    ASSERT_EQ(events.size(), 3u);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> seen;
    for (const ContactEvent& e : events)
        seen.emplace_back(e.userA, e.userB);
    // Boxes 10, 11 and 12 are the older side of their pairs, so the events follow their age. The
    // floor, 13, is b in all three.
    EXPECT_EQ(seen, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{10, 13}, {11, 13}, {12, 13}}));
}

TEST(PhysicsContacts, ConsumerMayDisableAndDestroyWhileWalkingEvents)
{
    PhysicsWorld w;
    ColliderId floor = addFloor(w, floorId);
    BodyId left = addBox(w, {-2, 0.49f, 0}, half, 2);
    BodyId right = addBox(w, {2, 0.49f, 0}, half, 3);
    // Its underside is at 0.49 - 0.3 - 0.2 = -0.01, so it touches the floor beside the body's main
    // box and makes a pair of its own.
    ColliderId rightCollider = w.createCollider(right, boxAt({0, -0.3f, 1}, {0.2f, 0.2f, 0.2f}, 4));

    w.step(h);
    ASSERT_EQ(w.events().size(), 3u);  // floor-left, floor-right, floor-right's second box
    int walked = 0;
    // Walks the world's own list, not a copy. Disabling and destroying inside the loop must
    // therefore leave that list alone until the next step.
    for (const ContactEvent& e : w.events()) {
        ++walked;
        if (walked == 1) {
            w.setColliderEnabled(floor, false);
            // The first event is about the left box, so both events still to come name colliders
            // that die here.
            w.destroyBody(right);
        }
        if (walked > 1) {
            EXPECT_FALSE(w.alive(e.b));  // gone with its body: lookups fail, nothing breaks
            EXPECT_EQ(w.colliderUserId(e.b), 0u);
            EXPECT_NE(e.userB, 0u);  // the event still says who it was
        }
    }
    EXPECT_FALSE(w.alive(rightCollider));

    // The floor left the contacts at once: the box falls, and nothing begins with the floor.
    std::vector<ContactEvent> after = run(w, 30);
    EXPECT_TRUE(after.empty());
    EXPECT_LT(w.pose(left).position.y, 0.0f);
}

TEST(PhysicsContacts, DisablingWakesWhatRestsOnItAndEnablingBeginsAfresh)
{
    PhysicsWorld w;
    ColliderId shelf = w.createCollider({}, boxAt({0, 1, 0}, {1, 0.1f, 1}, 7));
    addFloor(w, floorId);
    BodyId box = addBox(w, {0, 1.6f, 0}, half, boxId);
    EXPECT_EQ(countPair(run(w, 200), EventKind::collisionBegan, 7, boxId), 1);
    ASSERT_TRUE(w.sleeping(box));

    // A sleeping body is not simulated, so without being woken the box would hang in the air where
    // the shelf was.
    w.setColliderEnabled(shelf, false);
    std::vector<ContactEvent> fall = run(w, 60);
    EXPECT_EQ(countPair(fall, EventKind::collisionBegan, floorId, boxId), 1);
    EXPECT_NEAR(w.pose(box).position.y, 0.5f, 0.02f);

    // Back in place and around the box that now rests on the floor: a new pair begins.
    w.setColliderPose(shelf, {{0, 0.5f, 0}});
    // The shelf now fills y from 0.4 to 0.6, right through the box standing from 0 to 1. The
    // earlier contact with it must not count as still going on.
    w.setColliderEnabled(shelf, true);
    EXPECT_EQ(countPair(run(w, 2), EventKind::collisionBegan, 7, boxId), 1);
}

TEST(PhysicsContacts, DisabledAndEnabledBetweenStepsBeginsAfresh)
{
    PhysicsWorld w;
    ColliderId floor = addFloor(w, floorId);
    addBox(w, {0, 0.49f, 0}, half, boxId);
    EXPECT_EQ(run(w, 20).size(), 1u);
    w.setColliderEnabled(floor, false);
    // No step runs in between, so the next one finds the same overlap as before. The pair must be
    // forgotten on disabling, not only when a step sees it apart.
    w.setColliderEnabled(floor, true);
    EXPECT_EQ(countPair(run(w, 1), EventKind::collisionBegan, floorId, boxId), 1);
}

} // namespace
} // namespace hr::phys
