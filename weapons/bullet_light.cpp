/*
 * Lengthens a beam every physics step until it touches the body, which pays once and stops the
 * growth.
 */
#include "weapons/bullet_light.h"

#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "weapons/knockBack.h"
#include "weapons/names.h"
#include "weapons/payCoins.h"

using namespace hr;

// Caps the life of a beam that touches nothing at half a second.
void bullet_light::onStart() { destroy(&gameObject(), 0.5); }

void bullet_light::onFixedStep()
{
    if (scaleOverDO)
        return;
    // Per step, not per second: the beam's reach depends on the step length.
    glm::vec3 s = gameObject().localScale();
    s.z += scaleSpeed;
    gameObject().setLocalScale(s);
}

void bullet_light::onTriggerEntered(const TriggerContact& t)
{
    if (hitDO)
        return;
    if (t.otherTag == tags::body) {
        payCoins(scoreAtk, gameObject(), t.other.get(), gameObject().child("hitPoint")->position());
        scaleOverDO = true;
        gameObject().get<Collider>()->setEnabled(false);
        knockBack(t);
        hitDO = true;
    }
    instantiate(fxHit, gameObject().child("hitPoint")->position(), glm::quat(1, 0, 0, 0));
    // After a contact with anything but the body, growth and collider stay on, so the beam can
    // still pay within this 0.05 s.
    destroy(&gameObject(), 0.05);
}
