// Building blocks for the synthesiser: oscillators, noise, filters and envelopes.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace hr::audio::dsp {

inline constexpr float tau = 6.28318530718f;

// A fixed-seed generator, so clips are identical on every run and machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x9e3779b9u) : state_(seed ? seed : 1) {}
    float next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xffffff) / float(0x800000) - 1.0f;
    }

private:
    std::uint32_t state_;
};

// One-pole low-pass; cutoff in Hz may change per sample.
class LowPass {
public:
    float run(float x, float cutoff, float rate)
    {
        float a = 1.0f - std::exp(-tau * cutoff / rate);
        y_ += a * (x - y_);
        return y_;
    }

private:
    float y_ = 0;
};

// A resonant band-pass (state-variable filter), for whooshes and noisy tones.
class BandPass {
public:
    float run(float x, float centre, float q, float rate)
    {
        float f = 2.0f * std::sin(3.14159265f * std::min(centre, rate * 0.24f) / rate);
        low_ += f * band_;
        float high = x - low_ - band_ / q;
        band_ += f * high;
        return band_;
    }

private:
    float low_ = 0, band_ = 0;
};

// A sine whose frequency may change per sample without clicks.
class Sine {
public:
    float run(float hz, float rate)
    {
        phase_ += tau * hz / rate;
        if (phase_ > tau)
            phase_ -= tau;
        return std::sin(phase_);
    }

private:
    float phase_ = 0;
};

inline float decay(float t, float rate) { return std::exp(-t * rate); }
// Rises over `attack` seconds, then decays exponentially.
inline float hit(float t, float attack, float rate) { return t < attack ? t / attack : decay(t - attack, rate); }
// A smooth hump over [0, length].
inline float bell(float t, float length)
{
    float x = std::clamp(t / length, 0.0f, 1.0f);
    return std::sin(3.14159265f * x) * std::sin(3.14159265f * x);
}

// Scales to the given peak and fades the ends over a few milliseconds so nothing clicks.
inline void finish(std::vector<float>& s, float peak, int rate, bool fadeEnds = true)
{
    float m = 0;
    for (float v : s)
        m = std::max(m, std::abs(v));
    if (m > 0)
        for (float& v : s)
            v *= peak / m;
    if (!fadeEnds)
        return;
    std::size_t fade = std::min(s.size() / 2, static_cast<std::size_t>(rate / 500));
    for (std::size_t i = 0; i < fade; ++i) {
        float g = static_cast<float>(i) / fade;
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

} // namespace hr::audio::dsp
