// Small scene builders shared by the physics tests.
#pragma once

#include "platform/physics/physics_world.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace hr::phys::testing {

// Length of one step in seconds. Tests that turn a force into a speed must divide by this same
// value.
inline constexpr float h = 0.02f;

// Half extents run from the centre to the faces, so {1, 1, 0.05} is a plate 0.1 thick. The
// position is in the body's space, or in the world's when the collider gets no body.
inline ColliderDesc boxAt(glm::vec3 position, glm::vec3 halfExtents, std::uint64_t userId = 0)
{
    ColliderDesc d;
    d.shape = Shape::box(halfExtents);
    d.pose.position = position;
    d.userId = userId;
    return d;
}

inline ColliderDesc sphereAt(glm::vec3 position, float radius, std::uint64_t userId = 0)
{
    ColliderDesc d;
    d.shape = Shape::sphere(radius);
    d.pose.position = position;
    d.userId = userId;
    return d;
}

inline ColliderDesc triggerBox(glm::vec3 position, glm::vec3 halfExtents, std::uint64_t userId = 0)
{
    ColliderDesc d = boxAt(position, halfExtents, userId);
    d.trigger = true;
    return d;
}

// A static floor whose top face is y = 0.
inline ColliderId addFloor(PhysicsWorld& w, std::uint64_t userId = 1)
{
    return w.createCollider({}, boxAt({0, -0.5f, 0}, {20, 0.5f, 20}, userId));
}

// The body has no collider yet, so it touches nothing until the caller adds one.
inline BodyId addBody(PhysicsWorld& w, glm::vec3 position, float mass = 1.0f, bool kinematic = false)
{
    BodyDesc d;
    d.pose.position = position;
    d.mass = mass;
    d.kinematic = kinematic;
    return w.createBody(d);
}

// A dynamic body carrying one box centred on its origin.
inline BodyId addBox(PhysicsWorld& w, glm::vec3 position, glm::vec3 halfExtents, std::uint64_t userId,
                     ColliderId* collider = nullptr)
{
    BodyId b = addBody(w, position);
    ColliderId c = w.createCollider(b, boxAt({0, 0, 0}, halfExtents, userId));
    if (collider != nullptr)
        *collider = c;
    return b;
}

// Steps `steps` times and collects every event, in order.
inline std::vector<ContactEvent> run(PhysicsWorld& w, int steps)
{
    std::vector<ContactEvent> all;
    for (int i = 0; i < steps; ++i) {
        w.step(h);
        // Copied after each step, so that a contact that began early in the run is still in the
        // list at its end.
        all.insert(all.end(), w.events().begin(), w.events().end());
    }
    return all;
}

// The order of the ids matters: an event with userA 12 and userB 20 is not counted when asked for
// 20 and 12.
inline int countPair(const std::vector<ContactEvent>& events, EventKind kind, std::uint64_t userA, std::uint64_t userB)
{
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const ContactEvent& e) {
        return e.kind == kind && e.userA == userA && e.userB == userB;
    }));
}

// The axis must have unit length, since angleAxis does not normalise it. A turn of 90 about Z
// carries +X onto +Y.
inline glm::quat turn(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }

} // namespace hr::phys::testing
