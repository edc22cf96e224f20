// Puppet — holds a character for display, as the animation preview shows one: every body
// under it follows its place in the animation (kinematic) instead of its own physics, and the
// character's own behaviours rest, so what an animation moves stays as it was drawn.
#pragma once
#include "platform/core/behaviour.h"

class Puppet : public hr::Behaviour {
public:
    void onCreated() override;
};
