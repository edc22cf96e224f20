#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/store/prefs.h"

using namespace hr;

namespace {

constexpr long long kStoreEpoch = 1577836800; // the provider's stored times count from 2020

class AdServiceTest : public ::testing::Test {
protected:
    AdServiceTest()
    {
        Prefs::resetMemory();
        ads.reset();
        ads.setWallClock([this] { return wallClock; });
    }
    ~AdServiceTest() override
    {
        ads.reset();
        Prefs::resetMemory();
    }
    // A throttled window provider whose ads are made ready by hand, for a player who has played
    // long enough for ads and the prompt (seasoned false: a fresh store).
    void windowProvider(bool on = true, bool seasoned = true)
    {
        AdSettings s = AdService::windowSettings(on);
        s.autoReadySeconds = 0;
        ads.configure(s);
        if (seasoned) {
            Prefs::setInt(AdService::kRoundsKey, 20);
            Prefs::setInt(AdService::kPlaySecondsKey, 3600);
        }
    }

    AdService& ads = AdService::instance();
    long long wallClock = kStoreEpoch + 1'000'000;
    log::Capture log;
};

} // namespace

TEST_F(AdServiceTest, HeadlessProviderDoesOnlyWhatItIsToldAndPausesTheGameWhileShowing)
{
    EngineOptions o;
    o.physics = false;
    Engine engine(o);
    EXPECT_FALSE(ads.isRewardedReady());
    EXPECT_FALSE(ads.isFullscreenReady());
    ads.tick(0);
    ads.tick(1000); // nothing comes by itself
    EXPECT_FALSE(ads.isRewardedReady());

    ads.showFullscreen(); // not ready: only the request is recorded
    ads.setReady(false, true);
    ads.showFullscreen();
    EXPECT_FALSE(ads.isFullscreenReady()); // showing used it up
    const double before = Time::game();
    engine.frames(10);
    EXPECT_EQ(Time::game(), before);
    ads.closeFullscreen();
    engine.frames(1);
    EXPECT_GT(Time::game(), before);

    ads.setReady(true, true);
    ads.showRewarded();
    ads.finishRewarded(false);
    ads.requestRating();
    EXPECT_FALSE(ads.ratingShowing()); // recorded, closed at once

    const std::vector<std::string> expected = {
        "ad requested fullscreen", "ad requested fullscreen", "ad shown fullscreen", "ad closed fullscreen",
        "ad requested rewarded",   "ad shown rewarded",       "ad rewarded skipped", "ad rating requested"};
    EXPECT_EQ(ads.history(), expected);
    EXPECT_TRUE(Prefs::all().empty()); // a scripted run's store stays the game's own
}

TEST_F(AdServiceTest, WindowAdsBecomeReadySomeSecondsAfterTheLastShowing)
{
    AdSettings s;
    s.autoReadySeconds = 15;
    ads.configure(s);
    ads.tick(100);
    ads.tick(114.9);
    EXPECT_FALSE(ads.isRewardedReady());
    ads.tick(115);
    EXPECT_TRUE(ads.isRewardedReady());
    EXPECT_TRUE(ads.isFullscreenReady());

    ads.showRewarded();
    ads.tick(140); // no new one while showing
    ads.finishRewarded(true);
    ads.tick(154.9);
    EXPECT_FALSE(ads.isRewardedReady());
    EXPECT_TRUE(ads.isFullscreenReady()); // the other kind was never used
    ads.tick(155.1);
    EXPECT_TRUE(ads.isRewardedReady());
}

TEST_F(AdServiceTest, AdsOffMeansNothingIsEverReadyOrPrompted)
{
    AdSettings s = AdService::windowSettings(false);
    ads.configure(s);
    ads.tick(0);
    ads.tick(10000);
    ads.setReady(true, true);
    ads.setReady(false, true);
    EXPECT_FALSE(ads.isRewardedReady());
    EXPECT_FALSE(ads.isFullscreenReady());
    ads.showRewarded();
    ads.requestRating();
    EXPECT_FALSE(ads.rewardedShowing());
    EXPECT_FALSE(ads.ratingShowing());
    EXPECT_EQ(ads.history(), (std::vector<std::string>{"ad requested rewarded", "ad rating requested"}));
    EXPECT_TRUE(Prefs::all().empty());
}

TEST_F(AdServiceTest, FullscreenAdsAreThrottledAcrossRunsByTheStoredTime)
{
    windowProvider();
    const long long interval = static_cast<long long>(ads.settings().fullscreenInterval);
    ads.setReady(false, true);
    ads.showFullscreen();
    ads.closeFullscreen();
    EXPECT_EQ(Prefs::getInt(AdService::kLastFullscreenKey), wallClock - kStoreEpoch);

    struct Case {
        long long after; // seconds since that showing
        bool ready;
    };
    for (const auto& c : std::vector<Case>{{1, false}, {interval - 1, false}, {interval, true}, {-3600, true}}) {
        SCOPED_TRACE(c.after);
        const long long shownAt = wallClock;
        ads.reset(); // a later run: only the store remembers
        windowProvider();
        ads.setWallClock([&] { return wallClock; });
        wallClock = shownAt + c.after; // -3600: the clock was set back
        ads.setReady(false, true);
        EXPECT_EQ(ads.isFullscreenReady(), c.ready);
        wallClock = shownAt;
    }
}

TEST_F(AdServiceTest, RatingPromptAtMostOnceEveryFewDays)
{
    windowProvider();
    ads.requestRating();
    EXPECT_TRUE(ads.ratingShowing()); // the window keeps it until the overlay closes it
    ads.closeRating();
    const long long day = 24 * 60 * 60;
    struct Case {
        long long at; // days after the first prompt
        bool shown;
    };
    const long long first = wallClock;
    for (const auto& c : std::vector<Case>{{1, false}, {2, false}, {3, true}, {4, false}, {6, true}}) {
        SCOPED_TRACE(c.at);
        wallClock = first + c.at * day;
        ads.requestRating();
        EXPECT_EQ(ads.ratingShowing(), c.shown);
        ads.closeRating();
    }
    EXPECT_EQ(Prefs::getInt(AdService::kLastRatingKey), first + 6 * day - kStoreEpoch);
}

TEST_F(AdServiceTest, ClosingARewardedAdBeforeItsCountdownEndsSkipsIt)
{
    AdSettings s;
    s.showSeconds = 5;
    ads.configure(s);
    struct Case {
        double watched;
        const char* outcome;
    };
    for (const auto& c : std::vector<Case>{{2, "ad rewarded skipped"}, {5, "ad rewarded completed"}}) {
        SCOPED_TRACE(c.watched);
        ads.setReady(true, true);
        ads.tick(0);
        ads.showRewarded();
        EXPECT_DOUBLE_EQ(ads.countdownRemaining(), 5);
        ads.tick(c.watched);
        EXPECT_DOUBLE_EQ(ads.countdownRemaining(), 5 - c.watched);
        ads.closeShowing();
        EXPECT_FALSE(ads.rewardedShowing());
        EXPECT_EQ(ads.history().back(), c.outcome);
        ads.reset();
        ads.configure(s);
    }
}

TEST_F(AdServiceTest, AFailingHandlerDoesNotSilenceTheOthers)
{
    int owners[3] = {};
    std::vector<int> heard;
    ads.addRewardedCompleted(&owners[0], [&](const std::string&, const std::string&) { heard.push_back(0); });
    ads.addRewardedCompleted(&owners[1], [&](const std::string&, const std::string&) {
        throw std::runtime_error("broken handler");
    });
    ads.addRewardedCompleted(&owners[2], [&](const std::string&, const std::string&) { heard.push_back(2); });
    ads.setReady(true, true);
    ads.showRewarded();
    ads.finishRewarded(true);
    log.mute();
    ads.deliver();
    EXPECT_EQ(heard, (std::vector<int>{0, 2}));
    EXPECT_EQ(log.count(log::Level::error), 1);

    ads.removeRewardedCompleted(&owners[0]);
    ads.setReady(true, true);
    ads.showRewarded();
    ads.finishRewarded(true);
    ads.deliver();
    EXPECT_EQ(heard, (std::vector<int>{0, 2, 2}));
}

// A new player meets no prompt and no full-screen ad until the game has been enjoyed a while:
// several battles and some minutes of play, counted only while the game runs.
TEST_F(AdServiceTest, ThePromptWaitsForBattlesAndMinutesOfPlayAndFullScreenAdsForTheFourthBattle)
{
    Engine engine{[] {
        EngineOptions o;
        o.physics = false;
        return o;
    }()};
    windowProvider(true, false);
    const AdSettings& s = ads.settings();
    ads.setReady(false, true);
    double now = 0;
    ads.tick(now); // the provider's clock starts
    auto play = [&](double seconds, bool paused = false) {
        if (paused)
            engine.world().pause();
        for (double t = 0; t < seconds; t += 1) {
            now += 1;
            ads.tick(now);
        }
        if (paused)
            engine.world().resume();
    };

    ads.requestRating(); // the very first start
    EXPECT_FALSE(ads.ratingShowing());
    for (int round = 1; round <= s.ratingFromRound; ++round) {
        SCOPED_TRACE(round);
        ads.roundStarted();
        EXPECT_EQ(ads.isFullscreenReady(), round >= s.fullscreenFromRound);
        play(30);
        ads.requestRating();
        EXPECT_FALSE(ads.ratingShowing()) << "enough battles perhaps, not yet enough play";
    }
    // Time with the game paused (focus lost) is not play.
    play(s.ratingAfterPlaySeconds, true);
    ads.requestRating();
    EXPECT_FALSE(ads.ratingShowing());
    play(s.ratingAfterPlaySeconds - 30 * s.ratingFromRound);
    ads.requestRating();
    EXPECT_TRUE(ads.ratingShowing());
    ads.closeRating(true); // rated
    EXPECT_EQ(Prefs::getInt(AdService::kRatingAnsweredKey), 1);

    for (int round = s.ratingFromRound + 1; round < s.fullscreenFromRound; ++round)
        ads.roundStarted();
    EXPECT_FALSE(ads.isFullscreenReady()) << "still one of the first battles";
    ads.roundStarted();
    EXPECT_TRUE(ads.isFullscreenReady());

    // Rated once, never asked again, whatever the days and the play.
    wallClock += 400LL * 24 * 60 * 60;
    play(3600);
    ads.requestRating();
    EXPECT_FALSE(ads.ratingShowing());
    // The pacing lives in the provider's own keys.
    for (const auto& [key, value] : Prefs::all())
        EXPECT_EQ(key.rfind("ads.", 0), 0u) << key;
}

TEST_F(AdServiceTest, NotNowAsksAgainOnlyAfterTheIntervalAndHeadlessRunsKeepNoPace)
{
    windowProvider();
    ads.requestRating();
    ASSERT_TRUE(ads.ratingShowing());
    ads.closeRating(false); // not now
    EXPECT_FALSE(Prefs::hasKey(AdService::kRatingAnsweredKey));
    wallClock += static_cast<long long>(ads.settings().ratingInterval);
    ads.requestRating();
    EXPECT_TRUE(ads.ratingShowing());
    ads.closeRating(false);

    // Headless: rounds are not counted, nothing is paced, the store stays the game's.
    Prefs::resetMemory();
    ads.reset();
    ads.roundStarted();
    ads.setReady(false, true);
    EXPECT_TRUE(ads.isFullscreenReady()) << "a script's first battle gets what it makes ready";
    ads.tick(0);
    ads.tick(1000);
    ads.requestRating();
    EXPECT_TRUE(Prefs::all().empty());
}
