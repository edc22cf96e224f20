// atkTankGun — the tank-strike marker: summons the tank unless one is in the room.
#pragma once
#include "platform/core/behaviour.h"

class atkTankGun : public hr::Behaviour {
public:
    void mouseUp();

    void onStart() override;
};
