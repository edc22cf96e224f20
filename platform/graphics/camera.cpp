/*
 * Turns a camera object's axes and the current screen size into a CameraView, and finds the main
 * camera by its tag.
 */
#include "platform/graphics/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/device/screen.h"

namespace hr {

float Camera::effectiveFov() const
{
    const float aspect = float(screen::width()) / float(screen::height());
    float fov = fieldOfView;
    if (minHorizontalFov > 0) {
        // The vertical angle that shows minHorizontalFov across this aspect: 60 degrees on a 720
        // by 1280 screen needs about 91.5. The cap of 150 limits only this widening, not
        // fieldOfView itself.
        const float needed = glm::degrees(2.0f * std::atan(std::tan(glm::radians(minHorizontalFov) * 0.5f) / aspect));
        fov = std::max(fov, std::min(needed, 150.0f));
    }
    return fov;
}

CameraView Camera::currentView() const
{
    const GameObject& o = gameObject();
    return CameraView::fromAxes(o.position(), o.right(), o.up(), o.forward(), effectiveFov(),
                                {float(screen::width()), float(screen::height())}, nearClip, farClip);
}

// The first enabled camera on a tagged object wins; the handle is empty when there is none.
Handle<Camera> Camera::main()
{
    for (const auto& h : findAllWithTag("MainCamera"))
        for (const Handle<Camera>& c : h->getAll<Camera>())
            if (c->enabled && !c->removalPending())
                return c;
    return {};
}

} // namespace hr
