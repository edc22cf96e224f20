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

    // A weapon whose life is cut short (its battle left mid-timer) no longer runs, so the
    // manager's record of the latest auto-fire weapon is cleared as its normal end would.
    void onRemoved() override;

private:
    bool running_ = false; // between the start of its life and its normal end
};
