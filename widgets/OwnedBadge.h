// OwnedBadge — on a buy button: while its label reads `ownedText` the button looks like a flat
// badge instead of something to press (its own sprite and colours come back with "Buy").
#pragma once
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/types.h"
#include "platform/ui/ui.h"

class OwnedBadge : public hr::Behaviour {
public:
    hr::Handle<hr::Text> label;                 // the button's label
    std::string ownedText = "Owned";            // the label's text while the item is owned
    hr::SpriteRef badgeSprite;                  // the badge's picture
    hr::Color badgeColor{1, 1, 1, 0};           // the badge's colour
    hr::Color badgeTextColor{0.36f, 0.44f, 0.62f, 1}; // the label's colour on the badge

    void onStart() override;
    void onLateFrame() override;

private:
    hr::SpriteRef buttonSprite_;
    hr::Color buttonColor_, textColor_, outline_;
    bool badge_ = false;
};
