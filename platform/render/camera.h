// A left-handed perspective camera: looks along its +Z, +Y up, depth -1..1 (GL clip space).
#pragma once
#include <glm/glm.hpp>

#include <optional>

namespace hr::gfx {

struct Camera {
    glm::mat4 view{1};
    glm::mat4 projection{1};
    glm::vec3 position{0};

    // fovY in degrees; aspect is width / height.
    static Camera lookAt(glm::vec3 eye, glm::vec3 target, float fovYDegrees, float aspect, float nearPlane = 0.1f,
                         float farPlane = 100.0f, glm::vec3 up = {0, 1, 0});

    glm::mat4 viewProjection() const { return projection * view; }
    // Pixel position (origin bottom-left) of a world point, or nothing when behind the camera.
    std::optional<glm::vec2> worldToScreen(glm::vec3 world, glm::vec2 viewport) const;
    // The ray through a pixel (origin bottom-left): origin on the near plane and unit direction.
    void screenRay(glm::vec2 pixel, glm::vec2 viewport, glm::vec3& origin, glm::vec3& direction) const;
};

} // namespace hr::gfx
