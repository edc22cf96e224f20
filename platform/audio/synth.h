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

// An endless sound made while it plays (a music track, a room's hum): too long to keep as a
// clip, it makes the next samples whenever the mixer asks, at the rate it was made for. The
// same stream made at the same rate gives the same samples, however they are asked for.
class Stream {
public:
    virtual ~Stream() = default;
    // Writes the next `frames` samples, about [-1, 1], over what `out` held.
    virtual void render(float* out, int frames) = 0;
};

} // namespace hr::audio
