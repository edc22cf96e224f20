// The battle scene "game" with 20 turrets placed and firing at the character (held copies keep
// firing), drawn in a window: the frame's time from the start of its update to the end of its
// drawing on the GPU. Natively on SDL's offscreen GL (Mesa's software rasteriser here); in the
// web build the same program runs in the browser on WebGL 2 (SwiftShader in headless Chromium:
// tools/web/browser/bench_page.js), where it also gives up each frame to the browser as the page
// does, and reports the time between the browser's frames.
//
//   bench_turrets_window [WxH] [frames]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_types.h"
#include "assets/game_assets.h"
#include "battle/gameManage.h"
#include "platform/app/engine.h"
#include "platform/app/engine_types.h"
#include "platform/app/presenter.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/graphics/gl/gl.h"
#include "platform/graphics/gl/renderer.h"
#include "platform/graphics/gl/window.h"
#include "platform/store/prefs.h"

#ifdef __EMSCRIPTEN__
#include "platform/app/web_page.h"
#endif

using namespace hr;
using SteadyClock = std::chrono::steady_clock;

namespace {

double ms(SteadyClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

} // namespace

int main(int argc, char** argv)
{
    hr::useContentTypes(registerGameTypes);
    int width = 1280, height = 720;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "usage: bench_turrets_window [WxH] [frames]\n");
        return 2;
    }
    const int frames = argc > 2 ? std::atoi(argv[2]) : 300;
#ifndef __EMSCRIPTEN__
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
#endif
    log::setSink([](log::Level, std::string_view) {});
    gfx::Window window;
    gfx::WindowOptions wo;
    wo.width = width;
    wo.height = height;
    wo.vsync = false; // measure drawing, not waiting
    if (!window.create(wo))
        return 1;
    auto renderer = gfx::Renderer::create();
    if (!renderer)
        return 1;
    const glm::ivec2 size = window.drawableSize();
    Prefs::resetMemory();
    EngineOptions eo;
    eo.width = size.x;
    eo.height = size.y;
    Engine engine(eo);
    World& world = engine.world();
    present::Presenter presenter(world, *renderer, nullptr, assets::gameArt());
    world.addSystem(&presenter);
    if (!engine.loadScene("game"))
        return 1;
    engine.run(1.0, 1.0 / 60);
    // As bench_battle places them: the turret templates on a grid over the floor.
    const gameManage& gm = *findWithTag("gameManage")->get<gameManage>();
    const int turrets[] = {1, 2, 3, 4, 6, 7};
    for (int i = 0; i < 20; ++i)
        instantiate(gm.atkObj[turrets[i % 6]], glm::vec3(-1.5f + 1.0f * float(i % 5), 0.0f, -6.0f + 0.9f * float(i / 5)),
                    glm::quat(1, 0, 0, 0));

    std::vector<double> frame, between;
    auto last = SteadyClock::now();
    for (int f = -180; f < frames; ++f) { // three seconds to a steady state first
        const auto a = SteadyClock::now();
        world.frame(1.0 / 60);
        glFinish();
        const auto b = SteadyClock::now();
        window.swap();
#ifdef __EMSCRIPTEN__
        web::nextFrame();
#endif
        const auto c = SteadyClock::now();
        if (f >= 0) {
            frame.push_back(ms(b - a));
            between.push_back(ms(c - last));
        }
        last = c;
    }
    std::printf("bench_turrets_window %dx%d, battle with 20 turrets firing (%zu objects)\n", size.x, size.y,
                world.liveObjectCount());
    std::printf("  frame (update, drawing, finished on the GPU): median %.2f ms, p90 %.2f ms over %d frames\n",
                percentile(frame, 0.5), percentile(frame, 0.9), frames);
    std::printf("  from frame to frame: median %.2f ms, p90 %.2f ms\n", percentile(between, 0.5), percentile(between, 0.9));
    world.removeSystem(&presenter);
    std::printf("bench_turrets_window done\n");
    std::fflush(stdout);
    return 0;
}
