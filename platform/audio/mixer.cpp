#include "platform/audio/mixer.h"

#include "platform/audio/clips.h"
#include "platform/core/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

namespace hr::audio {
namespace {

Mixer* active = nullptr; // the mixer whose device is open (SDL_mixer has one device)

} // namespace

Mixer::~Mixer() { close(); }

void Mixer::channelDone(int channel)
{
    // Runs on the audio thread or inside a halt call: only an atomic store here.
    if (active && active->owner_ && channel >= 0 && channel < active->channels_)
        active->owner_[static_cast<std::size_t>(channel)].store(0);
}

bool Mixer::open(const MixerOptions& options)
{
    close();
    for (std::string_view path : clips::all)
        if (auto c = synthesize(path))
            add(path, std::move(*c));
    if (!options.openDevice)
        return false;
    if (active) {
        log::warning("audio: another mixer holds the device; this one is silent");
        return false;
    }
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log::info(std::string("audio: no audio (") + SDL_GetError() + "), playing silence");
            return false;
        }
        ownsAudio_ = true;
    }
    if (Mix_OpenAudio(options.frequency, AUDIO_S16SYS, 2, 1024) != 0) {
        log::info(std::string("audio: no device (") + Mix_GetError() + "), playing silence");
        if (ownsAudio_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsAudio_ = false;
        return false;
    }
    int rate = 0, chans = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &chans);
    deviceRate_ = rate;
    deviceFormat_ = format;
    deviceChannels_ = chans;
    channels_ = Mix_AllocateChannels(std::max(options.channels, 1));
    owner_ = std::make_unique<std::atomic<std::uint64_t>[]>(static_cast<std::size_t>(channels_));
    channelVolume_.assign(static_cast<std::size_t>(channels_), 1.0f);
    device_ = true;
    active = this;
    Mix_ChannelFinished(&Mixer::channelDone);
    for (Entry& e : clips_)
        prepare(e);
    return true;
}

void Mixer::close()
{
    if (device_) {
        Mix_HaltChannel(-1);
        Mix_ChannelFinished(nullptr);
        for (Entry& e : clips_)
            if (e.chunk)
                Mix_FreeChunk(static_cast<Mix_Chunk*>(e.chunk));
        Mix_CloseAudio();
        if (active == this)
            active = nullptr;
    }
    if (ownsAudio_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsAudio_ = device_ = paused_ = false;
    channels_ = 0;
    owner_.reset();
    clips_.clear();
    byPath_.clear();
}

void Mixer::prepare(Entry& e)
{
    if (!device_)
        return;
    if (e.chunk)
        Mix_FreeChunk(static_cast<Mix_Chunk*>(e.chunk));
    e.chunk = nullptr;
    // Convert mono float at the synthesis rate to whatever the device took.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, e.clip.sampleRate, deviceFormat_, static_cast<Uint8>(deviceChannels_), deviceRate_) < 0)
        return;
    auto bytes = static_cast<int>(e.clip.samples.size() * sizeof(float));
    e.deviceData.assign(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)), 0);
    std::memcpy(e.deviceData.data(), e.clip.samples.data(), static_cast<std::size_t>(bytes));
    cvt.buf = e.deviceData.data();
    cvt.len = bytes;
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0)
        return;
    e.deviceData.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : bytes));
    e.chunk = Mix_QuickLoad_RAW(e.deviceData.data(), static_cast<Uint32>(e.deviceData.size()));
}

ClipId Mixer::find(std::string_view path) const
{
    auto it = byPath_.find(std::string(path));
    return it == byPath_.end() ? -1 : it->second;
}

const Clip* Mixer::clip(ClipId id) const
{
    return id >= 0 && static_cast<std::size_t>(id) < clips_.size() ? &clips_[static_cast<std::size_t>(id)].clip : nullptr;
}

std::string_view Mixer::path(ClipId id) const
{
    return id >= 0 && static_cast<std::size_t>(id) < clips_.size() ? std::string_view(clips_[static_cast<std::size_t>(id)].path)
                                                                   : std::string_view();
}

ClipId Mixer::add(std::string_view path, Clip clip)
{
    ClipId id = find(path);
    if (id < 0) {
        id = static_cast<ClipId>(clips_.size());
        clips_.push_back({std::string(path), {}, {}, nullptr});
        byPath_.emplace(std::string(path), id);
    } else if (device_) {
        // The old chunk may be playing: stop its channels before its data goes.
        for (int ch = 0; ch < channels_; ++ch)
            if (Mix_GetChunk(ch) == clips_[static_cast<std::size_t>(id)].chunk)
                Mix_HaltChannel(ch);
    }
    clips_[static_cast<std::size_t>(id)].clip = std::move(clip);
    prepare(clips_[static_cast<std::size_t>(id)]);
    return id;
}

int Mixer::play(ClipId id, float volume, int loops, std::uint64_t owner)
{
    if (!device_ || id < 0 || static_cast<std::size_t>(id) >= clips_.size())
        return -1;
    auto* chunk = static_cast<Mix_Chunk*>(clips_[static_cast<std::size_t>(id)].chunk);
    if (!chunk)
        return -1;
    int channel = Mix_PlayChannel(-1, chunk, loops);
    if (channel < 0) {
        // All busy: the sound started longest ago gives way.
        int oldest = Mix_GroupOldest(-1);
        if (oldest >= 0) {
            Mix_HaltChannel(oldest);
            channel = Mix_PlayChannel(oldest, chunk, loops);
        }
    }
    if (channel < 0)
        return -1;
    owner_[static_cast<std::size_t>(channel)].store(owner);
    channelVolume_[static_cast<std::size_t>(channel)] = std::clamp(volume, 0.0f, 1.0f);
    Mix_Volume(channel, muted_ ? 0 : static_cast<int>(channelVolume_[static_cast<std::size_t>(channel)] * MIX_MAX_VOLUME));
    if (paused_)
        Mix_Pause(channel);
    return channel;
}

void Mixer::stop(int channel, std::uint64_t owner)
{
    if (playing(channel, owner))
        Mix_HaltChannel(channel);
}

bool Mixer::playing(int channel, std::uint64_t owner) const
{
    if (!device_ || channel < 0 || channel >= channels_ || owner == 0)
        return false;
    return owner_[static_cast<std::size_t>(channel)].load() == owner && Mix_Playing(channel);
}

void Mixer::stopAll()
{
    if (device_)
        Mix_HaltChannel(-1);
}

int Mixer::playingCount() const { return device_ ? Mix_Playing(-1) : 0; }

void Mixer::setMuted(bool muted)
{
    muted_ = muted;
    if (!device_)
        return;
    for (int ch = 0; ch < channels_; ++ch)
        Mix_Volume(ch, muted ? 0 : static_cast<int>(channelVolume_[static_cast<std::size_t>(ch)] * MIX_MAX_VOLUME));
}

void Mixer::pauseAll()
{
    paused_ = true;
    if (device_)
        Mix_Pause(-1);
}

void Mixer::resumeAll()
{
    paused_ = false;
    if (device_)
        Mix_Resume(-1);
}

} // namespace hr::audio
