#include "weapons/bullet.h"

#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "weapons/names.h"
#include "weapons/payCoins.h"

using namespace hr;

void bullet::onStart()
{
    destroy(&gameObject(), 5.0);
    gameObject().get<Rigidbody>()->addRelativeForce(glm::vec3(0, 0, forceCount), ForceMode::force);
}

void bullet::onCollisionBegan(const Collision& c)
{
    if (hitDO)
        return;
    if (c.otherTag != tags::body)
        return; // bounces on; the 5 s limit removes it
    payCoins(scoreAtk, gameObject(), c.other.get(), gameObject().position());
    gameObject().get<Collider>()->setEnabled(false);
    gameObject().get<Rigidbody>()->setUseGravity(true);
    instantiate(fxHit, gameObject().position(), glm::quat(1, 0, 0, 0));
    destroy(&gameObject());
    // Contacts already reported for this step must not pay again.
    hitDO = true;
}
