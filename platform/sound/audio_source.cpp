#include "platform/sound/audio_source.h"

#include "platform/core/registry.h"
#include "platform/sound/sound_bridge.h"

namespace hr {

void AudioSource::play()
{
    ++plays_;
    channel_ = soundBridge().play(clip.path, volume, loop, channel_);
}

void AudioSource::stop()
{
    soundBridge().stop(channel_);
    channel_ = -1;
}

bool AudioSource::isPlaying() const { return soundBridge().isPlaying(channel_); }

void AudioSource::onAttach()
{
    if (playOnAwake && !clip.path.empty())
        play();
}

void AudioSource::onDetach()
{
    if (loop)
        stop();
}

namespace audio {
bool clipExists(const std::string& path) { return soundBridge().clipExists(path); }
} // namespace audio

HR_REGISTER(AudioSource)
{
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("loop", &AudioSource::loop);
}

} // namespace hr
