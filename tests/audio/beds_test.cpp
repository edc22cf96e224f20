// The beds under everything else (music, ambience): endless streams on voices of their own,
// carried on through a scene that names them again, faded over to another, and the music bus
// switched apart from the effects.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/audio/scene_sound.h"
#include "platform/audio/sound_levels.h"
#include "platform/audio/sound_service.h"
#include "platform/core/content.h"
#include "tests/support/ui_fixture.h"

using namespace hr;

namespace {

constexpr int rate = 8000; // a low rate keeps the renders short; nothing here depends on it

// A steady tone whose phase runs on from wherever it stood: a stream that started again would
// show as a jump back to phase zero. Counts the streams alive.
int started = 0;

struct Tone : audio::Stream {
    Tone(float hz, int r, int* alive, Tone** last) : hz(hz), rate(r), alive(alive) { ++*alive, *last = this, ++started; }
    ~Tone() override { --*alive; }
    void render(float* out, int frames) override
    {
        for (int i = 0; i < frames; ++i)
            out[i] = 0.5f * std::sin(6.2831853f * hz * static_cast<float>(made++) / static_cast<float>(rate));
    }
    float hz;
    int rate;
    int* alive;
    long long made = 0;
};

struct Beds : ::testing::Test {
    void SetUp() override
    {
        audio::MixerOptions o;
        o.offline = true;
        o.frequency = rate;
        o.channels = 4;
        mixer.open(o);
        mixer.addStream("music/a", [this](int r) { return std::make_unique<Tone>(440.0f, r, &alive, &last); });
        mixer.addStream("music/b", [this](int r) { return std::make_unique<Tone>(660.0f, r, &alive, &last); });
        audio::Clip click;
        click.sampleRate = rate;
        click.samples.assign(rate / 2, 0.4f);
        mixer.add("sounds/shot", click);
    }
    std::vector<float> render(double seconds)
    {
        std::vector<float> s(static_cast<std::size_t>(seconds * rate));
        mixer.render(s.data(), static_cast<int>(s.size()));
        return s;
    }
    static double rmsDb(const std::vector<float>& s, double from, double to)
    {
        const auto a = static_cast<std::size_t>(from * rate), b = static_cast<std::size_t>(to * rate);
        return present::levels(s.data() + a, b - a, rate).rmsDb;
    }
    int alive = 0;
    Tone* last = nullptr;
    audio::Mixer mixer;
    present::MixerBridge bridge{mixer};
};

} // namespace

TEST_F(Beds, ABedNamedAgainGoesOnAndAnotherFadesOverToIt)
{
    bridge.setBed(Bed::music, "music/a", 0.5);
    std::vector<float> s = render(1.0);
    EXPECT_LT(rmsDb(s, 0, 0.05), rmsDb(s, 0.6, 1.0) - 10) << "it rises from silence";
    EXPECT_EQ(alive, 1);

    // Named again (the next scene plays the same track): the very same stream, no new start.
    bridge.setBed(Bed::music, "music/a", 0.5);
    EXPECT_EQ(alive, 1);
    s = render(0.5);
    EXPECT_NEAR(rmsDb(s, 0, 0.5), rmsDb(s, 0.25, 0.5), 0.5) << "no dip: it never stopped";

    // Another track: both sound while one fades over to the other, then only the new one is left.
    bridge.setBed(Bed::music, "music/b", 1.0);
    s = render(0.5);
    EXPECT_EQ(alive, 2);
    s = render(1.0);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(bridge.bed(Bed::music), "music/b");

    // Nothing named: it fades out and its stream goes.
    bridge.setBed(Bed::music, "", 0.5);
    s = render(1.0);
    EXPECT_EQ(alive, 0);
    EXPECT_LT(rmsDb(s, 0.6, 1.0), -100);
}

TEST_F(Beds, RapidFireNeverTakesTheBedsVoices)
{
    bridge.setBed(Bed::music, "music/a", 0);
    render(0.1);
    for (int i = 0; i < 20; ++i)
        mixer.play(mixer.find("sounds/shot"), 1.0f, -1, mixer.newOwner());
    EXPECT_EQ(mixer.playingCount(), mixer.channels()); // every clip voice busy
    EXPECT_EQ(alive, 1);
    bridge.setBed(Bed::music, "music/a", 0.5);
    EXPECT_EQ(alive, 1) << "the track still plays, so naming it again changes nothing";
}

TEST_F(Beds, TheMusicSwitchSilencesTheMusicAloneAndItHoldsItsPlace)
{
    started = 0;
    bridge.setBed(Bed::music, "music/a", 0);
    render(0.2);
    Tone* track = last;
    bridge.setMusicMuted(true);
    EXPECT_LT(rmsDb(render(0.5), 0.05, 0.5), -100) << "the music falls silent within the switch's glide";
    bridge.setBed(Bed::ambience, "music/b", 0); // the ambience sounds among the effects
    EXPECT_GT(rmsDb(render(0.5), 0.05, 0.5), -20) << "the ambience goes on";
    bridge.setBed(Bed::ambience, "", 0);
    const long long made = track->made;
    render(0.5);
    EXPECT_EQ(track->made, made) << "unheard, the track is not made (it holds its place)";
    bridge.setMusicMuted(false);
    EXPECT_GT(rmsDb(render(0.5), 0.05, 0.5), -20) << "switched on again, the music is heard";
    EXPECT_GT(track->made, made) << "it goes on from where it stood";
    EXPECT_EQ(started, 2) << "switching never starts the track again (the other start was the ambience)";
}

TEST(BedsOfScenes, EachSceneNamesItsBedsInItsSettings)
{
    Engine engine{uitest::logicOnly()};
    SoundBridge& bridge = soundBridge();
    struct Case {
        const char* settings;
        const char* music;
        const char* ambience;
    };
    const Case cases[] = {
        {R"({"music": "music/menu"})", "music/menu", ""},
        {R"({"music": "music/battle", "ambience": "ambience/room"})", "music/battle", "ambience/room"},
        {R"({})", "", ""},
        {R"({"music": 3})", "", ""}, // not a name: no music
    };
    for (const Case& c : cases) {
        const std::string text = std::string(R"({"settings": )") + c.settings + R"(, "objects": []})";
        engine.world().setSceneBuilder([text](World& w, const std::string&) {
            content::buildSceneFromText(w, text, "scene.json");
            return true;
        });
        ASSERT_TRUE(engine.loadScene("next"));
        EXPECT_EQ(bridge.bed(Bed::music), c.music) << c.settings;
        EXPECT_EQ(bridge.bed(Bed::ambience), c.ambience) << c.settings;
    }
}
