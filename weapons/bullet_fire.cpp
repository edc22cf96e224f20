/*
 * Pays coins once, on the flame's first touch of the body, and ignores later contacts.
 */
#include "weapons/bullet_fire.h"

#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "weapons/knockBack.h"
#include "weapons/names.h"
#include "weapons/payCoins.h"

using namespace hr;

void bullet_fire::onTriggerEntered(const TriggerContact& t)
{
    if (hitDO)
        return;
    if (t.otherTag == tags::body) {
        payCoins(scoreAtk, gameObject(), t.other.get(), gameObject().position());
        gameObject().get<Collider>()->setEnabled(false);
        knockBack(t);
        hitDO = true;
    }
    // Reached on other contacts too, so a flame that first meets something else can still pay
    // during these two seconds.
    destroy(&gameObject(), 2.0);
}
