// FirstHint — the one-line hint of a first battle ("Tap the floor to drop a weapon"): shown
// until the player has dropped a weapon once, then never again.
#pragma once
#include <string>

#include "platform/core/behaviour.h"

class FirstHint : public hr::Behaviour {
public:
    std::string doneKey = "tutorial.weaponDropped"; // preference key of its own, 1 once done

    void onStart() override;
    void onFrame() override;
};
