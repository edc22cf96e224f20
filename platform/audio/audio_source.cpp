#include "platform/audio/audio_source.h"

#include "platform/audio/sound_bridge.h"
#include "platform/core/context.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

#include <utility>

namespace hr {

void AudioSource::play()
{
    ++plays_;
    if (audio::muted()) {
        stop(); // what played before is cut off as by any new sound
        return;
    }
    SoundBridge& bridge = soundBridge();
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
    if (playOnReward && !listening_) {
        // Delivered outside any hook: through a handle, so a source gone without being told
        // hears nothing.
        const Handle<AudioSource> self(this);
        listening_ = audio::listenForReward(this, [self] {
            if (AudioSource* me = self ? self.get() : nullptr)
                if (me->attached() && me->gameObject().activeInHierarchy())
                    me->play();
        });
    }
    if (playOnAwake && !clip.path.empty())
        play();
}

void AudioSource::onDetach()
{
    if (listening_) {
        audio::stopListeningForReward(this);
        listening_ = false;
    }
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
RewardNotice& rewardNotice() { return engineState<RewardNotice>(); }
bool& musicMutedFlag() { return engineState<Muted>().music; }
} // namespace
void setRewardNotice(RewardNotice notice) { rewardNotice() = std::move(notice); }
bool listenForReward(const void* listener, std::function<void()> heard)
{
    const RewardNotice& n = rewardNotice();
    if (!n.listen || !n.stopListening)
        return false;
    n.listen(listener, std::move(heard));
    return true;
}
void stopListeningForReward(const void* listener)
{
    if (const RewardNotice& n = rewardNotice(); n.stopListening)
        n.stopListening(listener);
}
bool clipExists(const std::string& path) { return soundBridge().clipExists(path); }
void setMuted(bool m)
{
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
