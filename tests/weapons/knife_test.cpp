/*
 * Follows a knife built in code from held to thrown to stuck. While held it turns toward an aim
 * point in each step; the mouseUp message wakes its collider, frees its body and pushes it once
 * along its forward axis. Contacts then decide payment, sticking and removal. The tests pass these
 * contacts straight to onCollisionBegan and read the throw from the pushes recorded in bridge, so
 * no result depends on a simulated flight hitting something.
 */
#include "tests/weapons/weapons_support.h"

#include "platform/physics/rigidbody.h"
#include "weapons/knife.h"

using namespace hr;
using namespace weapons_test;

namespace {

class WeaponsKnife : public WeaponsFixture {
protected:
    WeaponsKnife()
    {
        auto root = std::make_unique<GameObject>("knife");
        root->layer = 2;
        Rigidbody& body = root->add<Rigidbody>();
        body.isKinematic = true;
        BoxCollider& blade = root->add<BoxCollider>();
        blade.enabled = false;
        blade.takesRays = false;
        knife& k = root->add<knife>();
        k.forceCount = 60;
        k.fxHit = marker("hitFx");
        knifeTemplate = store("test/knife", std::move(root));
    }
    GameObject* place(glm::vec3 at = {0, 0, -3}) { return instantiate(knifeTemplate, at, glm::quat(1, 0, 0, 0)); }
    // Builds by hand the contact that physics would report, with one point and an upward normal,
    // so a hit comes at a chosen place and time.
    static Collision touch(GameObject& other, glm::vec3 point)
    {
        Collision c;
        c.other = Handle<GameObject>(&other);
        c.otherTag = other.tag;
        c.contacts.push_back({point, {0, 1, 0}});
        return c;
    }
    TemplateRef knifeTemplate;
};

} // namespace

TEST_F(WeaponsKnife, ReleaseBeforeTheFirstStepThrowsAlongWorldForward)
{
    aimPoint("playerPoint (0)", {2, 1, 2});
    GameObject* k = place();
    // No step has run yet, so the knife has not turned to its aim point and still faces along +z.
    sendMessage(*k, "mouseUp");
    EXPECT_TRUE(k->get<Collider>()->isEnabled());
    EXPECT_FALSE(k->get<Rigidbody>()->isKinematic);
    ASSERT_EQ(bridge.pushes.size(), 1u);
    EXPECT_TRUE(near(bridge.pushes[0].force, {0, 0, 60}));
    EXPECT_EQ(bridge.pushes[0].mode, ForceMode::force);
    step(3);
    EXPECT_TRUE(near(k->forward(), {0, 0, 1})) << "a released knife never aims";
}

TEST_F(WeaponsKnife, AimsWhileHeldAndIsThrownAtItsPoint)
{
    aimPoint("playerPoint (0)", {2, 1, 2});
    aimPoint("playerPoint (1)", {-2, 1.5f, 2});
    GameObject* k = place();
    step();
    knife& kn = *k->get<knife>();
    GameObject& target = *kn.playerPoint[kn.playerPointNum];
    k->setPosition({1, 0, -2}); // the finger moves it
    step();
    const glm::vec3 toward = glm::normalize(target.position() - k->position());
    EXPECT_TRUE(near(k->forward(), toward));
    sendMessage(*k, "mouseUp");
    ASSERT_EQ(bridge.pushes.size(), 1u);
    EXPECT_TRUE(near(bridge.pushes[0].force, 60.0f * toward));
}

TEST_F(WeaponsKnife, FloorThenBodyPaysOnceSticksAndGoesFiveSecondsAfterTheFirstContact)
{
    aimPoint("playerPoint (0)", {0, 1, 2});
    CoinLedger& coins = ledger();
    GameObject* floor = object("floor");
    floor->tag = "groud";
    GameObject* arm = object("arm", {0, 1, 2});
    arm->tag = "body";
    arm->add<Rigidbody>().isKinematic = true;

    GameObject* k = place();
    Handle<GameObject> h(k);
    step();
    sendMessage(*k, "mouseUp");
    step();
    knife& kn = *k->get<knife>();

    kn.onCollisionBegan(touch(*floor, {0, 0, -1}));
    EXPECT_TRUE(coins.paid.empty());
    EXPECT_FALSE(kn.hitDO);
    ASSERT_EQ(count("hitFx"), 1);
    EXPECT_TRUE(near(all("hitFx")[0]->position(), {0, 0, -1}));
    // The countdown to removal runs from this contact, not from the release or the hit on the
    // body.
    const double firstContact = Time::game();

    engine.run(1.0);
    k->setPosition({0.1f, 1.1f, 1.8f});
    const glm::quat stuckRotation = k->rotation();
    kn.onCollisionBegan(touch(*arm, {0, 1, 1.9f}));
    EXPECT_EQ(coins.paid, std::vector<int>{5});
    EXPECT_TRUE(kn.hitDO);
    EXPECT_EQ(count("hitFx"), 2) << "a hit effect at every contact";
    EXPECT_FALSE(k->get<Collider>()->isEnabled());
    EXPECT_FALSE(k->get<Rigidbody>()) << "no longer moved by physics";
    EXPECT_EQ(k->parentPtr(), arm);
    EXPECT_TRUE(near(k->position(), {0.1f, 1.1f, 1.8f})) << "stuck where it hit";

    kn.onCollisionBegan(touch(*arm, {0, 1, 1.9f}));
    kn.onCollisionBegan(touch(*floor, {0, 0, 0}));
    EXPECT_EQ(coins.paid.size(), 1u);
    EXPECT_EQ(count("hitFx"), 2) << "contacts after the hit have no effect at all";

    // The arm moves by (1, 1, 0), so the knife at (0.1, 1.1, 1.8) must follow to (1.1, 2.1, 1.8).
    arm->setPosition({1, 2, 2}); // the body part moves, the knife with it
    EXPECT_TRUE(near(k->position(), {1.1f, 2.1f, 1.8f}));
    EXPECT_TRUE(near(k->forward(), stuckRotation * glm::vec3(0, 0, 1)));

    // Runs only what is left, about 3.95 s after the 1 s above, and stops at 4.95 s; the next 0.1
    // s crosses 5 s. Counted from the body contact, only about 4.05 s would have passed by then
    // and the knife would still be there.
    engine.run(firstContact + 4.95 - Time::game());
    EXPECT_TRUE(h);
    engine.run(0.1);
    EXPECT_FALSE(h) << "removed 5 s after the floor contact, not the body contact";
}
