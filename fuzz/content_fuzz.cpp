// libFuzzer target: any bytes as a scene file or a template file must give a clean error or a
// scene, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/game_types.h"
#include "platform/app/engine.h"
#include "platform/app/engine_types.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool quiet = [] {
        hr::log::setSink([](hr::log::Level, std::string_view) {});
        hr::useContentTypes(registerGameTypes);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    hr::EngineOptions o;
    o.physics = false;
    hr::Engine engine(o);
    try {
        hr::content::buildSceneFromText(engine.world(), text, "scenes/fuzz.json");
        engine.frames(2, 0.02);
    } catch (const hr::ContentError&) {
    }
    try {
        auto t = hr::content::buildTemplateFromText(engine.world(), text, "templates/fuzz.json");
        if (t)
            engine.world().instantiate(*t);
        engine.frames(1, 0.02);
    } catch (const hr::ContentError&) {
    }
    return 0;
}
