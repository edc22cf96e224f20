// Plays the synthesised clips on a channel-based mixer (SDL2_mixer). With no audio device the
// mixer is silent and every call is harmless: the game never fails for want of sound.
#pragma once
#include "platform/audio/synth.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hr::audio {

using ClipId = int; // -1: none

struct MixerOptions {
    int channels = 32; // enough that rapid fire does not cut every other sound off
    int frequency = 44100;
    bool openDevice = true; // false: clips only, silence (tests, headless runs)
};

class Mixer {
public:
    Mixer() = default;
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Makes every clip of clips.h and opens the device; true when a device is playing.
    bool open(const MixerOptions& options = {});
    void close();
    bool hasDevice() const { return device_; }
    int channels() const { return channels_; }

    bool exists(std::string_view path) const { return find(path) >= 0; }
    ClipId find(std::string_view path) const;
    const Clip* clip(ClipId id) const;
    std::string_view path(ClipId id) const;
    // Adds a clip of the game's own under a path (replacing one already there).
    ClipId add(std::string_view path, Clip clip);

    // Plays on a free channel (the oldest sound gives way when all are busy). Returns the
    // channel, or -1 when silent or the clip is unknown. loops: -1 for ever.
    int play(ClipId id, float volume = 1.0f, int loops = 0, std::uint64_t owner = 0);
    int play(std::string_view path, float volume = 1.0f) { return play(find(path), volume); }
    // Owner-checked control of one channel, so a stale handle never touches another sound.
    void stop(int channel, std::uint64_t owner);
    bool playing(int channel, std::uint64_t owner) const;
    void stopAll();
    int playingCount() const;

    // The player's sound setting: muted mixes silence but keeps everything running.
    void setMuted(bool muted);
    bool muted() const { return muted_; }
    // For focus loss: everything holds where it is and continues on resume.
    void pauseAll();
    void resumeAll();
    bool paused() const { return paused_; }

    std::uint64_t newOwner() { return ++owners_; }

private:
    struct Entry {
        std::string path;
        Clip clip;
        std::vector<std::uint8_t> deviceData; // the clip converted to the device's format
        void* chunk = nullptr;                // Mix_Chunk over deviceData
    };
    void prepare(Entry& e);
    static void channelDone(int channel);

    std::vector<Entry> clips_;
    std::unordered_map<std::string, ClipId> byPath_;
    bool device_ = false, muted_ = false, paused_ = false, ownsAudio_ = false;
    int channels_ = 0;
    int deviceRate_ = 0, deviceChannels_ = 0;
    std::uint16_t deviceFormat_ = 0;
    std::unique_ptr<std::atomic<std::uint64_t>[]> owner_; // who started each channel's sound
    std::uint64_t owners_ = 0;
    std::vector<float> channelVolume_;
};

} // namespace hr::audio
