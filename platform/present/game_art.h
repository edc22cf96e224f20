// What a game draws with besides its scenes, handed to the presenter at start-up: the named
// interface sprites its content uses, the rule that makes a sprite from the game's own objects
// the first time content names it, and the clip the engine's cards click with.
#pragma once
#include <functional>
#include <string>

#include "platform/render/sprite_atlas.h"

namespace hr::present {

class IconMaker;

// Adds the game's sprites to the atlas (the engine's built-in shapes are already in it).
using SpriteProvider = std::function<void(gfx::SpriteAtlas&)>;
// Makes the sprite of that name with the icon maker when the name is one of the game's; true
// when it did.
using IconRule = std::function<bool(const std::string& spritePath, IconMaker&)>;

struct GameArt {
    SpriteProvider sprites;
    IconRule icons;
    std::string pressSound; // the clip a card's button plays when pressed; none: silent
};

} // namespace hr::present
