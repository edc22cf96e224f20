// The game's icon: a gold coin on a soft blue tile.
#include "assets/game_icon.h"

#include "platform/graphics/sprite_art.h"

namespace hr::assets {

// Layers a square picture from back to front, tile, coin rim, coin face and star, with each length
// a fraction of the size.
gfx::Bitmap paintGameIcon(int size)
{
    using glm::vec2;
    namespace art = gfx::art;
    gfx::Bitmap img(size, size);
    float s = static_cast<float>(size);
    vec2 c{s * 0.5f, s * 0.5f};
    art::fill(img, hexColor(0x7ec8f2), [&](vec2 p) { return art::roundRect(p, c, {s * 0.47f, s * 0.47f}, s * 0.2f); });
    art::fill(img, hexColor(0xe09a1c), [&](vec2 p) { return art::circle(p, c, s * 0.32f); });
    // Raised by 0.02 of the size, so the rim shows 0.03 above the face and 0.07 below.
    art::fill(img, hexColor(0xffc93c), [&](vec2 p) { return art::circle(p, c - vec2(0, s * 0.02f), s * 0.27f); });
    art::fill(img, hexColor(0xfff0b0), [&](vec2 p) { return art::star(p, c, s * 0.16f, s * 0.075f, 5); });
    return img;
}

} // namespace hr::assets
