/*
 * Collects interface shapes and text as vertices, indices and draw commands for one textured pass.
 * Rounded rectangles, sprites, images and glyphs all end in quad(), which appends to the three
 * lists together, so later shapes come later in the index order. The shape vector carries the half
 * size, the corner radius and the kind of shape. Text goes through textBounds() for its box and
 * then through textPass(), once for the shadow and once for the letters.
 */
#include "platform/graphics/draw_list_2d.h"

#include <algorithm>
#include <cmath>

namespace hr::gfx {
namespace {

// Adding 0.5 before the cast rounds to the nearest step: 0.5 becomes 128, not 127. The clamp keeps
// the cast in range.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

} // namespace

DrawList2D::DrawList2D(SpriteAtlas& atlas, Font* font) : atlas_(atlas), font_(font) {}

void DrawList2D::clear()
{
    vertices_.clear();
    indices_.clear();
    commands_.clear();
}

void DrawList2D::quad(Rect r, glm::vec4 uv, glm::vec2 local0, glm::vec2 local1, glm::vec4 shape, Fill fill,
                  Color color, TextureId texture)
{
    // A new command starts only when the texture differs from the last one, so neighbouring quads
    // share a command and the order is kept. Its first index is read before this quad's indices
    // are added.
    if (commands_.empty() || commands_.back().texture != texture)
        commands_.push_back({texture, static_cast<std::uint32_t>(indices_.size()), 0});
    auto base = static_cast<std::uint32_t>(vertices_.size());
    glm::vec2 f{static_cast<float>(fill.mode), std::clamp(fill.amount, 0.0f, 1.0f)};
    std::uint8_t c[4] = {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
    // uv.y is the top row of the picture (v grows downwards), local y grows upwards.
    auto push = [&](float x, float y, float u, float v, float lx, float ly) {
        vertices_.push_back({{x, y}, {u, v}, {lx, ly}, shape, f, {c[0], c[1], c[2], c[3]}});
    };
    push(r.x, r.y, uv.x, uv.w, local0.x, local0.y);
    push(r.right(), r.y, uv.z, uv.w, local1.x, local0.y);
    push(r.right(), r.top(), uv.z, uv.y, local1.x, local1.y);
    push(r.x, r.top(), uv.x, uv.y, local0.x, local1.y);
    // Two triangles share the diagonal from the lower left to the upper right corner. The indices
    // are offset by base because all commands use one vertex list.
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    commands_.back().indexCount += 6;
}

void DrawList2D::roundedRect(Rect r, float radius, Color color, Fill fill)
{
    // A radius beyond half the shorter side is cut to it: a 40 by 10 rectangle asked for 8 gets 5.
    float maxRadius = std::min(r.w, r.h) * 0.5f;
    glm::vec4 shape{r.w * 0.5f, r.h * 0.5f, std::clamp(radius, 0.0f, maxRadius), static_cast<float>(UiKind::roundedRect)};
    quad(r, {0, 0, 1, 1}, {0, 0}, {1, 1}, shape, fill, color, noTexture);
}

void DrawList2D::sprite(Rect r, std::string_view name, Color tint, Fill fill)
{
    // A name the atlas does not know draws nothing.
    if (auto id = atlas_.find(name))
        sprite(r, *id, tint, fill);
}

void DrawList2D::sprite(Rect r, SpriteId id, Color tint, Fill fill)
{
    const Sprite& s = atlas_.sprite(id);
    glm::vec4 shape{r.w * 0.5f, r.h * 0.5f, 0, static_cast<float>(UiKind::sprite)};
    if (!s.border.any()) {
        quad(r, {s.u0, s.v0, s.u1, s.v1}, {0, 0}, {1, 1}, shape, fill, tint, noTexture);
        return;
    }
    // Nine slices; borders shrink together when the rectangle is smaller than they are.
    float scale = std::min({1.0f, r.w / std::max(1, s.border.left + s.border.right),
                            r.h / std::max(1, s.border.top + s.border.bottom)});
    // With borders of 32 on both sides and a width of 48, scale is 0.75: the outer columns are 24
    // wide each and the middle one is empty and skipped below.
    float xs[4] = {r.x, r.x + s.border.left * scale, r.right() - s.border.right * scale, r.right()};
    float ys[4] = {r.y, r.y + s.border.bottom * scale, r.top() - s.border.top * scale, r.top()};
    // Texture distance per sprite pixel. The texture borders are not scaled, so a shrunken corner
    // still shows its whole picture.
    float du = (s.u1 - s.u0) / s.rect.w, dv = (s.v1 - s.v0) / s.rect.h;
    float us[4] = {s.u0, s.u0 + s.border.left * du, s.u1 - s.border.right * du, s.u1};
    float vs[4] = {s.v1, s.v1 - s.border.bottom * dv, s.v0 + s.border.top * dv, s.v0}; // bottom to top
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (cell.w <= 0 || cell.h <= 0)
                continue;
            // Local coordinates run over the whole rectangle, not the cell, so a partial fill
            // crosses the nine slices as one shape. A rectangle without width or height never gets
            // here, as its cells are skipped, so the divisions hold.
            glm::vec2 l0{(cell.x - r.x) / r.w, (cell.y - r.y) / r.h};
            glm::vec2 l1{(cell.right() - r.x) / r.w, (cell.top() - r.y) / r.h};
            quad(cell, {us[i], vs[j + 1], us[i + 1], vs[j]}, l0, l1, shape, fill, tint, noTexture);
        }
}

void DrawList2D::image(Rect r, TextureId texture, Color tint, Fill fill)
{
    glm::vec4 shape{r.w * 0.5f, r.h * 0.5f, 0, static_cast<float>(UiKind::sprite)};
    // Rendered textures hold their bottom row first, so v runs upwards here.
    quad(r, {0, 1, 1, 0}, {0, 0}, {1, 1}, shape, fill, tint, texture);
}

void DrawList2D::transformSince(std::size_t firstVertex, glm::vec2 centre, const glm::mat2& linear)
{
    // firstVertex is the vertex count taken before the shapes to be moved were added. Only
    // positions change; local and texture coordinates stay, so fills turn with the shape.
    for (std::size_t i = firstVertex; i < vertices_.size(); ++i)
        vertices_[i].position = centre + linear * (vertices_[i].position - centre);
}

Rect DrawList2D::textBounds(Rect r, std::string_view utf8, const TextStyle& style) const
{
    if (!font_)
        return {r.x, r.y, 0, 0};
    TextSize size = font_->measure(utf8, style.size);
    // Text wider than the rectangle is not cut: centred, a width of 140 in 100 starts 20 to the
    // left.
    float x = style.h == HAlign::left ? r.x : style.h == HAlign::right ? r.right() - size.width
                                                                      : r.x + (r.w - size.width) * 0.5f;
    float y = style.v == VAlign::bottom ? r.y : style.v == VAlign::top ? r.top() - size.height
                                                                       : r.y + (r.h - size.height) * 0.5f;
    return {x, y, size.width, size.height};
}

void DrawList2D::text(Rect r, std::string_view utf8, const TextStyle& style)
{
    if (!font_ || utf8.empty())
        return;
    // The shadow goes in first so that the letters lie over it.
    if (style.shadow.a > 0)
        textPass(r, utf8, style, style.shadow, style.shadowOffset);
    textPass(r, utf8, style, style.color, {0, 0});
}

void DrawList2D::textPass(Rect r, std::string_view utf8, const TextStyle& style, Color color, glm::vec2 offset)
{
    Rect box = textBounds(r, utf8, style);
    float baseline = box.top() - font_->ascent(style.size);
    std::size_t start = 0;
    // start may equal the size after a trailing newline; the last line is then empty and the loop
    // ends at the break.
    while (start <= utf8.size()) {
        std::size_t end = utf8.find('\n', start);
        std::string_view line = utf8.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Each line is measured again because it is aligned on its own within the box of the whole
        // text.
        float width = font_->measure(line, style.size).width;
        float x = style.h == HAlign::left ? box.x : style.h == HAlign::right ? box.right() - width
                                                                            : box.x + (box.w - width) * 0.5f;
        glyphs_.clear();
        font_->layoutLine(line, style.size, glm::vec2{x, baseline} + offset, glyphs_);
        for (const GlyphQuad& g : glyphs_) {
            Rect q{g.x0, g.y0, g.x1 - g.x0, g.y1 - g.y0};
            glm::vec4 shape{q.w * 0.5f, q.h * 0.5f, 0, static_cast<float>(UiKind::glyph)};
            // Passing the last command's texture keeps quad() from opening a new command for text;
            // only an empty list gets one, with noTexture.
            quad(q, {g.u0, g.v0, g.u1, g.v1}, {0, 0}, {1, 1}, shape, {}, color, commands_.empty() ? noTexture : commands_.back().texture);
        }
        if (end == std::string_view::npos)
            break;
        // y grows upwards here, so the next line lies at a smaller baseline.
        baseline -= font_->lineHeight(style.size);
        start = end + 1;
    }
}

} // namespace hr::gfx
