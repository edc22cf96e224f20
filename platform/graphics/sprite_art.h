// Small signed-distance painting helpers for drawing sprites and icons by code.
// Distances are in pixels, negative inside; pixel centres sit at (x + 0.5, y + 0.5), y down.
#pragma once
#include "platform/graphics/bitmap.h"

#include <glm/glm.hpp>

#include <functional>

namespace hr::gfx::art {

using Shape = std::function<float(glm::vec2)>;

float roundRect(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius);
float circle(glm::vec2 p, glm::vec2 centre, float radius);
float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float thickness);
float star(glm::vec2 p, glm::vec2 centre, float outer, float inner, int points);

// Paints colour where the shape is, with one pixel of antialiasing at its edge.
void fill(Bitmap& img, Color color, const Shape& shape);
// Paints colour with alpha falling off over `softness` pixels outside the shape (shadows, glows).
void glow(Bitmap& img, Color color, const Shape& shape, float softness);
// Makes the shape transparent (holes such as a keyhole).
void cut(Bitmap& img, const Shape& shape);

} // namespace hr::gfx::art
