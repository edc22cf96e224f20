// The cards the window shows over the game: ads with their close button and countdown, the
// rating prompt and the quit confirmation, driven by real time and the pointer.
#include <gtest/gtest.h>

#include "platform/ads/ads.h"
#include "platform/app/detail/overlay.h"
#include "platform/store/prefs.h"
#include "tests/support/ui_fixture.h"

using namespace hr;
using input::RawEvent;
using present::Overlay;

namespace {

// Drives the overlay and the ad provider together on a hand-moved clock. The provider is one
// shared instance, so it is reset both before and after each test.
class PresentOverlay : public ::testing::Test {
protected:
    // The order matters: the store is emptied before the pacing values are written, and the
    // provider is reset before it is configured, since a reset drops its settings.
    void SetUp() override
    {
        Prefs::resetMemory(); // the provider's throttling keys of an earlier test
        ads().reset();
        ads().configure(AdService::windowSettings(true));
        // A player past the first battles: the provider's pacing lets ads and the prompt come.
        Prefs::setInt(AdService::kRoundsKey, 20);
        Prefs::setInt(AdService::kPlaySecondsKey, 3600);
        // A fixed wall clock keeps the provider's stored intervals independent of the machine's
        // date.
        ads().setWallClock([] { return 1'700'000'000LL; });
        ads().addRewardedCompleted(this, [this](const std::string&, const std::string&) { ++completed; });
        ads().addRewardedSkipped(this, [this](const std::string&, const std::string&) { ++skipped; });
    }
    void TearDown() override { ads().reset(); }
    static AdService& ads() { return AdService::instance(); }

    // Real time passes: the provider counts down, the overlay follows.
    void pass(double seconds)
    {
        // The provider ticks first, so the overlay sees its state for the same moment. pass(0)
        // moves no time but lets the overlay notice an ad that has just been shown.
        now += seconds;
        ads().tick(now);
        overlay.update(now);
    }
    // A tap on the overlay's button with that id; false when it is not shown.
    bool tap(const std::string& id)
    {
        for (const Overlay::Target& t : overlay.targets(1280, 720))
            if (t.id == id) {
                // Press and release both land on the button's centre, because a click counts only
                // when it starts and ends on the same button.
                overlay.pointer(RawEvent::pointerDown, t.rect.centre());
                overlay.pointer(RawEvent::pointerUp, t.rect.centre());
                return true;
            }
        return false;
    }
    bool shows(const std::string& id)
    {
        for (const Overlay::Target& t : overlay.targets(1280, 720))
            if (t.id == id)
                return true;
        return false;
    }

    // Declared before the overlay, so the engine is built first and destroyed last.
    Engine engine{uitest::logicOnly()};
    Overlay overlay;
    double now = 100;
    int completed = 0, skipped = 0;
};

} // namespace

// Follows one full-screen ad from showing to closing: game time is frozen and the pointer is taken
// while the card is up, and both are given back afterwards.
TEST_F(PresentOverlay, AFullScreenAdCanBeClosedOnlyAfterAShortDelayAndTheGameResumes)
{
    pass(0);
    ads().setReady(false, true);
    ads().showFullscreen();
    ASSERT_TRUE(ads().fullscreenShowing());
    // The clock still stands where the ad was shown, so the close delay is measured from this
    // moment.
    pass(0);
    EXPECT_TRUE(overlay.modal());
    const double before = Time::game();
    engine.frames(10);
    EXPECT_EQ(Time::game(), before) << "game time stands still under the ad";

    EXPECT_FALSE(shows("close"));
    EXPECT_TRUE(overlay.pointer(RawEvent::pointerDown, {1200, 650})) << "the card takes the pointer";
    EXPECT_TRUE(overlay.pointer(RawEvent::pointerUp, {1200, 650}));
    // Stops a tenth of a second short of the delay, where no close button may be found; the next
    // step supplies the rest.
    pass(overlay.closeDelay - 0.1);
    EXPECT_FALSE(tap("close"));
    pass(0.1);
    EXPECT_TRUE(tap("close"));
    EXPECT_FALSE(ads().fullscreenShowing());
    EXPECT_FALSE(overlay.modal());
    EXPECT_EQ(overlay.takeActions(), std::vector<std::string>{"ad close"});
    engine.frames(1);
    EXPECT_GT(Time::game(), before);
    EXPECT_FALSE(overlay.pointer(RawEvent::pointerDown, {640, 360})) << "with no card the pointer goes to the game";
}

TEST_F(PresentOverlay, ARewardedAdCompletesWhenItsCountdownEndsAndIsSkippedWhenClosedEarly)
{
    struct Case {
        double watch;   // seconds of real time before anything else
        bool closeThen; // the player closes it then
        int completed, skipped;
        const char* action;
    };
    // Taken from the same settings SetUp applies, so the cases stay right if the countdown length
    // changes.
    const double full = AdService::windowSettings(true).showSeconds;
    // Closed half a second early, left to run out untouched, and closed almost at once: only the
    // second pays, and there the ad ends without a tap.
    const Case cases[] = {
        {full - 0.5, true, 0, 1, "ad finish skipped"},
        {full, false, 1, 0, "ad finish completed"},
        {0.2, true, 0, 1, "ad finish skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watch);
        completed = skipped = 0;
        pass(0);
        // Showing an ad uses it up, so each case has to make one ready again.
        ads().setReady(true, true);
        ads().showRewarded();
        ASSERT_TRUE(ads().rewardedShowing());
        pass(0);
        EXPECT_TRUE(shows("close")) << "a rewarded ad can always be closed (and then pays nothing)";
        pass(c.watch);
        if (c.closeThen) {
            EXPECT_TRUE(ads().rewardedShowing());
            EXPECT_TRUE(tap("close"));
        }
        EXPECT_FALSE(ads().rewardedShowing());
        // The exact match also shows that taking the actions empties the list; otherwise the
        // second case would still see the first one's entry.
        EXPECT_EQ(overlay.takeActions(), std::vector<std::string>{c.action});
        engine.frames(1); // notifications arrive in the input phase
        EXPECT_EQ(completed, c.completed);
        EXPECT_EQ(skipped, c.skipped);
    }
}

TEST_F(PresentOverlay, AScriptedRunLeavesTheRewardedAdToItsScript)
{
    // Default settings replace the window's, so a minute of real time neither completes nor closes
    // the ad and the overlay records nothing.
    AdSettings scripted; // no countdown, as in a headless run
    ads().configure(scripted);
    ads().setReady(true, true);
    ads().showRewarded();
    pass(60);
    EXPECT_TRUE(ads().rewardedShowing());
    EXPECT_TRUE(overlay.takeActions().empty());
}

TEST_F(PresentOverlay, TheRatingPromptAndTheQuitQuestion)
{
    AdSettings s = AdService::windowSettings(true);
    ads().configure(s);
    // The prompt comes up only because SetUp stored enough rounds and play time and no earlier
    // prompt.
    ads().requestRating();
    ASSERT_TRUE(ads().ratingShowing());
    EXPECT_TRUE(overlay.modal());
    EXPECT_TRUE(shows("rate"));
    EXPECT_TRUE(tap("later"));
    EXPECT_FALSE(ads().ratingShowing());
    EXPECT_TRUE(overlay.takeActions().empty()) << "the prompt changes nothing a replay needs";

    // Two separate answers are checked from here on: quitAsked holds while the question is up,
    // quitConfirmed only once "quit" was tapped.
    overlay.askQuit();
    EXPECT_TRUE(overlay.modal());
    EXPECT_TRUE(tap("stay"));
    EXPECT_FALSE(overlay.quitAsked());
    EXPECT_FALSE(overlay.quitConfirmed());
    overlay.askQuit();
    // A press that starts on one button and ends on the other does nothing.
    overlay.pointer(RawEvent::pointerDown, overlay.targets(1280, 720)[0].rect.centre());
    overlay.pointer(RawEvent::pointerUp, overlay.targets(1280, 720)[1].rect.centre());
    // Still asked rules out "stay" and not confirmed rules out "quit", so the check holds in
    // whichever order the two buttons are listed.
    EXPECT_TRUE(overlay.quitAsked());
    EXPECT_FALSE(overlay.quitConfirmed());
    EXPECT_TRUE(tap("quit"));
    EXPECT_TRUE(overlay.quitConfirmed());
}

// back tells whether the overlay took the key. It is false with no card up, dismisses the quit
// question as "stay" does, and is swallowed without effect while an ad is within its close delay.
TEST_F(PresentOverlay, TheBackKeyClosesWhatCanBeClosed)
{
    EXPECT_FALSE(overlay.back()) << "nothing up: the scene handles it";

    overlay.askQuit();
    EXPECT_TRUE(overlay.back());
    EXPECT_FALSE(overlay.quitAsked());

    pass(0);
    ads().setReady(false, true);
    ads().showFullscreen();
    pass(0);
    EXPECT_TRUE(overlay.back()) << "taken, but the ad cannot be closed yet";
    EXPECT_TRUE(ads().fullscreenShowing());
    pass(overlay.closeDelay);
    EXPECT_TRUE(overlay.back());
    EXPECT_FALSE(ads().fullscreenShowing());
}

// With no card up a build must add no vertices at all, so the overlay costs the plain game picture
// nothing.
TEST_F(PresentOverlay, CardsAreDrawnOnlyWhileUp)
{
    gfx::SpriteAtlas atlas{512};
    gfx::addBuiltinSprites(atlas);
    gfx::DrawList2D canvas(atlas, nullptr);
    overlay.build(canvas, 1280, 720);
    EXPECT_TRUE(canvas.vertices().empty());
    overlay.askQuit();
    overlay.build(canvas, 1280, 720);
    EXPECT_FALSE(canvas.vertices().empty());
    // The dimming covers the whole screen, whatever its shape.
    overlay.build(canvas, 720, 1280);
    // These are the vertices after the portrait build. Finding its corners at 0 and 2 also means
    // that a build starts afresh instead of adding to the landscape one before it.
    const auto& v = canvas.vertices();
    EXPECT_EQ(v[0].position, glm::vec2(0, 0));
    EXPECT_EQ(v[2].position, glm::vec2(720, 1280));
    for (const Overlay::Target& t : overlay.targets(720, 1280)) {
        EXPECT_GE(t.rect.x, 0);
        EXPECT_LE(t.rect.right(), 720);
    }
}

#include "assets/clips.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_bridge.h"

TEST_F(PresentOverlay, TheCardsButtonsClickWhenPressedUnlessSoundIsOff)
{
    // Stands in for the sound output and keeps the name of each clip it is asked to play.
    struct Heard : SoundBridge {
        std::vector<std::string> played;
        int play(const std::string& p, float, bool, int) override
        {
            played.push_back(p);
            return 1;
        }
    } heard;
    setSoundBridge(&heard);
    overlay.pressSound = std::string(assets::clips::buttonDown);
    overlay.askQuit();
    // A point 300 units from the first button's centre along y, meant to be on the card's screen
    // but on neither button.
    const glm::vec2 beside = overlay.targets(1280, 720)[0].rect.centre() + glm::vec2(0, 300);
    overlay.pointer(RawEvent::pointerDown, beside);
    overlay.pointer(RawEvent::pointerUp, beside);
    EXPECT_TRUE(heard.played.empty()) << "a press beside the buttons is silent";
    // Muting is global state, so it is lifted right after the tap, before the next check and for
    // later tests.
    audio::setMuted(true);
    EXPECT_TRUE(tap("stay"));
    audio::setMuted(false);
    EXPECT_TRUE(heard.played.empty()) << "sound off";
    // The tap on "stay" closed the question, so it has to be asked again for a button to exist.
    overlay.askQuit();
    EXPECT_TRUE(tap("quit"));
    // One clip for a whole tap: the press sounds and the release does not.
    EXPECT_EQ(heard.played, std::vector<std::string>{std::string(assets::clips::buttonDown)});
    // heard is a local object, so the bridge has to be detached before it goes out of scope.
    setSoundBridge(nullptr);
}
