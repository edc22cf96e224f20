/*
 * Saves the scene's view at start, before apply can overwrite it, then reframes only when the
 * window changes shape.
 */
#include "widgets/TallView.h"

#include "platform/core/game_object.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/screen.h"

using namespace hr;

void TallView::onStart()
{
    wideFov_ = gameObject().get<Camera>()->minHorizontalFov;
    wideEuler_ = gameObject().localEulerAngles();
    apply();
}

void TallView::onFrame() { apply(); }

void TallView::apply()
{
    // A square window counts as wide. `shape_` starts at 0, matching neither, so the first call
    // always frames.
    const int shape = screen::height() > screen::width() ? 1 : -1;
    if (shape == shape_)
        return;
    shape_ = shape;
    Camera& cam = *gameObject().get<Camera>();
    cam.minHorizontalFov = shape > 0 ? tallHorizontalFov : wideFov_;
    gameObject().setLocalEulerAngles(shape > 0 ? glm::vec3(tallPitch, wideEuler_.y, wideEuler_.z) : wideEuler_);
}
