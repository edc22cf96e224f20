// One frame of the battle scene "game", headless with real physics: the room and the character
// with nothing placed, and with 20 turrets placed and firing at the character (held copies keep
// firing, as auto-fire copies do). Prints the time per frame.
#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "battle/gameManage.h"
#include "boot/game_systems.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/prefs.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Battle {
    hr::Engine engine{boot::gameEngineOptions()};
    Battle()
    {
        hr::log::setSink([](hr::log::Level, std::string_view) {});
        hr::Prefs::resetMemory();
        if (!engine.loadScene("game"))
            throw std::runtime_error("the scene \"game\" cannot be loaded");
        engine.run(1.0, kFrame); // settled: started, the character standing
    }
    // Copies of the turret templates on a grid over the floor, as presses there make them.
    int placeTurrets(int count)
    {
        const gameManage& gm = *hr::findWithTag("gameManage")->get<gameManage>();
        const int turrets[] = {1, 2, 3, 4, 6, 7};
        for (int i = 0; i < count; ++i) {
            const int w = turrets[i % 6];
            const glm::vec3 at(-1.5f + 1.0f * float(i % 5), 0.0f, -6.0f + 0.9f * float(i / 5));
            hr::instantiate(gm.atkObj[w], at, glm::quat(1, 0, 0, 0));
        }
        return count;
    }
};

// Live objects at the end, and coins paid per frame while timing (zero: the turrets do not hit).
void report(benchmark::State& state, hr::Engine& engine, int coinsBefore)
{
    const gameManage& gm = *hr::findWithTag("gameManage")->get<gameManage>();
    state.counters["objects"] = double(engine.world().liveObjectCount());
    state.counters["coins_per_frame"] = double(gm.coinCount - coinsBefore) / double(state.iterations());
}
int coins() { return hr::findWithTag("gameManage")->get<gameManage>()->coinCount; }

} // namespace

static void BM_BattleFrameNothingPlaced(benchmark::State& state)
{
    Battle b;
    const int before = coins();
    for (auto _ : state)
        b.engine.world().frame(kFrame);
    report(state, b.engine, before);
}
BENCHMARK(BM_BattleFrameNothingPlaced)->Unit(benchmark::kMillisecond);

static void BM_BattleFrameTwentyTurretsFiring(benchmark::State& state)
{
    Battle b;
    b.placeTurrets(20);
    b.engine.run(3.0, kFrame); // bullets, casings, hits and coins in flight: a steady state
    const int before = coins();
    for (auto _ : state)
        b.engine.world().frame(kFrame);
    report(state, b.engine, before);
}
BENCHMARK(BM_BattleFrameTwentyTurretsFiring)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runGameBenchmarks(argc, argv); }
