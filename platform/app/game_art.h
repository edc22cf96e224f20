// What a game draws with besides its scenes, handed to the presenter at start-up: the named
// interface sprites its content uses, the rule that makes a sprite from the game's own objects
// the first time content names it, its window's icon, what the engine's cards say and show and
// the clip they click with, and the look of the immediate interface's buttons.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/core/color.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/icon_maker.h"
#include "platform/graphics/sprite_atlas.h"

namespace hr::present {

// Adds the game's sprites to the atlas (the engine's built-in shapes are already in it).
using SpriteProvider = std::function<void(gfx::SpriteAtlas&)>;
// The game's icon at a size in pixels (the window's, and the desktop's at every theme size).
using IconPainter = std::function<gfx::Bitmap(int size)>;

// What the engine's cards (the stand-in ads, the rating prompt, the quit card) say and show in
// the game's words. Left empty, a card shows nothing in that place, or a plain word of its own.
struct CardWords {
    std::string adLine;          // the advert's line under it
    std::string rewardedHeading; // a rewarded ad's heading when the provider names no offer
    std::string ratingQuestion;  // the rating prompt's question
    std::string quitQuestion;    // the quit card's question
    std::string quitNote;        // the line under it
};

// The immediate interface's buttons: at rest, under the pointer and pressed, their text, and
// their corners' radius in pixels.
struct ButtonColors {
    Color normal, hovered, pressed, text;
    float cornerRadius = 0;
};

struct GameArt {
    SpriteProvider sprites;
    IconRule icons;
    IconPainter windowIcon; // none: the window has the system's
    IconPainter adPicture;  // the stand-in advert's picture; none: the advert has none
    CardWords cards;
    std::string pressSound; // the clip a card's button plays when pressed; none: silent
    std::optional<ButtonColors> buttons; // none: Dear ImGui's own
};

} // namespace hr::present
