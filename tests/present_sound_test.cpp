// The game's sound behind the audio sources: voices on the mixer, clips known to content,
// silence without a device, and buttons that sound when clicked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "assets/clips.h"
#include "platform/present/sound_service.h"
#include "platform/sound/audio_source.h"
#include "platform/ui/ui.h"
#include "ui_fixture.h"

using namespace hr;
using present::MixerBridge;

namespace {

// SDL's dummy driver: a device that plays in real time into nothing.
class PresentSoundDevice : public ::testing::Test {
protected:
    // gtest calls this before each test body, so the dummy driver is already named in the
    // environment when the test opens its mixer.
    void SetUp() override
    {
        // The old value is copied into saved_ before setenv runs, because getenv returns a pointer
        // into the environment that a later setenv may invalidate.
        const char* previous = std::getenv("SDL_AUDIODRIVER");
        hadDriver_ = previous != nullptr;
        saved_ = previous ? previous : "";
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override
    {
        // An unset variable and one set to an empty string both leave saved_ empty. hadDriver_
        // tells them apart, so the first is unset again and the second gets its empty value back.
        if (hadDriver_)
            setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    bool hadDriver_ = false;
    std::string saved_;
};

// Remembers what it was asked to play.
struct HeardBridge : SoundBridge {
    // Paths in the order they were asked for, repeats included, so a test can check both what
    // sounded and how often.
    std::vector<std::string> played;
    // Only the path is kept. The handle returned is the new length of the list: the first play
    // gives 1, the second 2, so no two plays on one bridge share a handle and none gets the -1
    // that means nothing was played.
    int play(const std::string& path, float, bool, int) override
    {
        played.push_back(path);
        return int(played.size());
    }
};

} // namespace

TEST_F(PresentSoundDevice, EachPlayIsAVoiceOfItsOwnThatAStaleHandleCannotTouch)
{
    audio::Mixer mixer;
    // One channel, so the second sound has to take the first one's channel.
    if (!mixer.open({1, 44100, true}))
        GTEST_SKIP() << "no dummy audio driver here";
    mixer.addClips(assets::gameClips());
    MixerBridge bridge(mixer);
    const std::string engine(assets::clips::tankEngine);

    // The last argument is the handle of the caller's previous sound, and -1 says it has none.
    // Both first plays pass -1, so they count as two separate sources competing for the single
    // channel.
    const int first = bridge.play(engine, 1, true, -1);
    ASSERT_GT(first, 0);
    EXPECT_TRUE(bridge.isPlaying(first));
    const int second = bridge.play(engine, 1, true, -1);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    // The channel itself is still busy, with the second sound. The answer must therefore depend on
    // which play the handle came from, not on whether its channel is sounding.
    EXPECT_FALSE(bridge.isPlaying(first)) << "its channel went to the newer sound";
    bridge.stop(first);
    EXPECT_TRUE(bridge.isPlaying(second)) << "stopping the old voice leaves the new sound alone";

    // A source playing again replaces its own last sound.
    const int again = bridge.play(engine, 1, true, second);
    // Passing second as the previous handle ends that voice and yields a new one; the old handle
    // is dead from here on, just as first was.
    EXPECT_GT(again, 0);
    EXPECT_FALSE(bridge.isPlaying(second));
    EXPECT_TRUE(bridge.isPlaying(again));
    bridge.stop(again);
    EXPECT_FALSE(bridge.isPlaying(again));

    EXPECT_EQ(bridge.play("sounds/none", 1, false, -1), -1) << "an unknown clip plays nothing";
    mixer.close();
}

TEST(PresentSound, WithoutADeviceEverythingIsKnownAndSilent)
{
    audio::Mixer mixer;
    // The last flag is false here and true in the device test above: no device is asked for, so
    // the result of open is not checked.
    mixer.open({32, 44100, false});
    mixer.addClips(assets::gameClips());
    MixerBridge bridge(mixer);
    for (std::string_view path : assets::clips::all)
        EXPECT_TRUE(bridge.clipExists(std::string(path))) << path;
    EXPECT_FALSE(bridge.clipExists("sounds/none"));
    // A known clip gives -1 here, the same answer an unknown clip gives with a device. A caller
    // that wants to know whether a path is valid has to ask clipExists, not play.
    const int v = bridge.play(std::string(assets::clips::coinDing), 1, false, -1);
    EXPECT_EQ(v, -1);
    EXPECT_FALSE(bridge.isPlaying(v));
    // The -1 goes straight back into isPlaying and stop, so both must accept it and do nothing; a
    // source need not check its handle first.
    bridge.stop(v);
    mixer.close();
}

TEST(PresentSound, TheServiceIsTheBridgeWhileItLives)
{
    SoundBridge& before = soundBridge();
    {
        // Declared before the engine, so it is destroyed after it: the audio sources go away while
        // the service is still the current bridge.
        present::SoundService service(false, assets::gameClips());
        EXPECT_NE(&soundBridge(), &before);
        EXPECT_EQ(present::SoundService::current(), &service);
        // Content naming a clip finds it through the audio sources' own question.
        EXPECT_TRUE(audio::clipExists(std::string(assets::clips::explosion)));
        Engine engine(uitest::logicOnly());
        GameObject* o = engine.world().createObject("speaker");
        auto& src = o->add<AudioSource>();
        src.clip.path = std::string(assets::clips::gunShot);
        src.play(); // silent, harmless
        // The count rises with the request, not with audible sound, so it reads 1 although
        // isPlaying is false.
        EXPECT_EQ(src.playCount(), 1);
        EXPECT_FALSE(src.isPlaying());
    }
    EXPECT_EQ(&soundBridge(), &before);
    EXPECT_EQ(present::SoundService::current(), nullptr);
}

TEST(PresentSound, AButtonSoundsWhenClickedUnlessSoundIsOff)
{
    HeardBridge heard;
    // The bridge is held by pointer to a local object. The engine lives in the inner block, and
    // the pointer is cleared after that block and before heard goes out of scope.
    setSoundBridge(&heard);
    {
        Engine engine(uitest::logicOnly());
        GameObject* c = uitest::canvas(engine.world());
        GameObject* b = uitest::element(engine.world(), c, "btn");
        Button& button = b->add<Button>();
        button.click();
        EXPECT_TRUE(heard.played.empty()) << "no click sound set";
        button.clickSound.path = std::string(assets::clips::buttonUp);
        button.click();
        // Muting is a global setting that outlives the engine, so it is switched back before the
        // check. Of the three clicks only the middle one, with a path set and sound on, is
        // recorded.
        audio::setMuted(true);
        button.click();
        audio::setMuted(false);
        EXPECT_EQ(heard.played, std::vector<std::string>{std::string(assets::clips::buttonUp)});
    }
    setSoundBridge(nullptr);
}

#include "platform/ads/ads.h"
#include "platform/core/content.h"

namespace {

// A weapon, a panel and a prize, each with a source that sounds on its own moment.
const char* kMoments = R"({"objects": [
  {"name": "knife", "components": [
    {"type": "AudioSource", "clip": "sounds/knifeThrow", "playOnMessage": "mouseUp"}]},
  {"name": "panel", "active": false, "components": [
    {"type": "AudioSource", "clip": "sounds/unlock", "playOnEnable": true}]},
  {"name": "prize", "components": [
    {"type": "AudioSource", "clip": "sounds/reward", "playOnReward": true}]}
]})";

struct CountingBridge : HeardBridge {
    // Counts exact path matches since the bridge was made. The expectations below are therefore
    // running totals: the unlock sound goes 0, 1, 2 and is never set back.
    int of(const std::string& clip) const { return static_cast<int>(std::count(played.begin(), played.end(), clip)); }
};

} // namespace

TEST(PresentSound, SourcesSoundOnAMessageOnBeingShownAndOnAWatchedAd)
{
    CountingBridge heard;
    setSoundBridge(&heard);
    AdService& ads = AdService::instance();
    // The ad service is one shared instance, so it is reset here and again at the end to keep ad
    // state from passing between tests.
    ads.reset();
    {
        Engine engine(uitest::logicOnly());
        content::buildSceneFromText(engine.world(), kMoments, "moments.json");
        engine.frames(1);
        EXPECT_TRUE(heard.played.empty()) << "nothing sounds at load";
        GameObject& knife = *engine.world().findPath("knife");
        // The path lookup finds the panel although it is loaded inactive. Starting inactive is
        // also why its playOnEnable source was quiet at load.
        GameObject& panel = *engine.world().findPath("panel");
        GameObject& prize = *engine.world().findPath("prize");

        sendMessage(knife, "mouseDown");
        EXPECT_EQ(heard.of("sounds/knifeThrow"), 0) << "another message";
        sendMessage(knife, "mouseUp");
        EXPECT_EQ(heard.of("sounds/knifeThrow"), 1);

        // No frame runs between these calls and the check, so the sound has to be asked for within
        // setActive itself.
        panel.setActive(true);
        panel.setActive(false);
        EXPECT_EQ(heard.of("sounds/unlock"), 1) << "shown once, hidden silently";
        panel.setActive(true);
        EXPECT_EQ(heard.of("sounds/unlock"), 2) << "shown again, heard again";

        // Notifications arrive in the input phase of the next frame.
        auto watch = [&](bool completed) {
            // Readiness is set anew for each ad, and the frame at the end is what delivers the
            // outcome. Without it the checks after watch would still read the count from before
            // the ad.
            ads.setReady(true, true);
            ads.showRewarded();
            ads.finishRewarded(completed);
            engine.frames(1);
        };
        watch(false);
        EXPECT_EQ(heard.of("sounds/reward"), 0) << "a skipped ad pays nothing";
        watch(true);
        EXPECT_EQ(heard.of("sounds/reward"), 1);
        prize.setActive(false);
        watch(true);
        EXPECT_EQ(heard.of("sounds/reward"), 1) << "a hidden source stays silent";

        audio::setMuted(true);
        sendMessage(knife, "mouseUp");
        // The panel was left active above, so it has to be hidden first for the next line to count
        // as being shown. The total staying at 2 after sound is back on shows that a muted play is
        // dropped, not postponed.
        panel.setActive(false);
        panel.setActive(true);
        audio::setMuted(false);
        EXPECT_EQ(heard.of("sounds/knifeThrow"), 1) << "sound off holds for every moment";
        EXPECT_EQ(heard.of("sounds/unlock"), 2);
    }
    // The scene is gone: a later reward reaches no source that went with it.
    ads.setReady(true, true);
    ads.showRewarded();
    ads.finishRewarded(true);
    // With the engine gone no frame can deliver the notification, so it is delivered by hand. The
    // total stays at 1 from the one completed ad watched while the prize was active.
    ads.deliver();
    EXPECT_EQ(heard.of("sounds/reward"), 1);
    ads.reset();
    setSoundBridge(nullptr);
}

TEST(PresentSound, APressedButtonClicksOnceWithItsOwnSoundOrItsCanvasesUnlessItMakesItsOwn)
{
    struct Case {
        const char* name;
        const char* own;     // the button's click sound
        bool source;         // an audio source on the button (its own sounds, as the gear's)
        // Null means there is no such canvas, while "" means a canvas that has no click sound. The
        // fourth case uses "" to show that the search goes on past it to the outer canvas.
        const char* inner;   // the click of a canvas between the button and the outer canvas
        const char* outer;   // the outer canvas's click
        const char* heard;   // what one tap plays ("" for nothing)
    };
    const Case cases[] = {
        {"canvas default", "", false, nullptr, "sounds/buttonDown", "sounds/buttonDown"},
        {"its own wins", "sounds/buttonUp", false, nullptr, "sounds/buttonDown", "sounds/buttonUp"},
        {"makes its own", "", true, nullptr, "sounds/buttonDown", ""},
        {"nearest canvas with a click", "", false, "", "sounds/buttonDown", "sounds/buttonDown"},
        {"inner canvas's click", "", false, "sounds/buttonHover", "sounds/buttonDown", "sounds/buttonHover"},
        {"no click anywhere", "", false, nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bridge for each case, so the list starts empty and one case's click cannot count
        // towards the next.
        HeardBridge heard;
        setSoundBridge(&heard);
        {
            Engine engine(uitest::logicOnly());
            GameObject* outer = uitest::canvas(engine.world());
            outer->get<Canvas>()->clickSound.path = c.outer;
            GameObject* parent = outer;
            if (c.inner) {
                parent = uitest::element(engine.world(), outer, "inner", {{0, 0}, {1280, 720}});
                parent->add<Canvas>().clickSound.path = c.inner;
            }
            GameObject* b = uitest::panel(engine.world(), parent, "btn", {{0, 0}, {200, 100}});
            Button& button = b->add<Button>();
            button.clickSound.path = c.own;
            // The source is given no clip, so its presence alone is what silences the canvas's
            // click: the "makes its own" case expects nothing at all.
            if (c.source)
                b->add<AudioSource>();
            engine.frames(1);
            // A tap is a press and a release, and the single expected entry shows that only one of
            // the two sounds.
            uitest::Pointer{engine}.tap({640, 360});
            // Tests the first character of heard: "" becomes an empty list, not a list holding one
            // empty path, which would never match a silent tap.
            const std::vector<std::string> expected =
                *c.heard ? std::vector<std::string>{c.heard} : std::vector<std::string>{};
            EXPECT_EQ(heard.played, expected) << "heard once, on the press";
        }
        setSoundBridge(nullptr);
    }
}
