// Plays the synthesised clips: the game's own voice mixer in floating point, behind a peak
// limiter, fed to the audio device through SDL2_mixer. With no audio device the mixer is silent
// and every call is harmless: the game never fails for want of sound. An offline mixer has no
// device either, but mixes for whoever asks (a recording of a headless run, tests), through the
// same code the device's thread runs.
#pragma once
#include "platform/audio/clip_book.h"
#include "platform/audio/limiter.h"
#include "platform/audio/synth.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hr::audio {

using ClipId = int; // -1: none

// Each voice sounds on one of the buses, which the player's settings switch apart: effects
// (every clip played once: shots, hits, coins, buttons) and music (the endless tracks).
enum class Bus { effects = 0, music = 1 };
inline constexpr int busCount = 2;

struct MixerOptions {
    int channels = 32; // enough that rapid fire does not cut every other sound off
    int frequency = 44100;
    bool openDevice = true; // false: clips only, silence (tests, headless runs)
    bool offline = false;   // no device, but voices play as render() is called
    int endlessChannels = 4; // kept apart for music and ambience (a fade over needs two)
};

// How loud the mix is before the limiter: every voice is scaled by this, so that a few sounds
// at once sit well below full scale and only real pile-ups reach the limiter.
inline constexpr float mixGain = 0.42f;
// The limiter's ceiling: about -1.5 dBFS.
inline constexpr float mixCeiling = 0.84f;

class Mixer {
public:
    Mixer() = default;
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Opens the device, with no clips yet; true when sounds are mixed (a device plays, or the
    // mixer is offline).
    bool open(const MixerOptions& options = {});
    void close();
    bool hasDevice() const { return device_ || offline_; }
    bool offline() const { return offline_; }
    // The voices for clips played once (the endless sounds have theirs besides).
    int channels() const { return static_cast<int>(ordinary_); }
    int rate() const { return rate_; }

    bool exists(std::string_view path) const { return find(path) >= 0; }
    ClipId find(std::string_view path) const;
    const Clip* clip(ClipId id) const;
    // Adds a clip of the game's own under a path (replacing one already there).
    ClipId add(std::string_view path, Clip clip);
    // Makes every clip of the book and keeps its stream recipes (after open: closing forgets them).
    void addClips(const ClipBook& book);
    // Keeps a stream recipe under a path (replacing one already there).
    void addStream(std::string_view path, StreamRecipe recipe);
    bool streamExists(std::string_view path) const;

    // Plays on a free voice (the sound started longest ago gives way when all are busy).
    // Returns the voice, or -1 when silent or the clip is unknown. loops: -1 for ever; pitch
    // scales the playback speed; delay holds the start back by that many seconds of mixing.
    int play(ClipId id, float volume = 1.0f, int loops = 0, std::uint64_t owner = 0, float pitch = 1.0f, double delay = 0.0);
    int play(std::string_view path, float volume = 1.0f) { return play(find(path), volume); }
    // Plays an endless sound on one of the voices kept for them, which rapid fire never takes:
    // a stream made afresh from its recipe, or else a clip looped. It rises from silence over
    // `fadeIn` seconds. Returns the voice, or -1 when silent or nothing is under the path.
    int playEndless(std::string_view path, Bus bus, float volume, std::uint64_t owner, double fadeIn);
    // Owner-checked control of one voice, so a stale handle never touches another sound.
    void stop(int channel, std::uint64_t owner);
    // Stops a voice fading out over `seconds` (never quicker than a stop, which only declicks).
    void fadeOut(int channel, std::uint64_t owner, double seconds);
    bool playing(int channel, std::uint64_t owner) const;
    void stopAll();
    // Clips sounding now (the endless sounds not counted).
    int playingCount() const;

    // The player's sound setting: muted mixes silence but keeps everything running.
    void setMuted(bool muted);
    bool muted() const { return muted_; }
    // One bus alone (the music setting): the switch glides over a few milliseconds so it never
    // clicks; a stream on a silent bus (or with all sound off) holds its place, unheard and
    // unmade, and goes on from there when switched on again.
    void setBusMuted(Bus bus, bool muted);
    bool busMuted(Bus bus) const { return busMuted_[static_cast<int>(bus)].load(); }
    // For focus loss: everything holds where it is and continues on resume.
    void pauseAll();
    void resumeAll();
    bool paused() const { return paused_; }

    std::uint64_t newOwner() { return ++owners_; }

    // Mixes the next `frames` mono samples, in [-mixCeiling, mixCeiling], advancing every voice.
    // The device's thread calls it; an offline mixer's owner calls it to make its sound.
    void render(float* out, int frames);
    // Seconds of sound mixed since the mixer opened (the clock that delays count in).
    double clock() const { return static_cast<double>(mixed_.load()) / rate_; }
    // Samples by which the limiter delays what it is given.
    std::size_t latency() const { return limiter_.latency(); }

private:
    struct Entry {
        std::string path;
        Clip clip;
    };
    struct Voice {
        ClipId clip = -1;
        std::shared_ptr<Stream> stream; // an endless stream instead of a clip
        int bus = 0;
        float fade = 1, fadeStep = 0; // a long fade in (step > 0) or out (step < 0; ends the voice at 0)
        double pos = 0, step = 1;
        float gain = 1;
        int loops = 0;
        long long wait = 0;    // samples before it starts
        long long played = 0;  // samples played so far
        long long release = 0; // samples left of the fade after a stop (it has no owner then)
        std::uint64_t owner = 0, started = 0;
        bool active = false;
        bool sounding() const { return active && release == 0; }
    };
    void release(Voice& v);
    Voice* claimEndless();
    static void deviceFeed(void* mixer, std::uint8_t* stream, int len);
    void renderLocked(float* out, int frames);
    void renderVoice(Voice& v, float* out, int frames);

    std::vector<Entry> clips_;
    std::unordered_map<std::string, ClipId> byPath_;
    std::unordered_map<std::string, StreamRecipe> streams_;
    std::vector<Voice> voices_; // the ordinary ones first, then those kept for endless sounds
    std::size_t ordinary_ = 0;
    Limiter limiter_;
    mutable std::mutex lock_; // between the game's thread and the device's
    std::vector<float> scratch_;
    std::vector<float> bus_[busCount], streamOut_;
    std::atomic<bool> busMuted_[busCount] = {false, false};
    float busGain_[busCount] = {1, 1};
    std::atomic<long long> mixed_{0};
    bool device_ = false, offline_ = false, ownsAudio_ = false;
    std::atomic<bool> muted_{false}, paused_{false};
    int rate_ = synthRate;
    int deviceChannels_ = 0;
    std::uint16_t deviceFormat_ = 0;
    std::uint64_t owners_ = 0, starts_ = 0;
};

} // namespace hr::audio
