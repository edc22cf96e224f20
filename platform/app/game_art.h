// What a game draws with besides its scenes, handed to the presenter at start-up: the named
// interface sprites its content uses, the rule that makes a sprite from the game's own objects
// the first time content names it, and the clip the engine's cards click with.
#pragma once
#include <functional>
#include <string>

#include "platform/graphics/icon_maker.h"
#include "platform/graphics/sprite_atlas.h"

namespace hr::present {

// Adds the game's sprites to the atlas (the engine's built-in shapes are already in it).
using SpriteProvider = std::function<void(gfx::SpriteAtlas&)>;

struct GameArt {
    SpriteProvider sprites;
    IconRule icons;
    std::string pressSound; // the clip a card's button plays when pressed; none: silent
};

} // namespace hr::present
