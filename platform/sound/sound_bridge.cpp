/*
 * Hands out the installed sound bridge, or a silent fallback that records each declared clip path
 * for bridges installed later.
 */
#include "platform/sound/sound_bridge.h"

#include "platform/sound/audio_source.h"

namespace hr {
namespace {
SoundBridge& fallback()
{
    static SoundBridge b;
    return b;
}
SoundBridge*& current()
{
    static SoundBridge* p = nullptr;
    return p;
}
} // namespace

SoundBridge& soundBridge() { return current() ? *current() : fallback(); }
void setSoundBridge(SoundBridge* b)
{
    if (b) {
        b->known.insert(fallback().known.begin(), fallback().known.end());
        b->setMuted(audio::muted());
    }
    // Only the pointer is kept, never deleted: b must outlive its use; null restores the fallback.
    current() = b;
}
void declareClip(const std::string& path)
{
    fallback().known.insert(path);
    if (current())
        current()->known.insert(path);
}

} // namespace hr
