// An audio source plays one clip at a time from its start, replacing what it played.
#pragma once
#include "platform/core/component.h"
#include "platform/core/types.h"

namespace hr {

class AudioSource : public Component {
public:
    ClipRef clip;
    float volume = 1;
    bool playOnAwake = false;
    bool loop = false;

    void play();
    void stop();
    bool isPlaying() const;
    long long playCount() const { return plays_; }

    void onAttach() override;
    void onDetach() override;

private:
    long long plays_ = 0;
    int channel_ = -1;
};

namespace audio {
// A sound clip is stored under this resource path.
bool clipExists(const std::string& path);
// The player's sound setting: while muted every source plays silence (and keeps counting its
// plays), so the game runs the same with sound off.
void setMuted(bool muted);
bool muted();
} // namespace audio

} // namespace hr
