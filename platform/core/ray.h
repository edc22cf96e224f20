// A half-line in world space: what a tap becomes through the camera and what a ray cast follows.
// Here rather than beside the camera so physics can take it without knowing about graphics.
#pragma once
#include <glm/glm.hpp>

namespace hr {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f}; // unit length
};

} // namespace hr
