/*
 * Gathers the registration of content types into one callback for the registry: the engine's
 * subsystems first, then the app's own if it named any.
 */
#include "platform/app/engine_types.h"

#include "platform/anim/anim_types.h"
#include "platform/audio/audio_types.h"
#include "platform/graphics/graphics_types.h"
#include "platform/physics/physics_types.h"
#include "platform/ui/ui_types.h"

namespace hr {

namespace {
constinit TypeRegistration appTypes = nullptr;

void registerProgramTypes(TypeRegistry& r)
{
    registerEngineTypes(r);
    if (appTypes)
        appTypes(r);
}
} // namespace

void registerEngineTypes(TypeRegistry& r)
{
    registerPhysicsTypes(r);
    registerAnimTypes(r);
    registerUiTypes(r);
    registerAudioTypes(r);
    registerGraphicsTypes(r);
}

void useContentTypes(TypeRegistration types)
{
    // A later call replaces the earlier app function; null leaves only the engine's types.
    appTypes = types;
    TypeRegistry::setRegistration(&registerProgramTypes);
}

} // namespace hr
