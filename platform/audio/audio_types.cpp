/*
 * Registers AudioSource with the type registry, field by field; its private play count, channel
 * and listening flag are left out, as they belong to a running source and not to content.
 */
#include "platform/audio/audio_types.h"

#include "platform/audio/audio_source.h"
#include "platform/core/json_codecs.h"

namespace hr {

void registerAudioTypes(TypeRegistry& r)
{
    addType<AudioSource>(r, "AudioSource", [](auto& t) {
        HR_FIELD(t, clip);
        HR_FIELD(t, volume);
        HR_FIELD(t, playOnAwake);
        HR_FIELD(t, loop);
        HR_FIELD(t, pitch);
        HR_FIELD(t, playOnEnable);
        HR_FIELD(t, playOnMessage);
        HR_FIELD(t, playOnReward);
        HR_FIELD(t, group);
        HR_FIELD(t, groupGap);
        HR_FIELD(t, groupBacklog);
        HR_FIELD(t, groupPitch);
    });
}

} // namespace hr
