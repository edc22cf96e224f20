#include "weapons/atkTankGun.h"

#include "platform/core/content.h"
#include "platform/core/world.h"

using namespace hr;

void atkTankGun::onStart()
{
    if (findWithTag("atkTank"))
        return;
    const Handle<GameObject> point = findWithTag("tankPoint");
    const Handle<GameObject> tank(content::loadTemplate("atkTank"));
    instantiate(*tank, point->position(), point->rotation());
}

void atkTankGun::mouseUp() { destroy(&gameObject()); }
