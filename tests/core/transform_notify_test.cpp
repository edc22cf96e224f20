/*
 * Checks that a transform setter notifies components only when it changes something. A probe on a
 * child counts the calls while a list of changes is applied to the child and its parent; turning
 * the parent reaches the child's probe as well.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/world.h"

using namespace hr;

namespace {
// Counts the transform notifications an engine component (a body, a collider) would act on.
struct TransformProbe : Component {
    int told = 0;
    void onTransformChanged(bool) override { ++told; }
};
} // namespace

TEST(CoreTransform, SettingTheSameTransformTellsNobody)
{
    engineClock() = Clock{};
    World world;
    GameObject* parent = world.createObject("turret");
    parent->setPosition({1, 0, -2});
    parent->setEulerAngles({0, 30, 0});
    GameObject* child = world.createObject("muzzle", parent);
    child->setLocalPosition({0, 0.4f, 0.5f});
    auto& probe = child->add<TransformProbe>();

    struct Change {
        const char* what;
        std::function<void()> apply;
        int told; // notifications it adds
    };
    const glm::quat aim = lookRotation(glm::vec3(0.3f, 0.2f, 1));
    // Order matters: each entry starts from the state the one before it left, so a repeat has to
    // follow the call it repeats.
    const std::vector<Change> changes = {
        {"turn the parent", [&] { parent->setRotation(aim); }, 1},
        {"the same turn again", [&] { parent->setRotation(aim); }, 0},
        {"look at a point", [&] { parent->lookAt({4, 1.5f, 3}); }, 1},
        {"look at the same point again", [&] { parent->lookAt({4, 1.5f, 3}); }, 0},
        {"the same local position", [&] { child->setLocalPosition({0, 0.4f, 0.5f}); }, 0},
        {"the same local scale", [&] { child->setLocalScale(glm::vec3(1)); }, 0},
        {"a new position", [&] { child->setPosition(child->position() + glm::vec3(0, 1, 0)); }, 1},
        {"a new scale", [&] { child->setLocalScale(glm::vec3(3)); }, 1},
    };
    for (const Change& c : changes) {
        // Setup may already have told the probe, so only the difference made by this change
        // counts.
        const int before = probe.told;
        c.apply();
        EXPECT_EQ(probe.told - before, c.told) << c.what;
    }
}
