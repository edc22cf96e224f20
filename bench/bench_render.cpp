// Draws a busy battle frame (2,000 bullets, 300 coins, 20 weapons of several parts each, plus
// the room, particles and the interface) on SDL's offscreen GL and prints draw calls and
// frame times. Here GL is Mesa's software rasteriser, so times are far above a phone's GPU.
#include "assets/game_sprites.h"
#include "assets/showcase.h"
#include "platform/graphics/font.h"
#include "platform/graphics/gl/renderer.h"
#include "platform/graphics/gl/window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "game/game_types.h"
#include "platform/app/engine_types.h"

using namespace hr::gfx;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv)
{
    hr::useContentTypes(registerGameTypes);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    int width = argc > 1 ? std::atoi(argv[1]) : 1280, height = argc > 2 ? std::atoi(argv[2]) : 720;
    int frames = argc > 3 ? std::atoi(argv[3]) : 30;
    Window window;
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.vsync = false; // measure drawing, not waiting
    if (!window.create(options))
        return 1;
    auto renderer = Renderer::create();
    if (!renderer)
        return 1;
    auto font = Font::load();
    SpriteAtlas atlas;
    hr::assets::addGameSprites(atlas); // the showcase draws the game's coin
    Showcase show(*renderer, atlas);

    ShowcaseCounts counts{2000, 300, 20, 200};
    DrawList list;
    DrawList2D canvas(atlas, font.get());
    glm::ivec2 size = window.drawableSize();
    hr::CameraView camera = show.camera(size.x, size.y);
    Light light = show.light();

    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    auto worst = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
    std::printf("bench_render %dx%d, %d frames a run, GL: %s\n", size.x, size.y, frames, renderer->gles() ? "GLES" : "desktop");

    FrameStats stats;
    for (bool shadows : {true, false}) {
        light.shadows = shadows;
        std::vector<double> build, draw, total;
        for (int f = 0; f < frames + 3; ++f) {
            auto t0 = Clock::now();
            show.buildScene(list, counts);
            show.buildInterface(canvas, size.x, size.y);
            auto t1 = Clock::now();
            renderer->beginFrame(size.x, size.y, Showcase::backgroundColor);
            renderer->drawScene(camera, list, light);
            renderer->drawCanvas(canvas);
            renderer->endFrame();
            window.swap(); // the frame is only done when the GL has drawn it
            auto t2 = Clock::now();
            if (f < 3)
                continue; // warm-up: shader compiles, first uploads
            build.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            draw.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
            total.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
        }
        FrameStats s = renderer->stats();
        if (shadows) {
            stats = s;
            std::printf("items %zu (bullets %d, coins %d, weapons %d), particles %zu\n", list.items.size(), counts.bullets,
                        counts.coins, counts.weapons, list.particles.size());
        }
        std::printf("shadows %-3s: draw calls %d (target <= 100), batches %d, instances %d, triangles %ld\n",
                    shadows ? "on" : "off", s.drawCalls, s.batches, s.instances, s.triangles);
        std::printf("             frame ms: median %.2f, worst %.2f (building lists %.2f, drawing %.2f)\n", median(total),
                    worst(total), median(build), median(draw));
    }
    return stats.drawCalls <= 100 ? 0 : 2;
}
