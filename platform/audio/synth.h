// Sound clips made by code: mono float samples in [-1, 1], the same on every run.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

namespace hr::audio {

inline constexpr int synthRate = 44100;

struct Clip {
    int sampleRate = synthRate;
    std::vector<float> samples;
    double seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

// The clip for one of the paths in clips.h; nothing for any other path.
std::optional<Clip> synthesize(std::string_view path);
// Whether a path names one of the built-in clips (no synthesis needed to know).
bool exists(std::string_view path);

} // namespace hr::audio
