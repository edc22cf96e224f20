// bullet_fire — a flame: a trigger that pays on its first touch of the character.
#pragma once
#include "platform/core/behaviour.h"

class bullet_fire : public hr::Behaviour {
public:
    int scoreAtk = 5;   // coins for the hit, written by the firing weapon
    bool hitDO = false; // paid: every further contact is ignored

    void onTriggerEntered(const hr::TriggerContact& t) override;
};
