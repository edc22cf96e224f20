// The 2D interface built headless: text measuring and alignment, nine-slicing, fills.
#include "platform/graphics/draw_list_2d.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace hr::gfx;
using hr::Color;
using hr::hexColor;

namespace {

// Each test gets its own atlas and font, because gtest builds a new fixture object per test.
// Glyphs baked or sprites added by one test therefore don't affect the counts another checks.
class RenderCanvas : public ::testing::Test {
protected:
    void SetUp() override
    {
        font = Font::load();
        // Skipping in SetUp also keeps the test body from running, so the tests can dereference
        // font without checking it.
        if (!font)
            GTEST_SKIP() << "DejaVu Sans is not installed";
        addBuiltinSprites(atlas);
    }
    SpriteAtlas atlas{512};
    std::unique_ptr<Font> font;
};

} // namespace

TEST_F(RenderCanvas, MeasuringScalesWithSizeAndLines)
{
    TextSize a = font->measure("500", 20);
    TextSize b = font->measure("500", 40);
    EXPECT_GT(a.width, 20);
    EXPECT_NEAR(b.width, 2 * a.width, 1.0);
    EXPECT_NEAR(a.height, 20, 0.5) << "a size is the pixel height of one line's glyph box";
    EXPECT_GT(font->measure("5000", 20).width, a.width);
    EXPECT_EQ(font->measure("", 20).width, 0);

    TextSize two = font->measure("Tap\nthe floor", 20);
    EXPECT_NEAR(two.width, font->measure("the floor", 20).width, 1e-3) << "as wide as the widest line";
    // The second line adds one line advance to the glyph box height. The total is not simply twice
    // a.height.
    EXPECT_NEAR(two.height, a.height + font->lineHeight(20), 1e-3);
    EXPECT_GT(font->measure("\xc3\x97", 20).width, 0) << "UTF-8 (the times sign)";
}

TEST_F(RenderCanvas, TextAlignsInsideItsRectangle)
{
    DrawList2D canvas(atlas, font.get());
    Rect r{100, 50, 300, 80};
    TextSize s = font->measure("Coins", 24);
    struct Case {
        HAlign h;
        VAlign v;
        // Y grows upward here: the rectangle's top is 50 + 80 = 130, its right edge is 100 + 300 =
        // 400 and its centre is (250, 90).
        float x, y; // expected bottom-left of the text box
    } cases[] = {
        {HAlign::left, VAlign::bottom, 100, 50},
        {HAlign::right, VAlign::top, 400 - s.width, 130 - s.height},
        {HAlign::centre, VAlign::middle, 250 - s.width / 2, 90 - s.height / 2},
    };
    for (const Case& c : cases) {
        TextStyle style{24, {}, c.h, c.v};
        Rect box = canvas.textBounds(r, "Coins", style);
        EXPECT_NEAR(box.x, c.x, 1e-3);
        EXPECT_NEAR(box.y, c.y, 1e-3);
        EXPECT_NEAR(box.w, s.width, 1e-3);
    }
}

TEST_F(RenderCanvas, GlyphsSitOnWholePixelsInsideTheirBox)
{
    DrawList2D canvas(atlas, font.get());
    // The fractional origin matters: with whole numbers, glyphs could land on whole pixels without
    // any rounding.
    Rect r{10.3f, 20.7f, 400, 60};
    TextStyle style{27, {}, HAlign::centre, VAlign::middle};
    canvas.text(r, "Tap the floor", style);
    Rect box = canvas.textBounds(r, "Tap the floor", style);
    ASSERT_FALSE(canvas.vertices().empty());
    for (const UiVertex& v : canvas.vertices()) {
        EXPECT_EQ(v.position.x, std::round(v.position.x)) << "crisp: no half-pixel glyphs";
        EXPECT_EQ(v.position.y, std::round(v.position.y));
        // The text box itself is not rounded, so rounded corners may fall slightly outside it. Two
        // pixels of slack allow for that.
        EXPECT_GE(v.position.x, box.x - 2);
        EXPECT_LE(v.position.x, box.right() + 2);
        EXPECT_GE(v.position.y, box.y - 2);
        EXPECT_LE(v.position.y, box.top() + 2);
        EXPECT_EQ(v.shape.w, float(UiKind::glyph));
    }
    // Spaces draw nothing: 11 visible letters, 4 corners each.
    EXPECT_EQ(canvas.vertices().size(), 11u * 4);
    EXPECT_GT(font->atlas().version, 1u) << "glyphs were baked";
}

TEST_F(RenderCanvas, NineSliceKeepsCornersAndShrinksWhenSmall)
{
    // The result of find is dereferenced unchecked, which relies on SetUp having registered the
    // built-in sprites.
    const Sprite& panel = atlas.sprite(*atlas.find(sprites::panel));
    ASSERT_TRUE(panel.border.any());
    struct Case {
        Rect r;
        float corner; // expected width of the left column
        // Three columns by three rows make 9 quads. At width 32 each side border gets 16, the
        // middle column vanishes, and 2 x 3 = 6 remain.
        std::size_t quads;
    } cases[] = {
        {{0, 0, 400, 200}, float(panel.border.left), 9},
        {{0, 0, 32, 200}, 16, 6}, // narrower than both borders: they share it, no middle column
    };
    for (const Case& c : cases) {
        // A new canvas per case starts the vertex count at zero. No font is needed because only
        // sprites are drawn.
        DrawList2D canvas(atlas, nullptr);
        canvas.sprite(c.r, sprites::panel);
        ASSERT_EQ(canvas.vertices().size(), c.quads * 4);
        const UiVertex* v = canvas.vertices().data();
        // This relies on vertex order: the first quad is in the left column, and its vertices 0
        // and 1 are the two ends of a horizontal edge.
        EXPECT_NEAR(v[1].position.x - v[0].position.x, c.corner, 1e-3);
        float minX = 1e9f, maxX = -1e9f;
        for (const UiVertex& u : canvas.vertices()) {
            minX = std::min(minX, u.position.x);
            maxX = std::max(maxX, u.position.x);
            // Fills are measured across the whole element, not per slice.
            EXPECT_NEAR(u.local.x, (u.position.x - c.r.x) / c.r.w, 1e-5);
        }
        EXPECT_EQ(minX, c.r.x);
        EXPECT_EQ(maxX, c.r.right());
    }
}

TEST_F(RenderCanvas, FillsAndTexturesAreRecordedPerElement)
{
    DrawList2D canvas(atlas, font.get());
    // The shorter side is 20, so the radius of 40 is cut to 10, and the fill amount of 1.7 is cut
    // to 1.
    canvas.roundedRect({0, 0, 50, 20}, 40, hexColor(0xff0000), {FillMode::radial, 1.7f});
    // All reads through v come before the next draw call, which may grow the vertex storage and
    // move it.
    const UiVertex& v = canvas.vertices().front();
    EXPECT_EQ(v.shape.z, 10) << "radius limited to half the shorter side";
    EXPECT_EQ(v.fill, glm::vec2(float(FillMode::radial), 1.0f)) << "amount clamped";
    EXPECT_EQ(v.color[0], 255);

    canvas.sprite({0, 0, 10, 10}, "no such sprite");
    // An unknown name adds nothing, so only the rounded rectangle's four corners are there.
    EXPECT_EQ(canvas.vertices().size(), 4u);

    // One command per texture change; glyphs and sprites share one.
    canvas.text({0, 0, 100, 30}, "500", {});
    canvas.sprite({0, 0, 10, 10}, sprites::circle);
    canvas.image({0, 0, 10, 10}, 7);
    canvas.sprite({0, 0, 10, 10}, sprites::circle);
    // The rounded rectangle, text and first circle share command 0, the image with texture 7 is
    // command 1, and going back to the atlas for the last circle opens command 2.
    ASSERT_EQ(canvas.commands().size(), 3u);
    EXPECT_EQ(canvas.commands()[1].texture, 7);
    EXPECT_EQ(canvas.commands()[1].indexCount, 6u);
    canvas.clear();
    EXPECT_TRUE(canvas.commands().empty());
}
