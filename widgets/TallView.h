// TallView — on a camera: a tall (portrait) window tilts it further down and gives it a
// horizontal view of its own, so what it frames stands higher, between the buttons along the
// top and those along the bottom, with less ceiling above; a wide window keeps the scene's view.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

class TallView : public hr::Behaviour {
public:
    float tallPitch = 14;         // degrees down in a tall window
    float tallHorizontalFov = 52; // the horizontal view of a tall window, degrees

    void onStart() override;
    // Before the frame's other behaviours: a window that turns is framed from its first frame.
    void onFrame() override;

private:
    void apply();
    float wideFov_ = 0;         // the scene's own minimum horizontal view
    glm::vec3 wideEuler_{0.0f}; // the scene's own rotation
    int shape_ = 0;             // 1 tall, -1 wide, 0 not framed yet
};
