// The built-in interface sprites, white so that a tint gives their colour.
#include "platform/graphics/sprite_art.h"
#include "platform/graphics/sprite_atlas.h"

#include <algorithm>
#include <cmath>

namespace hr::gfx {
namespace {

using glm::vec2;

// The half extent is h - 1, so the shape stops one pixel short of the bitmap's edge: at size 96 it
// spans 1 to 95.
Bitmap roundedPanel(int size, float radius)
{
    Bitmap img(size, size);
    float h = size * 0.5f;
    art::fill(img, hexColor(0xffffff), [&](vec2 p) { return art::roundRect(p, {h, h}, {h - 1, h - 1}, radius); });
    return img;
}

Bitmap button(int size, float radius)
{
    // A lip along the bottom, a little darker, gives the button its pressable thickness.
    Bitmap img(size, size);
    float h = size * 0.5f;
    float lip = size * 0.1f;
    // The darker shape goes first and the white face then covers all but the lip. At size 96 the
    // lip is 9.6: the face spans 1 to 85.4 and the darker colour shows from there to 95.
    art::fill(img, hexColor(0xc8c8d0), [&](vec2 p) { return art::roundRect(p, {h, h}, {h - 1, h - 1}, radius); });
    art::fill(img, hexColor(0xffffff), [&](vec2 p) {
        return art::roundRect(p, {h, h - lip * 0.5f}, {h - 1, h - 1 - lip * 0.5f}, radius);
    });
    return img;
}

Bitmap lock(int size)
{
    Bitmap img(size, size);
    float s = static_cast<float>(size);
    vec2 c{s * 0.5f, s * 0.5f};
    Color white = hexColor(0xffffff);
    // The shackle: the upper half of a thick ring, continuing straight down into the body.
    float ringR = s * 0.2f, thick = s * 0.09f;
    vec2 ringC{c.x, s * 0.38f};
    art::fill(img, white, [&](vec2 p) {
        if (p.y < ringC.y) // y grows downwards: this is the arch
            return std::abs(art::circle(p, ringC, ringR)) - thick * 0.5f;
        // The legs end at 0.6 of the size, below the body's top edge at 0.44, so shackle and body
        // overlap without a gap.
        return std::min(art::segment(p, {c.x - ringR, ringC.y}, {c.x - ringR, s * 0.6f}, thick),
                        art::segment(p, {c.x + ringR, ringC.y}, {c.x + ringR, s * 0.6f}, thick));
    });
    art::fill(img, white, [&](vec2 p) { return art::roundRect(p, {c.x, s * 0.68f}, {s * 0.32f, s * 0.24f}, s * 0.07f); });
    // The keyhole is cut after the body is filled; a later fill would cover it again.
    art::cut(img, [&](vec2 p) { return art::circle(p, {c.x, s * 0.64f}, s * 0.06f); });
    art::cut(img, [&](vec2 p) { return art::segment(p, {c.x, s * 0.64f}, {c.x, s * 0.78f}, s * 0.05f); });
    return img;
}

Bitmap clock(int size)
{
    Bitmap img(size, size);
    float s = static_cast<float>(size);
    vec2 c{s * 0.5f, s * 0.5f};
    Color white = hexColor(0xffffff);
    // Taking the absolute distance to a circle leaves a band around its line: here from 0.35 to
    // 0.45 of the size.
    art::fill(img, white, [&](vec2 p) { return std::abs(art::circle(p, c, s * 0.4f)) - s * 0.05f; });
    // With y growing downwards, the negative offset points this hand straight up; the next one
    // points right and slightly down, near four o'clock.
    art::fill(img, white, [&](vec2 p) { return art::segment(p, c, c + vec2(0, -s * 0.26f), s * 0.08f); });
    art::fill(img, white, [&](vec2 p) { return art::segment(p, c, c + vec2(s * 0.18f, s * 0.1f), s * 0.08f); });
    return img;
}

Bitmap disc(int size)
{
    Bitmap img(size, size);
    float h = size * 0.5f;
    art::fill(img, hexColor(0xffffff), [&](vec2 p) { return art::circle(p, {h, h}, h - 1); });
    return img;
}

Bitmap ring(int size)
{
    Bitmap img(size, size);
    float h = size * 0.5f;
    // The band's outer edge lies at 0.48 of the size, inside the bitmap: 61.44 of the available 64
    // at size 128.
    art::fill(img, hexColor(0xffffff), [&](vec2 p) { return std::abs(art::circle(p, {h, h}, h - size * 0.08f)) - size * 0.06f; });
    return img;
}

Bitmap starSprite(int size)
{
    Bitmap img(size, size);
    float h = size * 0.5f;
    // The factor 1.06 lowers the star's centre, to 67.84 instead of 64 at size 128.
    art::fill(img, hexColor(0xffffff), [&](vec2 p) { return art::star(p, {h, h * 1.06f}, h - 1, h * 0.45f, 5); });
    return img;
}

Bitmap shadow(int size, float radius, float softness)
{
    Bitmap img(size, size);
    float h = size * 0.5f;
    // The solid shape is inset by the softness, which leaves that much room for the fade. At size
    // 96 and softness 16 it spans 16 to 80.
    art::glow(img, hexColor(0x000000, 1.0f),
              [&](vec2 p) { return art::roundRect(p, {h, h}, {h - softness, h - softness}, radius); }, softness);
    return img;
}

} // namespace

void addBuiltinSprites(SpriteAtlas& atlas, const std::function<Bitmap(int size)>& advert)
{
    // The slice borders must contain the whole corner, since the middle stretches: 1 pixel of
    // inset plus a radius of 28 fits in 32. The button's lip lies inside its bottom border too, so
    // it keeps its height on tall buttons.
    atlas.add(sprites::panel, roundedPanel(96, 28), {32, 32, 32, 32});
    atlas.add(sprites::button, button(96, 28), {32, 32, 32, 32});
    atlas.add(sprites::circle, disc(128));
    atlas.add(sprites::ring, ring(128));
    // Without a callback no advert sprite is added here.
    if (advert)
        atlas.add(sprites::advert, advert(128));
    atlas.add(sprites::lock, lock(128));
    atlas.add(sprites::clock, clock(128));
    atlas.add(sprites::star, starSprite(128));
    // The corner takes 16 of fade plus a radius of 28, exactly the border of 44, leaving 8 pixels
    // in the middle to stretch.
    atlas.add(sprites::shadow, shadow(96, 28, 16), {44, 44, 44, 44});
    atlas.add(sprites::white, Bitmap(8, 8, {255, 255, 255, 255}));
}

} // namespace hr::gfx
