// The level of every clip as the game plays it: alone, at the quietest volume content gives it,
// through the game's mixing (gain and limiter). Prints a table; with a folder, also writes each
// clip there as NAME.wav for sox. The sound of a whole battle comes from the runner:
//   hitroom --headless --scene game --script tools/mix/busy_battle.script --audio-out FILE
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "battle/gameManage.h"
#include "platform/ads/ads.h"
#include "platform/app/engine.h"
#include "platform/app/runner.h"
#include "platform/app/script.h"
#include "platform/audio/sound_bridge.h"
#include "platform/audio/sound_service.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include <string>

#include "app/game_types.h"
#include "assets/clips.h"
#include "platform/app/engine_types.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_levels.h"
#include "platform/audio/sound_recording.h"

namespace {

using namespace hr;

// Passes on only the clips of one family, so each family's share of the battle can be heard.
struct Only : SoundBridge {
    // The bridge that was installed before this one. It is not owned, must outlive this object,
    // and is read back by battle() when the filter is taken out.
    SoundBridge& inner;
    std::set<std::string> keep;
    Only(SoundBridge& b, std::set<std::string> k) : inner(b), keep(std::move(k)) {}
    // Goes through playAt with pitch 1 and no delay, so the test on the clip's name stands in one
    // place.
    int play(const std::string& p, float v, bool l, int c) override { return playAt(p, v, l, c, 1, 0); }
    int playAt(const std::string& p, float v, bool l, int c, float pitch, double delay) override
    {
        // A clip outside the set is not played and the caller gets -1 instead of a channel.
        return keep.count(p) ? inner.playAt(p, v, l, c, pitch, delay) : -1;
    }
    void stop(int c) override { inner.stop(c); }
    bool isPlaying(int c) const override { return inner.isPlaying(c); }
    bool clipExists(const std::string& p) const override { return inner.clipExists(p); }
    void setMuted(bool m) override { inner.setMuted(m); }
    double clock() const override { return inner.clock(); }
};

// The busy battle's sound with only these clips let through.
present::Levels battle(const std::set<std::string>& keep)
{
    // The battles run one after another in one process, so what an earlier one left in these
    // globals is cleared first. Otherwise the rows of the table would come from battles with
    // different starting states.
    Prefs::setBackend(nullptr);
    Prefs::resetMemory();
    AdService::instance().reset();
    content::clearTemplates();
    gameManage::autoFCurrent = 0;
    log::setSink([](log::Level, std::string_view) {});
    audio::MixerOptions o;
    o.offline = true;
    present::SoundService service(o, assets::gameClips());
    // soundBridge() is read before the filter is installed, so the filter wraps the bridge then in
    // place and not itself.
    Only only(soundBridge(), keep);
    setSoundBridge(&only);
    present::Levels l;
    {
        // The inner block ends the engine, and the recorder it holds, while the filter and the
        // service still exist.
        Engine engine;
        auto r = std::make_unique<present::SoundRecorder>(service.mixer());
        // Ownership moves to the engine two lines on; this reference stays good until the engine
        // goes.
        present::SoundRecorder& recorder = *r;
        engine.addSystem(std::move(r));
        std::ifstream f(std::string(HITROOM_SOURCE_DIR) + "/tools/mix/busy_battle.script");
        std::stringstream text;
        text << f.rdbuf();
        std::vector<ScriptCommand> commands;
        ScriptError error;
        // If the scene or the script cannot be loaded, nothing is measured and the levels stay as
        // they were constructed.
        if (engine.loadScene("game") && parseScript(text.str(), commands, error)) {
            HeadlessDriver driver(engine.world());
            ScriptRunner(engine, driver, [](const std::string&) {}, 1.0 / 60).run(commands);
            // Called before the samples are read, so that the end of the battle is in them too.
            recorder.catchUp();
            l = present::levels(recorder.samples(), service.mixer().rate());
        }
        engine.world().unloadScene();
    }
    // The filter is a local, so the bridge must be put back before returning or the global would
    // point at a dead object.
    setSoundBridge(&only.inner);
    log::setSink(nullptr);
    return l;
}

} // namespace

int main(int argc, char** argv)
{
    hr::useContentTypes(registerGameTypes);
    const std::string dir = argc > 1 ? argv[1] : "";
    const auto volumes = present::quietestVolumes(std::string(HITROOM_SOURCE_DIR) + "/content");
    audio::Mixer mixer;
    audio::MixerOptions o;
    o.offline = true;
    mixer.open(o);
    mixer.addClips(assets::gameClips());
    std::printf("%-22s %7s %7s %9s %9s\n", "clip", "ms", "volume", "peak dB", "RMS dB");
    for (std::string_view path : assets::clips::all) {
        const auto it = volumes.find(std::string(path));
        // A clip that content gives no volume is measured at full volume and marked in its row.
        const float volume = it == volumes.end() ? 1.0f : it->second;
        const std::vector<float> s = present::renderAlone(mixer, path, volume);
        const present::Levels l = present::levels(s, audio::synthRate);
        std::printf("%-22s %7.0f %7.2f %9.2f %9.2f%s\n", std::string(path).c_str(), l.seconds * 1000, volume, l.peakDb,
                    l.rmsDb, it == volumes.end() ? "  (not in content)" : "");
        if (!dir.empty()) {
            // The name after the last slash: "a/b" gives "b". Without a slash rfind returns npos,
            // adding 1 wraps to 0, and the whole path is used.
            std::string name(path.substr(path.rfind('/') + 1));
            present::writeWav(dir + "/" + name + ".wav", s, audio::synthRate);
        }
    }
    // What the device's thread spends: every voice busy with a looping clip, ten seconds mixed.
    mixer.stopAll();
    // The index wraps round, so clips repeat when there are more channels than clips.
    for (int i = 0; i < mixer.channels(); ++i)
        mixer.play(mixer.find(assets::clips::all[static_cast<std::size_t>(i) % assets::clips::all.size()]), 0.5f, -1);
    std::vector<float> block(1024);
    // Whole blocks, rounded down: at a rate of 48000 this is 468 blocks, or 9.98 seconds. The same
    // buffer is overwritten each time, as the time spent is what counts here.
    const int blocks = 10 * mixer.rate() / 1024;
    const auto t0 = std::chrono::steady_clock::now();
    for (int b = 0; b < blocks; ++b)
        mixer.render(block.data(), static_cast<int>(block.size()));
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    mixer.stopAll();

    // Each family's share of the busy battle: the level with only its clips heard.
    namespace c = assets::clips;
    // Makes owned strings from the views, because the filter looks clips up in a set of
    // std::string.
    auto names = [](std::initializer_list<std::string_view> l) {
        std::set<std::string> out;
        for (auto v : l)
            out.emplace(v);
        return out;
    };
    const std::pair<const char*, std::set<std::string>> families[] = {
        {"shots", names({c::gunShot, c::shotgunShot, c::machineGunShot, c::minigunShot})},
        {"flame", names({c::flameWhoosh})},
        {"beam", names({c::laserBeam})},
        {"knife", names({c::knifeThrow, c::knifeHit})},
        {"body hits", names({c::bodyHit})},
        {"coins", names({c::coinTick})},
        {"tank", names({c::tankEngine, c::tankShot, c::explosion})},
        {"buttons", names({c::buttonDown})},
    };
    std::printf("\nbusy battle (tools/mix/busy_battle.script), one family at a time:\n%-10s %9s %9s\n", "family",
                "peak dB", "RMS dB");
    // Each row plays the whole script again with a fresh engine and a different set of clips let
    // through.
    for (const auto& [name, keep] : families) {
        const present::Levels l = battle(keep);
        std::printf("%-10s %9.2f %9.2f\n", name, l.peakDb, l.rmsDb);
    }
    std::set<std::string> every;
    for (auto v : c::all)
        every.emplace(v);
    // Also goes through the filter, with a set that holds the whole clip list, so this row is made
    // the same way as the family rows.
    const present::Levels l = battle(every);
    std::printf("%-10s %9.2f %9.2f\n", "all", l.peakDb, l.rmsDb);

    // Ten seconds were mixed, so seconds spent times 1000 / 10 is milliseconds per second of
    // sound: 0.05 s spent prints 5.0 ms and 200x.
    std::printf("\nmixing %d voices: %.1f ms per second of sound (%.0fx real time)\n", mixer.channels(),
                spent * 100.0, 10.0 / spent);

    // The endless sounds, each alone: what the device's thread spends making them, and their
    // level over a minute.
    std::printf("\n%-16s %13s %9s %9s\n", "endless sound", "ms per second", "peak dB", "RMS dB");
    for (std::string_view path : assets::clips::streams) {
        // Each stream gets an owner of its own, and the same owner is handed back to stop the
        // voice.
        const std::uint64_t owner = mixer.newOwner();
        const int voice = mixer.playEndless(path, audio::Bus::music, 1.0f, owner, 0);
        std::vector<float> minute(static_cast<std::size_t>(60 * mixer.rate()));
        const auto s0 = std::chrono::steady_clock::now();
        // The last block is cut to what is left of the buffer: at 48000 a minute is 2812 full
        // blocks and one of 512 samples.
        for (std::size_t at = 0; at < minute.size(); at += 1024)
            mixer.render(minute.data() + at, static_cast<int>(std::min<std::size_t>(1024, minute.size() - at)));
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - s0).count();
        mixer.stop(voice, owner);
        const present::Levels m = present::levels(minute, mixer.rate());
        std::printf("%-16s %13.1f %9.2f %9.2f\n", std::string(path).c_str(), took * 1000 / 60, m.peakDb, m.rmsDb);
    }
    return 0;
}
