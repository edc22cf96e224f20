/*
 * Turns what happens to an object (being attached, becoming active, a message, a watched rewarded
 * advertisement) into sounds on the sound bridge. The triggers all end in play(), which passes the
 * bridge the channel of this source's previous sound and keeps the one it gets back, so stop() and
 * isPlaying() refer to the latest sound. The two mute settings live in engine state and are passed
 * on to the bridge when set.
 */
#include "platform/audio/audio_source.h"

#include "platform/ads/ads.h"
#include "platform/audio/sound_bridge.h"
#include "platform/core/context.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace hr {

void AudioSource::play()
{
    ++plays_;
    if (audio::muted()) {
        stop(); // what played before is cut off as by any new sound
        return;
    }
    SoundBridge& bridge = soundBridge();
    // A looping source bypasses its group even when one is named.
    if (group.empty() || loop) {
        channel_ = bridge.playAt(clip.path, volume, loop, channel_, pitch, 0);
        return;
    }
    const SoundGroup g{group, groupGap, groupBacklog, {groupPitch.begin(), groupPitch.end()}};
    const int voice = bridge.playInGroup(g, clip.path, volume, pitch, channel_);
    // A request the group drops leaves this source's earlier sound alone.
    if (voice >= 0)
        channel_ = voice;
}

void AudioSource::stop()
{
    soundBridge().stop(channel_);
    channel_ = -1;
}

bool AudioSource::isPlaying() const { return soundBridge().isPlaying(channel_); }

void AudioSource::onAttach()
{
    // The flag keeps a second attach from registering twice; onDetach() clears it, so a later
    // attach registers again.
    if (playOnReward && !listening_) {
        // Delivered outside any hook: through a handle, so a source gone without being told
        // hears nothing.
        const Handle<AudioSource> self(this);
        AdService::instance().addRewardedCompleted(this, [self](const std::string&, const std::string&) {
            if (AudioSource* me = self ? self.get() : nullptr)
                if (me->attached() && me->gameObject().activeInHierarchy())
                    me->play();
        });
        listening_ = true;
    }
    if (playOnAwake && !clip.path.empty())
        play();
}

void AudioSource::onDetach()
{
    if (listening_) {
        AdService::instance().removeRewardedCompleted(this);
        listening_ = false;
    }
    // Only a loop is cut here; a one-shot under way is left to finish.
    if (loop)
        stop();
}

void AudioSource::onActiveInHierarchyChanged(bool active)
{
    if (active && playOnEnable && !clip.path.empty())
        play();
}

void AudioSource::onMessage(std::string_view operation)
{
    // An empty playOnMessage matches nothing, not even an empty operation.
    if (!playOnMessage.empty() && operation == playOnMessage && !clip.path.empty())
        play();
}

namespace audio {
namespace {
struct Muted {
    bool on = false;
    bool music = false;
};
bool& mutedFlag() { return engineState<Muted>().on; }
bool& musicMutedFlag() { return engineState<Muted>().music; }
} // namespace
bool clipExists(const std::string& path) { return soundBridge().clipExists(path); }
void setMuted(bool m)
{
    // play() consults this flag before starting a sound, so it has to change along with the
    // bridge.
    mutedFlag() = m;
    soundBridge().setMuted(m);
}
bool muted() { return mutedFlag(); }
void setMusicMuted(bool m)
{
    musicMutedFlag() = m;
    soundBridge().setMusicMuted(m);
}
bool musicMuted() { return musicMutedFlag(); }
} // namespace audio

} // namespace hr
