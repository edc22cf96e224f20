// Knock-back of a hit body part by a flame or a beam: 100 along the part's own backward axis,
// whatever direction the projectile came from.
#pragma once
#include "platform/core/events.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"

inline void knockBack(const hr::TriggerContact& t)
{
    t.other->get<hr::Rigidbody>()->addRelativeForce(glm::vec3(0, 0, -100), hr::ForceMode::force);
}
