/*
 * Turns UTF-8 text into measurements and textured quads, rasterising a glyph with stb_truetype
 * when layoutLine first needs it. measure and layoutLine walk the string the same way, through
 * nextCodepoint, the glyph index, kerning and advance at one rounded pixel size, so a measured
 * width matches the pen's travel when drawing. Baked glyphs are remembered by glyph and size, and
 * baking one writes into the atlas and raises its version, which tells a holder of a texture copy
 * to upload again. Quads store atlas positions, so they are tied to the atlas contents at the time
 * of layout.
 */
#include "platform/render/font.h"

#include "platform/core/log.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace hr::gfx {

char32_t nextCodepoint(std::string_view s, std::size_t& pos)
{
    // Plain char may be signed, which would turn bytes from 0x80 up into negative numbers and
    // break the comparisons below.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b = byte(pos++);
    if (b < 0x80)
        return b;
    int extra = (b & 0xe0) == 0xc0 ? 1 : (b & 0xf0) == 0xe0 ? 2 : (b & 0xf8) == 0xf0 ? 3 : -1;
    if (extra < 0 || pos + extra > s.size())
        return 0xfffd;
    // The mask keeps the lead byte's payload: five bits for one continuation byte, four for two,
    // three for three. For C3 A9 that is 0xC3 & 0x1f = 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t cp = b & (0x3f >> extra);
    for (int i = 0; i < extra; ++i) {
        unsigned char c = byte(pos);
        // The offending byte is not consumed, so the next call reads it as a fresh lead byte and a
        // good character after a broken sequence survives.
        if ((c & 0xc0) != 0x80)
            return 0xfffd;
        cp = (cp << 6) | (c & 0x3f);
        ++pos;
    }
    return cp;
}

struct Font::Impl {
    // stbtt_fontinfo keeps a pointer into these bytes, so they must stay unchanged and live as
    // long as info.
    std::vector<std::uint8_t> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;

    struct Baked {
        PixelRect rect;
        int xoff = 0, yoff = 0; // top-left of the bitmap from the pen, y down
    };
    std::unordered_map<std::uint64_t, Baked> baked;

    static int pixels(float size) { return std::max(1, static_cast<int>(std::lround(size))); }
    float scale(float size) const { return stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixels(size))); }
    int glyphIndex(char32_t cp) const { return stbtt_FindGlyphIndex(&info, static_cast<int>(cp)); }
    float advance(int glyph, float sc) const
    {
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &adv, &lsb);
        return adv * sc;
    }
    // Glyph 0 means there is no previous glyph, as at the start of a line; it is also the index
    // for a missing glyph, which therefore gets no kerning after it.
    float kern(int a, int b, float sc) const { return a ? stbtt_GetGlyphKernAdvance(&info, a, b) * sc : 0.0f; }
};

Font::Font(std::unique_ptr<Impl> impl, int atlasSize) : impl_(std::move(impl)), packer_(atlasSize, atlasSize, 1)
{
    atlas_.size = atlasSize;
    atlas_.pixels.assign(static_cast<std::size_t>(atlasSize) * atlasSize, 0);
    atlas_.version = 1;
}

Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::string& path, int atlasSize)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::warning("font not found: " + path);
        return nullptr;
    }
    // The extra parentheses stop this from being parsed as a function declaration.
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return fromMemory(std::move(data), atlasSize);
}

std::unique_ptr<Font> Font::fromMemory(std::vector<std::uint8_t> ttf, int atlasSize)
{
    auto impl = std::make_unique<Impl>();
    impl->data = std::move(ttf);
    if (impl->data.size() < 12 || stbtt_GetFontOffsetForIndex(impl->data.data(), 0) < 0 ||
        !stbtt_InitFont(&impl->info, impl->data.data(), stbtt_GetFontOffsetForIndex(impl->data.data(), 0))) {
        log::warning("not a TrueType font");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    return std::unique_ptr<Font>(new Font(std::move(impl), atlasSize));
}

float Font::ascent(float size) const { return impl_->ascent * impl_->scale(size); }

float Font::lineHeight(float size) const
{
    // descent is normally negative, so subtracting it adds the part below the baseline: 1900 -
    // (-500) + 0 gives 2400 font units before scaling.
    return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->scale(size);
}

TextSize Font::measure(std::string_view utf8, float size) const
{
    float sc = impl_->scale(size);
    TextSize out;
    if (utf8.empty())
        return out;
    float line = 0;
    int lines = 1, prev = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = nextCodepoint(utf8, pos);
        if (cp == '\n') {
            out.width = std::max(out.width, line);
            line = 0;
            prev = 0;
            ++lines;
            continue;
        }
        int g = impl_->glyphIndex(cp);
        line += impl_->kern(prev, g, sc) + impl_->advance(g, sc);
        prev = g;
    }
    out.width = std::max(out.width, line);
    // The last line counts without its line gap, so three lines are two line heights plus one
    // ascent-to-descent. A trailing newline counts as one more line.
    out.height = lineHeight(size) * (lines - 1) + (impl_->ascent - impl_->descent) * sc;
    return out;
}

void Font::layoutLine(std::string_view utf8, float size, glm::vec2 pen, std::vector<GlyphQuad>& out)
{
    int px = Impl::pixels(size);
    float sc = impl_->scale(size);
    float x = pen.x;
    float baseline = std::round(pen.y);
    int prev = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = nextCodepoint(utf8, pos);
        if (cp == '\n')
            break;
        int g = impl_->glyphIndex(cp);
        x += impl_->kern(prev, g, sc);
        prev = g;

        std::uint64_t key = (static_cast<std::uint64_t>(g) << 16) | static_cast<std::uint64_t>(px);
        auto it = impl_->baked.find(key);
        if (it == impl_->baked.end()) {
            int x0, y0, x1, y1;
            stbtt_GetGlyphBitmapBox(&impl_->info, g, sc, sc, &x0, &y0, &x1, &y1);
            Impl::Baked b{{0, 0, x1 - x0, y1 - y0}, x0, y0};
            if (b.rect.w > 0 && b.rect.h > 0) {
                auto place = packer_.insert(b.rect.w, b.rect.h);
                if (!place) {
                    // Full: start again. Text drawn earlier this frame may show wrong glyphs once.
                    log::warning("glyph atlas full, clearing it");
                    // Packer, map and pixels are cleared together, since a surviving map entry
                    // would point at space that new glyphs take over. If the second insert fails
                    // too, the glyph does not fit even an empty atlas; it is then stored with an
                    // empty rectangle and just moves the pen.
                    packer_.reset();
                    impl_->baked.clear();
                    std::fill(atlas_.pixels.begin(), atlas_.pixels.end(), 0);
                    place = packer_.insert(b.rect.w, b.rect.h);
                }
                if (place) {
                    b.rect = *place;
                    stbtt_MakeGlyphBitmap(&impl_->info, &atlas_.pixels[static_cast<std::size_t>(b.rect.y) * atlas_.size + b.rect.x],
                                          b.rect.w, b.rect.h, atlas_.size, sc, sc, g);
                    ++atlas_.version;
                } else {
                    b.rect = {};
                }
            }
            it = impl_->baked.emplace(key, b).first;
        }
        const Impl::Baked& b = it->second;
        if (b.rect.w > 0) {
            // Snapping the pen to whole pixels keeps glyph edges on the pixel grid.
            float gx = std::round(x) + b.xoff;
            // yoff counts down from the baseline while the quad's y runs up, hence the
            // subtraction: baseline 100 and yoff -15 put the top at 115. v0 is the glyph's top
            // row, so it belongs to the y1 edge, not to y0.
            float top = baseline - b.yoff;
            float s = static_cast<float>(atlas_.size);
            out.push_back({gx, top - b.rect.h, gx + b.rect.w, top, b.rect.x / s, b.rect.y / s,
                           (b.rect.x + b.rect.w) / s, (b.rect.y + b.rect.h) / s});
        }
        x += impl_->advance(g, sc);
    }
}

} // namespace hr::gfx
