// The mix as a player hears it: every clip audible and longer than a click at the volume content
// plays it, a pile-up of sounds turned down but never clipped (and the level back after it),
// silence while muted or paused, and sound groups taking turns.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/clips.h"
#include "platform/audio/detail/sound_levels.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_bridge.h"

using namespace hr;
using present::Levels;

namespace {

constexpr int rate = audio::synthRate;

// Mixes only as the test renders it.
struct OfflineMixer : audio::Mixer {
    explicit OfflineMixer(int voices = 32)
    {
        audio::MixerOptions o;
        o.offline = true;
        o.channels = voices;
        open(o);
        addClips(assets::gameClips());
    }
};

std::vector<float> render(audio::Mixer& m, double seconds)
{
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    m.render(s.data(), static_cast<int>(s.size()));
    return s;
}

Levels levelsOf(const std::vector<float>& s, double from, double to)
{
    const auto a = static_cast<std::size_t>(from * rate), b = std::min(s.size(), static_cast<std::size_t>(to * rate));
    return present::levels(s.data() + a, b - a, rate);
}

} // namespace

TEST(AudioMix, EveryClipContentNamesExistsAndIsHeardLongerThanAClick)
{
    const auto volumes = present::quietestVolumes(std::string(HITROOM_SOURCE_DIR) + "/content");
    ASSERT_FALSE(volumes.empty());
    // A clip path that content names but nothing makes is an event gone silent.
    for (const auto& [path, volume] : volumes)
        EXPECT_TRUE(assets::exists(path)) << path << " is named in content but no clip is made for it";
    OfflineMixer m;
    for (std::string_view path : assets::clips::all) {
        SCOPED_TRACE(std::string(path));
        const auto it = volumes.find(std::string(path));
        const float volume = it == volumes.end() ? 1.0f : it->second;
        const Levels l = present::levels(present::renderAlone(m, path, volume), rate);
        EXPECT_GE(l.seconds, 0.040) << "no longer than a click";
        EXPECT_GT(l.rmsDb, -40.0) << "too quiet to hear at volume " << volume;
        EXPECT_LT(l.peakDb, -1.0) << "clips on its own";
        EXPECT_GT(l.peakDb, -24.0) << "buried under the rest of the mix";
    }
}

TEST(AudioMix, APileUpIsTurnedDownNeverClippedAndTheLevelComesBackAfterIt)
{
    OfflineMixer m;
    const std::string_view loud[] = {assets::clips::explosion, assets::clips::tankShot, assets::clips::shotgunShot,
                                     assets::clips::gunShot, assets::clips::knifeHit, assets::clips::bodyHit};
    for (int i = 0; i < 32; ++i)
        ASSERT_GE(m.play(m.find(loud[i % std::size(loud)]), 1.0f), 0);
    const std::vector<float> pile = render(m, 1.6);
    const Levels all = present::levels(pile, rate);
    EXPECT_LT(all.peakDb, -1.0) << "thirty-two sounds at full volume must not clip";
    EXPECT_GT(levelsOf(pile, 0, 0.3).rmsDb, -16.0) << "turned down, not switched off";

    render(m, 2.0); // the pile has ended; the limiter lets go
    ASSERT_EQ(m.playingCount(), 0);
    m.play(m.find(assets::clips::gunShot), 0.8f);
    const Levels after = present::levels(render(m, 0.35), rate);
    const Levels alone = present::levels(present::renderAlone(assets::gameClips(), assets::clips::gunShot, 0.8f, rate), rate);
    EXPECT_NEAR(after.peakDb, alone.peakDb, 0.5) << "a lone shot after the pile-up sounds as loud as ever";
}

TEST(AudioMix, MutingSilencesWhileTimeRunsAndPausingHoldsTheSound)
{
    OfflineMixer m;
    const int voice = m.play(m.find(assets::clips::laserBeam), 1.0f, 0, 7);
    ASSERT_GE(voice, 0);

    m.pauseAll();
    EXPECT_LE(present::levels(render(m, 1.0), rate).peakDb, -200) << "paused: silence";
    EXPECT_TRUE(m.playing(voice, 7)) << "and the sound waits";
    m.resumeAll();
    EXPECT_GT(present::levels(render(m, 0.1), rate).rmsDb, -40);

    m.setMuted(true);
    EXPECT_LE(present::levels(render(m, 0.5), rate).peakDb, -200) << "muted: silence";
    m.setMuted(false);
    EXPECT_FALSE(m.playing(voice, 7)) << "the half-second beam ran out while muted";
}

TEST(AudioMix, AFullMixerGivesTheOldestVoiceAwayAndDelayedStartsWait)
{
    OfflineMixer m(2);
    const audio::ClipId engine = m.find(assets::clips::tankEngine);
    const int a = m.play(engine, 1, -1, 1), b = m.play(engine, 1, -1, 2);
    const int c = m.play(engine, 1, -1, 3);
    EXPECT_EQ(c, a) << "the first started gives way";
    EXPECT_FALSE(m.playing(a, 1));
    EXPECT_TRUE(m.playing(b, 2));
    m.stopAll();

    m.play(m.find(assets::clips::buttonDown), 1, 0, 4, 1.0f, 0.5);
    const std::vector<float> s = render(m, 0.7);
    EXPECT_LE(levelsOf(s, 0, 0.49).peakDb, -200) << "nothing before its start";
    EXPECT_GT(levelsOf(s, 0.5, 0.58).rmsDb, -40);
}

namespace {

// A clock set by hand, remembering every start it is asked for.
struct TurnsBridge : SoundBridge {
    struct Start {
        float pitch;
        double delay;
    };
    double now = 0;
    std::vector<Start> starts;
    double clock() const override { return now; }
    int playAt(const std::string&, float, bool, int, float pitch, double delay) override
    {
        starts.push_back({pitch, delay});
        return static_cast<int>(starts.size());
    }
};

} // namespace

TEST(AudioMix, AGroupTakesTurnsQueuesABurstAndStartsItsPitchesAgainAfterAQuietSpell)
{
    TurnsBridge b;
    const SoundGroup coins{"coins", 0.05, 0.2, {1, 2, 3}};
    struct Step {
        double now;
        int requests;
        std::vector<TurnsBridge::Start> expected;
    };
    const Step steps[] = {
        // A burst of a hundred: five turns 50 ms apart fill the 200 ms backlog; the rest drop.
        {0.0, 100, {{1, 0}, {2, 0.05}, {3, 0.10}, {1, 0.15}, {2, 0.20}}},
        // Still behind the queue (it ends at 0.25): waits its turn, the pitches go on.
        {0.1, 1, {{3, 0.15}}},
        // The queue has run out, but not for long: at once, pitches still going on.
        {0.5, 1, {{1, 0}}},
        // After a quiet spell the run starts from its first pitch again.
        {2.0, 2, {{1, 0}, {2, 0.05}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("at " + std::to_string(s.now));
        b.now = s.now;
        b.starts.clear();
        int played = 0;
        for (int i = 0; i < s.requests; ++i)
            played += b.playInGroup(coins, "sounds/coinTick", 1, 1, -1) >= 0;
        ASSERT_EQ(b.starts.size(), s.expected.size());
        EXPECT_EQ(played, static_cast<int>(s.expected.size()));
        for (std::size_t i = 0; i < s.expected.size(); ++i) {
            EXPECT_FLOAT_EQ(b.starts[i].pitch, s.expected[i].pitch) << i;
            EXPECT_NEAR(b.starts[i].delay, s.expected[i].delay, 1e-9) << i;
        }
    }
    // Without a group every request plays at once, at its own pitch.
    b.starts.clear();
    for (int i = 0; i < 3; ++i)
        b.playInGroup({}, "sounds/coinTick", 1, 1.5f, -1);
    ASSERT_EQ(b.starts.size(), 3u);
    EXPECT_FLOAT_EQ(b.starts[2].pitch, 1.5f);
    EXPECT_EQ(b.starts[2].delay, 0);
}

TEST(AudioMix, HundredsOfCoinsRollOutAsAShortRunWithoutClipping)
{
    // The coins' group as content gives it, on the real mixer.
    OfflineMixer m;
    struct MixerTurns : SoundBridge {
        audio::Mixer& m;
        explicit MixerTurns(audio::Mixer& mixer) : m(mixer) {}
        double clock() const override { return m.clock(); }
        int playAt(const std::string& path, float volume, bool, int, float pitch, double delay) override
        {
            return m.play(m.find(path), volume, 0, m.newOwner(), pitch, delay);
        }
    } bridge(m);
    const SoundGroup coins{"coins", 0.055, 0.45, {1, 1.125f, 1.25f, 1.5f, 1.667f, 2}};
    int started = 0;
    for (int i = 0; i < 300; ++i)
        started += bridge.playInGroup(coins, std::string(assets::clips::coinTick), 0.55f, 1, -1) >= 0;
    EXPECT_LE(started, 10) << "one note per turn, not one per coin";
    EXPECT_GE(started, 6);
    const std::vector<float> s = render(m, 1.0);
    EXPECT_LT(present::levels(s, rate).peakDb, -1.0);
    // A run, heard all along its length: no 50 ms stretch in its first 0.5 s is silent.
    for (double t = 0; t < 0.5; t += 0.05)
        EXPECT_GT(levelsOf(s, t, t + 0.05).rmsDb, -40.0) << "at " << t;
}

TEST(AudioMix, ALoopStartsAndStopsWithoutAClick)
{
    OfflineMixer m;
    const int v = m.play(m.find(assets::clips::tankEngine), 1.0f, -1, 9);
    std::vector<float> s = render(m, 0.3);
    m.stop(v, 9);
    EXPECT_FALSE(m.playing(v, 9)) << "stopped at once for its owner";
    EXPECT_EQ(m.playingCount(), 0);
    const std::vector<float> tail = render(m, 0.05);
    EXPECT_LE(present::levels(std::vector<float>(tail.begin() + rate / 50, tail.end()), rate).peakDb, -200)
        << "silent once the short fade is over";
    s.insert(s.end(), tail.begin(), tail.end());
    // The largest step between neighbouring samples while it runs, against those at its ends.
    float running = 0;
    for (std::size_t i = rate / 20; i + 1 < static_cast<std::size_t>(0.28 * rate); ++i)
        running = std::max(running, std::abs(s[i + 1] - s[i]));
    float ends = 0;
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        if (i < static_cast<std::size_t>(rate / 50) || i > static_cast<std::size_t>(0.29 * rate))
            ends = std::max(ends, std::abs(s[i + 1] - s[i]));
    EXPECT_LE(ends, running * 1.5f) << "a jump at the start or the stop is a click";
}
