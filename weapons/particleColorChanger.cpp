#include "weapons/particleColorChanger.h"

using namespace hr;

void particleColorChanger::onFrame()
{
    if (!applyChanges && !Keep_applyChanges)
        return;
    for (const colorChange& entry : colorChangeList)
        for (const Handle<ParticleSystem>& system : entry.colored_ParticleSystem)
            system->colorOverLifetime = entry.Gradient_custom;
    // Reached only after a full pass: an empty slot leaves the request standing for next frame.
    applyChanges = false;
}
