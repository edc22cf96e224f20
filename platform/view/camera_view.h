// What a camera sees at one screen size: where it stands, which way it is turned, and its lens.
// Drawing, taps and screen markers all use this one set of camera maths, so a tap meets what was
// drawn under it. Left-handed: the camera looks along its forward (+Z), +Y up, depth -1..1 (GL
// clip space). Screen points are pixels with the origin at the bottom left.
#pragma once
#include <glm/glm.hpp>

namespace hr {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f}; // unit length
};

struct CameraView {
    glm::vec3 position{0.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};   // unit axes of the camera's turn
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    float fieldOfView = 60;              // vertical, degrees
    glm::vec2 screenSize{1.0f};          // pixels
    glm::mat4 view{1.0f};                // world to camera, what the renderer draws with
    glm::mat4 projection{1.0f};          // camera to clip space

    // A camera at `eye` turned to the axes (right, up, forward), as a scene object stands.
    static CameraView fromAxes(glm::vec3 eye, glm::vec3 right, glm::vec3 up, glm::vec3 forward, float fovYDegrees,
                               glm::vec2 screenSize, float nearClip, float farClip);
    // A camera at `eye` looking at `target` (icons, test scenes), its up as close to `worldUp`
    // as looking there allows.
    static CameraView lookAt(glm::vec3 eye, glm::vec3 target, float fovYDegrees, glm::vec2 screenSize,
                             float nearClip = 0.1f, float farClip = 100.0f, glm::vec3 worldUp = {0, 1, 0});

    glm::mat4 viewProjection() const { return projection * view; }
    // The ray from the eye through a screen point.
    Ray screenPointToRay(glm::vec2 screenPoint) const;
    // A world point's screen point; z is its depth along the view (negative when behind the
    // camera).
    glm::vec3 worldToScreenPoint(glm::vec3 world) const;
};

} // namespace hr
