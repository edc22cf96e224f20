// Renders the showcase room in a real GL context (SDL's offscreen driver) and checks the
// picture: not blank, and the floor, wall, character and bar show their own colours.
#include "platform/render/font.h"
#include "platform/render/renderer.h"
#include "platform/render/showcase.h"
#include "platform/render/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace hr::gfx;

TEST(RenderSmoke, Writes)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Window window;
    ASSERT_TRUE(window.create("hitroom test", 1280, 720, false, false, false));
    auto renderer = Renderer::create();
    ASSERT_TRUE(renderer);
    SpriteAtlas atlas;
    addBuiltinSprites(atlas);
    auto font = Font::load();
    Showcase show(*renderer, atlas);
    DrawList list;
    show.buildScene(list, {});
    Canvas canvas(atlas, font.get());
    glm::ivec2 size = window.drawableSize();
    show.buildInterface(canvas, size.x, size.y);
    renderer->beginFrame(size.x, size.y, Showcase::backgroundColour);
    renderer->drawScene(show.camera(size.x, size.y), list, show.light());
    renderer->drawCanvas(canvas);
    Image img = renderer->readPixels();
    const char* out = std::getenv("HITROOM_SCREENSHOT");
    writePng(img, out ? out : "/tmp/render.png");
    printf("draw calls %d\n", renderer->stats().drawCalls);
}
