// A TrueType font: measures text without any GL (for layout), and bakes glyphs at the exact
// pixel size they are drawn at into a one-channel atlas, so text stays crisp.
#pragma once
#include "platform/render/shelf_packer.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hr::gfx {

inline constexpr const char* defaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct TextSize {
    float width = 0, height = 0;
};

// One glyph placed on screen: pixel corners with y up, and where it sits in the atlas.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1; // v = 0 at the atlas's top row
};

struct GlyphAtlas {
    int size = 0;
    std::vector<std::uint8_t> pixels; // coverage, top row first
    unsigned version = 0;             // bumped whenever pixels change
};

class Font {
public:
    // Nothing when the file is missing or not a font.
    static std::unique_ptr<Font> load(const std::string& path = defaultFontPath, int atlasSize = 1024);
    static std::unique_ptr<Font> fromMemory(std::vector<std::uint8_t> ttf, int atlasSize = 1024);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Sizes are the pixel height from the lowest descender to the highest ascender; they are
    // rounded to whole pixels so that measuring and drawing agree.
    float ascent(float size) const;
    float lineHeight(float size) const;
    // Width of the widest line and the height of all lines ('\n' breaks lines).
    TextSize measure(std::string_view utf8, float size) const;

    // Appends the quads of one line whose baseline starts at `pen` (pixels, y up).
    void layoutLine(std::string_view utf8, float size, glm::vec2 pen, std::vector<GlyphQuad>& out);
    const GlyphAtlas& atlas() const { return atlas_; }

private:
    struct Impl;
    Font(std::unique_ptr<Impl> impl, int atlasSize);

    std::unique_ptr<Impl> impl_;
    GlyphAtlas atlas_;
    ShelfPacker packer_;
};

// Next code point of a UTF-8 string, advancing `pos`; invalid bytes read as U+FFFD.
char32_t nextCodepoint(std::string_view s, std::size_t& pos);

} // namespace hr::gfx
