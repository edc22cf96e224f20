/*
 * Hands the bed names in a loaded scene's settings to the sound bridge.
 */
#include "platform/audio/scene_sound.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/audio/sound_bridge.h"
#include "platform/core/content.h"

namespace hr::audio {

void SceneSound::sceneLoaded()
{
    const nlohmann::json& s = content::sceneSettings();
    // A missing or non-string setting becomes an empty path, which fades that bed out.
    auto named = [&](const char* key) {
        const auto it = s.find(key);
        return it != s.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    soundBridge().setBed(Bed::music, named("music"), kFadeOver);
    soundBridge().setBed(Bed::ambience, named("ambience"), kFadeOver);
}

} // namespace hr::audio
