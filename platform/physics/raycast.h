// Ray casts against the colliders of the live scene.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/core/entity.h"
#include "platform/view/camera_view.h"

namespace hr {

class Collider;
class GameObject;

struct RaycastHit {
    Handle<GameObject> object;   // the collider's rigid-body object, or the collider's own object
    Handle<Collider> collider;
    std::string tag;             // tag of `object`
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0;
};

namespace physics {
// The nearest hit along the ray, with no distance limit; triggers and colliders that do not
// take rays are passed through.
bool raycast(const Ray& ray, RaycastHit& hit);
long long raycastCount(); // casts made so far (the placement control casts at most one a frame)
} // namespace physics

} // namespace hr
