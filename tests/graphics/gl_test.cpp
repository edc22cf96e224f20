// Renderer behaviour in a real GL context: colours come out as asked (sRGB), back faces are
// culled, shadows fall, instancing keeps draw calls flat, a frame waits for the one before,
// icons have clear backgrounds, and the window passes events on.
#include "platform/graphics/gl/detail/gl.h"
#include "platform/graphics/gl/imgui_layer.h"
#include "platform/graphics/gl/renderer.h"
#include "platform/graphics/gl/window.h"

#include <SDL.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace hr::gfx;
using hr::Color;
using hr::hexColor;

namespace {

// One window and one renderer serve the whole suite through static members, so a test must not
// rely on renderer state left by another. Tests draw through draw() or run the frame steps
// themselves, then check pixels or stats.
class RenderGl : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The final 0 keeps a video driver that is already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        window = new Window;
        // If the window or renderer can't be made, renderer stays null and SetUp skips each test.
        // release() hands ownership to the raw pointer, which TearDownTestSuite deletes.
        if (window->create("hitroom gl test", 160, 120, false, false, false))
            renderer = Renderer::create().release();
    }
    static void TearDownTestSuite()
    {
        // The renderer goes first, while the window holding its GL context still exists.
        delete renderer;
        delete window;
        renderer = nullptr;
        window = nullptr;
    }
    void SetUp() override
    {
        if (!renderer)
            GTEST_SKIP() << "no GL here";
        // GL calls go to whichever context is current, so the shared one is selected before each
        // test.
        window->makeCurrent();
        // An id of 0 means the meshes are not uploaded yet. The first test to get this far uploads
        // them, and later tests reuse the ids.
        if (!plane) {
            plane = renderer->addMesh(makePlane(1, 1));
            box = renderer->addMesh(makeBox({1, 1, 1}));
            sphere = renderer->addMesh(makeSphere(0.5f, 12, 8));
        }
    }
    static Bitmap draw(const hr::CameraView& cam, const DrawList& list, const Light& light = {}, Color clear = hexColor(0x000000))
    {
        renderer->beginFrame(160, 120, clear);
        renderer->drawScene(cam, list, light);
        return renderer->readPixels();
    }
    // The camera looks along -Y, so a Y up vector would be parallel to the view and leave its roll
    // undefined. +Z is used as up instead.
    static hr::CameraView topDown() { return hr::CameraView::lookAt({0, 10, 0}, {0, 0, 0}, 40, {160, 120}, 0.1f, 50, {0, 0, 1}); }

    static Window* window;
    static Renderer* renderer;
    static MeshId plane, box, sphere;
};

Window* RenderGl::window = nullptr;
Renderer* RenderGl::renderer = nullptr;
MeshId RenderGl::plane = 0, RenderGl::box = 0, RenderGl::sphere = 0;

} // namespace

TEST_F(RenderGl, ColorsComeOutAsAskedInEveryPass)
{
    // Unlit mid grey must read back as 128 whether the framebuffer or the shader encodes sRGB.
    DrawList list;
    // Emissive keeps lighting out of the result, and a plane 20 units wide fills the view.
    // Encoding twice would give about 188 instead of 128, and the tolerance of 2 catches that.
    list.add(plane, glm::scale(glm::mat4(1), glm::vec3(20)), hexColor(0x808080)).emissive = true;
    Bitmap scene = draw(topDown(), list);
    Rgba8 p = scene.at(80, 60);
    EXPECT_NEAR(p.r, 128, 2);
    EXPECT_NEAR(p.g, 128, 2);

    Bitmap icon = renderer->renderToImage(topDown(), list, {}, 32, 32);
    EXPECT_NEAR(icon.at(16, 16).r, 128, 2);

    SpriteAtlas atlas(64);
    DrawList2D canvas(atlas, nullptr);
    canvas.roundedRect({0, 0, 160, 120}, 0, hexColor(0x808080));
    renderer->beginFrame(160, 120, hexColor(0x000000));
    renderer->drawCanvas(canvas);
    EXPECT_NEAR(renderer->readPixels().at(80, 60).r, 128, 2);

    // Nothing is drawn after this, so the pixel shows the clear colour alone. If 0x33 were taken
    // as linear and then encoded, it would read back as about 124.
    renderer->beginFrame(160, 120, hexColor(0x336699));
    Rgba8 clear = renderer->readPixels().at(5, 5);
    EXPECT_EQ(clear.r, 0x33);
    EXPECT_EQ(clear.b, 0x99);
}

TEST_F(RenderGl, OnlyOutwardFacesAreDrawn)
{
    DrawList list;
    list.add(box, glm::scale(glm::mat4(1), glm::vec3(2)), hexColor(0xffffff)).emissive = true;
    hr::CameraView outside = hr::CameraView::lookAt({0, 0, -5}, {0, 0, 0}, 40, {160, 120});
    // The eye sits at the box's centre, so each face is seen from behind, and the black clear
    // colour shows where they are culled.
    hr::CameraView inside = hr::CameraView::lookAt({0, 0, 0}, {0, 0, 1}, 40, {160, 120});
    EXPECT_EQ(draw(outside, list).at(80, 60).r, 255) << "the side facing the viewer shows";
    EXPECT_EQ(draw(inside, list).at(80, 60).r, 0) << "from inside, only back faces: culled";
}

TEST_F(RenderGl, ShadowsFallUnderObjects)
{
    DrawList list;
    // Only the box casts a shadow, so darkness on the floor can't come from the plane itself.
    list.add(plane, glm::scale(glm::mat4(1), glm::vec3(20)), hexColor(0xffffff)).castShadow = false;
    list.add(box, glm::translate(glm::mat4(1), glm::vec3(0, 1.5f, 0)), hexColor(0xff0000));
    Light light;
    light.direction = glm::normalize(glm::vec3(0.6f, -1, 0)); // the shadow moves to +X
    light.shadowCentre = {0, 0, 0};
    light.shadowRadius = 6;
    hr::CameraView cam = topDown();
    // Light moves 0.6 along X per unit it falls. The box's centre is 1.5 up, so its shadow centre
    // shifts by 0.9, and adding 0.5 gives x = 1.4. The shadow spans about 0.1 to 1.7, so this
    // point is in it yet clear of the box, which ends at 0.5.
    auto shadowPx = glm::vec2(cam.worldToScreenPoint({0.9f + 0.5f, 0, 0}));
    auto litPx = glm::vec2(cam.worldToScreenPoint({-2.5f, 0, 0}));
    // Screen points count y from the bottom while bitmap rows count from the top, so y is flipped:
    // y = 0 becomes row 119 of 120.
    auto at = [](const Bitmap& img, glm::vec2 p) { return img.at(int(p.x), img.height() - 1 - int(p.y)); };

    Bitmap shadowed = draw(cam, list, light);
    int dark = at(shadowed, shadowPx).g, bright = at(shadowed, litPx).g;
    EXPECT_LT(dark, bright - 40) << "the floor beside the box, away from the light, is in shadow";

    // With shadows off the two points must match, which shows that the earlier difference came
    // from the shadow and not from uneven shading.
    light.shadows = false;
    Bitmap flat = draw(cam, list, light);
    EXPECT_NEAR(at(flat, shadowPx).g, at(flat, litPx).g, 3);
}

TEST_F(RenderGl, InstancingKeepsDrawCallsFlat)
{
    // Draws n spheres, 40 to a row and 0.1 apart, plus n particles, and returns the draw calls
    // counted for that frame.
    auto callsFor = [&](int n) {
        DrawList list;
        for (int i = 0; i < n; ++i)
            list.add(sphere, glm::translate(glm::mat4(1), glm::vec3(i % 40 * 0.1f, 0, i / 40 * 0.1f)), hexColor(0xffcc00));
        for (int i = 0; i < n; ++i)
            list.particles.push_back({{0, 1, 0}, 0.1f, hexColor(0xffffff), 0, -1, ParticleBlend::additive});
        draw(topDown(), list);
        return renderer->stats().drawCalls;
    };
    int one = callsFor(1);
    EXPECT_EQ(callsFor(3000), one);
    // The stats still describe the 3000-object draw, the last one made. The count matches the
    // spheres alone, so particles and the shadow pass don't add to it.
    EXPECT_EQ(renderer->stats().instances, 3000);
    EXPECT_LE(one, 3) << "shadow, colour and particles";
}

TEST_F(RenderGl, AFrameBeginsOnceTheOneBeforeIsFinished)
{
    // A frame with a lot to rasterize (hundreds of overlapping spheres into the shadow map):
    // when the next frame begins, it must be finished, or frames could pile up behind the one
    // being drawn (a software rasterizer holds each one's binned triangles).
    DrawList heavy;
    for (int i = 0; i < 600; ++i)
        heavy.add(sphere, glm::translate(glm::mat4(1), glm::vec3(i % 40 * 0.1f, 0, i / 40 * 0.1f)), hexColor(0xffcc00));
    renderer->beginFrame(160, 120, hexColor(0x000000));
    renderer->drawScene(topDown(), heavy, {});
    // The fence goes in after the heavy scene's commands and signals only when the GPU has
    // completed them.
    GLsync heavyDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    renderer->endFrame();
    window->swap();
    renderer->beginFrame(160, 120, hexColor(0x000000));
    // A timeout of zero only polls, so this call can't do the waiting itself. The fence must
    // already have been signalled by the time beginFrame returned.
    EXPECT_NE(glClientWaitSync(heavyDone, 0, 0), GL_TIMEOUT_EXPIRED) << "the frame before is finished";
    renderer->endFrame();
    glDeleteSync(heavyDone);
}

TEST_F(RenderGl, ParticlesFaceTheCameraAndBlend)
{
    DrawList list;
    Particle p;
    p.position = {0, 0, 0};
    p.size = 3;
    p.color = hexColor(0x0000ff);
    p.blend = ParticleBlend::additive;
    list.particles.push_back(p);
    hr::CameraView side = hr::CameraView::lookAt({0, 0, -6}, {0, 0, 0}, 40, {160, 120});
    // The background has red 0x80 and no blue, so blue in the picture comes from the particle, and
    // red surviving at the centre shows that it was added and didn't replace what was there.
    Bitmap img = draw(side, list, {}, hexColor(0x800000));
    Rgba8 centre = img.at(80, 60);
    EXPECT_GT(centre.b, 150) << "added over the background";
    EXPECT_GT(centre.r, 100) << "the background still shows through";
    EXPECT_EQ(img.at(2, 2).b, 0) << "a soft disc, not the whole screen";

    // Seen from above it faces the camera too.
    EXPECT_GT(draw(topDown(), list, {}, hexColor(0x800000)).at(80, 60).b, 150);
}

TEST_F(RenderGl, IconsHaveClearBackgrounds)
{
    DrawList list;
    list.add(sphere, glm::mat4(1), hexColor(0x40c080));
    // At this distance the sphere covers roughly the middle half of the icon, leaving the corner
    // empty and the centre fully covered.
    hr::CameraView cam = hr::CameraView::lookAt({0, 0, -3}, {0, 0, 0}, 40, {64, 64});
    Bitmap icon = renderer->renderToImage(cam, list, {}, 64, 64);
    ASSERT_EQ(icon.width(), 64);
    EXPECT_EQ(icon.at(1, 1).a, 0);
    EXPECT_EQ(icon.at(32, 32).a, 255);
    EXPECT_GT(icon.at(32, 32).g, icon.at(32, 32).r);
    // Edge pixels keep their colour rather than fading to black.
    for (int x = 0; x < 64; ++x) {
        Rgba8 p = icon.at(x, 32);
        // Only partly covered pixels on the outline count. The sphere's green is 0xc0, or 192, so
        // if colour were left multiplied by alpha, a quarter-covered pixel could reach only 48 and
        // fail.
        if (p.a > 0 && p.a < 255) {
            EXPECT_GT(p.g, 60) << x;
        }
    }
}

TEST_F(RenderGl, WindowPassesEventsOnAndNotesQuit)
{
    EXPECT_EQ(window->drawableSize(), glm::ivec2(160, 120));
    EXPECT_GE(window->context().major, 3);
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    user.user.code = 42;
    SDL_PushEvent(&user);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    int seen = 0;
    // Both events are already queued, so one pump handles them. Matching on type and code ignores
    // other events SDL may have queued.
    window->pumpEvents([&](const SDL_Event& e) { seen += e.type == SDL_USEREVENT && e.user.code == 42; });
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(window->closeRequested());
    EXPECT_FALSE(vibrate()) << "no controller here";
    EXPECT_GE(screenDpi(), 0.0f);
}

TEST_F(RenderGl, ImGuiDrawsThroughItsBackendsInTheWindow)
{
    ImGuiLayer ui;
    ASSERT_TRUE(ui.init(*window));
    renderer->beginFrame(160, 120, hexColor(0x000000));
    ui.newFrame();
    // ImGui shows no label for text after ##, so the button is a plain block. It covers x 10 to 70
    // and y 10 to 50, which puts (40, 30) at its middle and (120, 100) well outside.
    imButton("##b", 10, 10, 60, 40); // top-left origin
    renderer->endFrame();
    // The interface is rendered after the renderer's endFrame, so it lands on top of the finished
    // frame, and the pixels are read only after that.
    ui.render();
    Bitmap img = renderer->readPixels(); // top row first, like the interface counts
    EXPECT_GT(img.at(40, 30).b, 40) << "the button's default blue";
    EXPECT_EQ(img.at(120, 100).b, 0);
}

TEST(RenderGles, ShadersAlsoBuildForGles3)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "no video";
    // SDL's GL attributes are global and apply to windows created later, so values left by other
    // windows are cleared before ES is requested.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* w = SDL_CreateWindow("es", 0, 0, 64, 64, SDL_WINDOW_OPENGL);
    SDL_GLContext ctx = w ? SDL_GL_CreateContext(w) : nullptr;
    // GTEST_SKIP returns at once, so the window and the video subsystem are released here first.
    if (!ctx) {
        if (w)
            SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no GLES 3 context here";
    }
    keepDriverLibrariesLoaded(); // as the game's own windows do, for the leak checker
    {
        // The inner block destroys the renderer while its context is still alive and current. The
        // context, window and subsystem are then released in reverse order of creation.
        auto r = Renderer::create();
        ASSERT_TRUE(r) << "every shader compiled and linked as GLSL ES 3.00";
        EXPECT_TRUE(r->gles());
        DrawList list;
        list.add(r->addMesh(makeBox({1, 1, 1})), glm::mat4(1), hexColor(0xff0000));
        r->beginFrame(64, 64, hexColor(0x000000));
        r->drawScene(hr::CameraView::lookAt({0, 0, -4}, {0, 0, 0}, 40, {64, 64}), list, {});
        EXPECT_GT(r->readPixels().at(32, 32).r, 100);
    }
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
