// The clamp the panel widgets share: the lower bound is tested first, so with bounds the
// wrong way round a value below the lower one gets it and any other value gets the upper one.
#pragma once

namespace widgets {

inline float clampLowFirst(float v, float lower, float upper)
{
    if (v < lower)
        return lower;
    if (v > upper)
        return upper;
    return v;
}

} // namespace widgets
