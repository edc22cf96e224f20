// The game flow as the player meets it, headless: a first start on a fresh store up to the first
// frame in which the selection scene answers taps (target 300 ms), and the switch from the
// selection scene to the battle (target 150 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "boot/game_systems.h"
#include "game/game_types.h"
#include "platform/ads/ads.h"
#include "platform/app/engine.h"
#include "platform/app/engine_types.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/store/pref_store.h"
#include "platform/store/prefs.h"
#include "platform/store/store_backend.h"

namespace {

namespace fs = std::filesystem;

std::string freshStorePath(int n)
{
    return (fs::temp_directory_path() / ("hitroom_bench_flow_" + std::to_string(n) + ".db")).string();
}

void removeStore(const std::string& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(path + suffix);
}

// Frames of 1/60 s until the named scene has run its first frame (its behaviours started).
bool runUntilScene(hr::Engine& engine, const std::string& name)
{
    for (int i = 0; i < 600; ++i) {
        if (engine.world().sceneName() == name) {
            engine.frames(1);
            return true;
        }
        engine.frames(1);
    }
    return false;
}

} // namespace

// Everything a cold start does: the store, the engine, the templates read from disk, the boot
// scene, its background load and the first frame of "charSelect".
static void BM_BootToSelection(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state) {
        const std::string path = freshStorePath(n++);
        state.PauseTiming();
        removeStore(path);
        hr::content::clearTemplates();
        hr::AdService::instance().reset();
        state.ResumeTiming();
        {
            hr::PrefStore store;
            store.open(path);
            hr::StoreBackend backend(store);
            hr::Prefs::setBackend(&backend);
            {
                hr::Engine engine{boot::gameEngineOptions()};
                if (!engine.loadScene("boot") || !runUntilScene(engine, "charSelect")) {
                    state.SkipWithError("the boot scene did not lead to \"charSelect\"");
                    hr::Prefs::setBackend(nullptr);
                    break;
                }
                benchmark::DoNotOptimize(hr::Prefs::getInt("coin"));
                engine.world().unloadScene();
            }
            hr::Prefs::setBackend(nullptr);
        }
        state.PauseTiming();
        removeStore(path);
        state.ResumeTiming();
    }
    state.counters["target_ms"] = 300;
}
BENCHMARK(BM_BootToSelection)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// From the start button of "charSelect" to the first frame of "game" (templates already read,
// as they are after the selection scene has been shown once).
static void BM_SelectionToBattle(benchmark::State& state)
{
    if (!fs::exists(hr::content::root() + "/scenes/game.json")) {
        state.SkipWithError("no battle scene in the content yet");
        return;
    }
    hr::Prefs::setBackend(nullptr);
    hr::Prefs::resetMemory();
    hr::AdService::instance().reset();
    hr::Engine engine{boot::gameEngineOptions()};
    if (!engine.loadScene("charSelect")) {
        state.SkipWithError("\"charSelect\" did not load");
        return;
    }
    engine.frames(1);
    for (auto _ : state) {
        engine.world().loadScene("game");
        engine.frames(1); // the switch happens at the end of this frame
        if (!runUntilScene(engine, "game")) {
            state.SkipWithError("\"game\" did not load");
            break;
        }
        state.PauseTiming();
        engine.world().loadSceneNow("charSelect");
        engine.frames(1);
        state.ResumeTiming();
    }
    state.counters["target_ms"] = 150;
}
BENCHMARK(BM_SelectionToBattle)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    hr::useContentTypes(registerGameTypes);
    hr::log::setSink([](hr::log::Level, std::string_view) {}); // the game's own lines are not figures
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
