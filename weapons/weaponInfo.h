// weaponInfo — on a weapon template: what the player is told about the weapon. Its name and one
// short line on how it is used, shown on the new-weapon panel and the first time a weapon of its
// kind is picked.
#pragma once
#include <string>

#include "platform/core/behaviour.h"

class weaponInfo : public hr::Behaviour {
public:
    std::string title; // the weapon's name as the player reads it ("Machine gun")
    std::string howTo; // how it is used, one short line ("Hold to fire")
    std::string kind;  // weapons used alike share it ("turret"): the line is taught once per kind
};
