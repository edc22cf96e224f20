// destroyMe — removes its object once the game time it has counted reaches a limit.
#pragma once
#include "platform/core/behaviour.h"

class destroyMe : public hr::Behaviour {
public:
    float timer = 0;       // seconds counted so far (only while enabled)
    float deathtimer = 10; // counted seconds after which the object goes

    void onFrame() override;
};
