/*
 * Drives a tank in along its forward axis, stands it past posXstop while the turret tracks the
 * aiming point and fires on a timer, then backs it out. stopDO selects driving or firing. The last
 * shot in fire() clears it and negates speed, so the driving branch carries the tank back behind
 * posXbegin, where it is destroyed.
 */
#include "weapons/atkTank.h"

#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/device/vibration.h"
#include "weapons/bullet.h"
#include "weapons/cameraJump.h"
#include "weapons/names.h"

using namespace hr;

void atkTank::onStart()
{
    for (const Handle<GameObject>& p : findAllWithTag(tags::playerPoint))
        if (p->name == "playerPoint (1)") {
            playerPoint = p;
            break;
        }
    tankHead = gameObject().child("head");
    posXbegin = gameObject().position().x;
}

void atkTank::onFixedStep()
{
    const float h = static_cast<float>(Time::delta());
    if (!stopDO) {
        gameObject().translate(glm::vec3(0, 0, speed * h), Space::self);
        const float x = gameObject().position().x;
        if (x > posXstop) {
            stopDO = true;
            timeTemp = static_cast<float>(Time::game() + atkCD);
        } else if (x < posXbegin) {
            destroy(&gameObject());
        }
        return;
    }

    GameObject& head = *tankHead;
    const glm::quat aim = lookRotation(playerPoint->position() - head.position());
    // Covers a fraction of the remaining angle, 4% for a 0.02 s step, so the turret lags a moving
    // target.
    head.setRotation(slerpClamped(head.rotation(), aim, 2.0f * h));
    // With atkCD 3 and atkNumMax 5, shots fall about 3, 6, 9, 12 and 15 seconds after arrival.
    if (!Time::past(timeTemp))
        return;
    fire();
    timeTemp = static_cast<float>(Time::game() + atkCD);
}

void atkTank::fire()
{
    instantiate(fxFire, firePoint->position(), firePoint->rotation());
    GameObject* shot = instantiate(bullet, firePoint->position(), firePoint->rotation());
    if (auto b = shot->get<::bullet>()) {
        b->forceCount = forceCount;
        b->scoreAtk = scoreAtk;
    }
    findWithTag(tags::mainCamera)->get<cameraJump>()->camera_jump();
    device::vibrate();
    ++atkNum;
    if (atkNum == atkNumMax) {
        stopDO = false;
        speed = -speed;
    }
}
