// coinMove — a coin piece of the coin burst: flies off at random, curves to the coin counter.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class coinMove : public hr::Behaviour {
public:
    hr::Handle<hr::GameObject> coinObj;   // child "coin", the part that spins
    hr::Handle<hr::GameObject> coinPoint; // the marker tagged "coinPoint"

    void onStart() override;
    void onFixedStep() override;
};
