/*
 * Measures how loud clips come out and how softly content plays them. renderAlone() plays one clip
 * through an offline mixer and returns its samples, which levels() reduces to peak and RMS;
 * quietestVolumes() walks the content's JSON files for the lowest volume per clip.
 */
#include "platform/audio/detail/sound_levels.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/audio/mixer.h"

namespace hr::present {
namespace {

// Zero has no logarithm, so silence gets a floor of -200; 0.5 gives about -6.
double db(double v) { return v > 0 ? 20.0 * std::log10(v) : -200.0; }

void note(std::map<std::string, float>& out, const std::string& clip, float volume)
{
    if (clip.empty())
        return;
    // emplace leaves a known clip's entry untouched, so a clip noted at 0.8 and then at 0.3 ends
    // at 0.3, as it does in the other order.
    auto [it, fresh] = out.emplace(clip, volume);
    if (!fresh)
        it->second = std::min(it->second, volume);
}

void scan(const nlohmann::json& j, std::map<std::string, float>& out)
{
    if (j.is_array()) {
        for (const auto& e : j)
            scan(e, out);
        return;
    }
    if (!j.is_object())
        return;
    const std::string type = j.value("type", std::string());
    if (type == "AudioSource" && j.contains("clip") && j["clip"].is_string())
        note(out, j["clip"].get<std::string>(), j.value("volume", 1.0f));
    // These keys carry no volume that is read here, so they count as full volume.
    for (const char* key : {"clickSound", "buttonEnter", "buttonDown", "buttonUp"})
        if (j.contains(key) && j[key].is_string())
            note(out, j[key].get<std::string>(), 1.0f);
    // Descends into nested values under any key, so a source is found at whatever depth it sits.
    for (const auto& [k, v] : j.items())
        if (v.is_structured())
            scan(v, out);
}

} // namespace

Levels levels(const float* samples, std::size_t count, int rate)
{
    Levels l;
    l.seconds = rate > 0 ? static_cast<double>(count) / rate : 0;
    double peak = 0, sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        peak = std::max(peak, static_cast<double>(std::abs(samples[i])));
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    l.peakDb = db(peak);
    l.rmsDb = count ? db(std::sqrt(sum / static_cast<double>(count))) : -200;
    return l;
}

std::vector<float> renderAlone(const audio::ClipBook& clips, std::string_view path, float volume, int rate)
{
    audio::Mixer mixer;
    audio::MixerOptions o;
    o.offline = true;
    o.frequency = rate;
    mixer.open(o);
    mixer.addClips(clips);
    return renderAlone(mixer, path, volume);
}

std::vector<float> renderAlone(audio::Mixer& mixer, std::string_view path, float volume)
{
    const int rate = mixer.rate();
    const audio::Clip* c = mixer.clip(mixer.find(path));
    if (!c || mixer.play(mixer.find(path), volume) < 0)
        return {};
    // The length is in samples at the mixer's rate, not the clip's. The limiter hands out its
    // empty delay line first, so that much more is rendered and then cut from the front: at 44100
    // the delay is 132 samples, and a one-second clip renders 44232 to keep 44100.
    const auto length = static_cast<std::size_t>(std::llround(c->seconds() * rate));
    const std::size_t delay = mixer.latency();
    std::vector<float> out(length + delay);
    mixer.render(out.data(), static_cast<int>(out.size()));
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(delay));
    return out;
}

std::map<std::string, float> quietestVolumes(const std::string& contentDir)
{
    std::map<std::string, float> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(contentDir, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".json")
            continue;
        std::ifstream f(e.path());
        // With exceptions turned off, a malformed file parses to a discarded value and is skipped,
        // so it does not end the walk.
        const nlohmann::json j = nlohmann::json::parse(f, nullptr, false);
        if (!j.is_discarded())
            scan(j, out);
    }
    return out;
}

} // namespace hr::present
