// The interface sprites that scenes name by resource path ("ui/pill", "icons/play", ...),
// drawn by code. White where content tints them; the coin keeps its gold.
#pragma once
#include <string_view>

#include "platform/render/sprite_atlas.h"

namespace hr::assets {

// Adds the built-in sprites and every named sprite of the game to the atlas.
void addGameSprites(gfx::SpriteAtlas& atlas);

} // namespace hr::assets
