// The window's drawing of the real battle scene, busy: 2,000 bullets, 300 coins and 20 weapons
// made from the game's own templates (held still, their behaviours switched off), on SDL's
// offscreen GL. Prints draw calls and frame times; then the time from starting the executable
// to its first drawn frame of the boot scene.
//
//   bench_present [frames]        (Mesa's software rasteriser here: far slower than a phone's GPU)
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "assets/game_assets.h"
#include "game/game_types.h"
#include "platform/app/detail/presenter.h"
#include "platform/app/engine.h"
#include "platform/app/engine_types.h"
#include "platform/core/content.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/device/screen.h"
#include "platform/graphics/gl/detail/gl.h"
#include "platform/graphics/gl/renderer.h"
#include "platform/graphics/gl/window.h"

using namespace hr;
using SteadyClock = std::chrono::steady_clock;

namespace {

double ms(SteadyClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Works down the object tree: this object's behaviours are switched off first, then the same is
// done for each child. The isBehaviour() test is what makes the static_cast valid; other
// components are left as they are, so the copy is still drawn.
void stillCopies(GameObject& o)
{
    for (const auto& c : o.components())
        if (c->isBehaviour())
            static_cast<Behaviour&>(*c).setEnabled(false);
    for (GameObject* ch : o.children())
        stillCopies(*ch);
}

// A copy comes back with its behaviours already off, so callers need no second step. A missing
// template ends the program, because a thinner scene would print figures for the wrong load.
GameObject* place(const std::string& path, glm::vec3 at, glm::vec3 euler)
{
    GameObject* t = content::requireTemplate(path);
    if (!t) {
        std::fprintf(stderr, "no template %s\n", path.c_str());
        std::exit(1);
    }
    GameObject* o = instantiate(*t, at, eulerToQuat(euler));
    stillCopies(*o);
    return o;
}

// Takes a copy, so sorting leaves the caller's samples in frame order. With an even count the
// upper of the two middle samples is returned: 30 samples give index 15, the 16th smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Starts the executable on the boot scene and waits for it to say its first frame is drawn.
double firstFrameSeconds()
{
    int pipeFd[2];
    if (pipe(pipeFd) != 0)
        return -1;
    const std::string store = "/tmp/bench-present-" + std::to_string(getpid()) + ".db";
    // Taken before fork, so the figure includes creating the process and loading the executable.
    const auto start = SteadyClock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The child's stderr becomes the pipe, which is where the parent looks for the first-frame
        // message.
        dup2(pipeFd[1], 2);
        close(pipeFd[0]);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("HITROOM_TIMING", "1", 1);
        const std::string binary = std::string(HITROOM_SOURCE_DIR) + "/build/release/hitroom";
        execl(binary.c_str(), binary.c_str(), "--scene", "boot", "--prefs", store.c_str(), static_cast<char*>(nullptr));
        // Reached when execl fails. _exit skips the exit handlers and the buffered output
        // inherited from the parent; the pipe then closes and the result stays -1.
        _exit(127);
    }
    // The parent's own write end must go, or read would never report end of file when the child
    // dies without a message.
    close(pipeFd[1]);
    std::string seen;
    char buf[256];
    double at = -1;
    ssize_t n;
    while ((n = read(pipeFd[0], buf, sizeof buf)) > 0) {
        // A read may end in the middle of the message, so the search runs over all the text so far
        // and not over the last piece.
        seen.append(buf, std::size_t(n));
        if (seen.find("first frame drawn") != std::string::npos) {
            at = std::chrono::duration<double>(SteadyClock::now() - start).count();
            break;
        }
    }
    kill(pid, SIGTERM); // SDL turns it into a quit: the game closes as from the window
    int status = 0;
    // The child must have ended before its store is deleted, or it could still be writing to the
    // files removed below.
    waitpid(pid, &status, 0);
    close(pipeFd[0]);
    for (const char* s : {"", "-wal", "-shm"})
        std::remove((store + s).c_str());
    return at;
}

} // namespace

int main(int argc, char** argv)
{
    hr::useContentTypes(registerGameTypes);
    const int frames = argc > 1 ? std::atoi(argv[1]) : 30;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    gfx::Window window;
    gfx::WindowOptions wo;
    wo.vsync = false; // measure drawing, not waiting
    if (!window.create(wo))
        return 1;
    auto renderer = gfx::Renderer::create();
    if (!renderer)
        return 1;
    const glm::ivec2 size = window.drawableSize();
    EngineOptions eo;
    eo.physics = false; // the copies stand still where they are put
    eo.width = size.x;
    eo.height = size.y;
    Engine engine(eo);
    World& world = engine.world();
    const auto t0 = SteadyClock::now();
    present::Presenter presenter(world, *renderer, nullptr, assets::gameArt());
    const double presenterMs = ms(SteadyClock::now() - t0);
    world.addSystem(&presenter);
    if (!engine.loadScene("game"))
        return 1;
    engine.frames(3);

    Random& r = hr::random();
    const char* weapons[] = {"Weapons/pistol", "Weapons/shotgun", "Weapons/machineGun", "Weapons/flamethrower",
                             "Weapons/laser", "Weapons/minigun", "Weapons/knife"};
    std::vector<glm::vec3> guns;
    for (int i = 0; i < 20; ++i) {
        const glm::vec3 at{r.range(-4.0f, 4.0f), 0, r.range(-7.5f, -1.0f)};
        // Twenty weapons over seven templates: the first six appear three times and the knife
        // twice.
        place(weapons[i % 7], at, {0, r.range(-180.0f, 180.0f), 0});
        guns.push_back(at + glm::vec3(0, 0.6f, 0));
    }
    const glm::vec3 target{0, 1.2f, -3.5f};
    for (int i = 0; i < 2000; ++i) {
        const glm::vec3 from = guns[std::size_t(i) % guns.size()];
        // A point on the straight line from gun to target, clear of both ends. At t = 0.5 a gun
        // point of (2, 0.6, -5.5) gives (1, 0.9, -4.5).
        const float t = r.range(0.05f, 0.95f);
        place("Projectiles/bullet", from + (target - from) * t, {0, r.range(-180.0f, 180.0f), 0});
    }
    for (int i = 0; i < 300; ++i)
        place("FX/coin", {r.range(-4.5f, 4.5f), r.range(0.05f, 3.0f), r.range(-7.5f, -0.5f)}, {r.range(0.0f, 90.0f), 0, 0});
    // These frames are not sampled, so first-time work for the new objects stays out of the
    // figures.
    engine.frames(3);

    std::vector<double> frame;
    for (int f = 0; f < frames; ++f) {
        const auto a = SteadyClock::now();
        world.frame(1.0 / 60);
        // Waits until GL has carried out its commands; without it the sample could end with
        // drawing still queued. The swap comes after the sample and is not counted.
        glFinish();
        frame.push_back(ms(SteadyClock::now() - a));
        window.swap();
    }
    const gfx::FrameStats& s = presenter.stats();
    std::printf("bench_present %dx%d, battle with 2000 bullets, 300 coins, 20 weapons (%zu objects)\n", size.x, size.y,
                world.liveObjectCount());
    std::printf("  draw calls %d (target <= 100), batches %d, instances %d, triangles %ld\n", s.drawCalls, s.batches,
                s.instances, s.triangles);
    std::printf("  frame (scene, interface, drawing, finished on the GPU): median %.2f ms, worst %.2f ms over %d frames\n",
                median(frame), *std::max_element(frame.begin(), frame.end()), frames);
    std::printf("  presenter set-up (sprites, textures, font): %.1f ms\n", presenterMs);
    // The presenter is a local that the engine was given by address, and it is destroyed before
    // the engine, so it must be taken out of the world first.
    world.removeSystem(&presenter);

    const double first = firstFrameSeconds();
    if (first < 0)
        std::printf("  start to first drawn frame of boot: not measured (no build/release/hitroom)\n");
    else
        std::printf("  start to first drawn frame of boot: %.3f s (target <= 1 s)\n", first);
    return 0;
}
