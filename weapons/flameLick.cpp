/*
 * Polls the flame's hitDO on physics steps; the first step that finds it set stops the trail and
 * spawns the lick at the flame's position, then polling ends.
 */
#include "weapons/flameLick.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/graphics/particle_system.h"
#include "weapons/bullet_fire.h"

void flameLick::onFixedStep()
{
    if (done_)
        return;
    const bullet_fire* flame = gameObject().getPtr<bullet_fire>();
    if (!flame || !flame->hitDO)
        return;
    done_ = true;
    if (auto* trail = gameObject().getPtr<hr::ParticleSystem>())
        trail->rate = 0; // what it already shed burns out where it is
    if (fxLick)
        hr::instantiate(fxLick, gameObject().position(), glm::quat(1, 0, 0, 0));
}
