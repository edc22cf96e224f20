// knife — a throwing knife: aims while held, is thrown on release, sticks in the character.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/errors.h"
#include "platform/core/game_object.h"
#include "platform/core/types.h"

class knife : public hr::Behaviour {
public:
    float forceCount = 0;                             // strength of the throw along forward
    int scoreAtk = 5;                                 // coins for a hit on the character
    hr::List<hr::Handle<hr::GameObject>> playerPoint; // aiming points found at start
    int playerPointNum = 0;                           // the one this knife aims at
    bool mouseUpDO = false;                           // released: no more aiming
    hr::TemplateRef fxHit;                            // effect left at every contact
    bool hitDO = false;                               // stuck in the character: contacts ignored

    void mouseUp();

    void onStart() override;
    void onFixedStep() override;
    void onCollisionBegan(const hr::Collision& c) override;
};
