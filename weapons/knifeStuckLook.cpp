#include "weapons/knifeStuckLook.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/raycast.h"
#include "weapons/knife.h"

void knifeStuckLook::onFixedStep()
{
    if (done_)
        return;
    const knife* k = gameObject().getPtr<knife>();
    if (!k || !k->hitDO)
        return;
    done_ = true;
    hr::GameObject& self = gameObject();
    // From well behind the knife along its blade: where the part's surface is.
    const float back = 1.5f;
    hr::Ray ray;
    ray.origin = self.position() - self.forward() * back;
    ray.direction = self.forward();
    hr::RaycastHit hit;
    if (!hr::physics::raycast(ray, hit) || hit.object != self.parent())
        return;
    const float surface = hit.distance - back; // along the knife's z, in world units
    const float scale = self.lossyScale().z > 0 ? self.lossyScale().z : 1.0f;
    const float shift = (surface + buried) / scale - tipZ;
    if (shift >= 0)
        return; // the tip is no deeper than it should be
    for (hr::GameObject* part : self.children()) {
        glm::vec3 p = part->localPosition();
        p.z += shift;
        part->setLocalPosition(p);
    }
}

HR_REGISTER(knifeStuckLook)
{
    t.field("tipZ", &knifeStuckLook::tipZ);
    t.field("buried", &knifeStuckLook::buried);
}
