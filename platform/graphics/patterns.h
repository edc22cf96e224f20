// Textures made by code, meant to be tinted by a material's base colour: mostly light values
// so that a tint keeps its brightness.
#pragma once
#include "platform/graphics/bitmap.h"

namespace hr::gfx {

Bitmap makeChecker(int size, int cells, Color a = hexColor(0xffffff), Color b = hexColor(0xdcdcdc));
// Planks along u with soft rings and grain.
Bitmap makeWood(int size, int planks = 4);
Bitmap makeStripes(int size, int stripes, Color a = hexColor(0xffffff), Color b = hexColor(0xe0e0e0));
// A soft round blob used by particles: white with alpha falling off to the edge.
Bitmap makeSoftDisc(int size);

} // namespace hr::gfx
