/*
 * Advances the current world's active animators by dt, each inside the world's guard.
 */
#include "platform/anim/animation_system.h"

#include "platform/anim/animator.h"
#include "platform/core/component_list.h"
#include "platform/core/world.h"

namespace hr {

void AnimationSystem::animate(double dt)
{
    World& w = World::current();
    // Copies: an animator's clip may create or remove objects.
    const std::vector<Animator*> animators = ComponentList<Animator>::items();
    // Tested as the loop reaches each animator, since an earlier one's clip may have switched this
    // one off meanwhile.
    for (Animator* a : animators)
        if (!a->removalPending() && a->gameObject().world() == &w && a->gameObject().activeInHierarchy() && !a->gameObject().removalPending())
            w.guarded(*a, "animate", [&] { a->evaluate(dt); });
}

} // namespace hr
