// battle/autoFireCD.h — gives a weapon placed by auto-fire its limited life.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"

class autoFireCD : public hr::Behaviour {
public:
    float autoCD = 0;                     // life of the weapon, seconds of game time
    hr::Handle<hr::GameObject> autoFirePoint; // the point this weapon occupies; free while active

    hr::Routine waitAutoCD();
    void begin() { startRoutine(waitAutoCD()); }
};
