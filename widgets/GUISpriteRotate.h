// Spins its object about its own z axis by a fixed angle every physics step (a loading spinner).
#pragma once
#include "platform/core/behaviour.h"

class GUISpriteRotate : public hr::Behaviour {
public:
    float rotateSpeed = 1; // degrees per fixed physics step
    float rotation = 0;    // declared; nothing sets or reads it

    void onFixedStep() override;
};
