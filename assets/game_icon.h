// The game's icon, drawn by code: the window shows it, and the desktop at every theme size.
#pragma once
#include "platform/graphics/bitmap.h"

namespace hr::assets {

gfx::Bitmap paintGameIcon(int size);

} // namespace hr::assets
