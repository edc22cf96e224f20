#include "assets/game_sprites.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

#include "platform/graphics/sprite_art.h"

namespace hr::assets {
namespace {

using gfx::Bitmap;
using glm::vec2;
namespace art = gfx::art;

constexpr int kIcon = 128;
const Color white = hexColor(0xffffff);

} // namespace

// A gold coin is always gold.
Bitmap paintCoin(int size)
{
    Bitmap img(size, size);
    vec2 c{size * 0.5f, size * 0.5f};
    float r = size * 0.5f - 1;
    art::fill(img, hexColor(0xe09a1c), [&](vec2 p) { return art::circle(p, c, r); });
    art::fill(img, hexColor(0xffc93c), [&](vec2 p) { return art::circle(p, c - vec2(0, size * 0.03f), r * 0.86f); });
    art::fill(img, hexColor(0xf2ad27), [&](vec2 p) { return art::circle(p, c, r * 0.62f); });
    art::fill(img, hexColor(0xffdd6b), [&](vec2 p) { return art::star(p, c, r * 0.42f, r * 0.2f, 5); });
    // A small shine in the upper left.
    art::fill(img, hexColor(0xffffff, 0.7f), [&](vec2 p) {
        return art::segment(p, c + vec2(-r * 0.55f, -r * 0.2f), c + vec2(-r * 0.3f, -r * 0.55f), size * 0.07f);
    });
    return img;
}

namespace {

// Signed distance to a convex polygon given clockwise on screen (y down), negative inside.
float polygon(vec2 p, const vec2* corners, int n)
{
    float outside = 0, inside = -1e9f;
    bool in = true;
    for (int i = 0; i < n; ++i) {
        const vec2 a = corners[i], b = corners[(i + 1) % n];
        const vec2 e = glm::normalize(b - a);
        const vec2 normal{e.y, -e.x}; // outward for a clockwise polygon with y down
        const float d = glm::dot(p - a, normal);
        if (d > 0)
            in = false;
        inside = std::max(inside, d);
        outside = std::max(outside, d);
    }
    if (in)
        return inside;
    float best = 1e9f;
    for (int i = 0; i < n; ++i)
        best = std::min(best, art::segment(p, corners[i], corners[(i + 1) % n], 0));
    return std::max(best, outside);
}

Bitmap copyOf(const gfx::SpriteAtlas& atlas, std::string_view name)
{
    if (auto id = atlas.find(name))
        return gfx::spritePicture(atlas, *id);
    return Bitmap(8, 8, {255, 255, 255, 255});
}

gfx::Insets insetsOf(const gfx::SpriteAtlas& atlas, std::string_view name)
{
    if (auto id = atlas.find(name))
        return atlas.sprite(*id).border;
    return {};
}

Bitmap pill()
{
    // A disc sliced at its full radius: stretched sideways it stays a pill at any height.
    Bitmap img(kIcon, kIcon);
    const float h = kIcon * 0.5f;
    art::fill(img, white, [&](vec2 p) { return art::circle(p, {h, h}, h - 1); });
    return img;
}

Bitmap roundButton()
{
    // A round button with the same darker lip as the rectangular one.
    Bitmap img(kIcon, kIcon);
    const float h = kIcon * 0.5f, lip = kIcon * 0.07f;
    art::fill(img, hexColor(0xc8c8d0), [&](vec2 p) { return art::circle(p, {h, h}, h - 1); });
    art::fill(img, white, [&](vec2 p) { return art::circle(p, {h, h - lip * 0.5f}, h - 1 - lip * 0.5f); });
    return img;
}

Bitmap play()
{
    Bitmap img(kIcon, kIcon);
    const float s = kIcon;
    const vec2 c[3] = {{s * 0.3f, s * 0.18f}, {s * 0.84f, s * 0.5f}, {s * 0.3f, s * 0.82f}};
    art::fill(img, white, [&](vec2 p) { return polygon(p, c, 3) - s * 0.05f; });
    return img;
}

Bitmap autoFire()
{
    // A loop arrow around a dot: it keeps going by itself (not a video's play triangle).
    Bitmap img(kIcon, kIcon);
    const float s = kIcon, h = s * 0.5f, r = s * 0.32f, t = s * 0.075f;
    const vec2 c{h, h};
    const float gap = glm::radians(70.0f); // the open part of the loop, up and to the right
    art::fill(img, white, [&](vec2 p) {
        const vec2 d = p - c;
        float ring = std::abs(glm::length(d) - r) - t;
        // Angle from twelve o'clock, clockwise on screen (y down).
        const float a = std::atan2(d.x, -d.y);
        if (a > 0 && a < gap)
            ring = std::max(ring, std::min(a, gap - a) * r);
        return std::min(ring, art::circle(p, c, s * 0.1f));
    });
    // The arrow head on the loop's end at twelve o'clock, pointing clockwise into the gap.
    const vec2 end{c.x, c.y - r};
    const vec2 head[3] = {{end.x - s * 0.13f, end.y - s * 0.16f}, {end.x + s * 0.15f, end.y}, {end.x - s * 0.13f, end.y + s * 0.16f}};
    art::fill(img, white, [&](vec2 p) { return polygon(p, head, 3); });
    return img;
}

Bitmap chevron(bool right)
{
    Bitmap img(kIcon, kIcon);
    const float s = kIcon, k = right ? 1.0f : -1.0f, t = s * 0.15f;
    const vec2 tip{s * 0.5f + k * s * 0.16f, s * 0.5f};
    const vec2 a{s * 0.5f - k * s * 0.14f, s * 0.2f}, b{s * 0.5f - k * s * 0.14f, s * 0.8f};
    art::fill(img, white, [&](vec2 p) { return std::min(art::segment(p, a, tip, t), art::segment(p, tip, b, t)); });
    return img;
}

Bitmap back()
{
    // An arrow pointing left: a shaft and a head.
    Bitmap img(kIcon, kIcon);
    const float s = kIcon, t = s * 0.13f;
    const vec2 tip{s * 0.2f, s * 0.5f};
    art::fill(img, white, [&](vec2 p) {
        return std::min({art::segment(p, tip, {s * 0.82f, s * 0.5f}, t), art::segment(p, tip, {s * 0.46f, s * 0.24f}, t),
                         art::segment(p, tip, {s * 0.46f, s * 0.76f}, t)});
    });
    return img;
}

Bitmap check()
{
    Bitmap img(kIcon, kIcon);
    const float s = kIcon, t = s * 0.15f;
    const vec2 a{s * 0.2f, s * 0.52f}, b{s * 0.42f, s * 0.74f}, c{s * 0.82f, s * 0.28f};
    art::fill(img, white, [&](vec2 p) { return std::min(art::segment(p, a, b, t), art::segment(p, b, c, t)); });
    return img;
}

Bitmap adBadge()
{
    // A little screen with a play button on it: "watch a video".
    Bitmap img(kIcon, kIcon);
    const float s = kIcon;
    const vec2 c{s * 0.5f, s * 0.47f};
    art::fill(img, white, [&](vec2 p) { return art::roundRect(p, c, {s * 0.42f, s * 0.3f}, s * 0.1f); });
    art::fill(img, white, [&](vec2 p) { return art::segment(p, {s * 0.36f, s * 0.86f}, {s * 0.64f, s * 0.86f}, s * 0.08f); });
    const vec2 tri[3] = {{s * 0.42f, s * 0.32f}, {s * 0.64f, s * 0.47f}, {s * 0.42f, s * 0.62f}};
    art::cut(img, [&](vec2 p) { return polygon(p, tri, 3) - s * 0.02f; });
    return img;
}

Bitmap gear()
{
    Bitmap img(kIcon, kIcon);
    const float s = kIcon;
    const vec2 c{s * 0.5f, s * 0.5f};
    art::fill(img, white, [&](vec2 p) {
        float d = art::circle(p, c, s * 0.3f);
        for (int i = 0; i < 8; ++i) {
            const float a = glm::two_pi<float>() * i / 8;
            const vec2 dir{std::cos(a), std::sin(a)};
            d = std::min(d, art::segment(p, c + dir * (s * 0.2f), c + dir * (s * 0.38f), s * 0.14f));
        }
        return d;
    });
    art::cut(img, [&](vec2 p) { return art::circle(p, c, s * 0.13f); });
    return img;
}

// The ball gauge (UI/ballGauge), 1.5 pixels to each of the gauge's 172 units across.
constexpr float kBall = 1.5f;

// The liquid's surface: waves of 100 units each across 272 (100 to the left of the ball and the
// ball's 172), solid below the crest line, so sliding it sideways by a whole wave looks the
// same and the ripple never jumps.
Bitmap ballWave()
{
    const int w = static_cast<int>(272 * kBall), h = static_cast<int>(24 * kBall);
    Bitmap img(w, h, {230, 230, 230, 0}); // clear pixels of the body's colour: no dark fringe when filtered
    const float period = 100 * kBall, middle = h * 0.5f;
    auto crest = [&](float x) {
        const float u = glm::two_pi<float>() * x / period;
        return middle - (3.0f * std::sin(u) + 1.0f * std::sin(2 * u + 0.8f)) * kBall;
    };
    // The body a shade darker than the tint, so the crest's light line can be the tint itself:
    // tint it with the liquid's colour over 0.9, as the fill is tinted with the liquid's own.
    art::fill(img, hexColor(0xe6e6e6), [&](vec2 p) { return crest(p.x) - p.y; });
    art::fill(img, white, [&](vec2 p) { return std::abs(p.y - crest(p.x) - 1.6f * kBall) - 0.9f * kBall; });
    return img;
}

// What lies around the ball where the sliding surface reaches past it: opaque everywhere but a
// round hole the size of the ball, tinted the colour of whatever the gauge stands on. The hole
// sits 100 units from the left and 12 from the bottom, as far as the surface ever reaches.
Bitmap ballMask()
{
    const int w = static_cast<int>(372 * kBall), h = static_cast<int>(196 * kBall);
    Bitmap img(w, h, {255, 255, 255, 0});
    const vec2 centre{186 * kBall, 98 * kBall};
    art::fill(img, white, [&](vec2 p) { return -art::circle(p, centre, 85.5f * kBall); });
    return img;
}

// The glass over it all, in its own colours (tint it white): a shade towards the edge that
// rounds the ball, a soft shine at the upper left and a thin rim.
Bitmap ballGlass()
{
    const int size = static_cast<int>(172 * kBall);
    Bitmap img(size, size, {255, 255, 255, 0});
    const float r = size * 0.5f;
    const vec2 c{r, r};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const vec2 p{x + 0.5f, y + 0.5f};
            const float d = glm::length(p - c) / r;
            if (d >= 1)
                continue;
            const float edge = std::clamp((d - 0.62f) / 0.38f, 0.0f, 1.0f);
            img.blend(x, y, hexColor(0x9a4a5c), 0.2f * edge * edge);
        }
    art::fill(img, hexColor(0xffffff, 0.55f), [&](vec2 p) {
        // A crescent along the upper left: inside one disc, outside another a little lower right.
        const float crescent = std::max(art::circle(p, c, r * 0.84f), -art::circle(p, c + vec2(0.09f, 0.11f) * r, r * 0.84f));
        return std::max(crescent, p.y - c.y * 0.85f);
    });
    art::fill(img, hexColor(0xffffff, 0.7f), [&](vec2 p) { return art::circle(p, c + vec2(-0.42f, -0.5f) * r, r * 0.07f); });
    art::fill(img, hexColor(0xdf9a93), [&](vec2 p) { return std::abs(art::circle(p, c, r - 2.5f)) - 1.6f; });
    return img;
}

} // namespace

void addGameSprites(gfx::SpriteAtlas& atlas)
{
    if (!atlas.find(gfx::sprites::panel))
        gfx::addBuiltinSprites(atlas, paintCoin); // as the presenter adds them, with the game's advert
    // The built-in shapes under the names content uses, and the coin among them.
    const auto alias = [&](const char* name, std::string_view builtin) {
        atlas.add(name, copyOf(atlas, builtin), insetsOf(atlas, builtin));
    };
    alias("ui/panel", gfx::sprites::panel);
    alias("ui/button", gfx::sprites::button);
    alias("ui/circle", gfx::sprites::circle);
    alias("ui/ring", gfx::sprites::ring);
    alias("ui/shadow", gfx::sprites::shadow);
    alias("ui/white", gfx::sprites::white);
    atlas.add(coinSprite, paintCoin(kIcon));
    alias("icons/lock", gfx::sprites::lock);
    alias("icons/clock", gfx::sprites::clock);
    alias("icons/star", gfx::sprites::star);
    const int half = kIcon / 2 - 1;
    atlas.add("ui/pill", pill(), {half, half, half, half});
    atlas.add("ui/round", roundButton());
    atlas.add("icons/play", play());
    atlas.add("icons/autoFire", autoFire());
    atlas.add("icons/back", back());
    atlas.add("icons/ad", adBadge());
    atlas.add("icons/settings", gear());
    atlas.add("icons/arrowLeft", chevron(false));
    atlas.add("icons/arrowRight", chevron(true));
    atlas.add("icons/check", check());
    atlas.add("ui/ballWave", ballWave());
    atlas.add("ui/ballMask", ballMask());
    atlas.add("ui/ballGlass", ballGlass());
}

} // namespace hr::assets
