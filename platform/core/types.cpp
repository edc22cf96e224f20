/*
 * Samples gradients by linear interpolation, with colour and alpha as two independent key tracks
 * that go through one shared template, and compares gradients key by key.
 */
#include "platform/core/types.h"

#include <algorithm>

namespace hr {
namespace {

// Keys must stand in rising time order. A time before the first key or past the last takes that
// end key's value, and an empty list gives the fallback.
template <class Key, class Value, class Get>
Value sample(const std::vector<Key>& keys, float t, Value fallback, Get get)
{
    if (keys.empty())
        return fallback;
    if (t <= keys.front().time)
        return get(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            // Keys at 0.2 and 0.6 sampled at 0.3 give f = 0.1 / 0.4 = 0.25, a quarter of the way
            // to the later key.
            const float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
        }
    }
    return get(keys.back());
}

} // namespace

Color Gradient::evaluate(float t) const
{
    const glm::vec3 c = sample(colorKeys, t, glm::vec3(1.0f), [](const GradientColorKey& k) { return k.color; });
    const float a = sample(alphaKeys, t, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return Color(c, a);
}

bool Gradient::operator==(const Gradient& o) const
{
    if (colorKeys.size() != o.colorKeys.size() || alphaKeys.size() != o.alphaKeys.size())
        return false;
    for (std::size_t i = 0; i < colorKeys.size(); ++i)
        if (colorKeys[i].color != o.colorKeys[i].color || colorKeys[i].time != o.colorKeys[i].time)
            return false;
    for (std::size_t i = 0; i < alphaKeys.size(); ++i)
        if (alphaKeys[i].alpha != o.alphaKeys[i].alpha || alphaKeys[i].time != o.alphaKeys[i].time)
            return false;
    return true;
}

} // namespace hr
