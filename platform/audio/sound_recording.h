// Records what an offline mixer plays, frame by frame at the run's own pace (real time, which a
// headless run advances by its frame step), into a 16-bit mono WAV file: the sound of a
// headless run through the very mixing the device's thread does.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/core/system.h"

namespace hr::present {

class SoundRecorder : public EngineSystem {
public:
    explicit SoundRecorder(audio::Mixer& mixer);
    void endOfFrame() override;
    // Mixes up to the current real time (the end of a run calls it once more).
    void catchUp();
    const std::vector<float>& samples() const { return samples_; }
    bool write(const std::string& path) const;

private:
    audio::Mixer& mixer_;
    double start_;
    std::vector<float> samples_;
};

// A 16-bit PCM mono WAV of samples in [-1, 1]; false when the file cannot be written.
bool writeWav(const std::string& path, const std::vector<float>& samples, int rate);

} // namespace hr::present
