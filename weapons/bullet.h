// bullet — a physical bullet: pushed once at start, pays on its first hit on the character.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/types.h"

class bullet : public hr::Behaviour {
public:
    float forceCount = 0;   // push at start, written by the firing weapon
    int scoreAtk = 5;       // coins for the hit, written by the firing weapon
    hr::TemplateRef fxHit;  // effect left where the bullet hits the character
    bool hitDO = false;     // paid: every further contact is ignored

    void onStart() override;
    void onCollisionBegan(const hr::Collision& c) override;
};
