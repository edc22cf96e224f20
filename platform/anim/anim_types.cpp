/*
 * Registers Animator with the four fields that content may set; its current state and parameter
 * values are not among them.
 */
#include "platform/anim/anim_types.h"

#include "platform/core/json_codecs.h"
#include "platform/anim/animator.h"

namespace hr {

void registerAnimTypes(TypeRegistry& r)
{
    addType<Animator>(r, "Animator", [](auto& t) {
        HR_FIELD(t, clips);
        HR_FIELD(t, transitions);
        HR_FIELD(t, defaultState);
        HR_FIELD(t, parameters);
    });
}

} // namespace hr
