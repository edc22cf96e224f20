/*
 * Drives a bullet, a flame and a beam through firing, contacts and removal in a world without a
 * physics simulation. projectile() builds and stores a template, fire() places a copy of it, and
 * touch() calls the contact hook by hand. A fired copy starts in the next step, so start-up
 * effects such as the bullet's push, and lifetimes, count from the step() after fire(). Results
 * are read from shared fixture state: payments in the ledger, forces in the recording bridge, and
 * hit effects by counting marker copies by name.
 */
#include "tests/weapons/weapons_support.h"

#include "platform/physics/rigidbody.h"
#include "weapons/bullet.h"
#include "weapons/bullet_fire.h"
#include "weapons/bullet_light.h"

using namespace hr;
using namespace weapons_test;

namespace {

enum class Kind { bullet, flame, beam };
const char* nameOf(Kind k) { return k == Kind::bullet ? "bullet" : k == Kind::flame ? "flame" : "beam"; }

class WeaponsProjectiles : public WeaponsFixture {
protected:
    TemplateRef projectile(Kind kind)
    {
        auto root = std::make_unique<GameObject>(nameOf(kind));
        root->layer = 3;
        Rigidbody& body = root->add<Rigidbody>();
        body.useGravity = false;
        // The bullet is a solid sphere met through a collision; the flame and the beam are
        // triggers that pass through what they touch. touch() relies on the same split when it
        // picks a hook.
        if (kind == Kind::bullet) {
            body.mass = 0.05f;
            body.continuous = true;
            root->add<SphereCollider>().radius = 0.05f;
            root->add<::bullet>().fxHit = marker("bulletHit");
        } else if (kind == Kind::flame) {
            root->add<SphereCollider>().isTrigger = true;
            root->add<bullet_fire>();
        } else {
            body.isKinematic = true;
            // The box covers local z from 0 to 1 (centre 0.5, size 1) and the tip sits at local z
            // 1, so the z scale alone sets the beam's reach: at 0.1 the tip is 0.1 ahead of the
            // root, at 2.1 it is 2.1 ahead. x and y stay at 1.
            root->setLocalScale({1, 1, 0.1f});
            BoxCollider& box = root->add<BoxCollider>();
            box.isTrigger = true;
            box.center = {0, 0, 0.5f};
            box.size = {0.06f, 0.06f, 1};
            auto* tip = new GameObject("hitPoint");
            tip->setParent(root.get(), false);
            tip->setLocalPosition({0, 0, 1});
            bullet_light& l = root->add<bullet_light>();
            l.scaleSpeed = 0.4f;
            l.fxHit = marker("beamHit");
        }
        return store(std::string("test/") + nameOf(kind), std::move(root));
    }
    GameObject* fire(Kind kind, glm::vec3 at = {0, 1, -3}, glm::vec3 euler = {0, 0, 0})
    {
        return instantiate(projectile(kind), at, eulerToQuat(euler));
    }
    // The tag is what separates a paying contact from a wall or floor. The rigid body gives a
    // knock-back something to act on, and the yaw sets the part's backward axis, along which that
    // force is expected.
    GameObject* bodyPart(const std::string& name, glm::vec3 at, float yaw)
    {
        GameObject* p = object(name, at);
        p->tag = "body";
        p->layer = 1;
        p->setEulerAngles({0, yaw, 0});
        p->add<Rigidbody>().isKinematic = true;
        p->add<CapsuleCollider>();
        return p;
    }
    GameObject* wall()
    {
        GameObject* w = object("wall", {0, 1, 5});
        w->add<BoxCollider>();
        return w;
    }
    // Calls a projectile's contact hook the way the physics system does for its kind; the hook is
    // reached even when the projectile's removal is pending, so a second contact of the same
    // step is seen by the behaviour itself.
    template <class T>
    static T* raw(GameObject& o)
    {
        // A handle to a bullet is already empty right after its hit, so the component list is
        // walked directly and a plain pointer returned. Null means no such component, which is how
        // touch() tells the kinds apart.
        for (const auto& c : o.components())
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
    static void touch(GameObject& projectile, GameObject& other)
    {
        if (auto* b = raw<::bullet>(projectile)) {
            Collision c;
            c.other = Handle<GameObject>(&other);
            c.otherTag = other.tag;
            // The contact lies at the projectile's own position, which is where the bullet test
            // then expects the hit effect.
            c.contacts.push_back({projectile.position(), {0, 0, -1}});
            b->onCollisionBegan(c);
            return;
        }
        TriggerContact t;
        t.other = Handle<GameObject>(&other);
        t.otherCollider = other.get<Collider>();
        t.otherTag = other.tag;
        if (auto* f = raw<bullet_fire>(projectile))
            f->onTriggerEntered(t);
        else if (auto* l = raw<bullet_light>(projectile))
            l->onTriggerEntered(t);
    }
    // Runs until the object is gone; the game time of its removal, or -1 if it outlives `limit`.
    double removalTime(Handle<GameObject> h, double limit)
    {
        // The limit is an absolute game time, not a duration, so callers add their own start time
        // to it.
        while (h && Time::game() < limit)
            step();
        return h ? -1 : Time::game();
    }
};

} // namespace

TEST_F(WeaponsProjectiles, TwoBodyContactsInOneStepPayOnce)
{
    // The three kinds share one world and one ledger, so records are cleared at the top of each
    // pass and objects removed at its end.
    for (Kind kind : {Kind::bullet, Kind::flame, Kind::beam}) {
        SCOPED_TRACE(nameOf(kind));
        CoinLedger& coins = ledger();
        coins.paid.clear();
        bridge.pushes.clear();
        GameObject* arm = bodyPart("arm", {0, 1, 2}, 90); // its backward axis is world -x
        GameObject* leg = bodyPart("leg", {0, 0.4f, 2}, 0);
        GameObject* p = fire(kind);
        Handle<GameObject> h(p);
        step();
        // 7 differs from the 5 that an unwritten bullet or beam pays, so the payment shows that
        // the written value was used.
        if (auto b = p->get<::bullet>())
            b->scoreAtk = 7;
        if (auto f = p->get<bullet_fire>())
            f->scoreAtk = 7;
        if (auto l = p->get<bullet_light>())
            l->scoreAtk = 7;
        // Drops the push a bullet receives when it starts; whatever is recorded after this comes
        // from the contacts.
        bridge.pushes.clear();
        // Fetched before the contacts because the bullet's handle is empty after the first one.
        // Both pointers are used only until the next step, while the removal is still pending.
        Rigidbody* body = raw<Rigidbody>(*p);
        Collider* own = raw<Collider>(*p);
        touch(*p, *arm);
        touch(*p, *leg); // reported in the same step, before any removal completes
        EXPECT_EQ(coins.paid, std::vector<int>{7});
        EXPECT_FALSE(own->isEnabled());
        if (kind == Kind::bullet) {
            EXPECT_FALSE(h) << "removed at once";
            EXPECT_TRUE(body->useGravity) << "falls while its removal completes";
            EXPECT_TRUE(bridge.pushes.empty()) << "a bullet does not knock back";
        } else {
            EXPECT_TRUE(h) << "a flame or beam lingers a little";
            ASSERT_EQ(bridge.pushes.size(), 1u) << "knock-back once, on the first part only";
            EXPECT_EQ(bridge.pushes[0].body.get(), arm->get<Rigidbody>().get());
            EXPECT_TRUE(near(bridge.pushes[0].force, {-100, 0, 0})) << "along the part's own backward axis";
            EXPECT_EQ(bridge.pushes[0].mode, ForceMode::force);
        }
        // The ledger's object must survive, since the fixture keeps a plain pointer to its
        // component and would hand out a dangling one in the next pass. The step afterwards lets
        // the removals finish.
        for (GameObject* o : world().objects())
            if (o->name != "gameManage")
                destroy(o);
        step();
    }
}

TEST_F(WeaponsProjectiles, BulletIsPushedAtStartAndPaysOnlyOnTheCharacter)
{
    CoinLedger& coins = ledger();
    GameObject* floor = object("floor");
    floor->tag = "groud";
    GameObject* arm = bodyPart("arm", {0, 1, 2}, 0);
    GameObject* p = fire(Kind::bullet, {0, 1, -3}, {0, 30, 0});
    Handle<GameObject> h(p);
    // Written before the first step because the push is given at start. With a yaw of 30 degrees
    // the expected force is about (37.5, 0, 65).
    p->get<::bullet>()->forceCount = 75;
    EXPECT_TRUE(bridge.pushes.empty()) << "no push before it starts";
    step();
    ASSERT_EQ(bridge.pushes.size(), 1u);
    EXPECT_TRUE(near(bridge.pushes[0].force, 75.0f * p->forward()));
    EXPECT_EQ(bridge.pushes[0].mode, ForceMode::force);

    touch(*p, *floor);
    EXPECT_TRUE(coins.paid.empty());
    EXPECT_TRUE(h) << "bounces on";
    EXPECT_TRUE(p->get<Collider>()->isEnabled());

    // Moved away from both the origin and the firing place, so an effect left at either would fail
    // the position check.
    p->setPosition({0.1f, 1.2f, 1.7f});
    touch(*p, *arm);
    EXPECT_EQ(coins.paid, std::vector<int>{5}) << "the template's own coins when no weapon wrote any";
    ASSERT_EQ(count("bulletHit"), 1);
    EXPECT_TRUE(near(all("bulletHit")[0]->position(), {0.1f, 1.2f, 1.7f}));
    EXPECT_EQ(all("bulletHit")[0]->rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_FALSE(h);
}

TEST_F(WeaponsProjectiles, LifetimesAfterStartAndContacts)
{
    struct Case {
        const char* name;
        Kind kind;
        std::vector<double> wallContacts; // seconds after start
        double gone;                      // seconds after start; -1: still there after 10 s
    };
    // A wall leaves the bullet's 5 s unchanged but cuts the beam's 0.5 s to 0.05 s after the
    // contact: 0.1 + 0.05 = 0.15. The flame has no limit until its first contact, which gives it 2
    // s: 0.3 + 2 = 2.3. The contact at 1.0 does not restart that, or it would last until 3.0.
    const std::vector<Case> cases = {
        {"bullet touching nothing", Kind::bullet, {}, 5.0},
        {"bullet bouncing off a wall", Kind::bullet, {0.5}, 5.0},
        {"beam touching nothing", Kind::beam, {}, 0.5},
        {"beam touching a wall", Kind::beam, {0.1}, 0.15},
        {"flame touching nothing", Kind::flame, {}, -1},
        {"flame touching a wall twice", Kind::flame, {0.3, 1.0}, 2.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* w = wall();
        GameObject* p = fire(c.kind);
        Handle<GameObject> h(p);
        step(); // starts here
        const double start = Time::game();
        for (double at : c.wallContacts) {
            // The small slack keeps rounding in the game time from adding one more step before the
            // contact.
            while (Time::game() + 1e-9 < start + at)
                step();
            if (h)
                touch(*p, *w);
        }
        const double gone = removalTime(h, start + 10.0);
        if (c.gone < 0) {
            EXPECT_LT(gone, 0);
        } else {
            // Removal happens on a step, so it may come up to one step of 0.02 s after the nominal
            // time, but not before it.
            EXPECT_GE(gone - start, c.gone - 1e-6);
            EXPECT_LE(gone - start, c.gone + 0.02 + 1e-6);
        }
        // No ledger is created in this test, so here every object can go.
        for (GameObject* o : world().objects())
            destroy(o);
        step();
    }
}

TEST_F(WeaponsProjectiles, BeamGrowsEachStepShowsEveryContactAndStopsAtTheCharacter)
{
    CoinLedger& coins = ledger();
    GameObject* w = wall();
    GameObject* arm = bodyPart("arm", {0, 1, 2}, 0);
    GameObject* p = fire(Kind::beam, {0, 1, -3}, {0, 20, 0});
    step(5);
    // Five steps give 0.1 + 5 * 0.4 = 2.1. Growth per second would give only 0.14 after the same
    // 0.1 s.
    EXPECT_NEAR(p->localScale().z, 0.1f + 5 * 0.4f, 1e-5) << "per step, not per second";
    EXPECT_EQ(p->localScale().x, 1.0f);
    EXPECT_EQ(p->localScale().y, 1.0f);

    touch(*p, *w);
    ASSERT_EQ(count("beamHit"), 1);
    // The effect belongs at the tip, by now 2.1 units ahead of the root, and not at the place the
    // beam was fired from.
    EXPECT_TRUE(near(all("beamHit")[0]->position(), p->find("hitPoint")->position()));
    EXPECT_TRUE(p->get<Collider>()->isEnabled());
    step();
    EXPECT_NEAR(p->localScale().z, 0.1f + 6 * 0.4f, 1e-5) << "a wall does not stop the growth";

    touch(*p, *arm); // within the 0.05 s left after the wall
    EXPECT_EQ(coins.paid, std::vector<int>{5});
    EXPECT_EQ(count("beamHit"), 2);
    const float reached = p->localScale().z;
    Handle<GameObject> h(p);
    step();
    // p is dereferenced below, so the test has to end here if the beam has already gone.
    ASSERT_TRUE(h);
    EXPECT_EQ(p->localScale().z, reached) << "growth stops at the character";
    touch(*p, *w);
    EXPECT_EQ(count("beamHit"), 2) << "spent: further contacts are ignored";
}
