// atkTank — the tank of the tank strike: drives in, fires a volley at the character, drives out.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/types.h"

class atkTank : public hr::Behaviour {
public:
    float speed = 0;                       // units per second along forward; negated to leave
    float posXstop = -1;                   // world x to pass (strictly) to stop and fire
    float atkCD = 3;                       // seconds from arrival to the first shot and between shots
    hr::Handle<hr::GameObject> firePoint;  // muzzle, turns with the turret
    float forceCount = 0;                  // push handed to each bullet
    int scoreAtk = 10;                     // coins per hit handed to each bullet
    hr::TemplateRef fxFire;                // muzzle effect, one per shot
    hr::TemplateRef bullet;                // projectile fired
    int atkNumMax = 5;                     // shots per volley
    int atkNum = 0;                        // shots fired so far
    float timeTemp = 0;                    // game time after which the next shot may go
    bool stopDO = false;                   // standing and firing
    hr::Handle<hr::GameObject> playerPoint; // the aiming point "playerPoint (1)"
    hr::Handle<hr::GameObject> tankHead;   // the turret, child "head"
    float posXbegin = 0;                   // world x at start; behind it the tank goes

    void onStart() override;
    void onFixedStep() override;

private:
    void fire();
};
