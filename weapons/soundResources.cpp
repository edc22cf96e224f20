#include "weapons/soundResources.h"

#include "platform/audio/audio_source.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

using namespace hr;

void soundResources::play(const std::string& str)
{
    // Only the game's own clips: a path that leaves the resources or names no clip loads nothing.
    clip = content::isSafeResourcePath(str) && audio::clipExists(str) ? ClipRef{str} : ClipRef{};
    PlayAudioClip();
}

void soundResources::PlayAudioClip()
{
    if (!clip) {
        log::error("1");
        return;
    }
    Handle<AudioSource> source = gameObject().get<AudioSource>();
    AudioSource& s = source ? *source : gameObject().add<AudioSource>();
    s.clip = clip;
    s.play();
}
