/*
 * Trims a beam's mesh to the first raycast hit, refitting every frame and fixed step without
 * touching the object's scale.
 */
#include "weapons/beamLook.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/physics/raycast.h"

void beamLook::fit()
{
    hr::GameObject& beam = gameObject();
    hr::MeshRenderer* look = beam.getPtr<hr::MeshRenderer>();
    const float along = beam.localScale().z; // the mesh is one unit long in the beam's own frame
    if (!look || along <= 0)
        return;
    float length = along;
    hr::Ray ray;
    ray.origin = beam.position();
    ray.direction = beam.forward();
    hr::RaycastHit hit;
    if (hr::physics::raycast(ray, hit))
        length = std::min(length, hit.distance);
    visible_ = length;
    // In local units: scale 10 with a hit at 4 gives size 0.4 and offset 0.2.
    look->size.z = length / along;
    look->offset.z = look->size.z * 0.5f;
}
