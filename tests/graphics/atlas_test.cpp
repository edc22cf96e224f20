// Sprite packing: no overlaps, names map to stable ids, built-in sprites are drawn.
#include "platform/graphics/shelf_packer.h"
#include "platform/graphics/sprite_atlas.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace hr::gfx;

// Fills a small page with rectangles and checks their spacing, then adds pictures to sprite
// atlases and reads back ids, pixels and texture coordinates. Each test builds its own packer or
// atlas, so nothing carries over between them. Insertions and lookups can fail, so their results
// are checked before they are dereferenced.
TEST(RenderAtlas, PackerNeverOverlapsOrLeavesThePage)
{
    ShelfPacker packer(256, 256, 1);
    // The fixed seed gives the same sizes on every run. At about 20.5 by 20.5 on average, 300
    // rectangles ask for some 126,000 pixels of a 65,536-pixel page, so some must be refused.
    std::mt19937 rng(3);
    std::vector<PixelRect> placed;
    int refused = 0;
    for (int i = 0; i < 300; ++i) {
        int w = 1 + int(rng() % 40), h = 1 + int(rng() % 40);
        auto r = packer.insert(w, h);
        if (!r) {
            ++refused;
            continue;
        }
        EXPECT_EQ(r->w, w);
        ASSERT_GE(r->x, 1);
        ASSERT_GE(r->y, 1);
        ASSERT_LE(r->x + r->w, 255);
        ASSERT_LE(r->y + r->h, 255);
        for (const PixelRect& o : placed) {
            // At least the padding apart on one axis.
            bool apart = r->x + r->w + 1 <= o.x || o.x + o.w + 1 <= r->x || r->y + r->h + 1 <= o.y || o.y + o.h + 1 <= r->y;
            ASSERT_TRUE(apart);
        }
        placed.push_back(*r);
    }
    EXPECT_GT(refused, 0) << "the test filled the page";
    EXPECT_FALSE(packer.insert(300, 1));
    EXPECT_FALSE(packer.insert(0, 5));
}

TEST(RenderAtlas, NamesKeepTheirIdsAndPictures)
{
    SpriteAtlas atlas(64);
    Bitmap red(8, 8, {255, 0, 0, 255}), blue(8, 8, {0, 0, 255, 255});
    auto a = atlas.add("a", red);
    auto b = atlas.add("b", blue);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(atlas.find("b"), b);
    EXPECT_FALSE(atlas.find("c"));

    unsigned before = atlas.version();
    EXPECT_EQ(atlas.add("a", blue), a) << "replacing keeps the id";
    EXPECT_GT(atlas.version(), before);
    const Sprite& s = atlas.sprite(*a);
    EXPECT_EQ(atlas.image().at(s.rect.x, s.rect.y), (Rgba8{0, 0, 255, 255}));
    // The repeated edge keeps filtered sampling at the border from mixing in whatever lies next to
    // the sprite.
    EXPECT_EQ(atlas.image().at(s.rect.x - 1, s.rect.y), (Rgba8{0, 0, 255, 255})) << "edge repeated outside";
    EXPECT_FLOAT_EQ(s.u0, s.rect.x / 64.0f);

    EXPECT_FALSE(atlas.add("big", Bitmap(100, 100)));
    EXPECT_FALSE(atlas.add("empty", Bitmap()));
}

TEST(RenderAtlas, BuiltInSpritesAreDrawn)
{
    SpriteAtlas atlas;
    addBuiltinSprites(atlas);
    for (auto name : {sprites::panel, sprites::button, sprites::circle, sprites::ring, sprites::lock, sprites::clock,
                      sprites::star, sprites::shadow, sprites::white}) {
        SCOPED_TRACE(std::string(name));
        auto id = atlas.find(name);
        ASSERT_TRUE(id);
        const PixelRect& r = atlas.sprite(*id).rect;
        int opaque = 0, clear = 0;
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) {
                auto a = atlas.image().at(r.x + x, r.y + y).a;
                // Alpha from 20 to 200 counts as neither, so softened edges do not sway the two
                // totals.
                opaque += a > 200;
                clear += a < 20;
            }
        EXPECT_GT(opaque + clear, 0);
        if (name != sprites::shadow) {
            // At least a twentieth must be solid: a 64 by 64 sprite needs more than 204 such
            // pixels.
            EXPECT_GT(opaque, r.w * r.h / 20) << "mostly invisible";
        }
        if (name != sprites::white) {
            EXPECT_GT(clear, 0) << "a shape, not a filled square";
        }
    }
    const PixelRect& lock = atlas.sprite(*atlas.find(sprites::lock)).rect;
    // Sampled halfway across and 64% down, so the sprite's proportions matter here, not its size
    // in pixels.
    EXPECT_LT(atlas.image().at(lock.x + lock.w / 2, lock.y + lock.h * 64 / 100).a, 40) << "the keyhole is a hole";
}
