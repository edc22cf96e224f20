// Rigid bodies nested in the hierarchy (a character's parts, a casing under its gun): each one
// ends every step at its own simulated pose, whatever order the engine happens to keep them in.
#include <gtest/gtest.h>

#include "platform/app/engine.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"

using namespace hr;

TEST(PhysicsNestedBodies, ChildBodyIsNotDraggedByItsParentsWriteBack)
{
    Engine engine;
    World& w = engine.world();
    // Enough pairs that some child is met before its parent, however the bodies are stored.
    std::vector<std::pair<GameObject*, GameObject*>> pairs;
    for (int i = 0; i < 40; ++i) {
        GameObject* parent = w.createObject("parent");
        parent->setLocalPosition({float(i) * 3, 10, 0});
        GameObject* child = w.createObject("child", parent);
        child->setLocalPosition({0, 1, 0});
        for (GameObject* o : {parent, child}) {
            o->add<Rigidbody>().mass = 1;
            o->add<SphereCollider>().radius = 0.2f;
        }
        pairs.emplace_back(parent, child);
    }
    engine.run(0.5);
    // Both fall freely from rest: the child stays one unit above its parent.
    for (const auto& [parent, child] : pairs) {
        ASSERT_LT(parent->position().y, 9.0f) << "the parent did not fall";
        EXPECT_NEAR(child->position().y - parent->position().y, 1.0f, 1e-3f);
    }
}
