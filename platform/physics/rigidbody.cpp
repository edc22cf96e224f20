/*
 * Connects body and collider components to the physics bridge. Setters store their flag first and
 * then hand over the component itself, while velocity, forces, sleep and impulse readings go
 * straight through without a copy kept here. Attach, detach, activity and transform callbacks are
 * forwarded the same way.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_bridge.h"

namespace hr {

void Rigidbody::setKinematic(bool k)
{
    // No equality check here: setting the same value still notifies the bridge.
    isKinematic = k;
    physicsBridge().bodyChanged(*this);
}

void Rigidbody::setUseGravity(bool on)
{
    useGravity = on;
    physicsBridge().bodyChanged(*this);
}

glm::vec3 Rigidbody::velocity() const { return physicsBridge().velocity(*this); }
void Rigidbody::setVelocity(const glm::vec3& v) { physicsBridge().setVelocity(*this, v); }

void Rigidbody::addRelativeForce(const glm::vec3& localForce, ForceMode mode)
{
    // Uses the object's rotation at the time of the call: turned 90 degrees about +Y, local (0, 0,
    // 1) becomes world (1, 0, 0).
    addForce(gameObject().rotation() * localForce, mode);
}

void Rigidbody::addForce(const glm::vec3& worldForce, ForceMode mode) { physicsBridge().addForce(*this, worldForce, mode); }
float Rigidbody::struckImpulse() const { return physicsBridge().struckImpulse(*this); }
float Rigidbody::hardestBlow() const { return physicsBridge().hardestBlow(*this); }
void Rigidbody::sleep() { physicsBridge().sleep(*this); }
bool Rigidbody::sleeping() const { return physicsBridge().sleeping(*this); }

void Rigidbody::onAttach() { physicsBridge().attach(*this); }
void Rigidbody::onDetach() { physicsBridge().detach(*this); }
void Rigidbody::onActiveInHierarchyChanged(bool active) { physicsBridge().activeChanged(*this, active); }
void Rigidbody::onTransformChanged(bool own) { physicsBridge().transformChanged(*this, own); }

void Collider::setEnabled(bool on)
{
    // Repeating the current state must not reach the bridge.
    if (enabled == on)
        return;
    enabled = on;
    physicsBridge().colliderChanged(*this);
}

Handle<Rigidbody> Collider::attachedRigidbody() const { return gameObject().getInParent<Rigidbody>(); }

GameObject& Collider::hitObject() const
{
    // Looked up again on each call; without a live body, the collider's own object is returned.
    if (Rigidbody* rb = attachedRigidbody().get())
        return rb->gameObject();
    return gameObject();
}

void Collider::onAttach() { physicsBridge().attach(*this); }
void Collider::onDetach() { physicsBridge().detach(*this); }
void Collider::onActiveInHierarchyChanged(bool active) { physicsBridge().activeChanged(*this, active); }
void Collider::onTransformChanged(bool own) { physicsBridge().transformChanged(*this, own); }

} // namespace hr
