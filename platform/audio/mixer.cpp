/*
 * Mixes playing voices into one mono signal, for the SDL_mixer device or, offline, for the caller
 * of render. Clips are stored by add, play claims a voice and returns its index as the channel,
 * and renderLocked advances the voices, sums them and passes the sum through the limiter. The
 * device callback renders on SDL's audio thread, so play, stop and add change voices under lock_.
 * Voices are reused, so a channel number counts only together with the owner id that started it.
 */
#include "platform/audio/mixer.h"

#include "platform/core/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hr::audio {
namespace {

Mixer* active = nullptr; // the mixer whose device is open (SDL_mixer has one device)

// A stopped sound fades out over this long, and a loop fades in, so neither starts or ends
// with a click (one-shot clips fade their own ends).
constexpr double kDeclick = 0.005;

} // namespace

Mixer::~Mixer() { close(); }

bool Mixer::open(const MixerOptions& options)
{
    // Closing also drops the stored clips, so they have to be added after open, not before.
    close();
    const auto voices = static_cast<std::size_t>(std::max(options.channels, 1));
    if (options.offline) {
        rate_ = options.frequency > 0 ? options.frequency : synthRate;
        voices_.assign(voices, {});
        limiter_.reset(rate_, mixCeiling, 0.003f, 0.25f);
        offline_ = true;
        return true;
    }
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
        // Remembered so that close shuts down the audio subsystem only if it was started here.
        ownsAudio_ = true;
    }
    if (Mix_OpenAudio(options.frequency, AUDIO_S16SYS, 2, 1024) != 0) {
        log::info(std::string("audio: no device (") + Mix_GetError() + "), playing silence");
        if (ownsAudio_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsAudio_ = false;
        return false;
    }
    // The device may run at other values than those requested; steps, limiter and sample writing
    // follow what it reports.
    int rate = 0, chans = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &chans);
    {
        std::lock_guard g(lock_);
        rate_ = rate > 0 ? rate : synthRate;
        deviceFormat_ = format;
        deviceChannels_ = std::max(chans, 1);
        voices_.assign(voices, {});
        limiter_.reset(rate_, mixCeiling, 0.003f, 0.25f);
        device_ = true;
    }
    // The callback is hooked last, because it may run at once and needs rate, format and voices in
    // place.
    active = this;
    // SDL_mixer's own channels stay unused: the whole buffer is written after its mixing.
    Mix_SetPostMix(&Mixer::deviceFeed, this);
    return true;
}

void Mixer::close()
{
    if (device_) {
        // Unhooked before the state is cleared, so the audio thread stops calling into this mixer
        // first.
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        if (active == this)
            active = nullptr;
    }
    if (ownsAudio_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Taken only after the device is closed: the callback takes lock_ as well, so closing while
    // holding it could deadlock.
    std::lock_guard g(lock_);
    ownsAudio_ = device_ = offline_ = false;
    paused_ = false;
    voices_.clear();
    clips_.clear();
    byPath_.clear();
    mixed_ = 0;
}

void Mixer::deviceFeed(void* self, std::uint8_t* stream, int len)
{
    auto& m = *static_cast<Mixer*>(self);
    const int bytes = SDL_AUDIO_BITSIZE(m.deviceFormat_) / 8;
    if (bytes <= 0 || len <= 0)
        return;
    // len is in bytes over all channels: 4096 bytes of 16-bit stereo are 4096 / (2 * 2) = 1024
    // frames.
    const int frames = len / (bytes * m.deviceChannels_);
    if (m.scratch_.size() < static_cast<std::size_t>(frames))
        m.scratch_.resize(static_cast<std::size_t>(frames));
    m.render(m.scratch_.data(), frames);
    const int ch = m.deviceChannels_;
    if (m.deviceFormat_ == AUDIO_S16SYS) {
        auto* out = reinterpret_cast<Sint16*>(stream);
        for (int i = 0; i < frames; ++i) {
            // The limiter bounds samples by mixCeiling, which must not exceed 1 if the product is
            // to fit 16 bits.
            const auto v = static_cast<Sint16>(std::lround(m.scratch_[static_cast<std::size_t>(i)] * 32767.0f));
            for (int c = 0; c < ch; ++c)
                out[i * ch + c] = v;
        }
    } else if (m.deviceFormat_ == AUDIO_F32SYS) {
        auto* out = reinterpret_cast<float*>(stream);
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < ch; ++c)
                out[i * ch + c] = m.scratch_[static_cast<std::size_t>(i)];
    } else {
        std::memset(stream, 0, static_cast<std::size_t>(len)); // a format this mixer does not write
    }
}

void Mixer::render(float* out, int frames)
{
    std::lock_guard g(lock_);
    renderLocked(out, frames);
}

// The caller must hold lock_.
void Mixer::renderLocked(float* out, int frames)
{
    std::fill(out, out + frames, 0.0f);
    // While paused the buffer is still zeroed, but voices, limiter and mixed_ stand still, so
    // sound resumes where it left off.
    if (frames <= 0 || paused_)
        return;
    for (Voice& v : voices_) {
        if (!v.active)
            continue;
        const std::vector<float>& s = clips_[static_cast<std::size_t>(v.clip)].clip.samples;
        const double length = static_cast<double>(s.size());
        int i = 0;
        // A delayed start is counted in output samples: with a wait of 300 and 256 frames, the
        // first buffer is skipped whole and the voice begins at i = 44 in the next.
        if (v.wait > 0) {
            const long long skip = std::min<long long>(v.wait, frames);
            v.wait -= skip;
            i = static_cast<int>(skip);
        }
        // The added 1 keeps the divisor above zero; at 44100 Hz this gives 220 + 1 = 221 samples.
        const auto declick = static_cast<long long>(kDeclick * rate_) + 1;
        for (; i < frames && v.active; ++i) {
            // Linear interpolation between neighbours: pitch and device rate need not match the clip's.
            const auto k = static_cast<std::size_t>(v.pos);
            const float frac = static_cast<float>(v.pos - static_cast<double>(k));
            const float a = s[k];
            // After the last sample a looping voice blends into its first one, a finishing voice
            // into silence. At pos 10.25 with a = 0.4 and b = 0.8, the result is 0.5 before gain.
            const float b = k + 1 < s.size() ? s[k + 1] : (v.loops != 0 ? s[0] : 0.0f);
            float g = v.gain;
            // Uses played, which does not go back to zero when pos wraps, so only the start is
            // faded and not every pass.
            if (v.loops != 0 && v.played < declick)
                g *= static_cast<float>(v.played) / static_cast<float>(declick);
            if (v.release > 0) {
                g *= static_cast<float>(v.release) / static_cast<float>(declick);
                if (--v.release == 0)
                    v.active = false;
            }
            ++v.played;
            out[i] += (a + (b - a) * frac) * g;
            v.pos += v.step;
            if (v.pos >= length) {
                if (v.loops == 0) {
                    v.active = false;
                } else {
                    // The remainder keeps the overshoot, so a loop stays in time: with length 100
                    // and step 1.5, pos 99 moves to 100.5 and wraps to 0.5.
                    v.pos = std::fmod(v.pos, length);
                    // A negative count is left alone and loops until stopped; a count of 2 gives
                    // three passes in all.
                    if (v.loops > 0)
                        --v.loops;
                }
            }
        }
    }
    const bool silent = muted_;
    for (int i = 0; i < frames; ++i) {
        // Runs even when muted, so its delay line and gain are up to date when sound returns.
        const float y = limiter_.run(out[i] * mixGain);
        out[i] = silent ? 0.0f : y;
    }
    mixed_ += frames;
}

ClipId Mixer::find(std::string_view path) const
{
    // No lock is taken here; add calls this while already holding it.
    auto it = byPath_.find(std::string(path));
    return it == byPath_.end() ? -1 : it->second;
}

const Clip* Mixer::clip(ClipId id) const
{
    // The pointer leads into the mixer's own storage, so it must not be kept across close.
    return id >= 0 && static_cast<std::size_t>(id) < clips_.size() ? &clips_[static_cast<std::size_t>(id)].clip : nullptr;
}

ClipId Mixer::add(std::string_view path, Clip clip)
{
    std::lock_guard g(lock_);
    ClipId id = find(path);
    // A known path keeps its id, so ids handed out earlier play the new samples.
    if (id < 0) {
        id = static_cast<ClipId>(clips_.size());
        clips_.push_back({std::string(path), {}});
        byPath_.emplace(std::string(path), id);
    }
    // Whatever plays the old samples stops before they go.
    for (Voice& v : voices_)
        if (v.active && v.clip == id)
            v.active = false;
    clips_[static_cast<std::size_t>(id)].clip = std::move(clip);
    return id;
}

void Mixer::addClips(const ClipBook& book)
{
    // Each recipe runs before add takes lock_, so slow synthesis does not hold up the audio
    // callback.
    for (const ClipBook::Entry& e : book.entries())
        if (e.make)
            add(e.path, e.make());
}

int Mixer::play(ClipId id, float volume, int loops, std::uint64_t owner, float pitch, double delay)
{
    if (!hasDevice() || id < 0 || static_cast<std::size_t>(id) >= clips_.size())
        return -1;
    const Clip& c = clips_[static_cast<std::size_t>(id)].clip;
    // renderLocked reads a sample before it checks the length, so an empty clip must never reach a
    // voice.
    if (c.samples.empty() || c.sampleRate <= 0)
        return -1;
    std::lock_guard g(lock_);
    if (voices_.empty())
        return -1;
    // A free voice, else one fading out, else the one started longest ago gives way.
    auto it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.active; });
    if (it == voices_.end())
        it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.release > 0; });
    if (it == voices_.end())
        it = std::min_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) { return a.started < b.started; });
    Voice& v = *it;
    v.clip = id;
    v.pos = 0;
    // Clip samples per output sample: a 22050 Hz clip at pitch 2 on a 44100 Hz device steps 0.5 *
    // 2 = 1.
    v.step = static_cast<double>(c.sampleRate) / rate_ * std::clamp(pitch, 0.1f, 8.0f);
    v.gain = std::clamp(volume, 0.0f, 1.0f);
    v.loops = loops;
    v.wait = delay > 0 ? std::llround(delay * rate_) : 0;
    v.played = v.release = 0;
    // Overwriting the owner cuts off whoever held this voice before: their stop and playing calls
    // no longer match it.
    v.owner = owner;
    v.started = ++starts_;
    v.active = true;
    return static_cast<int>(it - voices_.begin());
}

void Mixer::release(Voice& v)
{
    // Gone for its owner at once; heard fading for a few milliseconds more if it had begun.
    v.owner = 0;
    // A fade under way is left to run on; restarting it would make the level jump back up.
    if (!v.active || v.release > 0)
        return;
    // The fade length must equal declick in renderLocked, so that the first factor is 1 and the
    // level falls from where it was.
    if (v.wait > 0 || v.played == 0)
        v.active = false;
    else
        v.release = static_cast<long long>(kDeclick * rate_) + 1;
}

void Mixer::stop(int channel, std::uint64_t owner)
{
    std::lock_guard g(lock_);
    // Owner 0 marks a released voice, so it is refused here; otherwise it would match any of them.
    if (channel >= 0 && channel < channels() && owner != 0 && voices_[static_cast<std::size_t>(channel)].owner == owner)
        release(voices_[static_cast<std::size_t>(channel)]);
}

bool Mixer::playing(int channel, std::uint64_t owner) const
{
    std::lock_guard g(lock_);
    if (channel < 0 || channel >= channels() || owner == 0)
        return false;
    const Voice& v = voices_[static_cast<std::size_t>(channel)];
    return v.sounding() && v.owner == owner;
}

void Mixer::stopAll()
{
    std::lock_guard g(lock_);
    for (Voice& v : voices_)
        release(v);
}

int Mixer::playingCount() const
{
    std::lock_guard g(lock_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.sounding(); }));
}

void Mixer::setMuted(bool muted) { muted_ = muted; }

// The flag is read once at the start of a render, so a buffer already being mixed is finished
// first.
void Mixer::pauseAll() { paused_ = true; }

void Mixer::resumeAll() { paused_ = false; }

} // namespace hr::audio
