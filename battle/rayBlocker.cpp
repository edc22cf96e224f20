#include "battle/rayBlocker.h"

#include <algorithm>

#include "battle/screen_plane.h"
#include "platform/core/registry.h"
#include "platform/graphics/camera.h"
#include "platform/ui/ui.h"

void rayBlocker::onEnabled()
{
    if (blocker)
        blocker->setActive(true);
}

void rayBlocker::onDisabled()
{
    if (blocker)
        blocker->setActive(false);
}

void rayBlocker::onStart() { fit(); }

// The screen changes shape (portrait, landscape) and the canvas scales with it: follow it.
void rayBlocker::onLateFrame() { fit(); }

void rayBlocker::fit()
{
    const hr::Camera& cam = *hr::Camera::main();
    const hr::RectTransform::Rect r = gameObject().get<hr::RectTransform>()->screenRect();
    // The rectangle's corners on the plane `distance` in front of the camera, in its own frame.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const glm::vec2 corner : {r.min, r.max(), glm::vec2(r.min.x, r.max().y), glm::vec2(r.max().x, r.min.y)}) {
        const glm::vec3 p = cameraPlanePoint(cam, corner, distance);
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    const glm::vec3 position((lo + hi) * 0.5f, distance);
    const glm::vec3 scale(hi - lo, 0.01f);
    hr::GameObject& box = *blocker;
    // Only when it changed: moving a collider costs the physics world a little each time.
    if (glm::length(box.localPosition() - position) > 1e-5f || glm::length(box.localScale() - scale) > 1e-5f) {
        box.setLocalPosition(position);
        box.setLocalRotation(glm::quat(1, 0, 0, 0));
        box.setLocalScale(scale);
    }
}
