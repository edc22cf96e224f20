/*
 * Shapes are functions giving the signed distance from a point to an outline. The painters call
 * such a function at the centre of every pixel and turn the distance into coverage or falloff.
 * Fill and glow blend a colour in, while cut lowers the alpha already there, so it must come after
 * the painting it should pierce.
 */
#include "platform/graphics/sprite_art.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace hr::gfx::art {

float roundRect(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius)
{
    glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(radius);
    // The first term measures outside the inset box, the second inside it. With half (10, 5) and
    // radius 2, the point (12, 0) from the centre gives q = (4, -3), so 4 + 0 - 2 = 2.
    return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float circle(glm::vec2 p, glm::vec2 centre, float radius) { return glm::length(p - centre) - radius; }

float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float thickness)
{
    glm::vec2 pa = p - a, ba = b - a;
    // Clamping rounds the ends; the small minimum makes equal end points act as a dot.
    float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - thickness * 0.5f;
}

float star(glm::vec2 p, glm::vec2 centre, float outer, float inner, int points)
{
    // Distance to the polygon through alternating outer and inner corners, pointing up.
    glm::vec2 d = p - centre;
    float best = 1e9f;
    bool inside = false;
    int n = points * 2;
    auto corner = [&](int i) {
        float a = glm::pi<float>() * i / points - glm::half_pi<float>();
        float r = i % 2 ? inner : outer;
        return glm::vec2(std::cos(a), std::sin(a)) * r;
    };
    for (int i = 0; i < n; ++i) {
        glm::vec2 a = corner(i), b = corner((i + 1) % n);
        best = std::min(best, segment(d, a, b, 0));
        // Counts edges to the right of the point: an odd count means inside. The first test also
        // excludes level edges, which would divide by zero.
        if ((a.y > d.y) != (b.y > d.y) && d.x < (b.x - a.x) * (d.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside ? -best : best;
}

void fill(Bitmap& img, Color color, const Shape& shape)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            float cover = std::clamp(0.5f - shape({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
            if (cover > 0)
                img.blend(x, y, color, cover);
        }
}

void glow(Bitmap& img, Color color, const Shape& shape, float softness)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // With softness 8, a point 4 pixels outside gets t = 0.5 and coverage 0.25.
            float t = std::clamp(1 - shape({x + 0.5f, y + 0.5f}) / softness, 0.0f, 1.0f);
            if (t > 0)
                img.blend(x, y, color, t * t);
        }
}

void cut(Bitmap& img, const Shape& shape)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            float cover = std::clamp(0.5f - shape({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
            Rgba8& p = img.at(x, y);
            p.a = static_cast<std::uint8_t>(p.a * (1 - cover) + 0.5f);
        }
}

} // namespace hr::gfx::art
