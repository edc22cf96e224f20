// Measuring the game's sound: peak and RMS levels of mixed samples, a clip played alone through
// an offline mixer, and the volumes content plays each clip at.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace hr::audio {
class ClipBook;
class Mixer;
}

namespace hr::present {

struct Levels {
    double seconds = 0;
    double peakDb = -200; // dBFS of the largest magnitude
    double rmsDb = -200;  // dBFS of the root mean square
};
Levels levels(const float* samples, std::size_t count, int rate);
inline Levels levels(const std::vector<float>& s, int rate) { return levels(s.data(), s.size(), rate); }

// The clip under `path` of the book played once, alone, at a volume, through the same mixing as the game
// (gain, limiter), with the limiter's delay taken off: exactly the clip's length of sound.
std::vector<float> renderAlone(const audio::ClipBook& clips, std::string_view path, float volume, int rate);
// The same on an idle offline mixer of the caller's (no clips made anew for every call).
std::vector<float> renderAlone(audio::Mixer& offline, std::string_view path, float volume);

// For every clip that content names (audio sources, button and canvas clicks, interface
// sounds), the quietest volume it is played at: a clip's worst case for being heard.
std::map<std::string, float> quietestVolumes(const std::string& contentDir);

} // namespace hr::present
