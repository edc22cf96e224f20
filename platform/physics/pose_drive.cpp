/*
 * Keeps a pose drive's target and strength, and passes the drive to the physics bridge on attach,
 * on detach and when a setter really changes a value.
 */
#include "platform/physics/pose_drive.h"

#include "platform/physics/physics_bridge.h"

namespace hr {

void PoseDrive::setTarget(const glm::vec3& point, const glm::quat& rotation)
{
    if (point == target && rotation == targetRotation)
        return;
    target = point;
    targetRotation = rotation;
    physicsBridge().driveChanged(*this);
}

// Reuses the current rotation, so an unchanged point returns early.
void PoseDrive::setTarget(const glm::vec3& point) { setTarget(point, targetRotation); }

void PoseDrive::setStrength(float s)
{
    if (s == strength)
        return;
    strength = s;
    physicsBridge().driveChanged(*this);
}

void PoseDrive::onAttach() { physicsBridge().attach(*this); }
void PoseDrive::onDetach() { physicsBridge().detach(*this); }

} // namespace hr
