/*
 * Connects the sound bridge to the mixer and installs the pair as the current sound service.
 * Callers hold voice numbers, which the bridge maps to a mixer channel and the owner it was played
 * under. Beds bypass that map and keep one handle each. Services nest: each remembers the one
 * before it and puts it back when destroyed.
 */
#include "platform/audio/sound_service.h"

#include <cstdlib>
#include <iterator>

#include "platform/audio/audio_source.h"
#include "platform/core/context.h"

namespace hr::present {
namespace {
Current<SoundService>& currentService() { return engineState<Current<SoundService>>(); }
} // namespace

int MixerBridge::playAt(const std::string& path, float volume, bool loop, int voice, float pitch, double delay)
{
    // A source plays one sound at a time: a new play replaces its last one.
    if (voice >= 0)
        stop(voice);
    // Sounds that end by themselves leave their entries behind, so once the map holds more than
    // 64, a play first drops those the mixer no longer reports as playing.
    if (voices_.size() > 64)
        for (auto it = voices_.begin(); it != voices_.end();)
            it = mixer_.playing(it->second.channel, it->second.owner) ? std::next(it) : voices_.erase(it);
    // A fresh owner for each play is what makes an old handle fail the mixer's check once its
    // channel is reused.
    const std::uint64_t owner = mixer_.newOwner();
    const int channel = mixer_.play(mixer_.find(path), volume, loop ? -1 : 0, owner, pitch, delay);
    if (channel < 0)
        return -1;
    const int id = next_++;
    if (next_ < 1)
        next_ = 1;
    voices_[id] = {channel, owner};
    return id;
}

void MixerBridge::stop(int voice)
{
    auto it = voices_.find(voice);
    if (it == voices_.end())
        return;
    mixer_.stop(it->second.channel, it->second.owner);
    voices_.erase(it);
}

bool MixerBridge::isPlaying(int voice) const
{
    auto it = voices_.find(voice);
    return it != voices_.end() && mixer_.playing(it->second.channel, it->second.owner);
}

void MixerBridge::setBed(Bed bed, const std::string& path, double fade)
{
    const auto i = static_cast<std::size_t>(bed);
    Voice& v = bedVoices_[i];
    // Must be worked out before the new path is stored. Asking for the same path again restarts
    // the bed if its voice is no longer playing.
    const bool goesOn = beds_[i] == path && !path.empty() && mixer_.playing(v.channel, v.owner);
    beds_[i] = path;
    if (goesOn)
        return;
    if (v.owner != 0)
        mixer_.fadeOut(v.channel, v.owner, fade);
    // Cleared before the new start, so a bed that fails to start keeps no handle to the sound
    // fading out.
    v = {};
    if (path.empty())
        return;
    const std::uint64_t owner = mixer_.newOwner();
    const audio::Bus bus = bed == Bed::music ? audio::Bus::music : audio::Bus::effects;
    const int channel = mixer_.playEndless(path, bus, 1.0f, owner, fade);
    if (channel >= 0)
        v = {channel, owner};
}

bool MixerBridge::clipExists(const std::string& path) const
{
    return mixer_.exists(path) || mixer_.streamExists(path) || SoundBridge::clipExists(path);
}

namespace {
audio::MixerOptions deviceOptions(bool openDevice)
{
    audio::MixerOptions o;
    o.openDevice = openDevice;
    return o;
}
} // namespace

SoundService::SoundService(bool openDevice, const audio::ClipBook& clips) : SoundService(deviceOptions(openDevice), clips) {}

SoundService::SoundService(const audio::MixerOptions& options, const audio::ClipBook& clips)
{
    mixer_.open(options);
    mixer_.addClips(clips);
    // Names are declared before the bridge is set, because setting it copies the names known by
    // then.
    for (const audio::ClipBook::Entry& e : clips.entries())
        declareClip(e.path);
    for (const audio::ClipBook::StreamEntry& e : clips.streams())
        declareClip(e.path);
    previous_ = currentService().set(this);
    setSoundBridge(&bridge_);
    mixer_.setMuted(audio::muted());
    mixer_.setBusMuted(audio::Bus::music, audio::musicMuted());
}

SoundService::~SoundService()
{
    // The bridge is replaced before the mixer closes, so no caller reaches a closed mixer through
    // it. Nested services must be destroyed newest first.
    setSoundBridge(previous_ ? &previous_->bridge_ : nullptr);
    currentService().set(previous_);
    mixer_.close();
}

SoundService* SoundService::current() { return currentService().get(); }

bool headlessWantsAudio()
{
    // A variable that is set but empty counts as not asking.
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver && *driver;
}

} // namespace hr::present
