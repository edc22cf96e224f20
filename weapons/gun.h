// gun — a gun turret: aims at one point of the character and fires on a cadence until released.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/errors.h"
#include "platform/core/game_object.h"
#include "platform/core/types.h"

class gun : public hr::Behaviour {
public:
    float atkCD = 0;                                 // seconds between shots
    hr::TemplateRef bullet;                          // projectile fired
    hr::Handle<hr::GameObject> firePoint;            // muzzle: each shot's position and rotation
    float forceCount = 0;                            // push handed to a physical bullet
    float piancha = 0;                               // half-width of the spread, degrees per axis
    int scoreAtk = 10;                               // coins per hit handed to the projectile
    hr::TemplateRef fxFire;                          // muzzle effect, one per shot
    float timeTemp = 0;                              // game time after which the next shot may go
    bool overDO = false;                             // released: no more aiming or firing
    hr::List<hr::Handle<hr::GameObject>> playerPoint; // aiming points found at start
    int playerPointNum = 0;                          // the one this gun aims at
    hr::TemplateRef gunCasingPrefab;                 // casing ejected with each shot
    hr::Handle<hr::GameObject> gunCasingPositionRef; // where the casing appears
    bool gunHasCasing = false;

    void mouseUp();

    void onStart() override;
    void onFixedStep() override;

private:
    void fire();
};
