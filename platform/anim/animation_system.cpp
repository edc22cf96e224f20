#include "platform/anim/animation_system.h"

#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/fx/particle_system.h"

namespace hr {

void AnimationSystem::animate(double dt)
{
    World& w = World::current();
    for (GameObject* o : w.objects()) {
        if (!o->activeInHierarchy())
            continue;
        for (const auto& c : o->components()) {
            if (c->removalPending())
                continue;
            if (auto* a = dynamic_cast<Animator*>(c.get()))
                w.guarded(*a, "animate", [&] { a->evaluate(dt); });
            else if (auto* p = dynamic_cast<ParticleSystem*>(c.get()))
                p->simulate(float(dt));
        }
    }
}

} // namespace hr
