/*
 * Adds up frame time and removes the object at the limit.
 */
#include "weapons/destroyMe.h"

#include "platform/core/time.h"
#include "platform/core/world.h"

void destroyMe::onFrame()
{
    timer += static_cast<float>(hr::Time::delta());
    if (timer >= deathtimer)
        hr::destroy(&gameObject());
}
