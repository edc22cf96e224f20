/*
 * Reads the gun's chosen point on physics steps and turns the muzzle there until release.
 */
#include "weapons/muzzleAim.h"

#include "platform/core/registry.h"
#include "weapons/gun.h"

void muzzleAim::onFixedStep()
{
    auto g = turret->get<gun>();
    if (!g || g->overDO || g->playerPointNum >= g->playerPoint.count())
        return;
    gameObject().lookAt(g->playerPoint[g->playerPointNum]->position());
}
