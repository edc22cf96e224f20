#include "weapons/particleColorChanger.h"

using namespace hr;

void describe(RecordBuilder<colorChange>& r)
{
    r.field("Name", &colorChange::Name);
    r.field("colored_ParticleSystem", &colorChange::colored_ParticleSystem);
    r.field("Gradient_custom", &colorChange::Gradient_custom);
}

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

HR_REGISTER(particleColorChanger)
{
    t.field("colorChangeList", &particleColorChanger::colorChangeList);
    t.field("applyChanges", &particleColorChanger::applyChanges);
    t.field("Keep_applyChanges", &particleColorChanger::Keep_applyChanges);
}
