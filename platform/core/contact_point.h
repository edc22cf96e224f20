// Where two colliders touch: what physics reports and what collision hooks receive.
#pragma once
#include <glm/glm.hpp>

namespace hr {

struct ContactPoint {
    glm::vec3 point{0.0f};              // world space, midway between the two surfaces
    glm::vec3 normal{0.0f, 1.0f, 0.0f}; // world space, pointing toward the collider told of the touch
    float separation = 0.0f;            // negative when penetrating
};

} // namespace hr
