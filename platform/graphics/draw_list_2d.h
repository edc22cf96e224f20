// The retained 2D interface of one frame, gathered on the CPU: rounded rectangles, sprites,
// pictures and text in window pixels with the origin at the bottom-left (y up). The renderer
// draws it in one go; building it needs no GL, so layout can be tested headless.
#pragma once
#include "platform/graphics/font.h"
#include "platform/graphics/handles.h"
#include "platform/graphics/sprite_atlas.h"
#include "platform/graphics/srgb.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace hr::gfx {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0; // bottom-left corner and size
    float right() const { return x + w; }
    float top() const { return y + h; }
    glm::vec2 centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool contains(glm::vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

enum class HAlign { left, centre, right };
enum class VAlign { top, middle, bottom };

// How much of an element shows: horizontal grows from the left, vertical from the bottom,
// radial clockwise from twelve o'clock. The amount is clamped to [0, 1].
enum class FillMode { none, horizontal, vertical, radial };
struct Fill {
    FillMode mode = FillMode::none;
    float amount = 1;
};

struct TextStyle {
    float size = 24; // pixels
    Color color = hexColor(0xffffff);
    HAlign h = HAlign::centre;
    VAlign v = VAlign::middle;
    Color shadow = hexColor(0x000000, 0.0f); // a drop shadow when its alpha is above zero
    glm::vec2 shadowOffset{0, -2};
};

struct UiVertex {
    glm::vec2 position; // window pixels, y up
    glm::vec2 uv;
    glm::vec2 local;    // 0..1 across the whole element, y up
    glm::vec4 shape;    // half width, half height, corner radius, kind
    glm::vec2 fill;     // mode, amount
    std::uint8_t color[4];
};

// What a vertex samples: an atlas sprite, a rounded rectangle computed per pixel, or a glyph.
enum class UiKind { sprite = 0, roundedRect = 1, glyph = 2 };

struct UiCommand {
    TextureId texture = noTexture; // noTexture: the sprite atlas
    std::uint32_t firstIndex = 0, indexCount = 0;
};

class DrawList2D {
public:
    // The font may be null: text is then skipped.
    DrawList2D(SpriteAtlas& atlas, Font* font);

    void clear();
    void roundedRect(Rect r, float radius, Color color, Fill fill = {});
    // Nine-sliced when the sprite has insets; an unknown name draws nothing.
    void sprite(Rect r, std::string_view name, Color tint = Color(1.0f), Fill fill = {});
    void sprite(Rect r, SpriteId id, Color tint = Color(1.0f), Fill fill = {});
    // A whole texture of its own, added with srgb = false (the interface blends in sRGB).
    void image(Rect r, TextureId texture, Color tint = Color(1.0f), Fill fill = {});
    void text(Rect r, std::string_view utf8, const TextStyle& style);

    // Where text would land inside r: the box from its first baseline's ascent to its last
    // line's descent, as wide as its widest line.
    Rect textBounds(Rect r, std::string_view utf8, const TextStyle& style) const;

    // Maps the vertices added since `firstVertex` through p -> centre + linear * (p - centre)
    // (rotated or mirrored interface elements); rounded corners and fills turn with them.
    void transformSince(std::size_t firstVertex, glm::vec2 centre, const glm::mat2& linear);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<UiCommand>& commands() const { return commands_; }
    const SpriteAtlas& atlas() const { return atlas_; }
    const Font* font() const { return font_; }

private:
    void quad(Rect r, glm::vec4 uv, glm::vec2 local0, glm::vec2 local1, glm::vec4 shape, Fill fill,
              Color color, TextureId texture);
    void textPass(Rect r, std::string_view utf8, const TextStyle& style, Color color, glm::vec2 offset);

    SpriteAtlas& atlas_;
    Font* font_;
    std::vector<UiVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<UiCommand> commands_;
    std::vector<GlyphQuad> glyphs_;
};

} // namespace hr::gfx
