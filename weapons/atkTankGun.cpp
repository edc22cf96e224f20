/*
 * Puts a tank at the tank point on start, unless a tagged one is found; releasing the mouse
 * removes only this marker.
 */
#include "weapons/atkTankGun.h"

#include "platform/core/content.h"
#include "platform/core/world.h"
#include "weapons/names.h"

using namespace hr;

void atkTankGun::onStart()
{
    if (findWithTag(tags::atkTank))
        return;
    const Handle<GameObject> point = findWithTag(tags::tankPoint);
    const Handle<GameObject> tank(content::loadTemplate("atkTank"));
    instantiate(*tank, point->position(), point->rotation());
}

void atkTankGun::mouseUp() { destroy(&gameObject()); }
