// Perspective camera: looks along its object's +Z; converts between screen points and rays.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/entity.h"
#include "platform/core/types.h"
#include "platform/view/camera_view.h"

namespace hr {

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 200;
    Color background{0.55f, 0.78f, 0.95f, 1.0f};
    // Fits the horizontal view too: in a tall (portrait) window the camera widens its vertical
    // field so that at least this horizontal field stays in view (0: off).
    float minHorizontalFov = 0;
    // A disabled camera draws nothing and is nobody's main camera.
    bool enabled = true;

    // The vertical field actually used for the current screen shape.
    float effectiveFov() const;
    // What this camera sees now, at the current screen size: what is drawn and what taps meet.
    CameraView currentView() const;
    // Screen pixels, origin bottom-left.
    Ray screenPointToRay(const glm::vec2& screenPoint) const { return currentView().screenPointToRay(screenPoint); }
    // World point to screen pixels (origin bottom-left); z is the depth along the view (negative
    // when behind the camera).
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const { return currentView().worldToScreenPoint(world); }

    // The first enabled camera on an active object tagged "MainCamera" (oldest object first);
    // none when there is none.
    static Handle<Camera> main();
};

} // namespace hr
