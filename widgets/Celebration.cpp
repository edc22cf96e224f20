#include "widgets/Celebration.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/device/screen.h"
#include "platform/graphics/camera.h"

#include <algorithm>
#include <cmath>

void Celebration::Celebrate()
{
    const hr::Handle<hr::Camera> cam = hr::Camera::main();
    if (!cam || !effect)
        return;
    // Two fountains from the lower corners of the view, leaning inwards, so a panel in the
    // middle of the screen does not hide them.
    const hr::GameObject& eye = cam->gameObject();
    const float aspect = float(hr::screen::width()) / float(std::max(1, hr::screen::height()));
    const float halfWidth = distance * std::tan(glm::radians(cam->effectiveFov()) * 0.5f) * aspect;
    for (const float side : {-1.0f, 1.0f}) {
        const glm::vec3 at = eye.position() + eye.forward() * distance - eye.up() * below + eye.right() * (side * halfWidth * 0.8f);
        const glm::vec3 up = glm::normalize(eye.up() - eye.right() * (side * 0.35f));
        hr::instantiate(effect, at, hr::lookRotation(up, -eye.forward()));
    }
    ++played_;
}

void Celebration::onEnabled()
{
    if (playOnEnable)
        Celebrate();
}
