/*
 * Synthesises two endless mono streams, a song and a room's ambience, one sample at a time and
 * without recorded sound. The song asks music::compose for a score, gives each note a voice when
 * its time comes, and composes the next pass when one ends. The voices are shaped by wavetables,
 * noise, small filters and falling envelopes, then summed, partly sent through a reverb and
 * smoothed. Time is counted in samples from the stream's start, and filters and envelopes advance
 * by one step per call, so each must run once per sample.
 */
#include "assets/music_player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/dsp.h"

namespace hr::assets {
namespace {

using music::Part;
using music::Score;
using music::Style;
using audio::dsp::Noise;

// One cycle of a waveform, read with linear interpolation; phase in [0, 1).
class Wave {
public:
    // Harmonics 1, 2, ... with the given amplitudes.
    explicit Wave(std::initializer_list<float> harmonics)
    {
        float peak = 0;
        for (std::size_t i = 0; i < kSize; ++i) {
            const double x = static_cast<double>(i) / kSize;
            double v = 0;
            int n = 1;
            // The harmonic number advances even where an amplitude is 0, which is how softSquare()
            // skips the even ones.
            for (float a : harmonics)
                v += a * std::sin(2 * 3.14159265358979 * n++ * x);
            table_[i] = static_cast<float>(v);
            peak = std::max(peak, std::abs(table_[i]));
        }
        // Scales the table to a peak of 1, so waves with different harmonics are equally high; the
        // guard avoids dividing by zero when all amplitudes are 0.
        for (float& v : table_)
            v /= peak > 0 ? peak : 1;
        // A copy of the first entry, so at() can read i + 1 when i is 2047 and join the cycle's
        // end to its start.
        table_[kSize] = table_[0];
    }
    float at(double phase) const
    {
        // Taking off the floor wraps the phase: 2.25 and -0.75 both read entry 512. Voices
        // therefore let their phase grow and may multiply it for overtones.
        const double p = (phase - std::floor(phase)) * kSize;
        const auto i = static_cast<std::size_t>(p);
        const float f = static_cast<float>(p - static_cast<double>(i));
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }

private:
    static constexpr std::size_t kSize = 2048;
    std::array<float, kSize + 1> table_{};
};

const Wave& sine()
{
    // Built at the first call and shared by all voices afterwards; they keep their own phase, so
    // the table itself holds no playing state.
    static const Wave w{1.0f};
    return w;
}
// A saw with its highest harmonics left out: warm, and never harsh in the pad's register.
const Wave& softSaw()
{
    static const Wave w{1.0f, 0.5f, 0.333f, 0.25f, 0.2f, 0.166f, 0.143f, 0.125f};
    return w;
}
// A square rounded off: odd harmonics falling away quickly.
const Wave& softSquare()
{
    static const Wave w{1.0f, 0.0f, 0.19f, 0.0f, 0.09f, 0.0f, 0.05f};
    return w;
}
const Wave& bassWave()
{
    static const Wave w{1.0f, 0.38f, 0.12f, 0.05f};
    return w;
}

// Twelve steps double the frequency: 69 gives 440 Hz, 81 gives 880 and 57 gives 220.
float midiHz(int pitch) { return 440.0f * std::pow(2.0f, static_cast<float>(pitch - 69) / 12.0f); }

// One-pole low-pass with a fixed or moving cutoff.
struct Pole {
    float y = 0;
    float run(float x, float a)
    {
        // Moves y the fraction a of the way to x: 1 lets the input through unchanged, and smaller
        // values smooth more.
        y += a * (x - y);
        return y;
    }
};
// At a rate of 44100, a cutoff of 9000 Hz gives about 0.72 and 320 Hz about 0.045.
float poleCoefficient(float hz, float rate) { return 1.0f - std::exp(-6.2831853f * hz / rate); }
// The same without the exponential, for a cutoff that moves every sample (a little duller).
float movingPole(float hz, float rate)
{
    const float x = 6.2831853f * hz / rate;
    // Stays below 1 however high the cutoff, so the pole can't overshoot. For 3050 Hz at 44100 it
    // gives 0.30, where the exponential gives 0.35.
    return x / (1.0f + x);
}

// A state-variable band-pass, for the noises of the drums and the air.
struct Band {
    float low = 0, band = 0;
    float run(float x, float f, float q)
    {
        // The low band is updated first, and the high band is then taken from that new value;
        // swapping these steps changes the filter's stability. A larger q damps less and narrows
        // the band.
        low += f * band;
        const float high = x - low - band / q;
        band += f * high;
        return band;
    }
};
// Capping the frequency at a fifth of the rate keeps the coefficient at or below about 1.18, since
// this kind of filter blows up when it gets too large. At a rate of 22050, 6200 Hz is treated as
// 4410.
float bandCoefficient(float hz, float rate) { return 2.0f * std::sin(3.14159265f * std::min(hz, rate * 0.2f) / rate); }

// A small mono room (comb filters into all-passes, after the well-known Schroeder design).
class Room {
public:
    explicit Room(int rate)
    {
        // The delays are given in samples at 44100 and scaled to keep the same echo times at other
        // rates: 1116 becomes 1214 + 1 at 48000. The added one also keeps a buffer from being
        // empty.
        const double k = rate / 44100.0;
        for (int len : {1116, 1188, 1277, 1356, 1422, 1491})
            combs_.push_back({std::vector<float>(static_cast<std::size_t>(len * k) + 1, 0.0f)});
        for (int len : {556, 441, 341})
            passes_.push_back({std::vector<float>(static_cast<std::size_t>(len * k) + 1, 0.0f)});
    }
    float run(float x)
    {
        float sum = 0;
        for (Comb& c : combs_) {
            // Read before it is overwritten, so the buffer's length is the delay. The echo is
            // dulled on each round and fed back at 0.8; being below 1, that makes the tail die
            // away, to a thousandth after about 31 rounds.
            float& slot = c.buf[c.i];
            const float out = slot;
            c.store = out * (1 - kDamp) + c.store * kDamp;
            slot = x + c.store * kFeedback;
            if (++c.i == c.buf.size())
                c.i = 0;
            sum += out;
        }
        // The combs ran side by side and were summed; these run one after another, each taking the
        // last one's output, to blur the separate echoes into a smooth tail.
        for (Pass& a : passes_) {
            float& slot = a.buf[a.i];
            const float held = slot;
            const float out = held - sum;
            slot = sum + held * 0.5f;
            if (++a.i == a.buf.size())
                a.i = 0;
            sum = out;
        }
        return sum;
    }

private:
    static constexpr float kFeedback = 0.8f, kDamp = 0.35f;
    struct Comb {
        std::vector<float> buf;
        std::size_t i = 0;
        float store = 0;
    };
    struct Pass {
        std::vector<float> buf;
        std::size_t i = 0;
    };
    std::vector<Comb> combs_;
    std::vector<Pass> passes_;
};

// How each instrument sounds: its envelope (seconds), its level in the mix and how much of it
// goes into the room.
struct Voicing {
    // Drums leave these four at zero because play() shapes them with their own falls instead of
    // envelope().
    float attack, decay, sustain, release;
    float level, room;
};
Voicing voicingOf(Part p, bool battle)
{
    switch (p) {
    case Part::pad: return {0.6f, 1.8f, 0.7f, 1.0f, battle ? 0.10f : 0.12f, 0.5f};
    case Part::keys: return {0.003f, battle ? 0.18f : 0.9f, battle ? 0.0f : 0.22f, 0.2f, battle ? 0.12f : 0.16f, 0.35f};
    case Part::mallet: return {0.002f, 0.45f, 0.0f, 0.2f, 0.34f, 0.4f};
    case Part::lead: return {0.02f, 0.35f, 0.7f, 0.1f, 0.17f, 0.3f};
    case Part::bells: return {0.002f, 0.7f, 0.0f, 0.35f, 0.13f, 0.6f};
    case Part::pluck: return {0.002f, 0.14f, 0.0f, 0.08f, 0.17f, 0.3f};
    case Part::bass: return {0.005f, battle ? 0.35f : 0.6f, battle ? 0.5f : 0.35f, 0.07f, battle ? 0.42f : 0.46f, 0.03f};
    case Part::kick: return {0, 0, 0, 0, battle ? 0.7f : 0.5f, 0.02f};
    case Part::snare: return {0, 0, 0, 0, 0.32f, 0.25f};
    case Part::rim: return {0, 0, 0, 0, 0.24f, 0.3f};
    case Part::hat: return {0, 0, 0, 0, battle ? 0.12f : 0.1f, 0.1f};
    case Part::openHat: return {0, 0, 0, 0, 0.09f, 0.15f};
    case Part::shaker: return {0, 0, 0, 0, 0.1f, 0.15f};
    }
    return {0, 0, 0, 0, 0, 0};
}

// Depends on the order of the Part values: any part from kick onwards is scaled fully by velocity
// and left out of the pump.
bool isDrum(Part p) { return p >= Part::kick; }

// Plays pass after pass without end. Voices outlive the pass that started them, so notes ring on
// over the join.
class Song : public audio::Stream {
public:
    // At 120 beats a minute and a rate of 44100, a beat is 22050 samples. It is kept as a double
    // because notes seldom fall on whole samples.
    Song(const Style& style, int rate)
        : style_(style), rate_(static_cast<float>(rate)), perBeat_(60.0 / style.bpm * rate), room_(rate), battle_(style.drivingBass)
    {
        voices_.resize(64);
        // The opening pass has number -1 and render() goes on with 0, 1 and so on. This needs
        // perBeat_ to be set already.
        startPass(-1, 0);
        // The rate is fixed for the stream's life, so these coefficients are worked out once
        // rather than for each sample.
        hiCut_ = poleCoefficient(9000, rate_);
        padCut_ = poleCoefficient(1100, rate_);
        leadCut_ = poleCoefficient(2400, rate_);
        leadCut2_ = poleCoefficient(3200, rate_);
        bassCut_ = poleCoefficient(battle_ ? 1200 : 800, rate_);
        hatCut_ = poleCoefficient(6500, rate_);
        snareBand_ = bandCoefficient(2100, rate_);
        rimBand_ = bandCoefficient(2900, rate_);
        shakerBand_ = bandCoefficient(6200, rate_);
    }

    void render(float* out, int frames) override
    {
        for (int i = 0; i < frames; ++i) {
            // Expects the notes sorted by beat: a later note standing in front would hold back the
            // ones behind it. Notes sharing a start are all begun before the sample is made.
            while (next_ < score_.notes.size() && startOf(score_.notes[next_]) <= now_)
                start(score_.notes[next_++]);
            // The new pass is anchored to the old one's end. It is composed here, inside the audio
            // call, so the time compose() takes comes out of this buffer's time.
            if (now_ >= passEnd_)
                startPass(pass_ + 1, passEnd_);
            out[i] = sample();
            ++now_;
        }
    }

private:
    // A value falling by a constant factor every sample: an exponential decay without exp().
    struct Fall {
        float value = 1, factor = 1;
        float next() { return value *= factor; }
    };
    // The value reaches 1/e, about 0.37, after the given time and a thousandth after 6.9 times as
    // long. The time must be above zero.
    Fall fall(float seconds) const { return {1.0f, std::exp(-1.0f / (seconds * rate_))}; }

    struct Voice {
        bool on = false;
        Part part = Part::keys;
        float hz = 0, velocity = 0;
        // All three are in samples; age counts from the note's start.
        long long age = 0, gate = 0, attack = 0;
        float sustain = 0, level = 0, room = 0;
        // A fall that start() doesn't set has factor 1 and stays at 1, so it changes nothing.
        Fall decay, release, f1, f2, f3; // the envelope's fall and release, and each sound's own
        double phase = 0, phase2 = 0;
        Pole lp, lp2;
        Band band;
        Noise noise{1};
    };

    // Measured from the pass's start, so rounding doesn't add up from note to note; a beat
    // slightly below zero is moved to the start.
    long long startOf(const music::Note& n) const { return passStart_ + std::max(0LL, std::llround(n.beat * perBeat_)); }

    void startPass(int pass, long long at)
    {
        pass_ = pass;
        score_ = music::compose(style_, pass);
        passStart_ = at;
        passEnd_ = at + std::llround(score_.beats * perBeat_);
        next_ = 0;
    }

    void start(const music::Note& n)
    {
        // A free voice, else the oldest gives way.
        Voice* v = nullptr;
        for (Voice& c : voices_)
            if (!c.on) {
                v = &c;
                break;
            }
        if (!v)
            v = &*std::max_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) { return a.age < b.age; });
        *v = Voice{};
        const Voicing e = voicingOf(n.part, battle_);
        v->on = true;
        v->part = n.part;
        v->hz = midiHz(n.pitch);
        v->velocity = n.velocity;
        v->gate = std::llround(n.beats * perBeat_);
        // At least one sample, so a note shaped by envelope() rises from 0 instead of starting at
        // full height.
        v->attack = std::max(1LL, std::llround(e.attack * rate_));
        v->sustain = e.sustain;
        // Drums follow velocity directly, while other parts keep a floor: at velocity 0.5 a drum
        // plays at 0.5 of its level and a melodic note at 0.675.
        v->level = e.level * (isDrum(n.part) ? n.velocity : 0.35f + 0.65f * n.velocity);
        v->room = e.room;
        // Zero means no fall. Calling fall(0) would give a factor of 0 and silence the note at
        // once.
        if (e.decay > 0)
            v->decay = fall(e.decay);
        if (e.release > 0)
            v->release = fall(e.release);
        // Seeded from the start position, so hits at different times differ while the same
        // position gives the same noise again.
        v->noise = Noise(static_cast<std::uint32_t>(now_ * 2654435761LL + 17));
        switch (n.part) {
        case Part::keys: v->f1 = fall(0.22f); break;
        case Part::mallet: v->f1 = fall(0.55f), v->f2 = fall(0.045f), v->f3 = fall(0.012f); break;
        case Part::bells: v->f1 = fall(0.9f), v->f2 = fall(0.3f), v->f3 = fall(0.12f); break;
        case Part::pluck: v->f1 = fall(0.05f); break;
        case Part::kick: v->f1 = fall(0.028f), v->f2 = fall(battle_ ? 0.17f : 0.14f), v->f3 = fall(0.0015f); break;
        case Part::snare: v->f1 = fall(0.045f), v->f2 = fall(0.075f); break;
        case Part::rim: v->f1 = fall(0.018f), v->f2 = fall(0.014f); break;
        case Part::hat: v->f1 = fall(0.026f); break;
        case Part::openHat: v->f1 = fall(0.16f); break;
        case Part::shaker: v->f1 = fall(0.045f); break;
        default: break;
        }
        // Restarts the dip that sample() applies in battle: 28 percent at the kick, about 10
        // percent after 0.09 s.
        if (n.part == Part::kick)
            pump_ = fall(0.09f);
    }

    // The held notes' envelope: up over the attack, down towards the sustain, away after the gate.
    float envelope(Voice& v)
    {
        // The decay waits for the attack to finish. With a sustain of 0.22, the level is about
        // 0.51 one decay time later.
        float a = v.age < v.attack ? static_cast<float>(v.age) / static_cast<float>(v.attack)
                                   : v.sustain + (1 - v.sustain) * v.decay.next();
        // Multiplies whatever height the note has reached, so letting go during the attack makes
        // no jump.
        if (v.age > v.gate)
            a *= v.release.next();
        return a;
    }
    // After the gate, a struck sound is let go as a held one is.
    float letGo(Voice& v) { return v.age > v.gate ? v.release.next() : 1.0f; }

    // One sample of one voice, before its level; `done` once it has faded out.
    float play(Voice& v, bool& done)
    {
        const float t = static_cast<float>(v.age) / rate_;
        // Cycles per sample, the unit the phase is counted in.
        const double step = v.hz / rate_;
        float s = 0;
        switch (v.part) {
        case Part::pad: {
            const float a = envelope(v);
            // Two saws 0.4 percent either side of the pitch drift against each other: at 220 Hz
            // they beat about 1.8 times a second.
            v.phase += step * 1.004;
            v.phase2 += step * 0.996;
            const float raw = softSaw().at(v.phase) + softSaw().at(v.phase2);
            s = v.lp2.run(v.lp.run(raw, padCut_), padCut_) * 0.6f * a;
            // The gate test matters at the start too: the attack begins at 0, and without it the
            // voice would end on its first sample.
            done = v.age > v.gate && a < 1e-4f;
            break;
        }
        case Part::keys: {
            // Two sines, one bending the other: the bend fades, so the note starts bright and
            // settles into a round tone, like an electric piano's tine.
            const float a = envelope(v);
            v.phase += step;
            // At full velocity the bend falls from about 1.65 to 0.33; softer notes start duller.
            const float index = (1.2f * v.f1.next() + 0.3f) * (0.6f + 0.5f * v.velocity);
            const float mod = sine().at(v.phase) * index;
            // The bend is in radians and at() takes cycles, hence the division by two pi.
            s = sine().at(v.phase + mod / 6.2831853f) * a;
            done = v.age > v.gate && a < 1e-4f;
            break;
        }
        case Part::mallet: {
            // A wooden bar: the fundamental rings, its higher modes die at once.
            v.phase += step;
            const float ring = v.f1.next();
            s = (sine().at(v.phase) * ring + 0.32f * sine().at(v.phase * 3.93) * v.f2.next() +
                 0.08f * sine().at(v.phase * 9.2) * v.f3.next()) *
                std::min(1.0f, t / 0.0015f) * letGo(v);
            // Reads the release without advancing it, since letGo() has already done so for this
            // sample.
            done = t > 4 || ring < 1e-3f || (v.age > v.gate && v.release.value < 1e-3f);
            break;
        }
        case Part::bells: {
            v.phase += step;
            s = (sine().at(v.phase) * v.f1.next() + 0.25f * sine().at(v.phase * 2.76) * v.f2.next() +
                 0.08f * sine().at(v.phase * 5.4) * v.f3.next()) *
                std::min(1.0f, t / 0.002f);
            // Bells ignore the gate and ring out, whatever the note's length. By 4.5 s, five times
            // the main fall, under one percent is left.
            done = t > 4.5f;
            break;
        }
        case Part::lead: {
            const float a = envelope(v);
            // A slow vibrato that comes in as the note is held.
            const float vib = 1.0f + 0.006f * std::min(1.0f, t / 0.35f) * sine().at(t * 5.2);
            // The vibrato changes the step rather than the phase, so the pitch sways by 0.6
            // percent without jumps.
            v.phase += step * vib;
            s = v.lp2.run(v.lp.run(softSquare().at(v.phase), leadCut_), leadCut2_) * a;
            done = v.age > v.gate && a < 1e-4f;
            break;
        }
        case Part::pluck: {
            const float a = envelope(v);
            v.phase += step;
            // At full velocity the filter closes from about 3050 Hz towards 450, passing 1400
            // after 0.05 s.
            const float cutoff = 450 + 2600 * v.f1.next() * v.velocity;
            s = v.lp2.run(v.lp.run(softSaw().at(v.phase), movingPole(cutoff, rate_)), movingPole(cutoff * 1.5f, rate_)) * a;
            // With a sustain of 0 there is nothing to hold, so the voice is freed before the gate
            // if it has faded; the attack test spares its silent first sample.
            done = a < 1e-4f && v.age > v.attack;
            break;
        }
        case Part::bass: {
            const float a = envelope(v);
            v.phase += step;
            s = v.lp.run(bassWave().at(v.phase), bassCut_) * a;
            done = v.age > v.gate && a < 1e-4f;
            break;
        }
        case Part::kick: {
            // The pitch drops from about 146 Hz to 46 and is near 83 after 0.028 s. The note's own
            // pitch plays no part.
            const float hz = 46 + 100 * v.f1.next();
            v.phase += hz / rate_;
            s = sine().at(v.phase) * v.f2.next() + v.noise.next() * v.f3.next() * 0.25f;
            done = t > 0.9f;
            break;
        }
        case Part::snare: {
            v.phase += 185.0 / rate_;
            const float body = sine().at(v.phase) * v.f1.next() * 0.55f;
            const float rattle = v.band.run(v.noise.next(), snareBand_, 0.8f) * v.f2.next();
            s = body + rattle;
            done = t > 0.5f;
            break;
        }
        case Part::rim: {
            v.phase += 830.0 / rate_;
            s = sine().at(v.phase) * v.f1.next() * 0.5f + v.band.run(v.noise.next(), rimBand_, 3.0f) * v.f2.next() * 1.4f;
            done = t > 0.2f;
            break;
        }
        case Part::hat:
        case Part::openHat: {
            const float n = v.noise.next();
            // Noise minus its low-passed copy leaves the hiss above the cutoff.
            s = (n - v.lp.run(n, hatCut_)) * v.f1.next();
            done = t > (v.part == Part::hat ? 0.2f : 0.9f);
            break;
        }
        case Part::shaker: {
            const float n = v.band.run(v.noise.next(), shakerBand_, 1.6f);
            // The fall isn't advanced during the 10 ms swell, so it starts from 1 just where the
            // swell peaks.
            s = n * (t < 0.01f ? t / 0.01f : v.f1.next());
            done = t > 0.3f;
            break;
        }
        }
        // Counted last, so the first sample sees age 0 and the opening ramps start from silence.
        ++v.age;
        return s;
    }

    float sample()
    {
        float dry = 0, wet = 0;
        // In the battle the held chords lean back on every kick, which makes the beat breathe.
        const float pump = battle_ ? 1.0f - 0.28f * pump_.next() : 1.0f;
        for (Voice& v : voices_) {
            if (!v.on)
                continue;
            bool done = false;
            float s = play(v, done) * v.level;
            // Bass and mallet keep their full level, as the drums do; the other parts dip.
            if (!isDrum(v.part) && v.part != Part::bass && v.part != Part::mallet)
                s *= pump;
            dry += s;
            wet += s * v.room;
            // Frees the slot for start(); this last sample is already in the mix.
            if (done)
                v.on = false;
        }
        // With its feedback, a steady input leaves each comb five times as large, thirty times for
        // the six together; 0.05 brings that back to 1.5.
        const float mixed = dry + room_.run(wet * 0.05f) * 0.9f;
        return hiCutPole_.run(mixed, hiCut_) * kLevel;
    }

    static constexpr float kLevel = 0.55f;
    // Held by reference and read again for each new pass, so the style must outlive the song.
    const Style& style_;
    float rate_;
    double perBeat_;
    Room room_;
    bool battle_;
    Score score_;
    int pass_ = -1;
    long long passStart_ = 0, passEnd_ = 0, now_ = 0;
    std::size_t next_ = 0;
    std::vector<Voice> voices_;
    // Starts at 0, so nothing dips before the first kick.
    Fall pump_{0.0f, 1.0f};
    Pole hiCutPole_;
    float hiCut_ = 1, padCut_ = 1, leadCut_ = 1, leadCut2_ = 1, bassCut_ = 1, hatCut_ = 1;
    float snareBand_ = 0, rimBand_ = 0, shakerBand_ = 0;
};

// The ambience: still air that breathes slowly, and now and then something outside.
class RoomTone : public audio::Stream {
public:
    // The fixed seeds give the same sequence of sounds each time. Events draw from their own
    // generator, so the air's noise doesn't shift their timing.
    explicit RoomTone(int rate) : rate_(static_cast<float>(rate)), noise_(101), dice_(202) { nextEvent_ = seconds(3); }

    void render(float* out, int frames) override
    {
        for (int i = 0; i < frames; ++i) {
            if (now_ >= nextEvent_)
                begin();
            // Air: low rumbling noise, swelling and settling over many seconds.
            const float t = static_cast<float>(now_) / rate_;
            // Moves between 0.5 and 1. The two swells last about 14 and 32 seconds, so the pattern
            // is slow to repeat.
            const float breath = 0.75f + 0.25f * std::sin(6.2831853f * 0.07f * t) * std::sin(6.2831853f * 0.031f * t + 1.3f);
            // The two poles take away much of the noise's strength, which 3.2 makes up for.
            const float air = lp2_.run(lp_.run(noise_.next(), poleCoefficient(320, rate_)), poleCoefficient(500, rate_)) * 3.2f;
            float s = air * breath * 0.035f;
            s += event();
            out[i] = s;
            ++now_;
        }
    }

private:
    enum class Kind { none, bird, creak };
    // A position on the stream's clock, counted from now, not a length.
    long long seconds(float s) const { return now_ + static_cast<long long>(s * rate_); }
    float random() { return static_cast<float>(dice_.next() + 1.0f) * 0.5f; }

    void begin()
    {
        // Each event draws four numbers in this order whichever kind it is; adding or moving a
        // draw changes all the events after it.
        kind_ = random() < 0.7f ? Kind::bird : Kind::creak;
        eventAge_ = 0;
        chirps_ = 2 + static_cast<int>(random() * 4);
        pitch_ = 2600 + random() * 1400;
        // The gap of 7 to 19 seconds runs from this event's start, far longer than any event
        // lasts, so two never overlap.
        nextEvent_ = seconds(7 + random() * 12);
    }

    float event()
    {
        if (kind_ == Kind::none)
            return 0;
        const float t = static_cast<float>(eventAge_++) / rate_;
        float s = 0;
        if (kind_ == Kind::bird) {
            // A few quick chirps, far away through the window.
            const float each = 0.16f;
            // Each chirp has a slot of 0.16 s and sounds for the first 0.09: at 0.4 s, k is 2 and
            // u is 0.08.
            const int k = static_cast<int>(t / each);
            const float u = t - k * each;
            if (k >= chirps_) {
                kind_ = Kind::none;
                return 0;
            }
            if (u < 0.09f) {
                // Glides up by 35 percent within the chirp, and every second chirp sits 6 percent
                // higher.
                const float hz = pitch_ * (1.0f + 0.35f * u / 0.09f) * (k % 2 ? 1.06f : 1.0f);
                phase_ += hz / rate_;
                // Zero at both ends, so chirps start and stop without a click though the phase
                // runs on between them.
                const float env = std::sin(3.14159265f * u / 0.09f);
                s = std::sin(6.2831853f * static_cast<float>(phase_)) * env * env * 0.012f;
            }
        } else {
            // A board settling: a low, rough groan that bends down.
            if (t > 0.6f) {
                kind_ = Kind::none;
                return 0;
            }
            const float hz = 220 - 90 * t;
            const float env = std::sin(3.14159265f * t / 0.6f);
            // The band follows twice the falling pitch, from 440 Hz to 332, so its coefficient is
            // worked out afresh for each sample.
            const float grain = band_.run(noise_.next(), bandCoefficient(hz * 2, rate_), 6.0f);
            s = grain * env * 0.03f;
        }
        return s;
    }

    float rate_;
    Noise noise_, dice_;
    Pole lp_, lp2_;
    Band band_;
    long long now_ = 0, nextEvent_ = 0, eventAge_ = 0;
    Kind kind_ = Kind::none;
    int chirps_ = 0;
    float pitch_ = 3000;
    double phase_ = 0;
};

} // namespace

// The song keeps a reference to the style, so pass one that lives at least as long as the stream.
std::unique_ptr<audio::Stream> makeSong(const Style& style, int rate) { return std::make_unique<Song>(style, rate); }

std::unique_ptr<audio::Stream> makeRoomAmbience(int rate) { return std::make_unique<RoomTone>(rate); }

} // namespace hr::assets
