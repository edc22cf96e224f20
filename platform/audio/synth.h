// Sound clips made by code: mono float samples in [-1, 1], the same on every run.
#pragma once
#include <vector>

namespace hr::audio {

inline constexpr int synthRate = 44100;

struct Clip {
    int sampleRate = synthRate;
    std::vector<float> samples;
    double seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

} // namespace hr::audio
