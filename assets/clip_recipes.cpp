// The recipes of the game's sounds, made from the engine's building blocks (noise, filters,
// envelopes).
#include "assets/clips.h"

#include "assets/music_player.h"

#include "platform/audio/dsp.h"

#include <functional>
#include <utility>

namespace hr::assets {
namespace {

using audio::Clip;
using audio::synthRate;
using namespace audio::dsp;
// A float copy for the arithmetic on times and filters; finish is still given synthRate itself.
constexpr float rate = static_cast<float>(synthRate);

// Runs f(t, i) for every sample of a clip of the given length.
Clip render(float seconds, const std::function<float(float)>& f)
{
    Clip c;
    // The cast drops any fraction of a sample, and a length shorter than one sample gives an empty
    // clip.
    c.samples.resize(static_cast<std::size_t>(seconds * rate));
    // Samples are made strictly in order, once each. The recipes rely on this, because the noise,
    // filters and sines they capture move on by one sample per call.
    for (std::size_t i = 0; i < c.samples.size(); ++i)
        c.samples[i] = f(static_cast<float>(i) / rate);
    return c;
}

// A gunshot: a bright crack of noise closing down fast, over a falling low thump.
Clip shot(float seconds, float crackDecay, float thumpHz, float thumpDecay, float brightness, std::uint32_t seed)
{
    Noise n(seed);
    LowPass lp;
    Sine thump;
    Clip c = render(seconds, [&](float t) {
        // For gunShot, with brightness 7000, the cutoff is 7600 while decay is 1 and sinks towards
        // 600 as decay nears 0.
        float cutoff = 600 + brightness * decay(t, 18);
        float crack = lp.run(n.next(), cutoff, rate) * decay(t, crackDecay) * 2.2f;
        // The pitch falls to 0.45 of its start as decay dies away: gunShot's 120 Hz sinks towards
        // 54 Hz.
        float body = thump.run(thumpHz * (0.45f + 0.55f * decay(t, 14)), rate) * decay(t, thumpDecay);
        // Draws a second noise value per sample, but just in the first 2 ms.
        float click = t < 0.002f ? n.next() : 0.0f;
        return crack + body * 0.9f + click * 0.5f;
    });
    finish(c.samples, 0.85f, synthRate);
    return c;
}

Clip flame()
{
    Noise n(11), wobble(12);
    BandPass bp;
    LowPass flicker;
    float len = 0.9f;
    Clip c = render(len, [&](float t) {
        // Noise filtered at 12 Hz becomes a slow drift, scaled up by 4 because so low a cutoff
        // leaves little of it. The same drift moves both the pitch centre and the loudness, so
        // they flicker together.
        float f = flicker.run(wobble.next(), 12, rate) * 4;
        float centre = 500 + 700 * bell(t, len) + 200 * f;
        return bp.run(n.next(), centre, 1.2f, rate) * bell(t, len) * (0.8f + 0.3f * f);
    });
    finish(c.samples, 0.75f, synthRate);
    return c;
}

Clip laser()
{
    Sine a, b, vib;
    Clip c = render(0.5f, [&](float t) {
        float hz = 400 + 1400 * decay(t, 7) + 30 * vib.run(28, rate);
        // The second tone sits just off the octave: at 400 Hz it runs at 804 instead of 800, so
        // the two slowly slide against each other.
        float tone = a.run(hz, rate) + 0.35f * b.run(hz * 2.01f, rate);
        return tone * hit(t, 0.005f, 5);
    });
    finish(c.samples, 0.7f, synthRate);
    return c;
}

Clip knifeThrow()
{
    Noise n(21);
    BandPass bp;
    float len = 0.35f;
    Clip c = render(len, [&](float t) {
        // Rises in a straight line from 900 to 3500 over the clip, passing 2200 halfway.
        float centre = 900 + 2600 * (t / len);
        return bp.run(n.next(), centre, 3.0f, rate) * bell(t, len);
    });
    finish(c.samples, 0.6f, synthRate);
    return c;
}

Clip knifeHit()
{
    Noise n(31);
    LowPass lp;
    Sine thud, ring, ring2;
    Clip c = render(0.3f, [&](float t) {
        float body = thud.run(70 + 90 * decay(t, 30), rate) * decay(t, 18);
        float click = lp.run(n.next(), 3000, rate) * decay(t, 90);
        // 3710 is about 1.55 times 2400, not a whole multiple, which makes the pair sound like
        // metal and not like a musical note.
        float metal = (ring.run(2400, rate) + 0.6f * ring2.run(3710, rate)) * decay(t, 22) * 0.25f;
        return body + click + metal;
    });
    finish(c.samples, 0.8f, synthRate);
    return c;
}

Clip bodyHit()
{
    Noise n(41);
    LowPass lp;
    Sine thud;
    Clip c = render(0.22f, [&](float t) {
        float body = thud.run(55 + 70 * decay(t, 25), rate) * decay(t, 16);
        float slap = lp.run(n.next(), 1400, rate) * decay(t, 45) * 1.6f;
        return body + slap;
    });
    finish(c.samples, 0.85f, synthRate);
    return c;
}

// Bell-like tones: a few inharmonic partials each decaying on its own.
float bellTone(float t, float hz, float decayRate)
{
    // Each row is a frequency ratio and a strength. The ratio also scales the decay, so with a
    // rate of 6 the second partial fades at 16.56 and dies before the first.
    const float partials[3][2] = {{1.0f, 1.0f}, {2.76f, 0.35f}, {5.4f, 0.12f}};
    float s = 0;
    for (const auto& p : partials)
        s += std::sin(tau * hz * p[0] * t) * p[1] * decay(t, decayRate * p[0]);
    // Ramps up over the first 2 ms, with a gain of 0.5 at 1 ms. A negative t would make the gain
    // negative, so callers with delayed notes check the start time first.
    return s * std::min(1.0f, t / 0.002f);
}

Clip coinDing()
{
    Clip c = render(0.55f, [&](float t) {
        float s = bellTone(t, 1318.5f, 6);
        if (t > 0.07f)
            s += bellTone(t - 0.07f, 1760.0f, 5);
        return s;
    });
    finish(c.samples, 0.7f, synthRate);
    return c;
}

// A single bright note, short enough that a quick run of them reads as coins rolling in.
Clip coinTick()
{
    Clip c = render(0.2f, [&](float t) { return bellTone(t, 2093.0f, 16) + 0.4f * bellTone(t, 3136.0f, 22); });
    finish(c.samples, 0.7f, synthRate);
    return c;
}

Clip unlock()
{
    // A latch clacks open, then a rising fifth rings out: G5, D6, G6.
    Noise n(71);
    LowPass lp;
    const float notes[3] = {783.99f, 1174.66f, 1567.98f};
    Clip c = render(1.0f, [&](float t) {
        float s = lp.run(n.next(), 2500, rate) * decay(t, 70) * 1.5f;
        for (int i = 0; i < 3; ++i) {
            // The notes start at 0.06, 0.17 and 0.28 s and overlap; the last is louder and fades
            // more slowly.
            float start = 0.06f + i * 0.11f;
            if (t >= start)
                s += bellTone(t - start, notes[i], i == 2 ? 3.0f : 7.0f) * (i == 2 ? 1.1f : 0.8f);
        }
        return s;
    });
    finish(c.samples, 0.7f, synthRate);
    return c;
}

Clip reward()
{
    // A quick sparkling run up the pentatonic scale, landing on a held chord.
    const float run[6] = {1046.5f, 1174.66f, 1318.51f, 1567.98f, 1760.0f, 2093.0f};
    Clip c = render(1.2f, [&](float t) {
        float s = 0;
        for (int i = 0; i < 6; ++i) {
            float start = i * 0.055f;
            if (t >= start)
                s += bellTone(t - start, run[i], 12.0f) * 0.7f;
        }
        // One step after the sixth note: that note starts at 0.275 s and the chord at 0.33 s.
        const float chordAt = 6 * 0.055f;
        if (t >= chordAt)
            s += (bellTone(t - chordAt, 1046.5f, 2.5f) + bellTone(t - chordAt, 1318.51f, 2.5f) + bellTone(t - chordAt, 1567.98f, 2.5f)) * 0.6f;
        return s;
    });
    finish(c.samples, 0.7f, synthRate);
    return c;
}

Clip tankEngine()
{
    // 1.2 s holds whole cycles of every tone, so the clip loops; it is rendered twice over and
    // the second half kept, so the filters are already settled where the loop starts.
    float len = 1.2f;
    Noise n(51);
    LowPass lp, rumble;
    Clip c = render(2 * len, [&](float t) {
        // 45 Hz gives 54 cycles in 1.2 s, and the 15 Hz pulse gives 18. A new length has to keep
        // both whole; 1.1 s would give 49.5 and break the loop.
        float saw = 2.0f * std::fmod(t * 45.0f, 1.0f) - 1.0f;
        float pulse = 0.6f + 0.4f * std::sin(tau * 15.0f * t);
        float grit = rumble.run(n.next(), 300, rate) * 2.5f;
        return lp.run(saw * pulse + grit * 0.5f, 420, rate);
    });
    c.samples.erase(c.samples.begin(), c.samples.begin() + static_cast<std::ptrdiff_t>(c.samples.size() / 2));
    finish(c.samples, 0.6f, synthRate, false);
    return c;
}

Clip boom(float seconds, float lowHz, std::uint32_t seed)
{
    Noise n(seed);
    LowPass lp, lp2;
    Sine sub;
    Clip c = render(seconds, [&](float t) {
        float cutoff = 180 + 2200 * decay(t, 9);
        // Two equal low-pass filters in a row cut the highs more steeply than one would.
        float noise = lp2.run(lp.run(n.next(), cutoff, rate), cutoff, rate) * 3.0f;
        float low = sub.run(lowHz * (0.5f + 0.5f * decay(t, 6)), rate);
        return (noise + low) * hit(t, 0.004f, 3.2f);
    });
    finish(c.samples, 0.9f, synthRate);
    return c;
}

// The peak is a parameter so that the buttons' sounds can differ in loudness: 0.25 for hovering
// against 0.55 for a press.
Clip click(float hz, float seconds, float peak)
{
    Sine s;
    Noise n(61);
    Clip c = render(seconds, [&](float t) { return s.run(hz, rate) * hit(t, 0.003f, 60) + n.next() * hit(t, 0.002f, 400) * 0.3f; });
    finish(c.samples, peak, synthRate);
    return c;
}

Clip purchase()
{
    // C6, E6, G6 then a held C7.
    const float notes[4] = {1046.5f, 1318.5f, 1568.0f, 2093.0f};
    Clip c = render(0.85f, [&](float t) {
        float s = 0;
        for (int i = 0; i < 4; ++i) {
            float start = i * 0.09f;
            if (t >= start)
                s += bellTone(t - start, notes[i], i == 3 ? 3.5f : 8.0f) * (i == 3 ? 1.2f : 0.8f);
        }
        return s;
    });
    finish(c.samples, 0.7f, synthRate);
    return c;
}

// addGameClips, synthesize and exists all read this table, so one row serves all three. Rows keep
// the order of clips::all, as the header promises. Lambdas without captures turn into plain
// function pointers, which lets a row fix the arguments of shot, boom or click.
const std::pair<std::string_view, Clip (*)()> recipes[] = {
    {clips::gunShot, [] { return shot(0.35f, 26, 120, 16, 7000, 1); }},
    {clips::shotgunShot, [] { return shot(0.6f, 12, 80, 9, 4500, 2); }},
    {clips::machineGunShot, [] { return shot(0.14f, 45, 170, 30, 8000, 3); }},
    {clips::minigunShot, [] { return shot(0.1f, 70, 240, 45, 10000, 6); }},
    {clips::flameWhoosh, flame},
    {clips::laserBeam, laser},
    {clips::knifeThrow, knifeThrow},
    {clips::knifeHit, knifeHit},
    {clips::bodyHit, bodyHit},
    {clips::coinDing, coinDing},
    {clips::coinTick, coinTick},
    {clips::tankEngine, tankEngine},
    {clips::tankShot, [] { return boom(0.9f, 60, 4); }},
    {clips::explosion, [] { return boom(1.4f, 45, 5); }},
    {clips::buttonDown, [] { return click(900, 0.08f, 0.55f); }},
    {clips::buttonUp, [] { return click(1250, 0.07f, 0.45f); }},
    {clips::buttonHover, [] { return click(2000, 0.05f, 0.25f); }},
    {clips::purchase, purchase},
    {clips::unlock, unlock},
    {clips::reward, reward},
};

} // namespace

void addGameClips(audio::ClipBook& book)
{
    for (const auto& [name, make] : recipes)
        book.addClip(name, make);
    // Here rate is the parameter, which hides the file's constant, so a stream is made at the rate
    // its caller asks for.
    book.addStream(clips::menuMusic, [](int rate) { return makeSong(music::menuStyle(), rate); });
    book.addStream(clips::battleMusic, [](int rate) { return makeSong(music::battleStyle(), rate); });
    book.addStream(clips::roomAmbience, [](int rate) { return makeRoomAmbience(rate); });
}

// Searches clips::streams, while addGameClips adds the streams by hand, so a new one has to go in
// both places.
bool streamExists(std::string_view path)
{
    for (std::string_view s : clips::streams)
        if (s == path)
            return true;
    return false;
}

audio::ClipBook gameClips()
{
    audio::ClipBook book;
    addGameClips(book);
    return book;
}

// Renders the clip afresh on every call. Stream paths such as music/menu are not in the table and
// give nothing.
std::optional<Clip> synthesize(std::string_view path)
{
    for (const auto& [name, make] : recipes)
        if (name == path)
            return make();
    return std::nullopt;
}

bool exists(std::string_view path)
{
    for (const auto& r : recipes)
        if (r.first == path)
            return true;
    return false;
}

} // namespace hr::assets
