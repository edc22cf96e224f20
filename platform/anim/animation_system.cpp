/*
 * Steps the current world's animators and then its particle systems, so particles are simulated
 * after this frame's poses are written. Components that are being removed, or whose object is
 * inactive, being removed or in another world, are skipped.
 */
#include "platform/anim/animation_system.h"

#include "platform/anim/animator.h"
#include "platform/core/component_list.h"
#include "platform/core/world.h"
#include "platform/graphics/particle_system.h"

namespace hr {

void AnimationSystem::animate(double dt)
{
    World& w = World::current();
    // Copies: an animator's clip may create or remove objects.
    const std::vector<Animator*> animators = ComponentList<Animator>::items();
    // Each pointer is checked only when its turn comes, so a component removed during the loop
    // must stay allocated until the loop ends.
    for (Animator* a : animators)
        if (!a->removalPending() && a->gameObject().world() == &w && a->gameObject().activeInHierarchy() && !a->gameObject().removalPending())
            w.guarded(*a, "animate", [&] { a->evaluate(dt); });
    const std::vector<ParticleSystem*> systems = ComponentList<ParticleSystem>::items();
    for (ParticleSystem* p : systems)
        if (!p->removalPending() && p->gameObject().world() == &w && p->gameObject().activeInHierarchy() && !p->gameObject().removalPending())
            p->simulate(float(dt));
}

} // namespace hr
