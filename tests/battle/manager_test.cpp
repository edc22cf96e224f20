// The battle manager: start-up from the saved progress, coins per hit, the periodic save and
// keeping the live coin total when the battle is left.
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "tests/battle/battle_support.h"

using namespace battle_test;
using hr::Prefs::getInt;
using hr::Prefs::setInt;

namespace {

class BattleManager : public BattleTest {};

hr::GameObject* roomCopy(const BattleRoom& r)
{
    for (hr::GameObject* c : r.manager->children())
        if (c->name.rfind("room", 0) == 0)
            return c;
    return nullptr;
}

bool near(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-4f; }

} // namespace

TEST_F(BattleManager, BuildsTheStoredRoomUnderItselfAtTheRoomPosition)
{
    struct Case {
        int stored;
        bool storedPresent;
        const char* expected;
    };
    // Three rooms: indices at or beyond the list fall back to room 0 and stay stored as they were.
    const Case cases[] = {{0, false, "roomA"}, {1, true, "roomB"}, {2, true, "roomC"},
                          {3, true, "roomA"},  {7, true, "roomA"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TearDown();
        SetUp();
        BattleOptions o;
        o.rooms.push_back({"roomC", {0, -1, 0}, {0, 0, 15}, {1, 3, 1}});
        if (c.storedPresent)
            setInt("CurrentBg", c.stored);
        BattleRoom r = buildBattle(o);
        r.manager->setPosition({10, 0, 0}); // the copy's local values are relative to the manager
        frames(1);

        hr::GameObject* room = roomCopy(r);
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->name, c.expected);
        EXPECT_TRUE(near(room->position(), {0.0f, 0.4f, -4.9f}));
        const RoomShape& shape = *std::find_if(o.rooms.begin(), o.rooms.end(),
                                             [&](const RoomShape& s) { return s.name == c.expected; });
        EXPECT_TRUE(near(room->localEulerAngles(), shape.localEuler)) << room->localEulerAngles().z;
        EXPECT_TRUE(near(room->localScale(), shape.localScale));
        EXPECT_EQ(hr::Prefs::hasKey("CurrentBg"), c.storedPresent);
        EXPECT_EQ(getInt("CurrentBg"), c.storedPresent ? c.stored : 0);
    }
}

TEST_F(BattleManager, ShowsTheStoredCharacterAndDressesCharacterZero)
{
    setInt("CurrentPlayer", 2);
    setInt("coin", 120);
    // Items start hidden, shown, hidden, shown; stored 1, 0, 2 and nothing (reads 0).
    setInt("parts0", 1);
    setInt("parts1", 0);
    setInt("parts2", 2);
    BattleRoom r = buildBattle();
    frames(1);

    EXPECT_FALSE(r.characters[0]->activeSelf());
    EXPECT_FALSE(r.characters[1]->activeSelf());
    EXPECT_TRUE(r.characters[2]->activeSelf());
    EXPECT_TRUE(r.gm->aniHead == r.heads[2]);
    // Character 0 is hidden, yet its items follow the store on its own object.
    EXPECT_TRUE(r.parts[0]->activeSelf());
    EXPECT_FALSE(r.parts[1]->activeSelf());
    EXPECT_FALSE(r.parts[2]->activeSelf()); // 2: as the scene has it
    EXPECT_FALSE(r.parts[3]->activeSelf()); // absent reads 0: hidden

    EXPECT_EQ(r.gm->coinCount, 120);
    EXPECT_EQ(r.coinText->text, "120");
    EXPECT_TRUE(r.gm->coinAni == r.counter->get<hr::Animator>().get());
    ASSERT_EQ(r.placement->atkObj.count(), r.gm->atkObj.count());
    for (int i = 0; i < r.gm->atkObj.count(); ++i)
        EXPECT_EQ(r.placement->atkObj[i].path, r.gm->atkObj[i].path);
}

TEST_F(BattleManager, FirstBattleShowsCharacterZeroInRoomZero)
{
    BattleRoom r = buildBattle();
    frames(1);
    EXPECT_TRUE(r.characters[0]->activeSelf());
    EXPECT_FALSE(r.characters[1]->activeSelf());
    EXPECT_EQ(roomCopy(r)->name, "roomA");
    EXPECT_EQ(r.coinText->text, "0");
    EXPECT_TRUE(hr::AdService::instance().isInitialized());
}

TEST_F(BattleManager, CoinAddCreditsAnimatesAndBurstsOnePiecePerFiveCoins)
{
    struct Case {
        int paid;
        int pieces;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {4, 1}, {5, 2}, {9, 2}, {10, 3}, {14, 3}, {25, 6}};
    setInt("coin", 50);
    BattleRoom r = buildBattle();
    frames(1);
    int total = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paid);
        r.heads[0]->resetTrigger("hit");
        r.counter->get<hr::Animator>()->resetTrigger("play");
        const int before = r.coinPieces();
        r.gm->coinAdd(c.paid);
        total += c.paid;
        EXPECT_EQ(r.gm->coinCount, total);
        EXPECT_EQ(r.coinText->text, std::to_string(total));
        EXPECT_EQ(r.coinPieces() - before, c.pieces);
        EXPECT_TRUE(r.heads[0]->triggerSet("hit"));
        EXPECT_TRUE(r.counter->get<hr::Animator>()->triggerSet("play"));
    }
    // Pieces start at the aiming point, unturned.
    for (hr::GameObject* o : hr::world().objects())
        if (o->name == "coin piece") {
            EXPECT_TRUE(near(o->position(), r.playerPoint->position()));
            EXPECT_FLOAT_EQ(o->rotation().w, 1.0f);
        }
}

TEST_F(BattleManager, CoinAddWithoutTheCoinTemplateIsAContainedFault)
{
    BattleRoom r = buildBattle();
    frames(1);
    // No coin template anywhere: the hook fails after crediting, the engine names the fault.
    const std::string root = hr::content::root();
    hr::content::clearTemplates();
    hr::content::setRoot(testing::TempDir());
    hr::log::Capture cap;
    cap.mute();
    hr::world().guarded(*r.gm, "coinAdd", [&] { r.gm->coinAdd(5); });
    hr::content::setRoot(root);
    EXPECT_EQ(r.gm->coinCount, 5);
    EXPECT_EQ(r.coinPieces(), 0);
    EXPECT_EQ(cap.count(hr::log::Level::error), 1);
}

TEST_F(BattleManager, SavesAtTheFirstFixedStepThenEverySaveCD)
{
    RecordingPrefs store;
    store.values["coin"] = 40;
    hr::Prefs::setBackend(&store);
    BattleRoom r = buildBattle();
    r.gm->saveCD = 2;
    frames(2); // starts, then the first fixed step
    ASSERT_EQ(store.writeTimes.size(), 1u);
    EXPECT_NEAR(store.writeTimes[0].second, hr::Time::fixedStep(), 1e-9);
    EXPECT_EQ(store.values["coin"], 40); // the stored total, written back unchanged

    r.gm->coinAdd(7);
    run(1.5);
    EXPECT_EQ(store.values["coin"], 40); // not yet
    run(8.5);
    EXPECT_EQ(store.values["coin"], 47);
    ASSERT_GE(store.writeTimes.size(), 5u);
    for (std::size_t i = 1; i < store.writeTimes.size(); ++i) {
        EXPECT_EQ(store.writeTimes[i].first, "coin");
        const double gap = store.writeTimes[i].second - store.writeTimes[i - 1].second;
        EXPECT_GE(gap, 2.0 - 1e-6);
        EXPECT_LE(gap, 2.0 + hr::Time::fixedStep() + 1e-6);
    }
    hr::Prefs::setBackend(nullptr);
}

// The save comes in the first step past the last one plus saveCD: with the default 5 s and
// steps of 0.02 s the second save is at 5.04 after the first at 0.02, never at 5.02.
TEST_F(BattleManager, ThePeriodicSaveWaitsForTheStepPastSaveCDAllGameLong)
{
    struct Case {
        int stepsPerSecond;
        float saveCD;
        long long gapSteps; // the smallest whole number of steps longer than saveCD
    };
    const std::vector<Case> cases = {
        {50, 5.0f, 251}, {60, 5.0f, 301}, {50, 0.3f, 16}, {60, 0.25f, 16}, {50, 0.33f, 17}, {60, 0.33f, 20},
    };
    for (const Case& c : cases) {
        TearDown(); // a fresh engine, clock and store for every case
        SetUp();
        const double h = 1.0 / c.stepsPerSecond;
        world().setFixedStep(h);
        RecordingPrefs store;
        hr::Prefs::setBackend(&store);
        BattleRoom r = buildBattle();
        r.gm->saveCD = c.saveCD;
        engine->frames(75 * c.stepsPerSecond, h); // 75 s, one step a frame
        ASSERT_GE(store.writeTimes.size(), 2u);
        for (const auto& [key, at] : store.writeTimes)
            ASSERT_EQ(key, "coin");
        EXPECT_NEAR(store.writeTimes[0].second, h, 1e-9) << "the first save is in the first step";
        for (std::size_t i = 1; i < store.writeTimes.size(); ++i) {
            const long long gap = std::llround((store.writeTimes[i].second - store.writeTimes[i - 1].second) / h);
            ASSERT_EQ(gap, c.gapSteps) << "saveCD " << c.saveCD << " at " << c.stepsPerSecond << " steps a second, save " << i
                                       << " at " << store.writeTimes[i].second;
        }
        if (c.stepsPerSecond == 50 && c.saveCD == 5.0f) {
            EXPECT_NEAR(store.writeTimes[1].second, 5.04, 1e-9);
        }
        hr::Prefs::setBackend(nullptr);
    }
}

// Every way out of the battle keeps the coins credited since the last periodic save.
TEST_F(BattleManager, LeavingTheBattleKeepsCoinsCreditedSinceTheLastSave)
{
    struct Way {
        const char* name;
        std::function<void(BattleTest&, BattleRoom&)> leave;
    };
    const Way ways[] = {
        {"back to the selection", [](BattleTest&, BattleRoom& r) { r.gm->btnCharSelect(); hr::world().frame(1.0 / 60); }},
        {"scene replaced", [](BattleTest&, BattleRoom&) { hr::world().loadSceneNow("elsewhere"); }},
        {"focus lost", [](BattleTest&, BattleRoom&) { hr::world().broadcastFocus(false); }},
        {"quit", [](BattleTest&, BattleRoom&) { hr::world().broadcastQuit(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TearDown();
        SetUp();
        world().setSceneBuilder([](hr::World&, const std::string&) { return true; });
        setInt("coin", 100);
        BattleRoom r = buildBattle();
        frames(3); // the first save has happened
        r.gm->coinAdd(10);
        r.gm->coinAdd(5);
        ASSERT_EQ(getInt("coin"), 100);
        way.leave(*this, r);
        EXPECT_EQ(getInt("coin"), 115);
    }
}

TEST_F(BattleManager, LeavingAsksForAFullScreenAdOnlyWhenOneIsReady)
{
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready);
        TearDown();
        SetUp();
        world().setSceneBuilder([](hr::World&, const std::string&) { return true; });
        BattleRoom r = buildBattle();
        frames(1);
        hr::AdService::instance().setReady(false, ready);
        r.gm->btnCharSelect();
        const auto& h = hr::AdService::instance().history();
        EXPECT_EQ(std::count(h.begin(), h.end(), "ad shown fullscreen"), ready ? 1 : 0);
        frames(1);
        EXPECT_EQ(world().sceneName(), "charSelect");
    }
}

TEST_F(BattleManager, ABattleLeftBeforeItStartedLeavesTheStoredCoinsAlone)
{
    world().setSceneBuilder([](hr::World&, const std::string&) { return true; });
    setInt("coin", 300);
    buildBattle();
    hr::world().loadSceneNow("elsewhere"); // before the manager's first frame
    EXPECT_EQ(getInt("coin"), 300);
}
