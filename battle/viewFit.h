// battle/viewFit.h — on the battle camera: in a tall window it looks closer at the character
// (a narrower view, tilted further down, so the character is not lost in ceiling and floor),
// and widens again just enough to keep every dropped weapon and the tank in sight; in a wide
// window it keeps the scene's own view.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

class viewFit : public hr::Behaviour {
public:
    float tallHorizontalFov = 46; // degrees, the narrowest horizontal view of a tall window
    float maxHorizontalFov = 84;  // never wider than this
    float tallPitch = 20;         // degrees down in a tall window
    float weaponRadius = 0.4f;    // kept in view around a weapon's position
    float tankRadius = 1.4f;      // around the tank's stop place
    float easing = 4;             // how fast the view follows (per second of real time)

    void onStart() override;
    // Before the frame's other behaviours, so the placement control's rays and the bar's ray
    // blocker see this frame's view.
    void onFrame() override;
    // The horizontal field (degrees) a tall window needs to keep these in view.
    float neededHorizontalFov() const;

private:
    void apply(bool snap);
    float wideFov_ = 0;          // the scene's own minimum horizontal field
    float wideVerticalFov_ = 60; // the scene's own vertical field
    glm::vec3 wideEuler_{0.0f};  // the scene's own rotation
    float current_ = 0;
    bool wasTall_ = false;
};
