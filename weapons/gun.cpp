/*
 * Picks one aiming point at start, turns towards it on physics steps and fires when the cadence
 * allows. Firing spawns the muzzle effect and the projectile, then hands the gun's values to
 * whichever projectile behaviour the shot carries. Release sets overDO, which ends both aiming and
 * firing and is read by muzzleAim too.
 */
#include "weapons/gun.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "weapons/bullet.h"
#include "weapons/bullet_fire.h"
#include "weapons/bullet_light.h"
#include "weapons/names.h"

using namespace hr;

void gun::onStart()
{
    playerPoint = findAllWithTag(tags::playerPoint);
    std::string names = "[";
    for (int i = 0; i < playerPoint.count(); ++i)
        names += (i ? ", " : "") + playerPoint[i]->name;
    log::info(names + "]");
    playerPointNum = hr::random().range(0, playerPoint.count());
}

void gun::onFixedStep()
{
    if (overDO)
        return;
    gameObject().lookAt(playerPoint[playerPointNum]->position());
    if (!Time::past(timeTemp))
        return;
    fire();
    // Counted from this shot, so a late one is not made up for: fired at 10.02 with atkCD 0.5, the
    // next waits until 10.52.
    timeTemp = static_cast<float>(Time::game() + atkCD);
}

void gun::fire()
{
    instantiate(fxFire, firePoint->position(), firePoint->rotation());
    GameObject* shot = instantiate(bullet, firePoint->position(), firePoint->rotation());
    // Drawn one by one: x, then y, then z.
    const float dx = hr::random().range(-piancha, piancha);
    const float dy = hr::random().range(-piancha, piancha);
    const float dz = hr::random().range(-piancha, piancha);
    shot->setEulerAngles(shot->eulerAngles() + glm::vec3(dx, dy, dz));

    // The leading :: reaches the class; inside gun, plain bullet means the template field.
    if (auto b = shot->get<::bullet>()) {
        b->forceCount = forceCount;
        b->scoreAtk = scoreAtk;
    } else if (auto l = shot->get<bullet_light>()) {
        l->scoreAtk = scoreAtk;
    } else if (auto f = shot->get<bullet_fire>()) {
        f->scoreAtk = scoreAtk;
    }

    if (gunHasCasing) {
        GameObject* casing = world().instantiate(*gunCasingPrefab.object.require(), gunCasingPositionRef->position(),
                                                 gunCasingPositionRef->rotation(), &gameObject());
        casing->setLocalScale(glm::vec3(3.0f));
    }
}

void gun::mouseUp()
{
    gameObject().get<Rigidbody>()->setKinematic(false);
    overDO = true;
    destroy(&gameObject(), 5.0);
}
