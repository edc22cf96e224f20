// The shipped scenes as heard: a busy battle gives every event its sound within a steady band and
// never clips, sound off is silence with the same play, and unlocks, purchases, rewards and button
// presses each have theirs.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "assets/clips.h"
#include "battle/gameManage.h"
#include "boot/game_systems.h"
#include "platform/ads/ads.h"
#include "platform/app/engine.h"
#include "platform/app/runner.h"
#include "platform/app/script.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_levels.h"
#include "platform/audio/sound_recording.h"
#include "platform/audio/sound_service.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include "platform/ui/immediate.h"
#include "platform/ui/ui.h"

using namespace hr;
namespace clips = hr::assets::clips;

namespace {

// Counts every sound started, and passes it on to the real mixer.
struct Tap : SoundBridge {
    // The bridge that was in place before the tap. The fixture's destructor puts it back through
    // this reference.
    SoundBridge& inner;
    // Starts by clip path, never cleared by the tap itself, so they add up over all the runs of a
    // test unless the test empties them.
    std::map<std::string, int> starts;
    explicit Tap(SoundBridge& b) : inner(b) {}
    // Goes through the tap's own playAt, at pitch 1 and with no delay, so both ways of starting a
    // sound are counted in one place, and once each.
    int play(const std::string& p, float v, bool l, int c) override { return playAt(p, v, l, c, 1, 0); }
    int playAt(const std::string& p, float v, bool l, int c, float pitch, double delay) override
    {
        // Counted before the inner bridge answers, so a start it turns down counts too: the map
        // holds what the game asked for.
        ++starts[p];
        return inner.playAt(p, v, l, c, pitch, delay);
    }
    void stop(int c) override { inner.stop(c); }
    bool isPlaying(int c) const override { return inner.isPlaying(c); }
    bool clipExists(const std::string& p) const override { return inner.clipExists(p); }
    void setMuted(bool m) override { inner.setMuted(m); }
    void setMusicMuted(bool m) override { inner.setMusicMuted(m); }
    void setBed(Bed b, const std::string& p, double fade) override
    {
        // Both calls are needed: bed() is not overridden here, so the tests read the name the base
        // class keeps, while the inner bridge is what makes the bed sound.
        SoundBridge::setBed(b, p, fade);
        ++bedCalls;
        inner.setBed(b, p, fade);
    }
    // The inherited playInGroup spaces a group's turns by this clock, so it has to be the same
    // clock the delays passed to the inner bridge are played by.
    double clock() const override { return inner.clock(); }
    int bedCalls = 0;
    int of(std::string_view clip) const
    {
        // Looked up with find, since indexing the map would add an entry for a clip never heard,
        // and the sound-off test relies on the map staying empty.
        auto it = starts.find(std::string(clip));
        return it == starts.end() ? 0 : it->second;
    }
};

std::vector<ScriptCommand> script(const std::string& text)
{
    std::vector<ScriptCommand> c;
    ScriptError e;
    // EXPECT and not ASSERT, because ASSERT can only return from a function without a result. A
    // bad script still marks the test as failed.
    EXPECT_TRUE(parseScript(text, c, e)) << e.message();
    return c;
}

std::string busyBattle()
{
    std::ifstream f(std::string(HITROOM_SOURCE_DIR) + "/tools/mix/busy_battle.script");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class ShippedSound : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so soundBridge() is asked only once the
    // service exists. Moving tap above service would break that.
    ShippedSound() : service(offline(), assets::gameClips()), tap(soundBridge())
    {
        // These settings, ads, templates and the battle's counter are shared by the whole process
        // and outlive an engine, so a test before this one could otherwise change what is heard
        // here.
        Prefs::setBackend(nullptr);
        Prefs::resetMemory();
        AdService::instance().reset();
        content::clearTemplates();
        gameManage::autoFCurrent = 0;
        // Set before the engine is built, so nothing the engine starts gets past the count.
        setSoundBridge(&tap);
        engine = std::make_unique<Engine>(boot::gameEngineOptions());
        auto r = std::make_unique<present::SoundRecorder>(service.mixer());
        // Taken before the move below empties r. The engine owns the recorder from then on, so
        // this pointer is good only as long as that engine lives.
        recorder = r.get();
        engine->addSystem(std::move(r));
    }
    ~ShippedSound() override
    {
        // The engine goes first, while the tap and the mixer its recorder uses still exist. Only
        // then is the inner bridge put back, before the tap itself is destroyed.
        engine.reset();
        setSoundBridge(&tap.inner);
        // The last test ends with sound off, and this keeps that from reaching the next one.
        audio::setMuted(false);
        Prefs::resetMemory();
        AdService::instance().reset();
        content::clearTemplates();
    }
    static audio::MixerOptions offline()
    {
        audio::MixerOptions o;
        // An offline mixer makes sound only as it is rendered, so the take follows the game's time
        // and not the speed of the machine.
        o.offline = true;
        return o;
    }
    // Runs a script in a scene; the output lines it printed.
    std::vector<std::string> run(const std::string& scene, const std::string& text)
    {
        EXPECT_TRUE(engine->loadScene(scene));
        HeadlessDriver driver(engine->world());
        std::vector<std::string> out;
        ScriptRunner runner(*engine, driver, [&](const std::string& l) { out.push_back(l); }, 1.0 / 60);
        EXPECT_EQ(runner.run(script(text)), 0);
        // Brings the recording up to the end of the script before a test reads it. Samples of
        // earlier runs stay in front, so a test after one run alone notes the size beforehand.
        recorder->catchUp();
        return out;
    }
    GameObject& at(const std::string& path) { return *engine->world().findPath(path).require(); }

    log::Capture log;
    present::SoundService service;
    Tap tap;
    std::unique_ptr<Engine> engine;
    present::SoundRecorder* recorder = nullptr;
};

} // namespace

TEST_F(ShippedSound, ABusyBattleSoundsEveryEventInASteadyBandAndNeverClips)
{
    // Muting does not stop the capture from counting, which the check for errors below depends on.
    log.mute();
    run("game", busyBattle());
    EXPECT_EQ(log.count(log::Level::error), 0) << "every sound component loads and plays";
    for (std::string_view clip : {clips::gunShot, clips::shotgunShot, clips::machineGunShot, clips::minigunShot,
                                  clips::flameWhoosh, clips::laserBeam, clips::knifeThrow, clips::knifeHit,
                                  clips::bodyHit, clips::coinTick, clips::tankEngine, clips::tankShot,
                                  clips::explosion, clips::buttonDown})
        EXPECT_GE(tap.of(clip), 1) << clip << " was never heard";

    const std::vector<float>& s = recorder->samples();
    const int rate = service.mixer().rate();
    // The loop reads ten whole seconds straight from the buffer, so a shorter take must end the
    // test here.
    ASSERT_GE(s.size(), static_cast<std::size_t>(10 * rate));
    for (int second = 0; second < 10; ++second) {
        SCOPED_TRACE("second " + std::to_string(second));
        const present::Levels l = present::levels(s.data() + second * rate, static_cast<std::size_t>(rate), rate);
        EXPECT_LT(l.peakDb, -1.0) << "clips";
        EXPECT_GT(l.rmsDb, -30.0) << "a busy battle gone faint";
        EXPECT_LT(l.rmsDb, -10.0) << "a wall of noise";
    }
    // The coins roll at most one note per turn of their group, however many pieces fly.
    EXPECT_LE(tap.of(clips::coinTick), static_cast<int>((static_cast<double>(s.size()) / rate + 0.45) / 0.055) + 1);
}

TEST_F(ShippedSound, WithSoundOffTheBattleIsSilentAndPlaysTheSame)
{
    log.mute();
    std::string text = busyBattle();
    const auto coins = run("game", text);
    // Proof that the first run was audible; without it, the silence below would show nothing.
    const int heard = tap.of(clips::machineGunShot);
    ASSERT_GT(heard, 0);

    // Again from the start with the setting off, in a fresh engine and store.
    engine.reset();
    Prefs::resetMemory();
    content::clearTemplates();
    gameManage::autoFCurrent = 0;
    tap.starts.clear();
    engine = std::make_unique<Engine>(boot::gameEngineOptions());
    auto r = std::make_unique<present::SoundRecorder>(service.mixer());
    // The old recorder went with the old engine, so the pointer must be set again before run()
    // uses it.
    recorder = r.get();
    engine->addSystem(std::move(r));
    // After resetMemory, which would wipe it, and before the scene loads, so the battle is silent
    // from its first frame.
    Prefs::setInt("settings.sound", 0); // as a player left it in the settings
    const auto quiet = run("game", text);
    EXPECT_EQ(quiet, coins) << "the same battle, coin for coin";
    // An empty map means the sounds were dropped before reaching the bridge, not merely mixed at
    // zero. The message is evaluated only on failure, so begin() is never read from an empty map.
    EXPECT_TRUE(tap.starts.empty()) << "nothing started: " << tap.starts.begin()->first;
    EXPECT_LE(present::levels(recorder->samples(), service.mixer().rate()).peakDb, -200);
}

TEST_F(ShippedSound, TheMenusAndAQuietBattleAreNeverSilentAndTheMusicSwitchLeavesTheRoom)
{
    log.mute();
    const int rate = service.mixer().rate();
    // Gives one level per half second from a sample onwards. The loop wants a whole second left,
    // so the last half second is passed over: a 5 s take read from 0.5 s has windows starting at
    // 0.5, 1.0 and so on to 4.0, the eight asked for below.
    auto secondsOf = [&](std::size_t from) {
        std::vector<double> rms;
        const std::vector<float>& s = recorder->samples();
        for (std::size_t at = from; at + static_cast<std::size_t>(rate) <= s.size(); at += static_cast<std::size_t>(rate) / 2)
            rms.push_back(present::levels(s.data() + at, static_cast<std::size_t>(rate) / 2, rate).rmsDb);
        return rms;
    };
    // The boot screen gives way to the selection within the run: the menu music rises at once
    // and plays through the change of scene.
    run("boot", "wait 5\n");
    EXPECT_EQ(tap.bed(Bed::music), std::string(clips::menuMusic));
    const std::vector<double> menus = secondsOf(static_cast<std::size_t>(rate) / 2);
    ASSERT_GE(menus.size(), 8u);
    for (std::size_t i = 0; i < menus.size(); ++i)
        EXPECT_GT(menus[i], -40) << "half second " << i + 1 << " of the menus";

    // A battle with nothing placed: its music and the room.
    std::size_t from = recorder->samples().size();
    run("game", "wait 4\n");
    EXPECT_EQ(tap.bed(Bed::music), std::string(clips::battleMusic));
    EXPECT_EQ(tap.bed(Bed::ambience), std::string(clips::roomAmbience));
    // Two seconds are skipped, so that the change from the menu music is not measured as part of
    // the battle.
    const std::vector<double> battle = secondsOf(from + static_cast<std::size_t>(rate) * 2);
    ASSERT_FALSE(battle.empty());
    for (double db : battle)
        EXPECT_GT(db, -40);

    // Music off: the room is left, quiet.
    Prefs::setInt("settings.music", 0);
    from = recorder->samples().size();
    run("game", "wait 4\n");
    const std::vector<double> room = secondsOf(from + static_cast<std::size_t>(rate) * 2);
    ASSERT_FALSE(room.empty());
    // The band has two sides: above -40 the music would still be there, below -75 the ambience
    // would have gone too.
    for (double db : room) {
        EXPECT_LT(db, -40) << "the music still sounds";
        EXPECT_GT(db, -75) << "digital silence";
    }
}

TEST_F(ShippedSound, UnlockPurchaseRewardAndButtonsEachHaveTheirSound)
{
    log.mute();
    run("game", "set pref coin 1000\nframes 2\nclick Canvas/bar/btn#2/btnUnlock\nframes 2\n"
                "click Canvas/getAtkObjUI/btnClose\nframes 2\nclick Canvas/bar/btn#2/btnAtkObj\nframes 2\n");
    // Three buttons are pressed in the run and one of them unlocks, hence three clicks and one
    // jingle.
    EXPECT_EQ(tap.of(clips::unlock), 1) << "the unlock jingle, for the unlock only";
    EXPECT_EQ(tap.of(clips::buttonDown), 3) << "the bar's and the panel's buttons click";

    run("charSelect", "set pref coin 1000000\nframes 2\nclick Canvas/playerPanel/btnNext\nclick Canvas/playerPanel/itemCard/btnBuy\nframes 2\n");
    EXPECT_EQ(tap.of(clips::purchase), 1);
    run("charSelect", "set pref coin 1000000\nframes 2\nclick Canvas/playerPanel/btnNext\nclick Canvas/playerPanel/btnNext\n"
                      "click Canvas/playerPanel/itemCard/btnBuy\nframes 2\n");
    EXPECT_EQ(tap.of(clips::purchase), 2) << "every purchase sounds, not only the first";

    // Counts carry on from the earlier runs, so the clicks are compared with this figure. The run
    // below presses one button only: its second ad is asked for by a direct call, which makes no
    // click.
    const int clicks = tap.of(clips::buttonDown);
    run("charSelect", "ad ready rewarded on\nframes 2\nclick Canvas/btnFreeCoin\nframes 1\nad finish skipped\nframes 2\n"
                      "ad ready rewarded on\ncall gameManage ShowRewardAD\nframes 1\nad finish completed\nframes 2\n");
    EXPECT_EQ(tap.of(clips::reward), 1) << "only the ad watched to the end pays, and sounds";
    EXPECT_EQ(tap.of(clips::buttonDown), clicks + 1);

    // The preview screen's immediate-mode buttons click too: once a click, though two passes draw them.
    ASSERT_TRUE(engine->loadScene("preview"));
    engine->frames(2);
    const int before = tap.of(clips::buttonDown);
    // Three presses must give three starts; a sound made in both passes would give six.
    for (const char* label : {"Jump", "NEXT", "Jump"}) {
        imgui::headless().click(label);
        engine->frames(2);
    }
    EXPECT_EQ(tap.of(clips::buttonDown), before + 3);
    audio::setMuted(true);
    imgui::headless().click("Jump");
    engine->frames(2);
    EXPECT_EQ(tap.of(clips::buttonDown), before + 3) << "sound off: silent";
}
