// What the engine hands to behaviours with collision, trigger and pointer hooks.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/contact_point.h"
#include "platform/core/entity.h"

namespace hr {

class GameObject;
class Component;

// A collider of ours began touching another collider.
struct Collision {
    Handle<GameObject> other;        // the other collider's body object, or its own object
    Handle<Component> otherCollider; // the touched collider itself
    std::string otherTag;            // tag of `other`
    std::vector<ContactPoint> contacts;
};

// Another collider entered our trigger.
struct TriggerContact {
    Handle<GameObject> other;        // the entering collider's own object
    Handle<Component> otherCollider; // the entering collider
    std::string otherTag;            // tag of the entering collider's object
};

// A pointer event on an interface element.
struct PointerEvent {
    glm::vec2 position{0.0f};      // screen pixels, origin bottom-left
    glm::vec2 pressPosition{0.0f}; // where the press began
    glm::vec2 delta{0.0f};         // movement since the last event
    Handle<GameObject> camera;     // camera the element is seen through; none for an overlay
};

} // namespace hr
