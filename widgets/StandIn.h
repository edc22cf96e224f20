// StandIn — shows one element in place of another while that one is hidden: the no-money
// panel's "OK" where the free-coins button stands when no ad is ready, so the panel never
// shows an empty space.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class StandIn : public hr::Behaviour {
public:
    hr::Handle<hr::GameObject> standsFor; // the element watched
    hr::Handle<hr::GameObject> standIn;   // shown exactly while that one is hidden

    void onEnabled() override;
    // After the frame's work, so it follows whatever hid or showed the watched element.
    void onLateFrame() override;

private:
    void follow();
};
