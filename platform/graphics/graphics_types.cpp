/*
 * Tells the type registry which graphics components exist and which of their members belong to
 * each type's description. One function does it all, with one addType block per component, and
 * keeps no state of its own.
 */
#include "platform/graphics/graphics_types.h"

#include "platform/core/json_codecs.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/particle_system.h"
#include "platform/graphics/world_text.h"

namespace hr {

void registerGraphicsTypes(TypeRegistry& r)
{
    addType<Camera>(r, "Camera", [](auto& t) {
        HR_FIELD(t, fieldOfView);
        HR_FIELD(t, nearClip);
        HR_FIELD(t, farClip);
        HR_FIELD(t, background);
        HR_FIELD(t, minHorizontalFov);
        HR_FIELD(t, enabled);
    });
    // Lists every data member that MeshRenderer's header declares; one added there stays unknown
    // to the registry until it gets a line here.
    addType<MeshRenderer>(r, "MeshRenderer", [](auto& t) {
        HR_FIELD(t, shape);
        HR_FIELD(t, size);
        HR_FIELD(t, roundness);
        HR_FIELD(t, color);
        HR_FIELD(t, texture);
        HR_FIELD(t, tiling);
        HR_FIELD(t, emissive);
        HR_FIELD(t, castShadow);
        HR_FIELD(t, visible);
        HR_FIELD(t, offset);
        HR_FIELD(t, rotation);
    });
    addType<WorldText>(r, "WorldText", [](auto& t) {
        HR_FIELD(t, text);
        HR_FIELD(t, size);
        HR_FIELD(t, color);
        HR_FIELD(t, background);
        HR_FIELD(t, bold);
        HR_FIELD(t, offset);
    });
    // Only the settings are listed. Running state such as the clock, the emission debt and the
    // live particles is left out, as simulate builds it up itself.
    addType<ParticleSystem>(r, "ParticleSystem", [](auto& t) {
        HR_FIELD(t, rate);
        HR_FIELD(t, burst);
        HR_FIELD(t, lifetime);
        HR_FIELD(t, speed);
        HR_FIELD(t, spread);
        HR_FIELD(t, startSize);
        HR_FIELD(t, endSize);
        HR_FIELD(t, gravity);
        HR_FIELD(t, additive);
        HR_FIELD(t, colorOverLifetimeEnabled);
        HR_FIELD(t, colorOverLifetime);
        HR_FIELD(t, duration);
        HR_FIELD(t, worldSpace);
    });
}

} // namespace hr
