// A handle that plays one clip at a time: each play starts the clip from its beginning and
// replaces whatever this source was playing (other sources are untouched).
#pragma once
#include "platform/audio/mixer.h"

#include <string_view>

namespace hr::audio {

class AudioSource {
public:
    explicit AudioSource(Mixer& mixer);
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // False, and no clip, when nothing is stored under the path.
    bool setClip(std::string_view path);
    void clearClip() { clip_ = -1; }
    bool hasClip() const { return mixer_.clip(clip_) != nullptr; }
    std::string_view clipPath() const { return mixer_.path(clip_); }

    // False when there is no clip (silence on a mixer without a device still returns true).
    bool play();
    bool play(std::string_view path) { return setClip(path) && play(); }
    void stop();
    bool isPlaying() const { return mixer_.playing(channel_, owner_); }

    float volume = 1.0f;
    bool loop = false;

private:
    Mixer& mixer_;
    ClipId clip_ = -1;
    int channel_ = -1;
    std::uint64_t owner_;
};

} // namespace hr::audio
