// Places the top surface of a ball-shaped fill gauge at the height of the fill level and
// slides it sideways one unit per frame, so the surface seems to ripple.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/ui/ui.h"

class BallMask : public hr::Behaviour {
public:
    hr::Handle<hr::Image> mask;                         // the fill image; its fill amount is the level
    hr::Handle<hr::GameObject> fillEnding;              // carries the image of the top surface
    hr::Handle<hr::RectTransform> ballFillTopTransform; // placement of that image
    float ballFill = 0;                                 // the level last read
    glm::vec3 ballFillTopPosition{0.0f};                // local position last given to the top
    float ballFillX = 0;                                // sideways offset, 0 to 99

    // Height of the top surface over its zero line when the gauge is full.
    static constexpr float kFullHeight = 172;
    // The sideways offset starts again after this many frames.
    static constexpr float kPeriod = 100;

    void onStart() override;
    void onLateFrame() override;
};
