// An audio source plays one clip at a time from its start, replacing what it played.
#pragma once
#include "platform/core/component.h"
#include "platform/core/errors.h"
#include "platform/core/types.h"

#include <string>

namespace hr {

class AudioSource : public Component {
public:
    ClipRef clip;
    float volume = 1;
    bool playOnAwake = false;
    bool loop = false;
    float pitch = 1;
    // Also plays each time its object becomes active again (a panel or label being shown).
    bool playOnEnable = false;
    // Also plays when its object receives this message (a weapon's "mouseUp", say).
    std::string playOnMessage;
    // Also plays when a rewarded advertisement has been watched to the end (while active).
    bool playOnReward = false;
    // Sources sharing a group take turns (see SoundGroup); empty: plays at once, always.
    std::string group;
    float groupGap = 0;
    float groupBacklog = 0;
    List<float> groupPitch;

    AudioSource() = default;
    // A copy plays nothing of the original's and listens for nothing yet.
    AudioSource(const AudioSource& o)
        : Component(o), clip(o.clip), volume(o.volume), playOnAwake(o.playOnAwake), loop(o.loop), pitch(o.pitch),
          playOnEnable(o.playOnEnable), playOnMessage(o.playOnMessage), playOnReward(o.playOnReward), group(o.group),
          groupGap(o.groupGap), groupBacklog(o.groupBacklog), groupPitch(o.groupPitch)
    {
    }

    void play();
    void stop();
    bool isPlaying() const;
    long long playCount() const { return plays_; }

    void onAttach() override;
    void onDetach() override;
    void onActiveInHierarchyChanged(bool active) override;
    void onMessage(std::string_view operation) override;

private:
    long long plays_ = 0;
    int channel_ = -1;
    bool listening_ = false;
};

namespace audio {
// A sound clip is stored under this resource path.
bool clipExists(const std::string& path);
// The player's sound setting: while muted every source plays silence (and keeps counting its
// plays), so the game runs the same with sound off.
void setMuted(bool muted);
bool muted();
// The player's music setting: the music bed alone, silent or heard; effects are unaffected.
void setMusicMuted(bool muted);
bool musicMuted();
} // namespace audio

} // namespace hr
