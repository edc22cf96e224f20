#include "weapons/knife.h"

#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "weapons/names.h"
#include "weapons/payCoins.h"

using namespace hr;

void knife::onStart()
{
    playerPoint = findAllWithTag(tags::playerPoint);
    playerPointNum = hr::random().range(0, playerPoint.count());
}

void knife::onFixedStep()
{
    if (mouseUpDO)
        return;
    // Read anew each step: the knife follows the finger and a moving aiming point.
    gameObject().lookAt(playerPoint[playerPointNum]->position());
}

void knife::mouseUp()
{
    gameObject().get<Collider>()->setEnabled(true);
    Rigidbody& body = *gameObject().get<Rigidbody>();
    body.setKinematic(false);
    body.addRelativeForce(glm::vec3(0, 0, forceCount), ForceMode::force);
    mouseUpDO = true;
}

void knife::onCollisionBegan(const Collision& c)
{
    if (hitDO)
        return;
    if (c.otherTag == tags::body) {
        gameObject().get<Collider>()->setEnabled(false);
        gameObject().removeComponent(*gameObject().get<Rigidbody>());
        payCoins(scoreAtk, gameObject(), c.other.get(), c.contacts.empty() ? gameObject().position() : c.contacts.front().point);
        gameObject().setParent(c.other.require(), true);
        hitDO = true;
    }
    instantiate(fxHit, c.contacts.at(0).point, glm::quat(1, 0, 0, 0));
    // The earliest request wins: the knife goes 5 s after its first contact.
    destroy(&gameObject(), 5.0);
}
