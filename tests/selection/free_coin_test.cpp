#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/battle/battle_support.h"
#include "tests/selection/selection_rig.h"

using namespace hr;

namespace {

const std::string kCheck = "Check for Ads gain after 2O first and repeat after 10 seconds";

// Watches one rewarded ad to the end (or closes it early); the notification arrives in the
// next frame's input phase.
void watchAd(bool completed)
{
    AdService& ads = AdService::instance();
    ads.setReady(true, true);
    ads.showRewarded();
    ads.finishRewarded(completed);
}

class FreeCoin : public ::testing::Test {
protected:
    FreshServices fresh;
    log::Capture log;
};

} // namespace

TEST_F(FreeCoin, StartLabelsTheButtonsAndShowsThemExactlyWhileAnAdIsReady)
{
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "ready" : "not ready");
        AdService::instance().reset();
        AdService::instance().setReady(true, ready);
        SelectionRig r;
        Text* second = r.coins->freeCoinText[1].get();
        r.coins->freeCoinText[1] = {}; // an empty entry: that button gets no label
        log.clear();
        r.begin();
        EXPECT_EQ(r.coins->freeCoinText[0]->text, "+100");
        EXPECT_EQ(second->text, "");
        EXPECT_EQ(r.freeButtons[0]->activeSelf(), ready);
        EXPECT_EQ(r.freeButtons[1]->activeSelf(), ready);
        EXPECT_TRUE(log.contains("2"));
        EXPECT_TRUE(log.contains("freeCoin0"));
        EXPECT_TRUE(log.contains("freeCoin1"));
    }
}

TEST_F(FreeCoin, ButtonsAreRecheckedTwentySecondsAfterStartThenEveryTen)
{
    SelectionRig r;
    r.begin();
    const double started = Time::game();
    AdService& ads = AdService::instance();
    struct Step {
        double at;  // seconds after the start
        bool ready; // readiness from then on
        bool shownBefore; // at `at` - 0.1 s
        bool shownAfter;  // at `at` + 0.1 s
    };
    const std::vector<Step> steps = {
        {5, true, false, false},   // ready, but nobody looks until 20 s
        {20, true, false, true},   // the first check
        {25, false, true, true},   // gone, still shown until 30 s
        {30, false, true, false},  // second check
        {40, true, false, true},   // and every 10 s after
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        r.engine.run(started + s.at - 0.1 - Time::game());
        EXPECT_EQ(r.freeButtons[0]->activeSelf(), s.shownBefore);
        ads.setReady(true, s.ready);
        r.engine.run(0.2);
        EXPECT_EQ(r.freeButtons[0]->activeSelf(), s.shownAfter);
        EXPECT_EQ(r.freeButtons[1]->activeSelf(), s.shownAfter);
    }
    int checks = 0;
    for (const auto& l : log.lines())
        checks += l.text == kCheck;
    EXPECT_EQ(checks, 3);
}

TEST_F(FreeCoin, PressingAButtonShowsAReadyAdAndHidesEveryButton)
{
    SelectionRig r;
    AdService& ads = AdService::instance();
    ads.setReady(true, true);
    r.begin();
    r.coins->ShowRewardAD();
    EXPECT_TRUE(ads.rewardedShowing());
    EXPECT_FALSE(r.freeButtons[0]->activeSelf());
    EXPECT_FALSE(r.freeButtons[1]->activeSelf());
    ads.finishRewarded(true);

    // The ad went away meanwhile: nothing is shown, the buttons hide until a check finds one.
    r.freeButtons[0]->setActive(true);
    ads.setReady(true, false);
    r.coins->ShowRewardAD();
    EXPECT_FALSE(ads.rewardedShowing());
    EXPECT_FALSE(r.freeButtons[0]->activeSelf());
    ads.setReady(true, true);
    r.manager->btnNext(); // a carousel step re-checks
    EXPECT_TRUE(r.freeButtons[0]->activeSelf());
}

TEST_F(FreeCoin, ACompletedAdPaysOnTopOfTheStoredTotalAndUpdatesTheShop)
{
    struct Case {
        bool stored;
        int total;
    };
    for (const auto& c : std::vector<Case>{{false, 0}, {true, 0}, {true, 250}}) {
        SCOPED_TRACE(c.total);
        Prefs::resetMemory();
        SelectionRig r;
        r.begin(); // an empty purse becomes 500 here
        if (c.stored)
            Prefs::setInt("coin", c.total);
        else
            Prefs::resetMemory();
        const int expected = (c.stored ? c.total : 0) + 100;
        watchAd(true);
        r.engine.frames(1);
        EXPECT_EQ(Prefs::getInt("coin"), expected);
        EXPECT_EQ(r.coinLabel->text, std::to_string(expected));
        EXPECT_EQ(r.manager->coinCount, expected);
        EXPECT_TRUE(log.contains("Rewarded ad has completed. The user should be rewarded now."));
    }
}

TEST_F(FreeCoin, EveryNotificationPaysOnceToEveryEnabledFreeCoinBehaviour)
{
    SelectionRig r;
    r.begin();
    Prefs::setInt("coin", 0);
    watchAd(true);
    watchAd(true);
    r.engine.frames(1);
    EXPECT_EQ(Prefs::getInt("coin"), 200);

    // A second free-coin behaviour elsewhere pays too: one notification, two rewards.
    GameObject* other = r.engine.world().createObject("otherFreeCoin");
    other->add<freeCoin>().freeCoinCount = 5;
    watchAd(true);
    r.engine.frames(1);
    EXPECT_EQ(Prefs::getInt("coin"), 305);
}

TEST_F(FreeCoin, SkippedOrUnheardAdsPayNothing)
{
    SelectionRig r;
    r.begin();
    Prefs::setInt("coin", 40);
    r.manager->coinCount = 40;

    watchAd(false);
    r.engine.frames(1);
    EXPECT_TRUE(log.contains("Rewarded ad was skipped. The user should NOT be rewarded."));
    EXPECT_EQ(Prefs::getInt("coin"), 40);

    r.coins->setEnabled(false);
    watchAd(true);
    r.engine.frames(1);
    EXPECT_EQ(Prefs::getInt("coin"), 40);
    EXPECT_EQ(r.manager->coinCount, 40);

    r.coins->setEnabled(true); // subscribed again: the next one pays
    watchAd(true);
    r.engine.frames(1);
    EXPECT_EQ(Prefs::getInt("coin"), 140);
}

namespace {
class FreeCoinInBattle : public battle_test::BattleTest {};
} // namespace

TEST_F(FreeCoinInBattle, TheRewardAddsToTheLiveCountAndLaterSavesKeepIt)
{
    Prefs::setInt("coin", 100);
    battle_test::BattleRoom room = battle_test::buildBattle();
    auto& coins = room.manager->add<freeCoin>();
    coins.freeCoinCount = 100;
    coins.coinText.push_back(room.coinText);
    frames(3); // started, and the first periodic save is behind us
    ASSERT_EQ(room.gm->coinCount, 100);

    room.gm->coinAdd(30); // earned since the last periodic save
    watchAd(true);
    frames(1);
    EXPECT_EQ(Prefs::getInt("coin"), 230);
    EXPECT_EQ(room.gm->coinCount, 230);
    EXPECT_EQ(room.coinText->text, "230");
    run(room.gm->saveCD + 0.1); // the next periodic save stores the rewarded total
    EXPECT_EQ(Prefs::getInt("coin"), 230);
}

TEST_F(FreeCoin, WithoutAManagerTheRewardIsStillStoredAndShown)
{
    Engine engine(SelectionRig::options());
    for (const char* tag : {"gameManage", "Untagged"}) {
        SCOPED_TRACE(tag);
        Prefs::setInt("coin", 10);
        auto root = std::make_unique<GameObject>("coins");
        root->tag = tag;
        auto& coins = root->add<freeCoin>();
        coins.freeCoinCount = 100;
        auto label = std::make_unique<GameObject>("label");
        coins.coinText.push_back(&label->add<Text>());
        coins.coinText.push_back({}); // empty entries are skipped
        label.release()->setParent(root.get(), false);
        GameObject* o = engine.world().spawn(std::move(root));
        engine.frames(1);
        watchAd(true);
        engine.frames(1);
        EXPECT_EQ(Prefs::getInt("coin"), 110);
        EXPECT_EQ(coins.coinText[0]->text, "110");
        EXPECT_EQ(log.count(log::Level::error), 0);
        engine.world().destroy(o);
        engine.frames(1);
    }
}

TEST_F(FreeCoin, ABehaviourWhoseWorldWasTornDownHearsNothing)
{
    {
        SelectionRig gone; // its engine ends without telling anyone "disabled"
        gone.begin();
    }
    Engine engine(SelectionRig::options());
    Prefs::setInt("coin", 7);
    watchAd(true);
    engine.frames(1);
    EXPECT_EQ(Prefs::getInt("coin"), 7);
    EXPECT_FALSE(log.contains("Rewarded ad has completed. The user should be rewarded now."));
}
