/*
 * Frame time advances a cycle clock; entries that have come due spawn their effect, and reaching
 * timeLimit rearms them all for the next cycle.
 */
#include "weapons/instantiateEffectCaller.h"

#include "platform/core/time.h"
#include "platform/core/world.h"

using namespace hr;

void instantiateEffectCaller::onFrame()
{
    timer += static_cast<float>(Time::delta());
    CheckTimer();
}

void instantiateEffectCaller::CheckTimer()
{
    for (chainEffect& e : chainEffectList) {
        if (timer >= e.activateTimer && !e.isPlayed) {
            const GameObject& at = *e.effectLocator;
            instantiate(e.Effect, at.position(), at.rotation());
            e.isPlayed = true;
        }
    }
    // Tested after the spawns, so an entry timed exactly at timeLimit still plays in this cycle.
    if (timer >= timeLimit) {
        fired = false;
        ResetTimers(); // the overshoot is dropped: the next cycle counts from 0
    }
}

void instantiateEffectCaller::ResetTimers()
{
    for (chainEffect& e : chainEffectList)
        e.isPlayed = false;
    timer = 0;
}
