#include "platform/graphics/world_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/font.h"
#include "platform/graphics/image.h"

namespace hr::gfx {

Image paintCard(Font& font, const WorldText& card, int height)
{
    const float aspect = card.size.y > 0 ? card.size.x / card.size.y : 1.0f;
    const int w = std::clamp(static_cast<int>(std::lround(height * aspect)), 8, 2048), h = std::max(8, height);
    Image img(w, h, toRgba8(card.background));
    if (card.text.empty())
        return img;
    // As large as fits, with a margin all round.
    float size = h * 0.78f;
    const TextSize m = font.measure(card.text, size);
    if (m.width > w * 0.86f)
        size *= w * 0.86f / m.width;
    size = std::floor(size);
    const TextSize fitted = font.measure(card.text, size);
    const float bolder = card.bold ? std::max(1.0f, std::round(size / 24.0f)) : 0.0f;
    // Pixels with y up, as the font lays out: the baseline so the line sits in the middle.
    const float baseline = (h - fitted.height) * 0.5f + (fitted.height - font.ascent(size));
    std::vector<GlyphQuad> quads;
    font.layoutLine(card.text, size, {(w - fitted.width - bolder) * 0.5f, baseline}, quads);
    const GlyphAtlas& atlas = font.atlas();
    for (float shift = 0; shift <= bolder; shift += 1.0f)
        for (const GlyphQuad& q : quads) {
            const int x0 = static_cast<int>(q.x0 + shift), y0 = static_cast<int>(q.y0);
            const int gw = static_cast<int>(q.x1 - q.x0), gh = static_cast<int>(q.y1 - q.y0);
            const int ax = static_cast<int>(std::lround(q.u0 * atlas.size)), ay = static_cast<int>(std::lround(q.v0 * atlas.size));
            for (int y = 0; y < gh; ++y)
                for (int x = 0; x < gw; ++x) {
                    const std::uint8_t cover = atlas.pixels[static_cast<std::size_t>(ay + y) * atlas.size + static_cast<std::size_t>(ax + x)];
                    // Atlas rows go down from the glyph's top; the picture's rows too, from the top.
                    const int px = x0 + x, py = h - 1 - (y0 + gh - 1 - y);
                    if (cover > 0)
                        img.blend(px, py, card.color, cover / 255.0f);
                }
        }
    return img;
}

} // namespace hr::gfx
