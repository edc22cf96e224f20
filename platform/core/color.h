// Colours as content and code write them: sRGB red, green, blue and straight alpha, each 0..1.
// One type for every colour, from a content file's field to the renderer's draw list.
#pragma once
#include <cstdint>

#include <glm/glm.hpp>

namespace hr {

using Color = glm::vec4; // red, green, blue, alpha

// 0xRRGGBB, the way palettes are usually written down.
constexpr Color hexColor(std::uint32_t rgb, float alpha = 1.0f)
{
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
}

} // namespace hr
