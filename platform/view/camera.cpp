/*
 * Derives matrices, rays and screen points from the object's axes and the current screen size, and
 * finds the main camera. Every conversion takes its vertical angle from effectiveFov, so widening
 * the view affects them all alike.
 */
#include "platform/view/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/view/screen.h"

namespace hr {

float Camera::effectiveFov() const
{
    const float aspect = float(screen::width()) / float(screen::height());
    float fov = fieldOfView;
    if (minHorizontalFov > 0) {
        // At an aspect of 0.5, a horizontal field of 60 degrees needs about 98 vertically. The cap
        // of 150 limits this widening only; a larger fieldOfView stands.
        const float needed = glm::degrees(2.0f * std::atan(std::tan(glm::radians(minHorizontalFov) * 0.5f) / aspect));
        fov = std::max(fov, std::min(needed, 150.0f));
    }
    return fov;
}

glm::mat4 Camera::view() const
{
    const GameObject& o = gameObject();
    const glm::vec3 p = o.position();
    return glm::lookAtLH(p, p + o.forward(), o.up());
}

glm::mat4 Camera::projection() const
{
    const float aspect = float(screen::width()) / float(screen::height());
    return glm::perspectiveLH_NO(glm::radians(effectiveFov()), aspect, nearClip, farClip);
}

Ray Camera::screenPointToRay(const glm::vec2& s) const
{
    const float aspect = float(screen::width()) / float(screen::height());
    const float tanHalf = std::tan(glm::radians(effectiveFov()) * 0.5f);
    // Maps pixels to -1..1 across the screen: x = 600 of 800 gives 0.5.
    const float nx = (s.x / float(screen::width())) * 2.0f - 1.0f;
    const float ny = (s.y / float(screen::height())) * 2.0f - 1.0f;
    const GameObject& o = gameObject();
    const glm::vec3 dir = o.forward() + o.right() * (nx * tanHalf * aspect) + o.up() * (ny * tanHalf);
    Ray r;
    r.origin = o.position();
    r.direction = glm::normalize(dir);
    return r;
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& w) const
{
    const GameObject& o = gameObject();
    const glm::vec3 d = w - o.position();
    const float z = glm::dot(d, o.forward());
    const float aspect = float(screen::width()) / float(screen::height());
    const float tanHalf = std::tan(glm::radians(effectiveFov()) * 0.5f);
    // A point level with the camera has no projection, so the division is skipped. Callers must
    // check z, since points behind the camera also get x and y, mirrored.
    if (std::abs(z) < 1e-6f)
        return {0, 0, z};
    const float nx = glm::dot(d, o.right()) / (z * tanHalf * aspect);
    const float ny = glm::dot(d, o.up()) / (z * tanHalf);
    return {(nx + 1.0f) * 0.5f * float(screen::width()), (ny + 1.0f) * 0.5f * float(screen::height()), z};
}

Handle<Camera> Camera::main()
{
    // A tagged object without a usable camera does not end the search.
    for (const auto& h : findAllWithTag("MainCamera"))
        for (const Handle<Camera>& c : h->getAll<Camera>())
            if (c->enabled && !c->removalPending())
                return c;
    return {};
}

} // namespace hr
