// The interface sprites that scenes name by resource path ("ui/pill", "icons/play", ...),
// drawn by code. White where content tints them; the coin keeps its gold.
#pragma once
#include <string_view>

#include "platform/graphics/sprite_atlas.h"

namespace hr::assets {

// Adds the built-in sprites and every named sprite of the game to the atlas.
void addGameSprites(gfx::SpriteAtlas& atlas);

// The coin, in its own gold: the sprite content names, and its picture at a size in pixels
// (the stand-in advert shows it too).
inline constexpr std::string_view coinSprite = "icons/coin";
gfx::Bitmap paintCoin(int size);

} // namespace hr::assets
