#include "weapons/turretStand.h"

#include <algorithm>
#include <cmath>

#include "weapons/gun.h"

using namespace hr;

float turretStand::leanOf(const GameObject& o)
{
    return glm::degrees(std::acos(std::clamp(glm::dot(o.up(), glm::vec3(0, 1, 0)), -1.0f, 1.0f)));
}

void turretStand::onStart()
{
    // The template's placements are those of a turret standing level.
    for (const auto& part : level)
        levelRest_.push_back({part->localPosition(), part->localRotation()});
    if (head)
        headRest_ = {head->localPosition(), head->localRotation()};
}

glm::quat turretStand::heading() const
{
    const glm::vec3 f = gameObject().forward();
    const glm::vec3 flat(f.x, 0.0f, f.z);
    // Aiming straight up or down says nothing of the heading: keep the last one.
    const glm::vec3 along = glm::length(flat) > 1e-4f ? glm::normalize(flat) : lastFlat_;
    return lookRotation(along);
}

void turretStand::stand(const glm::quat& frame)
{
    // `frame` is the level turret's rotation; the parts are placed as they would be under it,
    // written in the turned turret's own frame.
    const glm::quat toLocal = glm::inverse(gameObject().rotation()) * frame;
    for (std::size_t i = 0; i < levelRest_.size() && i < std::size_t(level.count()); ++i) {
        level[int(i)]->setLocalPosition(toLocal * levelRest_[i].position);
        level[int(i)]->setLocalRotation(toLocal * levelRest_[i].rotation);
    }
    if (head)
        head->setLocalPosition(toLocal * headRest_.position); // its turn stays the gun's
}

void turretStand::onFixedStep()
{
    const gun* g = gameObject().getPtr<gun>();
    if (released_ || !g || g->overDO)
        return;
    const glm::quat upright = heading();
    lastFlat_ = upright * glm::vec3(0, 0, 1);
    stand(upright);
}

void turretStand::mouseUp()
{
    if (released_)
        return;
    released_ = true;
    const glm::quat aim = gameObject().rotation();
    const glm::quat upright = heading();
    gameObject().setRotation(upright);
    for (std::size_t i = 0; i < levelRest_.size() && i < std::size_t(level.count()); ++i) {
        level[int(i)]->setLocalPosition(levelRest_[i].position);
        level[int(i)]->setLocalRotation(levelRest_[i].rotation);
    }
    if (head) {
        // The head keeps the tilt it aimed with; the rest of the turret stands.
        head->setLocalPosition(headRest_.position);
        head->setLocalRotation(glm::inverse(upright) * aim * headRest_.rotation);
    }
}
