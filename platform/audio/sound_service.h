// The game's sound: the synthesised clips the game hands over, on the mixer, behind the bridge that audio sources
// and buttons talk to. One lives for the whole run in both builds; without an audio device it
// is silent and every call is harmless.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/audio/mixer.h"
#include "platform/audio/sound_bridge.h"

namespace hr::present {

// Each play gets a voice number of its own, so a source that asks about or stops an old sound
// never touches a newer sound that reuses the same mixer channel.
class MixerBridge : public SoundBridge {
public:
    explicit MixerBridge(audio::Mixer& mixer) : mixer_(mixer) {}
    int play(const std::string& path, float volume, bool loop, int voice) override { return playAt(path, volume, loop, voice, 1, 0); }
    int playAt(const std::string& path, float volume, bool loop, int voice, float pitch, double delay) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    bool clipExists(const std::string& path) const override;
    void setMuted(bool muted) override { mixer_.setMuted(muted); }
    double clock() const override { return mixer_.clock(); }
    // The music on the music bus, the ambience among the effects (the sound setting silences
    // both, the music setting only the music).
    void setBed(Bed bed, const std::string& path, double fade) override;
    void setMusicMuted(bool muted) override { mixer_.setBusMuted(audio::Bus::music, muted); }
    std::size_t voices() const { return voices_.size(); }

private:
    struct Voice {
        int channel = -1;
        std::uint64_t owner = 0;
    };
    audio::Mixer& mixer_;
    std::unordered_map<int, Voice> voices_;
    Voice bedVoices_[bedCount];
    int next_ = 1;
};

class SoundService {
public:
    // Every clip of the book is made on the mixer and known to the sources.
    // openDevice false: clips only, silence (headless runs unless SDL_AUDIODRIVER names a driver).
    SoundService(bool openDevice, const audio::ClipBook& clips);
    // A mixer of its own options (offline: mixed only as someone renders it).
    SoundService(const audio::MixerOptions& options, const audio::ClipBook& clips);
    ~SoundService();
    SoundService(const SoundService&) = delete;
    SoundService& operator=(const SoundService&) = delete;

    audio::Mixer& mixer() { return mixer_; }
    static SoundService* current();

private:
    audio::Mixer mixer_;
    MixerBridge bridge_{mixer_};
    SoundService* previous_ = nullptr;
};

// Whether a headless run should open the audio device: only when the environment asks.
bool headlessWantsAudio();

} // namespace hr::present
