// Short soaks of the whole game, several seeds: a restless player from the boot scene on, with
// every coin, purchase, save and leftover object checked after each frame (tools/soak.sh plays
// the long form). The recorded session then replays through the executable to the same store;
// HITROOM_SOAK_KEEP=PREFIX keeps each session's script as PREFIX.SEED.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "platform/store/pref_store.h"
#include "tests/support/game_process.h"
#include "tools/soak/soak_session.h"

using namespace game_process;

namespace {

std::vector<std::pair<std::string, int>> storeRows(const std::string& path)
{
    hr::PrefStore store;
    store.open(path);
    auto rows = store.all();
    store.close();
    return rows;
}

class Soak : public ::testing::TestWithParam<std::uint64_t> {};

} // namespace

TEST_P(Soak, NoCoinOrPurchaseIsLostAndNothingPilesUp)
{
    prefs_test::TempDir dir;
    soak::Options o;
    o.seed = GetParam();
    o.gameSeconds = 80;
    o.shortestVisit = 15;
    o.longestVisit = 35;
    o.restSeconds = 36;
    o.prefsPath = dir / "progress.db";
    o.recordPath = dir / "session.txt";
    if (const char* keep = std::getenv("HITROOM_SOAK_KEEP"))
        o.recordPath = std::string(keep) + "." + std::to_string(o.seed);
    const soak::Figures f = soak::run(o);
    std::cout << soak::describe(f);
    EXPECT_TRUE(f.violations.empty()) << "replay: hitroom --headless --seed " << o.seed << " --script " << o.recordPath;
    // It played both scenes, through the interface and over the room.
    EXPECT_GE(f.scenes.count("charSelect") ? f.scenes.at("charSelect") : 0, 1);
    EXPECT_GE(f.scenes.count("game") ? f.scenes.at("game") : 0, 1);
    EXPECT_GT(f.clicks, 0);
    EXPECT_GT(f.taps, 0);

    // The same script on the same seed plays the same game: the checks did not disturb it.
    Launch l;
    l.content = gameContent();
    l.args = {"--headless", "--seed", std::to_string(o.seed), "--prefs", dir / "replay.db", "--script", o.recordPath};
    const Result r = run(l);
    EXPECT_EQ(r.code, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
    EXPECT_EQ(storeRows(dir / "replay.db"), storeRows(o.prefsPath));
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::Values(1, 2, 3, 4));
