/*
 * Makes an offline mixer sound in step with real time: at each frame's end the recorder asks for
 * the samples due since its construction and appends them, and writeWav stores the result.
 */
#include "platform/audio/sound_recording.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/core/time.h"

namespace hr::present {

SoundRecorder::SoundRecorder(audio::Mixer& mixer) : mixer_(mixer), start_(Time::real()) {}

void SoundRecorder::endOfFrame() { catchUp(); }

void SoundRecorder::catchUp()
{
    // Counted from the start and not per frame, so rounding does not add up: at 44100 Hz and 144
    // frames a second, four frames give 1225 samples, not four times 306.
    const auto due = static_cast<std::size_t>(std::llround((Time::real() - start_) * mixer_.rate()));
    if (due <= samples_.size())
        return;
    const std::size_t from = samples_.size();
    samples_.resize(due);
    mixer_.render(samples_.data() + from, static_cast<int>(due - from));
}

bool SoundRecorder::write(const std::string& path) const { return writeWav(path, samples_, mixer_.rate()); }

namespace {
// Shifting the bytes out gives little-endian order, as WAV needs, on any host.
void put32(std::ofstream& f, std::uint32_t v)
{
    const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
    f.write(b, 4);
}
void put16(std::ofstream& f, std::uint16_t v)
{
    const char b[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
    f.write(b, 2);
}
} // namespace

bool writeWav(const std::string& path, const std::vector<float>& samples, int rate)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f)
        return false;
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    // 36 is the header after this field: one second at 44100 Hz has 88200 data bytes, so 88236
    // goes here.
    put32(f, 36 + data);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1); // PCM
    put16(f, 1); // mono
    put32(f, static_cast<std::uint32_t>(rate));
    put32(f, static_cast<std::uint32_t>(rate) * 2);
    put16(f, 2);
    put16(f, 16);
    f.write("data", 4);
    put32(f, data);
    for (float s : samples)
        put16(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
    return static_cast<bool>(f);
}

} // namespace hr::present
