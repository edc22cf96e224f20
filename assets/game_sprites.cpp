#include "assets/game_sprites.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

#include "platform/graphics/sprite_art.h"

namespace hr::assets {
namespace {

using gfx::Image;
using glm::vec2;
namespace art = gfx::art;

constexpr int kIcon = 128;
const Color white = hexColor(0xffffff);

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

Image copyOf(const gfx::SpriteAtlas& atlas, std::string_view name)
{
    if (auto id = atlas.find(name))
        return gfx::spritePicture(atlas, *id);
    return Image(8, 8, {255, 255, 255, 255});
}

gfx::Insets insetsOf(const gfx::SpriteAtlas& atlas, std::string_view name)
{
    if (auto id = atlas.find(name))
        return atlas.sprite(*id).border;
    return {};
}

Image pill()
{
    // A disc sliced at its full radius: stretched sideways it stays a pill at any height.
    Image img(kIcon, kIcon);
    const float h = kIcon * 0.5f;
    art::fill(img, white, [&](vec2 p) { return art::circle(p, {h, h}, h - 1); });
    return img;
}

Image roundButton()
{
    // A round button with the same darker lip as the rectangular one.
    Image img(kIcon, kIcon);
    const float h = kIcon * 0.5f, lip = kIcon * 0.07f;
    art::fill(img, hexColor(0xc8c8d0), [&](vec2 p) { return art::circle(p, {h, h}, h - 1); });
    art::fill(img, white, [&](vec2 p) { return art::circle(p, {h, h - lip * 0.5f}, h - 1 - lip * 0.5f); });
    return img;
}

Image play()
{
    Image img(kIcon, kIcon);
    const float s = kIcon;
    const vec2 c[3] = {{s * 0.3f, s * 0.18f}, {s * 0.84f, s * 0.5f}, {s * 0.3f, s * 0.82f}};
    art::fill(img, white, [&](vec2 p) { return polygon(p, c, 3) - s * 0.05f; });
    return img;
}

Image autoFire()
{
    // A loop arrow around a dot: it keeps going by itself (not a video's play triangle).
    Image img(kIcon, kIcon);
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

Image chevron(bool right)
{
    Image img(kIcon, kIcon);
    const float s = kIcon, k = right ? 1.0f : -1.0f, t = s * 0.15f;
    const vec2 tip{s * 0.5f + k * s * 0.16f, s * 0.5f};
    const vec2 a{s * 0.5f - k * s * 0.14f, s * 0.2f}, b{s * 0.5f - k * s * 0.14f, s * 0.8f};
    art::fill(img, white, [&](vec2 p) { return std::min(art::segment(p, a, tip, t), art::segment(p, tip, b, t)); });
    return img;
}

Image back()
{
    // An arrow pointing left: a shaft and a head.
    Image img(kIcon, kIcon);
    const float s = kIcon, t = s * 0.13f;
    const vec2 tip{s * 0.2f, s * 0.5f};
    art::fill(img, white, [&](vec2 p) {
        return std::min({art::segment(p, tip, {s * 0.82f, s * 0.5f}, t), art::segment(p, tip, {s * 0.46f, s * 0.24f}, t),
                         art::segment(p, tip, {s * 0.46f, s * 0.76f}, t)});
    });
    return img;
}

Image check()
{
    Image img(kIcon, kIcon);
    const float s = kIcon, t = s * 0.15f;
    const vec2 a{s * 0.2f, s * 0.52f}, b{s * 0.42f, s * 0.74f}, c{s * 0.82f, s * 0.28f};
    art::fill(img, white, [&](vec2 p) { return std::min(art::segment(p, a, b, t), art::segment(p, b, c, t)); });
    return img;
}

Image adBadge()
{
    // A little screen with a play button on it: "watch a video".
    Image img(kIcon, kIcon);
    const float s = kIcon;
    const vec2 c{s * 0.5f, s * 0.47f};
    art::fill(img, white, [&](vec2 p) { return art::roundRect(p, c, {s * 0.42f, s * 0.3f}, s * 0.1f); });
    art::fill(img, white, [&](vec2 p) { return art::segment(p, {s * 0.36f, s * 0.86f}, {s * 0.64f, s * 0.86f}, s * 0.08f); });
    const vec2 tri[3] = {{s * 0.42f, s * 0.32f}, {s * 0.64f, s * 0.47f}, {s * 0.42f, s * 0.62f}};
    art::cut(img, [&](vec2 p) { return polygon(p, tri, 3) - s * 0.02f; });
    return img;
}

Image gear()
{
    Image img(kIcon, kIcon);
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
Image ballWave()
{
    const int w = static_cast<int>(272 * kBall), h = static_cast<int>(24 * kBall);
    Image img(w, h, {230, 230, 230, 0}); // clear pixels of the body's colour: no dark fringe when filtered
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
Image ballMask()
{
    const int w = static_cast<int>(372 * kBall), h = static_cast<int>(196 * kBall);
    Image img(w, h, {255, 255, 255, 0});
    const vec2 centre{186 * kBall, 98 * kBall};
    art::fill(img, white, [&](vec2 p) { return -art::circle(p, centre, 85.5f * kBall); });
    return img;
}

// The glass over it all, in its own colours (tint it white): a shade towards the edge that
// rounds the ball, a soft shine at the upper left and a thin rim.
Image ballGlass()
{
    const int size = static_cast<int>(172 * kBall);
    Image img(size, size, {255, 255, 255, 0});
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
        gfx::addBuiltinSprites(atlas);
    // The built-in shapes under the names content uses.
    const std::pair<const char*, std::string_view> aliases[] = {
        {"ui/panel", gfx::sprites::panel}, {"ui/button", gfx::sprites::button}, {"ui/circle", gfx::sprites::circle},
        {"ui/ring", gfx::sprites::ring},   {"ui/shadow", gfx::sprites::shadow}, {"ui/white", gfx::sprites::white},
        {"icons/coin", gfx::sprites::coin}, {"icons/lock", gfx::sprites::lock}, {"icons/clock", gfx::sprites::clock},
        {"icons/star", gfx::sprites::star},
    };
    for (const auto& [name, builtin] : aliases)
        atlas.add(name, copyOf(atlas, builtin), insetsOf(atlas, builtin));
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
