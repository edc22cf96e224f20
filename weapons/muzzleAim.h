// muzzleAim — keeps a turret's muzzle pointed at the point its gun aims at. The gun turns about
// its floor point while the muzzle sits half a metre above it, so a muzzle fixed along the gun's
// axis shoots over a small target such as the head; this one meets it from any distance.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class muzzleAim : public hr::Behaviour {
public:
    hr::Handle<hr::GameObject> turret; // the object carrying the gun

    // Runs after the gun's own step (the muzzle is created after the turret), so the next shot
    // leaves along the line from the muzzle to the gun's aiming point.
    void onFixedStep() override;
};
