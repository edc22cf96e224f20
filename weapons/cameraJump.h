// cameraJump — shakes its camera for a while after each request, then puts it back exactly.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/routine.h"

class cameraJump : public hr::Behaviour {
public:
    float jumpCD = 0.01f;        // shortest time between two jumps
    bool jumpDO = true;          // the next jump may be made
    float jumpLength = 0.5f;     // duration of a shake
    bool cameraJumpDO = false;   // a shake is running
    glm::vec3 positionTemp{0.0f}; // rest position, recorded at the request
    float strength = 0.1f;       // largest offset on local x and y

    void camera_jump();

    void onFrame() override;

private:
    hr::Routine waitJumpCD();
    hr::Routine waitJumpLength();
};
