// The interface sprites that scenes name by resource path ("ui/pill", "icons/play", ...),
// drawn by code. White where content tints them; the coin keeps its gold.
#pragma once
#include <string_view>

#include "platform/render/sprite_atlas.h"

namespace hr::present {

// Adds the built-in sprites and every named sprite of the game to the atlas.
void addGameSprites(gfx::SpriteAtlas& atlas);

// The picture of one sprite as it sits in the atlas.
gfx::Image spritePicture(const gfx::SpriteAtlas& atlas, gfx::SpriteId id);

} // namespace hr::present
