// The whole renderer in a real GL context (SDL's offscreen driver): the showcase room is drawn
// and its picture checked where the floor, wall, character and interface are.
#include "assets/game_sprites.h"
#include "assets/showcase.h"
#include "platform/graphics/font.h"
#include "platform/graphics/gl/renderer.h"
#include "platform/graphics/gl/window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

using namespace hr::gfx;
using hr::Color;
using hr::hexColor;

namespace {

// The colour is first brought to 8 bits like the pixel, so both sides share one scale; alpha plays
// no part.
float distance(Rgba8 p, Color c)
{
    Rgba8 q = toRgba8(c);
    return std::sqrt(float((p.r - q.r) * (p.r - q.r) + (p.g - q.g) * (p.g - q.g) + (p.b - q.b) * (p.b - q.b)));
}

// The palette colour a pixel is closest to.
int nearest(Rgba8 p, const std::vector<Color>& palette)
{
    // A tie goes to the earlier entry, because only a strictly smaller distance replaces the best.
    // An empty palette would also give 0, so callers must pass at least one colour.
    int best = 0;
    for (int i = 1; i < int(palette.size()); ++i)
        if (distance(p, palette[i]) < distance(p, palette[best]))
            best = i;
    return best;
}

// Pixel of a screen point given with the origin bottom-left, in a picture stored top row first.
Rgba8 pixelAt(const Bitmap& img, glm::vec2 p)
{
    // Coordinates are cut to whole pixels and the row is flipped: with 720 rows, y = 0.5 reads row
    // 719 and y = 719.5 reads row 0.
    return img.at(int(p.x), img.height() - 1 - int(p.y));
}

} // namespace

TEST(RenderSmoke, ShowcaseRoomLooksAsDesigned)
{
    // The final 0 keeps a driver already chosen in the environment. This has to come before the
    // window is created, since SDL picks its driver when video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Window window;
    if (!window.create("hitroom", 1280, 720, false, false, false))
        GTEST_SKIP() << "no GL here";
    auto renderer = Renderer::create();
    ASSERT_TRUE(renderer);
    auto font = Font::load();
    ASSERT_TRUE(font);
    SpriteAtlas atlas;
    hr::assets::addGameSprites(atlas); // the showcase draws the game's coin
    Showcase show(*renderer, atlas);
    ASSERT_TRUE(atlas.find("icon/pistol")) << "weapon icons rendered into the atlas";

    glm::ivec2 size = window.drawableSize();
    // The coin counter check further down uses fixed pixel positions, which hold only at this
    // size.
    ASSERT_EQ(size, glm::ivec2(1280, 720));
    DrawList list;
    show.buildScene(list, {});
    DrawList2D canvas(atlas, font.get());
    show.buildInterface(canvas, size.x, size.y);
    hr::CameraView camera = show.camera(size.x, size.y);
    renderer->beginFrame(size.x, size.y, Showcase::backgroundColor);
    renderer->drawScene(camera, list, show.light());
    renderer->drawCanvas(canvas);
    std::string path = ::testing::TempDir() + "hitroom_showcase.png";
    if (const char* out = std::getenv("HITROOM_SCREENSHOT"))
        path = out;
    // Saved before the swap, because a back buffer's contents are undefined afterwards.
    ASSERT_TRUE(renderer->saveScreenshot(path));
    renderer->endFrame();
    window.swap();
    Bitmap saved = readPng(path);
    ASSERT_EQ(saved.width(), 1280);

    std::set<std::uint32_t> colors;
    for (int y = 0; y < saved.height(); y += 3)
        for (int x = 0; x < saved.width(); x += 3) {
            Rgba8 p = saved.at(x, y);
            colors.insert(p.r << 16 | p.g << 8 | p.b);
        }
    EXPECT_GT(colors.size(), 2000u) << "not blank: lit, shaded, textured";

    // Spot::color is an index into this list, so the order matters. No spot expects the side wall
    // (3); it is there as a wrong answer a pixel could be nearest to.
    const std::vector<Color> palette = {Showcase::floorColor, Showcase::wallColor, Showcase::headColor,
                                        Showcase::sideWallColor, hexColor(0xffffff), hexColor(0x5b4b8a)};
    struct Spot {
        const char* what;
        glm::vec2 pixel;
        int color;
    } spots[] = {
        {"floor", glm::vec2(camera.worldToScreenPoint(Showcase::floorSpot())), 0},
        {"back wall", glm::vec2(camera.worldToScreenPoint(Showcase::wallSpot())), 1},
        {"character", glm::vec2(camera.worldToScreenPoint(Showcase::characterSpot())), 2},
        {"button bar", Showcase::barRect(size.x, size.y).centre() + glm::vec2(0, -62), 4},
        {"hint", {float(size.x) / 2 - 150, float(size.y) - 18 - 128 + 8}, 5},
    };
    for (const Spot& s : spots) {
        Rgba8 p = pixelAt(saved, s.pixel);
        SCOPED_TRACE(std::string(s.what) + " at " + std::to_string(int(s.pixel.x)) + "," + std::to_string(int(s.pixel.y)) +
                     " is " + std::to_string(p.r) + " " + std::to_string(p.g) + " " + std::to_string(p.b));
        EXPECT_EQ(nearest(p, palette), s.color);
        // Being nearest is not enough: a pixel far from the whole palette still has a nearest
        // entry.
        EXPECT_LT(distance(p, palette[s.color]), 48);
    }

    // The coin counter's digits are dark ink on the white pill.
    int ink = 0;
    // Rows count from the top here, without pixelAt's flip: rows 28 to 63 and columns 1134 to
    // 1249.
    for (int y = 18 + 10; y < 18 + 46; ++y)
        for (int x = 1280 - 206 + 60; x < 1280 - 30; ++x)
            ink += saved.at(x, y).r < 120;
    EXPECT_GT(ink, 100);

    // Far fewer draw calls than instances are possible only if items share calls, yet each list
    // item must still be counted as one instance.
    EXPECT_LE(renderer->stats().drawCalls, 40);
    EXPECT_EQ(renderer->stats().instances, int(list.items.size()));
}
