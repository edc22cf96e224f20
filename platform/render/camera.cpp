/*
 * Builds the camera's matrices and converts between world points and window pixels. Both
 * directions use the same view-projection matrix, so a ray through a projected point's pixel
 * passes through that point.
 */
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

namespace hr::gfx {

Camera Camera::lookAt(glm::vec3 eye, glm::vec3 target, float fovYDegrees, float aspect, float nearPlane,
                      float farPlane, glm::vec3 up)
{
    Camera c;
    c.view = glm::lookAtLH(eye, target, up);
    c.projection = glm::perspectiveLH_NO(glm::radians(fovYDegrees), aspect, nearPlane, farPlane);
    c.position = eye;
    return c;
}

std::optional<glm::vec2> Camera::worldToScreen(glm::vec3 world, glm::vec2 viewport) const
{
    glm::vec4 clip = viewProjection() * glm::vec4(world, 1);
    // At or behind the eye, w is zero or negative, and dividing by it would fail or mirror the
    // point.
    if (clip.w <= 1e-6f)
        return std::nullopt;
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // An x of 0.5 in a viewport 800 wide gives pixel 600. Points outside the view still get a
    // position, beyond the viewport.
    return (ndc * 0.5f + 0.5f) * viewport;
}

void Camera::screenRay(glm::vec2 pixel, glm::vec2 viewport, glm::vec3& origin, glm::vec3& direction) const
{
    glm::vec2 ndc = pixel / viewport * 2.0f - 1.0f;
    glm::mat4 inv = glm::inverse(viewProjection());
    // Depths -1 and 1 are the near and far planes of the projection chosen in lookAt; the two must
    // agree.
    glm::vec4 nearPoint = inv * glm::vec4(ndc, -1, 1);
    glm::vec4 farPoint = inv * glm::vec4(ndc, 1, 1);
    origin = glm::vec3(nearPoint) / nearPoint.w;
    direction = glm::normalize(glm::vec3(farPoint) / farPoint.w - origin);
}

} // namespace hr::gfx
