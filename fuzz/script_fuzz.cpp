// libFuzzer target: any bytes as a runner script, played on one of the game's scenes, must end
// with an exit code (a script error, an expect failed, content that cannot be loaded), never a
// crash, a hang or a run without end. Each input plays at most kMostFrames frames (and a whole
// number of them, so a wait or frames command asking for more is cut short there).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_types.h"
#include "boot/game_systems.h"
#include "platform/ads/ads.h"
#include "platform/app/engine.h"
#include "platform/app/engine_types.h"
#include "platform/app/runner.h"
#include "platform/app/script.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/store/prefs.h"

namespace {

constexpr int kMostFrames = 400;

struct Enough {};

class CappedDriver : public hr::FrameDriver {
public:
    explicit CappedDriver(hr::World& w) : world_(w) {}
    void frame(double dt) override
    {
        if (++frames_ > kMostFrames)
            throw Enough{};
        world_.frame(dt);
    }

private:
    hr::World& world_;
    int frames_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool ready = [] {
        hr::log::setSink([](hr::log::Level, std::string_view) {});
        hr::useContentTypes(registerGameTypes);
        return true;
    }();
    (void)ready;
    if (size == 0)
        return 0;
    // The first byte picks the scene; the rest is the script.
    static const char* scenes[] = {"boot", "charSelect", "game", "preview"};
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<hr::ScriptCommand> commands;
    hr::ScriptError error;
    if (!hr::parseScript(text, commands, error))
        return 0;
    hr::content::setRoot(HITROOM_SOURCE_DIR "/content");
    hr::Prefs::setBackend(nullptr);
    hr::Prefs::resetMemory();
    hr::AdService::instance().reset();
    hr::Engine engine(boot::gameEngineOptions());
    if (engine.loadScene(scenes[data[0] % 4])) {
        CappedDriver driver(engine.world());
        hr::ScriptRunner runner(engine, driver, [](const std::string&) {}, 1.0 / 60);
        try {
            const int code = runner.run(commands);
            if (code < 0 || code > 3)
                __builtin_trap(); // the runner answers 0 to 3 and nothing else
        } catch (const Enough&) {
        }
        engine.world().broadcastQuit();
    }
    engine.world().unloadScene();
    hr::Prefs::resetMemory();
    return 0;
}
