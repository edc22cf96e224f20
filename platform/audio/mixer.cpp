/*
 * Mixes clips and streams into one mono signal, for the SDL device or, offline, for whoever calls
 * render(). A sound occupies a slot in voices_: play() picks among the first ordinary_ slots and
 * playEndless() among those after them. Both return the slot's index, which stop(), fadeOut() and
 * playing() honour only together with the owner it was started for. Rendering sums voices into
 * buses, buses into the output, and runs that through the limiter. The device asks for samples on
 * SDL's audio thread, hence lock_ around the voices.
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
    // Reopening drops the old clips and streams along with the voices, so they have to be added
    // after open().
    close();
    // There is at least one ordinary voice: 0 channels with 2 endless ones makes three slots, slot
    // 0 ordinary, 1 and 2 endless.
    ordinary_ = static_cast<std::size_t>(std::max(options.channels, 1));
    const std::size_t voices = ordinary_ + static_cast<std::size_t>(std::max(options.endlessChannels, 0));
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
    // The audio subsystem may already be running for someone else; ownsAudio_ records that it was
    // started here, so that only then is it shut down here.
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
    // The device can settle on another rate or channel count than requested, so the actual values
    // are read back and used from here on.
    Mix_QuerySpec(&rate, &format, &chans);
    {
        // All that the audio callback reads is filled in before the callback is installed below,
        // so its first call finds voices and limiter ready.
        std::lock_guard g(lock_);
        rate_ = rate > 0 ? rate : synthRate;
        deviceFormat_ = format;
        deviceChannels_ = std::max(chans, 1);
        voices_.assign(voices, {});
        limiter_.reset(rate_, mixCeiling, 0.003f, 0.25f);
        device_ = true;
    }
    active = this;
    // SDL_mixer's own channels stay unused: the whole buffer is written after its mixing.
    Mix_SetPostMix(&Mixer::deviceFeed, this);
    return true;
}

void Mixer::close()
{
    if (device_) {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        if (active == this)
            active = nullptr;
    }
    if (ownsAudio_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Taken only after the SDL calls: they wait for a callback in progress, and that callback
    // needs this lock to finish, so holding it earlier could deadlock.
    std::lock_guard g(lock_);
    ownsAudio_ = device_ = offline_ = false;
    paused_ = false;
    voices_.clear();
    clips_.clear();
    byPath_.clear();
    streams_.clear();
    // Bus mute settings outlive closing; the gains jump straight to match them, with no glide left
    // over.
    for (int b = 0; b < busCount; ++b)
        busGain_[b] = busMuted_[b] ? 0.0f : 1.0f;
    mixed_ = 0;
}

void Mixer::deviceFeed(void* self, std::uint8_t* stream, int len)
{
    auto& m = *static_cast<Mixer*>(self);
    const int bytes = SDL_AUDIO_BITSIZE(m.deviceFormat_) / 8;
    if (bytes <= 0 || len <= 0)
        return;
    // len counts bytes over all channels: 4096 bytes of 16-bit stereo are 4096 / (2 * 2) = 1024
    // frames. Each mono sample is then copied to every channel of its frame.
    const int frames = len / (bytes * m.deviceChannels_);
    if (m.scratch_.size() < static_cast<std::size_t>(frames))
        m.scratch_.resize(static_cast<std::size_t>(frames));
    m.render(m.scratch_.data(), frames);
    const int ch = m.deviceChannels_;
    if (m.deviceFormat_ == AUDIO_S16SYS) {
        auto* out = reinterpret_cast<Sint16*>(stream);
        for (int i = 0; i < frames; ++i) {
            // No clamp is needed because the limiter has already held the sample within
            // mixCeiling, which must not exceed 1 or the product would not fit a Sint16.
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

void Mixer::renderLocked(float* out, int frames)
{
    // Cleared before the pause test, so a paused mixer gives silence and not what the buffer held.
    // Pausing skips everything below: positions, fades and the limiter stand still and resume
    // where they were.
    std::fill(out, out + frames, 0.0f);
    if (frames <= 0 || paused_)
        return;
    const auto n = static_cast<std::size_t>(frames);
    for (auto& b : bus_)
        b.assign(n, 0.0f);
    for (Voice& v : voices_)
        if (v.active)
            renderVoice(v, bus_[v.bus].data(), frames);
    // A bus switched off or on glides to its new gain over about 10 ms.
    const float glide = 1.0f / (0.01f * static_cast<float>(rate_));
    // The glide is counted per sample and kept in busGain_ between calls, so it may span several
    // buffers: at 44100 a step is 1/441, and a full switch takes 441 samples.
    for (int b = 0; b < busCount; ++b) {
        const float target = busMuted_[b] ? 0.0f : 1.0f;
        float& g = busGain_[b];
        const float* in = bus_[b].data();
        for (int i = 0; i < frames; ++i) {
            if (g != target)
                g = g < target ? std::min(target, g + glide) : std::max(target, g - glide);
            out[i] += in[i] * g;
        }
    }
    // Muting blanks the result after the limiter, so clips keep advancing and end on time while
    // unheard, and the limiter's delay line stays current.
    const bool silent = muted_;
    for (int i = 0; i < frames; ++i) {
        const float y = limiter_.run(out[i] * mixGain);
        out[i] = silent ? 0.0f : y;
    }
    mixed_ += frames;
}

void Mixer::renderVoice(Voice& v, float* out, int frames)
{
    int i = 0;
    // A delayed voice starts inside a buffer, not at its edge: with 1500 samples to wait and
    // buffers of 1024, the first call skips all 1024 and the second starts at sample 476.
    if (v.wait > 0) {
        const long long skip = std::min<long long>(v.wait, frames);
        v.wait -= skip;
        i = static_cast<int>(skip);
    }
    // At 44100 this is 220 + 1 = 221 samples; the added one keeps the divisions below from
    // dividing by zero. release() computes the same length, so a release begins at 221/221, full
    // gain, without a step.
    const auto declick = static_cast<long long>(kDeclick * rate_) + 1;
    // The gain of the next sample: the voice's own, its long fade, its fade-in of a loop and
    // its declicking release; false once the voice has ended.
    auto gain = [&](float& g) {
        g = v.gain;
        if (v.fadeStep != 0) {
            // The sign of fadeStep gives the direction: a fade-in stops stepping at 1, a fade-out
            // ends the voice at 0.
            v.fade = std::clamp(v.fade + v.fadeStep, 0.0f, 1.0f);
            if (v.fade <= 0.0f && v.fadeStep < 0) {
                v.active = false;
                return false;
            }
            if (v.fade >= 1.0f && v.fadeStep > 0)
                v.fadeStep = 0;
        }
        g *= v.fade;
        // played counts from the voice's start and not from each pass, so a long loop is not
        // dipped again at its seam.
        if (v.loops != 0 && v.played < declick)
            g *= static_cast<float>(v.played) / static_cast<float>(declick);
        if (v.release > 0) {
            g *= static_cast<float>(v.release) / static_cast<float>(declick);
            // The last sample of a release is still mixed, at 1/221 of the gain; clearing active
            // ends the caller's loop after it.
            if (--v.release == 0)
                v.active = false;
        }
        ++v.played;
        return true;
    };
    if (v.stream) {
        const int count = frames - i;
        if (count <= 0)
            return;
        // Unheard (sound off, or its bus switched off and faded), a stream holds its place and
        // costs nothing: switched on again, it goes on from there.
        if (muted_ || (busMuted_[v.bus] && busGain_[v.bus] <= 0.0f))
            return;
        if (streamOut_.size() < static_cast<std::size_t>(count))
            streamOut_.resize(static_cast<std::size_t>(count));
        v.stream->render(streamOut_.data(), count);
        float g = 0;
        for (int k = 0; k < count && v.active; ++k) {
            const bool on = gain(g);
            if (on)
                out[i + k] += streamOut_[static_cast<std::size_t>(k)] * g;
        }
        // Frees the stream once its voice ends, without waiting for the slot to be reused.
        if (!v.active)
            v.stream.reset();
        return;
    }
    const std::vector<float>& s = clips_[static_cast<std::size_t>(v.clip)].clip.samples;
    const double length = static_cast<double>(s.size());
    for (; i < frames && v.active; ++i) {
        // Linear interpolation between neighbours: pitch and device rate need not match the clip's.
        const auto k = static_cast<std::size_t>(v.pos);
        const float frac = static_cast<float>(v.pos - static_cast<double>(k));
        const float a = s[k];
        // At position 2.25 the result is 0.75 * s[2] + 0.25 * s[3]. The last sample of a loop
        // leans towards the first, which closes the seam; that of a one-shot leans towards
        // silence.
        const float b = k + 1 < s.size() ? s[k + 1] : (v.loops != 0 ? s[0] : 0.0f);
        float g = 0;
        if (!gain(g))
            break;
        out[i] += (a + (b - a) * frac) * g;
        v.pos += v.step;
        if (v.pos >= length) {
            if (v.loops == 0) {
                v.active = false;
            } else {
                // Keeping the remainder holds the loop in time: with 100 samples, position 100.4
                // becomes 0.4. A positive count drops by one per pass, so loops = 2 is heard three
                // times, while a negative one never runs out.
                v.pos = std::fmod(v.pos, length);
                if (v.loops > 0)
                    --v.loops;
            }
        }
    }
}

// Takes no lock itself, as add() calls it while already holding lock_.
ClipId Mixer::find(std::string_view path) const
{
    auto it = byPath_.find(std::string(path));
    return it == byPath_.end() ? -1 : it->second;
}

// The pointer leads into clips_, so it is for immediate use: close() empties the list, and add()
// can grow it or replace the samples.
const Clip* Mixer::clip(ClipId id) const
{
    return id >= 0 && static_cast<std::size_t>(id) < clips_.size() ? &clips_[static_cast<std::size_t>(id)].clip : nullptr;
}

ClipId Mixer::add(std::string_view path, Clip clip)
{
    std::lock_guard g(lock_);
    ClipId id = find(path);
    if (id < 0) {
        id = static_cast<ClipId>(clips_.size());
        clips_.push_back({std::string(path), {}});
        byPath_.emplace(std::string(path), id);
    }
    // Whatever plays the old samples stops before they go.
    for (Voice& v : voices_)
        if (v.active && v.clip == id)
            v.active = false;
    // An id is an index into clips_, and a replaced path keeps its own, so ids already handed out
    // now play the new samples.
    clips_[static_cast<std::size_t>(id)].clip = std::move(clip);
    return id;
}

void Mixer::addClips(const ClipBook& book)
{
    // Each clip is made before add() takes the lock, so a slow recipe does not hold up rendering.
    // Stream recipes are only stored here.
    for (const ClipBook::Entry& e : book.entries())
        if (e.make)
            add(e.path, e.make());
    for (const ClipBook::StreamEntry& e : book.streams())
        if (e.make)
            addStream(e.path, e.make);
}

void Mixer::addStream(std::string_view path, StreamRecipe recipe)
{
    std::lock_guard g(lock_);
    // A stream already playing keeps going; the new recipe counts from the next playEndless().
    streams_[std::string(path)] = std::move(recipe);
}

bool Mixer::streamExists(std::string_view path) const
{
    std::lock_guard g(lock_);
    return streams_.count(std::string(path)) > 0;
}

int Mixer::play(ClipId id, float volume, int loops, std::uint64_t owner, float pitch, double delay)
{
    if (!hasDevice() || id < 0 || static_cast<std::size_t>(id) >= clips_.size())
        return -1;
    const Clip& c = clips_[static_cast<std::size_t>(id)].clip;
    if (c.samples.empty() || c.sampleRate <= 0)
        return -1;
    std::lock_guard g(lock_);
    if (ordinary_ == 0 || voices_.size() < ordinary_)
        return -1;
    // A free voice, else one fading out, else the one started longest ago gives way.
    const auto first = voices_.begin(), last = voices_.begin() + static_cast<std::ptrdiff_t>(ordinary_);
    auto it = std::find_if(first, last, [](const Voice& v) { return !v.active; });
    if (it == last)
        it = std::find_if(first, last, [](const Voice& v) { return v.release > 0 || v.fadeStep < 0; });
    // starts_ only counts up, so the smallest number marks the oldest sound.
    if (it == last)
        it = std::min_element(first, last, [](const Voice& a, const Voice& b) { return a.started < b.started; });
    Voice& v = *it;
    // Wiping the slot also drops its former owner, whose later stop() or playing() on this index
    // no longer matches and cannot touch the new sound.
    v = Voice{};
    v.clip = id;
    // Clip samples advanced per output sample: a 22050 clip on a 44100 device at pitch 2 gives 0.5
    // * 2 = 1. The clamp keeps the step above zero, so the voice moves on.
    v.step = static_cast<double>(c.sampleRate) / rate_ * std::clamp(pitch, 0.1f, 8.0f);
    v.gain = std::clamp(volume, 0.0f, 1.0f);
    v.loops = loops;
    v.wait = delay > 0 ? std::llround(delay * rate_) : 0;
    v.owner = owner;
    v.started = ++starts_;
    v.active = true;
    return static_cast<int>(it - voices_.begin());
}

// Needs lock_ held by the caller. Unlike play(), it does not cut off a sound still in full use:
// with none free or fading it returns null and the request fails.
Mixer::Voice* Mixer::claimEndless()
{
    // A free voice of those kept for endless sounds, else the one fading out longest.
    Voice* best = nullptr;
    for (std::size_t i = ordinary_; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (!v.active)
            return &v;
        if ((v.fadeStep < 0 || v.release > 0) && (!best || v.fade < best->fade))
            best = &v;
    }
    return best;
}

int Mixer::playEndless(std::string_view path, Bus bus, float volume, std::uint64_t owner, double fadeIn)
{
    if (!hasDevice())
        return -1;
    const ClipId clip = find(path);
    std::lock_guard g(lock_);
    std::shared_ptr<Stream> stream;
    // A stream recipe is tried before a clip of the same path. It runs with lock_ held, so
    // rendering waits until it returns.
    if (auto it = streams_.find(std::string(path)); it != streams_.end() && it->second)
        stream = it->second(rate_);
    const Clip* c = clip >= 0 ? &clips_[static_cast<std::size_t>(clip)].clip : nullptr;
    if (!stream && (!c || c->samples.empty() || c->sampleRate <= 0))
        return -1;
    // Claimed only once there is something to play, so a request for an unknown path costs no
    // fading sound its slot.
    Voice* v = claimEndless();
    if (!v)
        return -1;
    *v = Voice{};
    v->stream = std::move(stream);
    // A stream carries clip -1, which add() can never match when it silences a replaced clip. A
    // clip played here gets loops -1 and so repeats until stopped.
    v->clip = v->stream ? -1 : clip;
    v->step = v->stream ? 1.0 : static_cast<double>(c->sampleRate) / rate_;
    v->loops = v->stream ? 0 : -1;
    v->bus = static_cast<int>(bus);
    v->gain = std::clamp(volume, 0.0f, 1.0f);
    // The step is per sample: two seconds at 44100 give 1/88200.
    if (fadeIn > 0) {
        v->fade = 0;
        v->fadeStep = static_cast<float>(1.0 / (fadeIn * rate_));
    }
    v->owner = owner;
    v->started = ++starts_;
    v->active = true;
    return static_cast<int>(v - voices_.data());
}

void Mixer::release(Voice& v)
{
    // Gone for its owner at once; heard fading for a few milliseconds more if it had begun.
    v.owner = 0;
    // A second release leaves the running one alone, since restarting would jump back to full
    // gain. A sound not yet begun has nothing to fade and ends at once.
    if (!v.active || v.release > 0)
        return;
    if (v.wait > 0 || v.played == 0)
        v.active = false;
    else
        v.release = static_cast<long long>(kDeclick * rate_) + 1;
}

void Mixer::stop(int channel, std::uint64_t owner)
{
    // The slot may since have passed to another sound, so the index alone proves nothing. Owner 0
    // is refused because released voices carry it.
    std::lock_guard g(lock_);
    if (channel >= 0 && channel < static_cast<int>(voices_.size()) && owner != 0 && voices_[static_cast<std::size_t>(channel)].owner == owner)
        release(voices_[static_cast<std::size_t>(channel)]);
}

bool Mixer::playing(int channel, std::uint64_t owner) const
{
    std::lock_guard g(lock_);
    if (channel < 0 || channel >= static_cast<int>(voices_.size()) || owner == 0)
        return false;
    const Voice& v = voices_[static_cast<std::size_t>(channel)];
    return v.sounding() && v.owner == owner;
}

void Mixer::fadeOut(int channel, std::uint64_t owner, double seconds)
{
    std::lock_guard g(lock_);
    if (channel < 0 || channel >= static_cast<int>(voices_.size()) || owner == 0)
        return;
    Voice& v = voices_[static_cast<std::size_t>(channel)];
    if (v.owner != owner)
        return;
    // A fade no longer than the declick, or of a sound not yet heard, is an ordinary release.
    if (seconds <= kDeclick || !v.active || v.wait > 0 || v.played == 0) {
        release(v);
        return;
    }
    v.owner = 0;
    // The fade goes down from wherever it stands: a voice only half faded in, at 0.5, is silent
    // after half the given seconds.
    v.fadeStep = -static_cast<float>(1.0 / (seconds * rate_));
}

void Mixer::stopAll()
{
    std::lock_guard g(lock_);
    // Covers the endless voices as well as the ordinary ones.
    for (Voice& v : voices_)
        release(v);
}

int Mixer::playingCount() const
{
    std::lock_guard g(lock_);
    // Endless voices are left out. ordinary_ keeps its value after close() while voices_ is empty,
    // so the smaller of the two keeps the range valid.
    const auto last = voices_.begin() + static_cast<std::ptrdiff_t>(std::min(ordinary_, voices_.size()));
    return static_cast<int>(std::count_if(voices_.begin(), last, [](const Voice& v) { return v.sounding(); }));
}

void Mixer::setMuted(bool muted) { muted_ = muted; }

// The change is heard as a glide in the following renders, not as a jump.
void Mixer::setBusMuted(Bus bus, bool muted) { busMuted_[static_cast<int>(bus)] = muted; }

void Mixer::pauseAll() { paused_ = true; }

void Mixer::resumeAll() { paused_ = false; }

} // namespace hr::audio
