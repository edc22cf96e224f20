// particleColorChanger — writes colour gradients into listed particle systems, once or always.
#pragma once
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/errors.h"
#include "platform/core/registry.h"
#include "platform/core/types.h"
#include "platform/graphics/particle_system.h"

// One recolouring entry: a gradient and the systems that take it.
struct colorChange {
    std::string Name;                                            // a label for whoever edits the template
    hr::List<hr::Handle<hr::ParticleSystem>> colored_ParticleSystem; // in order
    hr::Gradient Gradient_custom;                                // written into each listed system
};
void describe(hr::RecordBuilder<colorChange>& r);

class particleColorChanger : public hr::Behaviour {
public:
    hr::List<colorChange> colorChangeList; // applied in order
    bool applyChanges = false;             // one-time request, cleared after a full pass
    bool Keep_applyChanges = false;        // apply in every frame; never cleared here

    void onFrame() override;
};
