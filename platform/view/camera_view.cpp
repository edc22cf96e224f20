/*
 * Builds a camera's matrices together with its plain axes, and converts between screen points and
 * world space from the axes alone. Both descriptions must stay in step, or picking would drift
 * from what is drawn.
 */
#include "platform/view/camera_view.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace hr {

CameraView CameraView::fromAxes(glm::vec3 eye, glm::vec3 right, glm::vec3 up, glm::vec3 forward, float fovYDegrees,
                                glm::vec2 screenSize, float nearClip, float farClip)
{
    CameraView c;
    c.position = eye;
    c.right = right;
    c.up = up;
    c.forward = forward;
    c.fieldOfView = fovYDegrees;
    c.screenSize = screenSize;
    // The axes are stored as given, so they must be unit length and perpendicular to match this
    // matrix.
    c.view = glm::lookAtLH(eye, eye + forward, up);
    c.projection = glm::perspectiveLH_NO(glm::radians(fovYDegrees), screenSize.x / screenSize.y, nearClip, farClip);
    return c;
}

CameraView CameraView::lookAt(glm::vec3 eye, glm::vec3 target, float fovYDegrees, glm::vec2 screenSize, float nearClip,
                              float farClip, glm::vec3 worldUp)
{
    CameraView c;
    c.position = eye;
    // The axes the view matrix is built from, so rays and markers agree with the drawing.
    c.forward = glm::normalize(target - eye);
    // This operand order suits the left-handed system: up (0,1,0) crossed with forward (0,0,1)
    // gives right (1,0,0). The view direction must not be parallel to worldUp, since the product
    // would then be zero and have no direction.
    c.right = glm::normalize(glm::cross(worldUp, c.forward));
    c.up = glm::cross(c.forward, c.right);
    c.fieldOfView = fovYDegrees;
    c.screenSize = screenSize;
    c.view = glm::lookAtLH(eye, target, worldUp);
    c.projection = glm::perspectiveLH_NO(glm::radians(fovYDegrees), screenSize.x / screenSize.y, nearClip, farClip);
    return c;
}

Ray CameraView::screenPointToRay(glm::vec2 s) const
{
    const float aspect = screenSize.x / screenSize.y;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Pixels become -1 to 1 across the screen: x = 960 of 1280 gives 0.5.
    const float nx = (s.x / screenSize.x) * 2.0f - 1.0f;
    const float ny = (s.y / screenSize.y) * 2.0f - 1.0f;
    const glm::vec3 dir = forward + right * (nx * tanHalf * aspect) + up * (ny * tanHalf);
    Ray r;
    r.origin = position;
    r.direction = glm::normalize(dir);
    return r;
}

glm::vec3 CameraView::worldToScreenPoint(glm::vec3 w) const
{
    const glm::vec3 d = w - position;
    const float z = glm::dot(d, forward);
    const float aspect = screenSize.x / screenSize.y;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // A point level with the eye has no projection, so the division is skipped and x and y are
    // returned as 0.
    if (std::abs(z) < 1e-6f)
        return {0, 0, z};
    // A negative z flips the signs, so a point behind and to the right comes out on the left;
    // check z before using x and y.
    const float nx = glm::dot(d, right) / (z * tanHalf * aspect);
    const float ny = glm::dot(d, up) / (z * tanHalf);
    return {(nx + 1.0f) * 0.5f * screenSize.x, (ny + 1.0f) * 0.5f * screenSize.y, z};
}

} // namespace hr
