// Mirrors its object along x once (a sprite faces the viewer from its -Z side) and turns it
// toward the main camera every frame: a sign in the room that always reads.
#pragma once
#include "platform/core/behaviour.h"

class LookAtCamera : public hr::Behaviour {
public:
    void onStart() override;
    void onFrame() override;
};
