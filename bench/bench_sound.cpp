// The level of every clip as the game plays it: alone, at the quietest volume content gives it,
// through the game's mixing (gain and limiter). Prints a table; with a folder, also writes each
// clip there as NAME.wav for sox. The sound of a whole battle comes from the runner:
//   hitroom --headless --scene game --script tools/mix/busy_battle.script --audio-out FILE
#include <chrono>
#include <cstdio>
#include <vector>
#include <string>

#include "platform/audio/clips.h"
#include "platform/audio/mixer.h"
#include "platform/present/sound_levels.h"
#include "platform/present/sound_recording.h"

int main(int argc, char** argv)
{
    using namespace hr;
    const std::string dir = argc > 1 ? argv[1] : "";
    const auto volumes = present::quietestVolumes(std::string(HITROOM_SOURCE_DIR) + "/content");
    audio::Mixer mixer;
    audio::MixerOptions o;
    o.offline = true;
    mixer.open(o);
    std::printf("%-22s %7s %7s %9s %9s\n", "clip", "ms", "volume", "peak dB", "RMS dB");
    for (std::string_view path : audio::clips::all) {
        const auto it = volumes.find(std::string(path));
        const float volume = it == volumes.end() ? 1.0f : it->second;
        const std::vector<float> s = present::renderAlone(mixer, path, volume);
        const present::Levels l = present::levels(s, audio::synthRate);
        std::printf("%-22s %7.0f %7.2f %9.2f %9.2f%s\n", std::string(path).c_str(), l.seconds * 1000, volume, l.peakDb,
                    l.rmsDb, it == volumes.end() ? "  (not in content)" : "");
        if (!dir.empty()) {
            std::string name(path.substr(path.rfind('/') + 1));
            present::writeWav(dir + "/" + name + ".wav", s, audio::synthRate);
        }
    }
    // What the device's thread spends: every voice busy with a looping clip, ten seconds mixed.
    mixer.stopAll();
    for (int i = 0; i < mixer.channels(); ++i)
        mixer.play(mixer.find(audio::clips::all[static_cast<std::size_t>(i) % audio::clips::all.size()]), 0.5f, -1);
    std::vector<float> block(1024);
    const int blocks = 10 * mixer.rate() / 1024;
    const auto t0 = std::chrono::steady_clock::now();
    for (int b = 0; b < blocks; ++b)
        mixer.render(block.data(), static_cast<int>(block.size()));
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("\nmixing %d voices: %.1f ms per second of sound (%.0fx real time)\n", mixer.channels(),
                spent * 100.0, 10.0 / spent);
    return 0;
}
