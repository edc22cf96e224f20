// The level of every clip as the game plays it: alone, at the quietest volume content gives it,
// through the game's mixing (gain and limiter). Prints a table; with a folder, also writes each
// clip there as NAME.wav for sox. The sound of a whole battle comes from the runner:
//   hitroom --headless --scene game --script tools/mix/busy_battle.script --audio-out FILE
#include <cstdio>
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
    return 0;
}
