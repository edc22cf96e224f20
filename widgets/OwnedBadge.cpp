/*
 * Saves the button's normal look at start, then compares the label text late in each frame and
 * swaps between the two looks.
 */
#include "widgets/OwnedBadge.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"

using namespace hr;

void OwnedBadge::onStart()
{
    auto image = gameObject().get<Image>();
    buttonSprite_ = image->sprite;
    buttonColor_ = image->color;
    textColor_ = label->color;
    outline_ = label->outline;
}

void OwnedBadge::onLateFrame()
{
    const bool owned = label->text == ownedText;
    // Looks are written only on a change, so colours set elsewhere last until the next switch.
    if (owned == badge_)
        return;
    badge_ = owned;
    auto image = gameObject().get<Image>();
    image->sprite = owned ? badgeSprite : buttonSprite_;
    image->color = owned ? badgeColor : buttonColor_;
    label->color = owned ? badgeTextColor : textColor_;
    label->outline = owned ? Color{0, 0, 0, 0} : outline_;
}
