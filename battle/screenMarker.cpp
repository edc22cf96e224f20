/*
 * Puts its object on a plane in front of the camera, at the centre of the target's screen
 * rectangle, converted to world space.
 */
#include "battle/screenMarker.h"

#include "battle/screen_plane.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"

void screenMarker::follow()
{
    const hr::Camera& cam = *hr::Camera::main();
    const hr::RectTransform::Rect r = target->get<hr::RectTransform>()->screenRect();
    const glm::vec3 local = cameraPlanePoint(cam, r.min + r.size * 0.5f, distance);
    gameObject().setPosition(glm::vec3(cam.gameObject().localToWorld() * glm::vec4(local, 1.0f)));
}
