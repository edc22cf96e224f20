// The game's sound behind the audio sources: voices on the mixer, clips known to content,
// silence without a device, and buttons that sound when clicked.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/clips.h"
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
    void SetUp() override
    {
        const char* previous = std::getenv("SDL_AUDIODRIVER");
        hadDriver_ = previous != nullptr;
        saved_ = previous ? previous : "";
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override
    {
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
    std::vector<std::string> played;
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
    MixerBridge bridge(mixer);
    const std::string engine(audio::clips::tankEngine);

    const int first = bridge.play(engine, 1, true, -1);
    ASSERT_GT(first, 0);
    EXPECT_TRUE(bridge.isPlaying(first));
    const int second = bridge.play(engine, 1, true, -1);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    EXPECT_FALSE(bridge.isPlaying(first)) << "its channel went to the newer sound";
    bridge.stop(first);
    EXPECT_TRUE(bridge.isPlaying(second)) << "stopping the old voice leaves the new sound alone";

    // A source playing again replaces its own last sound.
    const int again = bridge.play(engine, 1, true, second);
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
    mixer.open({32, 44100, false});
    MixerBridge bridge(mixer);
    for (std::string_view path : audio::clips::all)
        EXPECT_TRUE(bridge.clipExists(std::string(path))) << path;
    EXPECT_FALSE(bridge.clipExists("sounds/none"));
    const int v = bridge.play(std::string(audio::clips::coinDing), 1, false, -1);
    EXPECT_EQ(v, -1);
    EXPECT_FALSE(bridge.isPlaying(v));
    bridge.stop(v);
    mixer.close();
}

TEST(PresentSound, TheServiceIsTheBridgeWhileItLives)
{
    SoundBridge& before = soundBridge();
    {
        present::SoundService service(false);
        EXPECT_NE(&soundBridge(), &before);
        EXPECT_EQ(present::SoundService::current(), &service);
        // Content naming a clip finds it through the audio sources' own question.
        EXPECT_TRUE(audio::clipExists(std::string(audio::clips::explosion)));
        Engine engine(uitest::logicOnly());
        GameObject* o = engine.world().createObject("speaker");
        auto& src = o->add<AudioSource>();
        src.clip.path = std::string(audio::clips::gunShot);
        src.play(); // silent, harmless
        EXPECT_EQ(src.playCount(), 1);
        EXPECT_FALSE(src.isPlaying());
    }
    EXPECT_EQ(&soundBridge(), &before);
    EXPECT_EQ(present::SoundService::current(), nullptr);
}

TEST(PresentSound, AButtonSoundsWhenClickedUnlessSoundIsOff)
{
    HeardBridge heard;
    setSoundBridge(&heard);
    {
        Engine engine(uitest::logicOnly());
        GameObject* c = uitest::canvas(engine.world());
        GameObject* b = uitest::element(engine.world(), c, "btn");
        Button& button = b->add<Button>();
        button.click();
        EXPECT_TRUE(heard.played.empty()) << "no click sound set";
        button.clickSound.path = std::string(audio::clips::buttonUp);
        button.click();
        audio::setMuted(true);
        button.click();
        audio::setMuted(false);
        EXPECT_EQ(heard.played, std::vector<std::string>{std::string(audio::clips::buttonUp)});
    }
    setSoundBridge(nullptr);
}
