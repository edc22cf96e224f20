// widgets/Celebration.h — a small burst of confetti in front of the main camera when something
// good happens (a purchase, an unlock, a reward). `Celebrate` is bound in the scene or sent by name;
// with `playOnEnable` the burst comes whenever its object is shown (a "you got it" panel).
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/types.h"

class Celebration : public hr::Behaviour {
public:
    hr::TemplateRef effect;   // the confetti, created pointing up
    float distance = 3;       // in front of the camera
    float below = 1.2f;       // under the view's centre, so the burst rises into view
    bool playOnEnable = false;

    void Celebrate();
    void onEnabled() override;

    int played() const { return played_; }

private:
    int played_ = 0;
};
