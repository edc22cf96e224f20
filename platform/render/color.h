// Colours as designers write them: sRGB components in [0, 1], straight alpha.
#pragma once
#include <cstdint>

namespace hr::gfx {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    // 0xRRGGBB, the way palettes are usually written down.
    static constexpr Color hex(std::uint32_t rgb, float alpha = 1.0f)
    {
        return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f,
                alpha};
    }
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

// sRGB transfer curve, exact (not the 2.2 approximation) so that round trips are stable.
float srgbToLinear(float c);
float linearToSrgb(float c);

} // namespace hr::gfx
