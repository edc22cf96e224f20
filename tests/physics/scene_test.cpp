// Physics through scene objects: bodies write back, colliders report, rays pick, joints hold.
#include <gtest/gtest.h>

#include "platform/app/engine.h"
#include "platform/core/json_codecs.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/graphics/camera.h"
#include "platform/physics/joint.h"
#include "platform/physics/pose_drive.h"
#include "platform/physics/raycast.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/test_types.h"

using namespace hr;

namespace {

// Keeps one line of text per notification, in the order they arrive: "hit", name and tag for a
// collision, "enter" and name for a trigger. Tests compare whole strings, so the format is part of
// what they check. The two flags make it change the scene from inside the callback, while the
// contact is still being reported.
struct ContactLog : Behaviour {
    std::vector<std::string> seen;
    bool removeOtherOnHit = false;
    bool disableSelfOnHit = false;
    void onCollisionBegan(const Collision& c) override
    {
        // The name and tag are copied into the log before the other object may be destroyed, so
        // the entry stays readable afterwards.
        seen.push_back("hit " + c.other->name + " " + c.otherTag);
        if (removeOtherOnHit)
            destroy(c.other.get());
        // Needs a SphereCollider on the same object, which ball() provides.
        if (disableSelfOnHit)
            gameObject().get<SphereCollider>()->setEnabled(false);
    }
    void onTriggerEntered(const TriggerContact& t) override { seen.push_back("enter " + t.other->name); }
};

// The box size is a full edge length, so the top surface lies 0.1 above y. The world owns the
// object after spawn; the returned pointer is only borrowed.
GameObject* floorAt(World& w, float y)
{
    auto o = std::make_unique<GameObject>("floor");
    // Tests compare this exact text in the logged contact and in the ray hit, so it can change
    // only together with them.
    o->tag = "groud";
    o->setLocalPosition({0, y, 0});
    o->add<BoxCollider>().size = {20, 0.2f, 20};
    return w.spawn(std::move(o));
}

GameObject* ball(World& w, const std::string& name, glm::vec3 p, float r = 0.25f)
{
    auto o = std::make_unique<GameObject>(name);
    o->setLocalPosition(p);
    o->add<Rigidbody>().mass = 1;
    o->add<SphereCollider>().radius = r;
    o->add<ContactLog>();
    return w.spawn(std::move(o));
}

} // namespace

TEST(PhysicsScene, BodiesFallWriteBackAndReportOneBeginPerPair)
{
    Engine e;
    World& w = e.world();
    floorAt(w, 0);
    GameObject* b = ball(w, "ball", {0, 2, 0});
    // The drop from 2 to 0.35 takes about 0.6 s, which leaves over two seconds of rest in which a
    // repeated begin would show up in the log.
    e.run(3.0);
    auto log = b->get<ContactLog>();
    EXPECT_NEAR(b->position().y, 0.35f, 0.05f); // resting on the floor's top
    ASSERT_EQ(log->seen.size(), 1u);             // resting contact begins once
    EXPECT_EQ(log->seen[0], "hit floor groud");
}

TEST(PhysicsScene, ForceModeChangesVelocityExactlyInTheNextStep)
{
    Engine e;
    World& w = e.world();
    auto o = std::make_unique<GameObject>("b");
    o->add<Rigidbody>().mass = 2;
    o->add<SphereCollider>();
    GameObject* b = w.spawn(std::move(o));
    auto rb = b->get<Rigidbody>();
    e.frames(1, 0.02);
    rb->setUseGravity(false);
    // Clears any speed gained from gravity in the first frame, so the final velocity comes from
    // the force alone.
    rb->setVelocity(glm::vec3(0));
    rb->addRelativeForce({0, 0, 100}, ForceMode::force);
    e.frames(1, 0.02);
    // Force times step over mass: 100 * 0.02 / 2 = 1. With a mass of 2, an acceleration would give
    // 2 and an impulse 50, so the modes can't be confused.
    EXPECT_NEAR(rb->velocity().z, 100 * 0.02 / 2.0, 1e-4);
}

// Ball a lands first and destroys the floor, which costs it its speed. Ball b, still falling fast,
// then catches up with it, and in that one contact a destroys b while b disables its own collider.
TEST(PhysicsScene, RemovingTheOtherInsideANotificationIsSafe)
{
    Engine e;
    World& w = e.world();
    floorAt(w, 0);
    GameObject* a = ball(w, "a", {0, 1, 0});
    GameObject* b = ball(w, "b", {0.1f, 2, 0});
    log::Capture cap;
    a->get<ContactLog>()->removeOtherOnHit = true;
    b->get<ContactLog>()->disableSelfOnHit = true;
    // The handle reads null once the object is freed; the raw pointer b must not be used after the
    // run.
    Handle<GameObject> hb(b);
    e.run(2.0);
    EXPECT_EQ(hb.get(), nullptr); // removed from inside a notification, freed at frame end
    EXPECT_EQ(cap.count(log::Level::error), 0);
    EXPECT_FALSE(a->get<ContactLog>()->seen.empty());
}

// The camera's line of sight to the origin has y = -z / 2, so it passes through the centres of
// both the trigger (2.5 at z = -5) and the held box (1.5 at z = -3) before the floor. Each is
// skipped for its own reason: one is a trigger, the other takes no rays.
TEST(PhysicsScene, RayFromTheCameraPicksTheNearestAndSkipsTriggers)
{
    Engine e;
    World& w = e.world();
    auto cam = std::make_unique<GameObject>("cam");
    cam->tag = "MainCamera";
    cam->setLocalPosition({0, 5, -10});
    cam->lookAt({0, 0, 0});
    cam->add<Camera>();
    w.spawn(std::move(cam));
    floorAt(w, 0);
    auto trig = std::make_unique<GameObject>("trigger");
    trig->setLocalPosition({0, 2.5f, -5});
    auto& tc = trig->add<BoxCollider>();
    tc.size = {3, 3, 3};
    tc.isTrigger = true;
    w.spawn(std::move(trig));
    auto held = std::make_unique<GameObject>("held");
    held->setLocalPosition({0, 1.5f, -3});
    auto& hc = held->add<BoxCollider>();
    hc.takesRays = false;
    w.spawn(std::move(held));
    e.frames(1);
    RaycastHit hit;
    const Ray r = Camera::main()->screenPointToRay({640, 360});
    ASSERT_TRUE(physics::raycast(r, hit));
    EXPECT_EQ(hit.tag, "groud");
    EXPECT_NEAR(hit.point.y, 0.1f, 1e-3);
}

TEST(PhysicsScene, KinematicBodyFollowsItsTransformAndDroppingLetsItFall)
{
    Engine e;
    World& w = e.world();
    auto o = std::make_unique<GameObject>("gun");
    o->setLocalPosition({0, 1, 0});
    o->add<Rigidbody>().isKinematic = true;
    o->add<BoxCollider>();
    GameObject* g = w.spawn(std::move(o));
    e.run(0.5);
    EXPECT_NEAR(g->position().y, 1.0f, 1e-5);
    g->setPosition({3, 1, 0});
    e.frames(2);
    EXPECT_NEAR(g->position().x, 3.0f, 1e-5);
    g->get<Rigidbody>()->setKinematic(false);
    e.run(0.5);
    // Half a second of free fall covers about 1.2 units, enough to go from 1 to below 0, and this
    // scene has no floor to stop it.
    EXPECT_LT(g->position().y, 0.0f);
}

TEST(PhysicsScene, FastSmallBulletCannotPassAThinPart)
{
    Engine e;
    World& w = e.world();
    auto wall = std::make_unique<GameObject>("part");
    wall->tag = "body";
    wall->setLocalPosition({0, 0, 1});
    wall->add<BoxCollider>().size = {1, 1, 0.1f};
    w.spawn(std::move(wall));
    auto o = std::make_unique<GameObject>("bullet");
    auto& rb = o->add<Rigidbody>();
    rb.useGravity = false;
    rb.continuous = true;
    rb.mass = 0.05f;
    o->add<SphereCollider>().radius = 0.05f;
    o->add<ContactLog>();
    GameObject* bullet = w.spawn(std::move(o));
    e.frames(1, 0.02);
    // At 2 units a step the bullet would go from z = 0 to z = 2, over a wall that fills only 0.95
    // to 1.05, so checking step positions alone would miss it.
    bullet->get<Rigidbody>()->setVelocity({0, 0, 100});
    e.run(0.2, 0.02);
    ASSERT_FALSE(bullet->get<ContactLog>()->seen.empty());
    EXPECT_EQ(bullet->get<ContactLog>()->seen[0], "hit part body");
    EXPECT_LT(bullet->position().z, 1.0f);
}

TEST(PhysicsScene, RemovedBodyLeavesItsColliderAsStatic)
{
    Engine e;
    World& w = e.world();
    floorAt(w, -5);
    GameObject* b = ball(w, "stuck", {0, 1, 0});
    e.frames(1);
    b->removeComponent(*b->get<Rigidbody>());
    e.run(1.0);
    EXPECT_NEAR(b->position().y, 1.0f, 1e-3); // no longer moves by physics
    GameObject* dropper = ball(w, "drop", {0, 3, 0});
    e.run(1.5);
    // The ball left behind has its top at 1.25. Without its collider the dropper would fall on to
    // the floor near -5.
    EXPECT_GT(dropper->position().y, 1.2f); // lands on the static collider left behind
}

TEST(PhysicsScene, JointKeepsTwoPartsTogetherUnderAPush)
{
    Engine e;
    World& w = e.world();
    auto torso = std::make_unique<GameObject>("torso");
    torso->setLocalPosition({0, 2, 0});
    torso->add<Rigidbody>().isKinematic = true;
    torso->add<BoxCollider>().size = {0.5f, 0.6f, 0.3f};
    GameObject* t = w.spawn(std::move(torso));
    auto arm = std::make_unique<GameObject>("arm");
    arm->setLocalPosition({0.5f, 2, 0});
    arm->layer = 1;
    arm->add<Rigidbody>().mass = 1;
    arm->add<BoxCollider>().size = {0.4f, 0.15f, 0.15f};
    auto& j = arm->add<Joint>();
    j.connectedBody = t->get<Rigidbody>();
    j.anchor = {-0.25f, 0, 0};
    j.spring = 40;
    GameObject* a = w.spawn(std::move(arm));
    e.run(0.5);
    a->get<Rigidbody>()->addForce({0, 0, 300});
    e.run(3.0);
    // Measures the arm's anchor, turned with the arm, against its starting place on the torso's
    // side. The torso is kinematic, so that place stays fixed, and the arm may swing freely
    // without adding to the gap.
    const float gap = glm::length((a->position() + a->rotation() * glm::vec3(-0.25f, 0, 0)) - glm::vec3(0.25f, 2, 0));
    EXPECT_LT(gap, 0.05f);
}

// A pose drive on a scene object: it holds its anchor point at the target (a body hanging from a
// point it was grabbed by), follows the target, waits while its body is kinematic, holds again once
// the body is shown after being hidden, and taken off it lets the body fall.
TEST(PhysicsScene, APoseDriveHoldsItsPointAtTheTargetUntilItIsTakenOff)
{
    Engine e;
    World& w = e.world();
    floorAt(w, -0.1f);
    GameObject* b = ball(w, "ball", {0, 1, 0}, 0.1f);
    b->get<Rigidbody>()->setKinematic(true);
    PoseDrive& d = b->add<PoseDrive>();
    d.anchor = {0, 0.1f, 0}; // the top of the ball
    d.target = {0, 1.1f, 0};
    d.spring = 2000;
    d.damper = 60;
    e.run(0.5);
    EXPECT_NEAR(b->position().y, 1.0f, 1e-4f) << "a kinematic body stays where it is put";

    b->get<Rigidbody>()->setKinematic(false);
    e.run(1.0);
    // The ball weighs 9.81 at mass 1, so a spring of 2000 gives way by about 0.0049.
    EXPECT_NEAR(b->position().y, 1.0f - 9.81f / 2000, 0.005f) << "hangs by its top, sagging by weight over stiffness";
    d.setTarget({0.5f, 1.6f, 0});
    e.run(1.0);
    // The held point is compared, not the centre, because the ball may turn or swing about it
    // after the sideways move.
    const glm::vec3 held = b->position() + b->rotation() * d.anchor;
    EXPECT_LT(glm::distance(held, glm::vec3(0.5f, 1.6f - 9.81f / 2000, 0)), 0.01f) << "the point held follows the target";

    b->setActive(false);
    e.run(0.2);
    b->setActive(true);
    e.run(1.0);
    EXPECT_NEAR(b->position().y, 1.5f - 9.81f / 2000, 0.01f) << "held again once shown";

    d.setStrength(0.5f);
    e.run(1.0);
    EXPECT_NEAR(b->position().y, 1.5f - 9.81f / 1000, 0.01f) << "half as strong, it sags twice as far";

    b->removeComponent(d);
    e.run(1.0);
    // The floor's top is at 0, so the ball comes to rest with its centre near 0.1.
    EXPECT_LT(b->position().y, 0.2f) << "let go, it falls to the floor";
}

// Sits outside the unnamed namespace so that other files can link to it and register ContactLog, a
// type they cannot name themselves.
void registerPhysicsSceneTestTypes(hr::TypeRegistry& r)
{
    hr::addType<ContactLog>(r, "ContactLog");
}
