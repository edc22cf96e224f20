// bullet_light — a beam: a trigger growing along its forward axis until it hits the character.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/types.h"

class bullet_light : public hr::Behaviour {
public:
    float scaleSpeed = 0;     // added to the local z scale every physics step
    bool scaleOverDO = false; // hit the character: growth stops
    int scoreAtk = 5;         // coins for the hit, written by the firing weapon
    hr::TemplateRef fxHit;    // effect at the child "hitPoint" on every contact
    bool hitDO = false;       // paid: every further contact is ignored

    void onStart() override;
    void onFixedStep() override;
    void onTriggerEntered(const hr::TriggerContact& t) override;
};
