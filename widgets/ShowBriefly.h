// ShowBriefly — a message that goes away by itself: each time its object is shown it stays for
// `showFor` seconds of game time and then hides itself again (a purchase confirmation that
// must not linger over the next item).
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/routine.h"

class ShowBriefly : public hr::Behaviour {
public:
    float showFor = 1.5f; // seconds of game time the object stays shown

    void onEnabled() override;

private:
    hr::Routine hideLater();
};
