// The mixer, with no device (silence) and with SDL's dummy device.
#include "assets/clips.h"
#include "platform/audio/mixer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace hr::audio;
namespace clips = hr::assets::clips;

namespace {

// A device that plays in real time into nothing; the mixer must work the same as on a phone.
class AudioMixerDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* previous = std::getenv("SDL_AUDIODRIVER");
        saved_ = previous ? previous : "";
        hadDriver_ = previous != nullptr;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!mixer.open())
            GTEST_SKIP() << "no dummy audio driver here";
        mixer.addClips(hr::assets::gameClips());
    }
    void TearDown() override
    {
        mixer.close();
        if (hadDriver_)
            setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    Mixer mixer;
    std::string saved_;
    bool hadDriver_ = false;
};

} // namespace

TEST(AudioMixerSilent, EverythingIsHarmlessWithoutADevice)
{
    Mixer mixer;
    EXPECT_FALSE(mixer.open({32, 44100, false}));
    mixer.addClips(hr::assets::gameClips());
    EXPECT_FALSE(mixer.hasDevice());
    for (std::string_view path : clips::all)
        EXPECT_TRUE(mixer.exists(path)) << path;
    EXPECT_EQ(mixer.play(clips::gunShot), -1);
    mixer.setMuted(true);
    mixer.pauseAll();
    mixer.resumeAll();
    mixer.stopAll();
    EXPECT_EQ(mixer.playingCount(), 0);
}

TEST_F(AudioMixerDevice, RapidFireKeepsEarlierShotsPlaying)
{
    EXPECT_GE(mixer.channels(), 32);
    // Looping, so no shot ends by itself while the test counts them.
    ClipId shot = mixer.find(clips::machineGunShot);
    int started = 0;
    for (int i = 0; i < 20; ++i)
        started += mixer.play(shot, 1.0f, -1) >= 0;
    EXPECT_EQ(started, 20);
    EXPECT_EQ(mixer.playingCount(), 20);
    // More sounds than channels: the newest still plays, the oldest gives way.
    for (int i = 0; i < 40; ++i)
        EXPECT_GE(mixer.play(shot, 1.0f, -1), 0);
    EXPECT_EQ(mixer.playingCount(), mixer.channels());
}

TEST_F(AudioMixerDevice, MutePauseAndResumeKeepSoundsAlive)
{
    const std::uint64_t owner = mixer.newOwner();
    const int channel = mixer.play(mixer.find(clips::tankEngine), 1.0f, -1, owner);
    ASSERT_GE(channel, 0);
    mixer.setMuted(true);
    EXPECT_TRUE(mixer.muted());
    EXPECT_TRUE(mixer.playing(channel, owner)) << "muting silences, it does not stop";
    mixer.pauseAll();
    EXPECT_TRUE(mixer.paused());
    EXPECT_GE(mixer.play(clips::coinDing), 0) << "a sound started while paused waits too";
    mixer.resumeAll();
    mixer.setMuted(false);
    EXPECT_TRUE(mixer.playing(channel, owner));
}

// The engine names no sound of its own: a mixer knows what it is handed, and a later recipe
// under a path already there replaces that clip in place (ids stay where they were).
TEST(AudioMixerSilent, KnowsOnlyTheClipsItIsHanded)
{
    Mixer mixer;
    mixer.open({32, 44100, false});
    for (std::string_view path : clips::all)
        EXPECT_FALSE(mixer.exists(path)) << path;

    ClipBook book;
    book.addClip("sounds/a", [] { return Clip{44100, std::vector<float>(10, 0.5f)}; });
    book.addClip("sounds/b", [] { return Clip{44100, std::vector<float>(20, 0.5f)}; });
    book.addClip("sounds/a", [] { return Clip{44100, std::vector<float>(30, 0.5f)}; });
    ASSERT_EQ(book.entries().size(), 2u);
    EXPECT_EQ(book.entries()[0].path, "sounds/a");
    EXPECT_FALSE(book.make("sounds/c"));

    mixer.addClips(book);
    ASSERT_GE(mixer.find("sounds/a"), 0);
    EXPECT_EQ(mixer.find("sounds/a"), 0);
    EXPECT_EQ(mixer.clip(mixer.find("sounds/a"))->samples.size(), 30u);
    EXPECT_EQ(mixer.clip(mixer.find("sounds/b"))->samples.size(), 20u);
    mixer.close();
    EXPECT_FALSE(mixer.exists("sounds/a")) << "closing forgets what it was handed";
}
