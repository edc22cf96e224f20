/*
 * Spaces out grouped sounds and keeps the bridge in use, with a silent fallback when none is set.
 * Declared clip names always go into the fallback's set. A bridge set later copies them from there
 * and takes over the current mute settings.
 */
#include "platform/audio/sound_bridge.h"

#include <algorithm>

#include "platform/core/context.h"

#include "platform/audio/audio_source.h"

namespace hr {
namespace {
SoundBridge& fallback() { return engineState<SoundBridge>(); }
Current<SoundBridge>& current() { return engineState<Current<SoundBridge>>(); }
// A group that has been quiet this long starts its pitches from the first again.
constexpr double kQuietSpell = 0.35;
} // namespace

int SoundBridge::playInGroup(const SoundGroup& group, const std::string& path, float volume, float pitch, int channel)
{
    if (group.name.empty())
        return playAt(path, volume, false, channel, pitch, 0);
    Turns& t = groups_[group.name];
    const double now = clock();
    if (now >= t.next + kQuietSpell)
        t.step = 0;
    // With gap 0.05 and backlog 0.12, four requests at one moment wait 0, 0.05 and 0.10; the
    // fourth would wait 0.15 and is dropped, using up neither a turn nor a pitch.
    const double at = std::max(now, t.next);
    if (at - now > group.backlog + 1e-9)
        return -1;
    if (!group.pitches.empty())
        pitch *= group.pitches[t.step % group.pitches.size()];
    ++t.step;
    t.next = at + group.gap;
    return playAt(path, volume, false, channel, pitch, at - now);
}

SoundBridge& soundBridge() { return current().orElse(fallback()); }
void setSoundBridge(SoundBridge* b)
{
    if (b) {
        b->known.insert(fallback().known.begin(), fallback().known.end());
        b->setMuted(audio::muted());
        b->setMusicMuted(audio::musicMuted());
    }
    current().set(b);
}
void declareClip(const std::string& path)
{
    fallback().known.insert(path);
    if (current())
        current().get()->known.insert(path);
}

} // namespace hr
