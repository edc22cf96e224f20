/*
 * Runs one of two endless animation chains once enabled: a routine waits, sets animator parameters
 * and starts its own successor before ending.
 */
#include "selection/AnimationHandler.h"

#include "platform/core/random.h"
#include "platform/core/registry.h"

void AnimationHandler::onEnabled()
{
    if (isItPoliceman) {
        startRoutine(AnimationPoliceMan());
        return;
    }
    // Sets a parameter at once, since the chain begins with a 2.5 second wait.
    if (animationStates.count() > 0)
        setRandom(0);
    startRoutine(LoadRandomAnimation());
}

void AnimationHandler::setRandom(int low)
{
    animatorRef->setBool(animationStates[hr::random().range(low, animationStates.count())], true);
}

hr::Routine AnimationHandler::LoadRandomAnimation()
{
    co_await hr::seconds(2.5);
    if (animationStates.count() > 0)
        setRandom(0);
    startRoutine(LoadRandomAnimation()); // a fresh link of the chain; this one ends
}

hr::Routine AnimationHandler::AnimationPoliceMan()
{
    // The waits add up to 1 + 6 + 3 = 10 seconds, with parameters set at seconds 1 and 7.
    co_await hr::seconds(1);
    if (animationStates.count() > 0)
        animatorRef->setBool(animationStates[0], true);
    co_await hr::seconds(6);
    if (animationStates.count() > 0)
        setRandom(1);
    co_await hr::seconds(3);
    startRoutine(AnimationPoliceMan());
}
