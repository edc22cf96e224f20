/*
 * Fills square bitmaps pixel by pixel from arithmetic on the pixel position. Checkers and stripes
 * number their cells by integer division, and wood blends two colours by a mix of sine rings and
 * lattice noise built on the hash. The disc turns distance from the centre into alpha. Cell, plank
 * and stripe counts below one are raised to one.
 */
#include "platform/graphics/patterns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hr::gfx {
namespace {

// Small deterministic hash noise, so textures look the same on every run and machine.
float hash(int x, int y, int seed)
{
    // Unsigned arithmetic lets negative coordinates and large products wrap in a defined way.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeps 24 bits, which a float holds exactly, giving 0 to 1 with both ends included.
    return ((h ^ (h >> 16)) & 0xffffff) / float(0xffffff);
}

// Value noise that tiles with the given period.
float noise(float x, float y, int period, int seed)
{
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // The second modulo is for negative input: with period 4, -1 % 4 is -1, plus 4 is 3.
    auto wrap = [&](int v) { return ((v % period) + period) % period; };
    auto h = [&](int dx, int dy) { return hash(wrap(x0 + dx), wrap(y0 + dy), seed); };
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float top = h(0, 0) + (h(1, 0) - h(0, 0)) * sx;
    float bottom = h(0, 1) + (h(1, 1) - h(0, 1)) * sx;
    return top + (bottom - top) * sy;
}

Color lerp(Color a, Color b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

Bitmap makeChecker(int size, int cells, Color a, Color b)
{
    Bitmap img(size, size);
    cells = std::max(cells, 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // With size 8 and 2 cells, x from 0 to 3 gives cell 0 and 4 to 7 gives cell 1.
            bool odd = ((x * cells / size) + (y * cells / size)) % 2 == 1;
            img.at(x, y) = toRgba8(odd ? b : a);
        }
    return img;
}

Bitmap makeWood(int size, int planks)
{
    Bitmap img(size, size);
    planks = std::max(planks, 1);
    Color light = hexColor(0xfff6ea), dark = hexColor(0xe6d2bc);
    for (int y = 0; y < size; ++y) {
        int plank = y * planks / size;
        float inPlank = static_cast<float>(y * planks % size) / size; // 0..1 across the plank
        for (int x = 0; x < size; ++x) {
            float u = static_cast<float>(x) / size;
            // u * 4 spans one noise period and the plank offset is a whole number, so the left and
            // right edges meet without a seam.
            float grain = noise(u * 4 + plank * 7.0f, inPlank * 24, 4 + 0, plank + 1);
            float rings = 0.5f + 0.5f * std::sin((u * 6 + grain * 1.5f + inPlank * 0.6f) * 6.2831853f);
            // The weights add up to 0.72, so wood stays lighter than the gap, which uses 1. The
            // last term is one fixed tone per plank.
            float t = 0.25f * rings + 0.35f * grain + 0.12f * hash(plank, 0, 9);
            // A thin darker gap between planks.
            float edge = std::min(inPlank, 1 - inPlank) * size / planks;
            if (edge < 1.0f)
                t = 1.0f;
            img.at(x, y) = toRgba8(lerp(light, dark, std::clamp(t, 0.0f, 1.0f)));
        }
    }
    return img;
}

Bitmap makeStripes(int size, int stripes, Color a, Color b)
{
    Bitmap img(size, size);
    stripes = std::max(stripes, 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            img.at(x, y) = toRgba8((x * stripes * 2 / size) % 2 ? b : a);
    return img;
}

Bitmap makeSoftDisc(int size)
{
    Bitmap img(size, size);
    float c = (size - 1) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance is 1 at half the bitmap's width, so the corners clamp to alpha 0.
            float d = std::hypot(x - c, y - c) / (size * 0.5f);
            float a = std::clamp(1 - d, 0.0f, 1.0f);
            img.at(x, y) = toRgba8({1, 1, 1, a * a * (3 - 2 * a)});
        }
    return img;
}

} // namespace hr::gfx
