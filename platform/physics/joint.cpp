#include "platform/physics/joint.h"

#include "platform/core/registry.h"
#include "platform/physics/physics_bridge.h"

namespace hr {

void Joint::setStrength(float s)
{
    if (s == strength)
        return;
    strength = s;
    physicsBridge().jointChanged(*this);
}

void Joint::setTargetRotation(const glm::quat& q)
{
    if (q == targetRotation)
        return;
    targetRotation = q;
    physicsBridge().jointChanged(*this);
}

void Joint::onAttach() { physicsBridge().attach(*this); }
void Joint::onDetach() { physicsBridge().detach(*this); }
// Hiding the object takes its bodies, and with them the joint, out of the world; shown again,
// the joint is made again once both bodies are back.
void Joint::onActiveInHierarchyChanged(bool active)
{
    if (active)
        physicsBridge().attach(*this);
}

} // namespace hr
