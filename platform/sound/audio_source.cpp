/*
 * Plays a clip through the shared sound bridge and remembers the channel it was given, with -1 for
 * none. Starting again hands the old channel back to the bridge, and a global mute flag is checked
 * before each start.
 */
#include "platform/sound/audio_source.h"

#include "platform/core/registry.h"
#include "platform/sound/sound_bridge.h"

namespace hr {

void AudioSource::play()
{
    // Counted before the mute check, so a muted call counts too.
    ++plays_;
    if (audio::muted()) {
        stop(); // what played before is cut off as by any new sound
        return;
    }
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
    // A one-shot isn't stopped here; a loop has no end of its own.
    if (loop)
        stop();
}

namespace audio {
namespace {
bool& mutedFlag()
{
    static bool m = false;
    return m;
}
} // namespace
bool clipExists(const std::string& path) { return soundBridge().clipExists(path); }
void setMuted(bool m)
{
    mutedFlag() = m;
    soundBridge().setMuted(m);
}
bool muted() { return mutedFlag(); }
} // namespace audio

HR_REGISTER(AudioSource)
{
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("loop", &AudioSource::loop);
}

} // namespace hr
