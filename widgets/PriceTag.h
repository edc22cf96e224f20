// PriceTag — colours a price label by whether the player can afford it right now, so prices
// out of reach look it. Reads the live coin count of the scene's manager.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/types.h"

class PriceTag : public hr::Behaviour {
public:
    hr::Color affordable{0.18f, 0.2f, 0.28f, 1};  // label colour when the coins cover the price
    hr::Color unaffordable{0.86f, 0.3f, 0.3f, 1}; // label colour when they do not

    void onLateFrame() override;
};
