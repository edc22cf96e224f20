// weapons/coinArrive.h — on a coin piece: once the piece reaches the coin counter's marker its
// visible coin goes out, so pieces merge into the counter instead of circling around it until
// their time is up.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class coinArrive : public hr::Behaviour {
public:
    float radius = 0.3f;  // this close to the marker counts as arrived
    bool arrived = false; // set once; the coin stays hidden from then on

    void onFixedStep() override;
};
