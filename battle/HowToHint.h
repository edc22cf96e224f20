// HowToHint — on a one-line label of the battle: the first time a weapon of a kind is picked, it
// says how that kind is used ("Hold to fire", "Release to throw", "Tap to call the tank"), and
// keeps saying it until the player has dropped one and let it go; then never again for that kind.
#pragma once
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui.h"

class weaponInfo;

class HowToHint : public hr::Behaviour {
public:
    std::string keyPrefix = "tutorial.howTo."; // + the kind: 1 once the kind has been used

    void onStart() override;
    void onLateFrame() override;

    // The preference key that records that `kind` has been taught.
    std::string keyOf(const std::string& kind) const { return keyPrefix + kind; }

private:
    const weaponInfo* selected() const;
    hr::Handle<hr::GameObject> held_; // the weapon in hand, while its kind is being taught
    std::string heldKind_;
};
