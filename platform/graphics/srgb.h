// The sRGB curve, between the colours content writes and the linear light the renderer blends.
#pragma once
#include "platform/core/color.h"

namespace hr::gfx {

// sRGB transfer curve, exact (not the 2.2 approximation) so that round trips are stable.
float srgbToLinear(float c);
float linearToSrgb(float c);

} // namespace hr::gfx
