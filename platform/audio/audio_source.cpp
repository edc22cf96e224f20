/*
 * Plays one clip through the mixer under an owner id, so that stopping reaches only voices this
 * source started.
 */
#include "platform/audio/audio_source.h"

namespace hr::audio {

AudioSource::AudioSource(Mixer& mixer) : mixer_(mixer), owner_(mixer.newOwner()) {}

AudioSource::~AudioSource() { stop(); }

bool AudioSource::setClip(std::string_view path)
{
    clip_ = mixer_.find(path);
    return clip_ >= 0;
}

bool AudioSource::play()
{
    if (!hasClip())
        return false;
    // Once channel_ is overwritten below, the old voice could no longer be stopped.
    stop();
    channel_ = mixer_.play(clip_, volume, loop ? -1 : 0, owner_);
    return true;
}

void AudioSource::stop()
{
    mixer_.stop(channel_, owner_);
    channel_ = -1;
}

} // namespace hr::audio
