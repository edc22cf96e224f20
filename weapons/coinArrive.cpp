/*
 * Measures the distance to the marker on physics steps and hides the child "coin" once; without a
 * marker it tries again next step.
 */
#include "weapons/coinArrive.h"

#include "platform/core/world.h"
#include "weapons/names.h"

void coinArrive::onFixedStep()
{
    if (arrived)
        return;
    const hr::Handle<hr::GameObject> marker = hr::findWithTag(tags::coinPoint);
    if (!marker || glm::length(marker->position() - gameObject().position()) > radius)
        return;
    arrived = true;
    if (const hr::Handle<hr::GameObject> coin = gameObject().child("coin"))
        coin->setActive(false);
}
