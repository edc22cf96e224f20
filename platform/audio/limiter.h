// A look-ahead peak limiter for the final mix: the output never exceeds its ceiling, and the
// gain comes down smoothly before a peak (the signal is delayed by the look-ahead) and recovers
// slowly after it, so a burst of many sounds at once is turned down instead of clipped.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace hr::audio {

class Limiter {
public:
    explicit Limiter(int rate = 44100, float ceiling = 0.84f, float lookAheadSeconds = 0.003f, float releaseSeconds = 0.25f)
    {
        reset(rate, ceiling, lookAheadSeconds, releaseSeconds);
    }

    void reset(int rate, float ceiling, float lookAheadSeconds, float releaseSeconds)
    {
        ceiling_ = ceiling;
        look_ = std::max<std::size_t>(1, static_cast<std::size_t>(static_cast<float>(rate) * lookAheadSeconds));
        delay_.assign(look_, 0.0f);
        pos_ = 0;
        peaks_.clear();
        index_ = 0;
        gain_ = 1.0f;
        // The gain reaches within a few per cent of its target over the look-ahead.
        attack_ = 1.0f - std::exp(-4.0f / static_cast<float>(look_));
        release_ = 1.0f - std::exp(-1.0f / (static_cast<float>(rate) * releaseSeconds));
    }

    float ceiling() const { return ceiling_; }
    float gain() const { return gain_; }
    std::size_t latency() const { return look_; }

    float run(float x)
    {
        // The largest magnitude among the samples waiting in the delay line and this one.
        const float m = std::abs(x);
        while (!peaks_.empty() && peaks_.back().second <= m)
            peaks_.pop_back();
        peaks_.emplace_back(index_, m);
        while (peaks_.front().first + look_ < index_)
            peaks_.pop_front();
        ++index_;
        const float peak = peaks_.front().second;
        const float target = peak > ceiling_ ? ceiling_ / peak : 1.0f;
        gain_ += (target - gain_) * (target < gain_ ? attack_ : release_);

        const float out = delay_[pos_];
        delay_[pos_] = x;
        pos_ = (pos_ + 1) % look_;
        // The smooth gain may lag a sudden peak by a hair: never let that through.
        return std::clamp(out * gain_, -ceiling_, ceiling_);
    }

private:
    float ceiling_ = 0.84f;
    std::size_t look_ = 1;
    std::vector<float> delay_;
    std::size_t pos_ = 0;
    std::deque<std::pair<std::size_t, float>> peaks_;
    std::size_t index_ = 0;
    float gain_ = 1.0f, attack_ = 1.0f, release_ = 0.0f;
};

} // namespace hr::audio
