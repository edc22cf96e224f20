/*
 * Converts one colour channel in either direction: a straight line near black, a power curve above
 * it.
 */
#include "platform/graphics/srgb.h"

#include <cmath>

namespace hr::gfx {

float srgbToLinear(float c)
{
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float linearToSrgb(float c)
{
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

} // namespace hr::gfx
