#include "platform/physics/rigidbody.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_bridge.h"

namespace hr {

Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o), mass(o.mass), isKinematic(o.isKinematic), useGravity(o.useGravity), continuous(o.continuous),
      drag(o.drag), angularDrag(o.angularDrag), initialSpeed(o.initialSpeed), freezeRotation(o.freezeRotation)
{
}

void Rigidbody::setKinematic(bool k)
{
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
    addForce(gameObject().rotation() * localForce, mode);
}

void Rigidbody::addForce(const glm::vec3& worldForce, ForceMode mode) { physicsBridge().addForce(*this, worldForce, mode); }

void Rigidbody::onAttach() { physicsBridge().attach(*this); }
void Rigidbody::onDetach() { physicsBridge().detach(*this); }
void Rigidbody::onActiveInHierarchyChanged(bool active) { physicsBridge().activeChanged(*this, active); }
void Rigidbody::onTransformChanged(bool own) { physicsBridge().transformChanged(*this, own); }

Collider::Collider(const Collider& o)
    : Component(o), enabled(o.enabled), isTrigger(o.isTrigger), takesRays(o.takesRays), center(o.center),
      friction(o.friction), bounciness(o.bounciness)
{
}

void Collider::setEnabled(bool on)
{
    if (enabled == on)
        return;
    enabled = on;
    physicsBridge().colliderChanged(*this);
}

Handle<Rigidbody> Collider::attachedRigidbody() const { return gameObject().getInParent<Rigidbody>(); }

GameObject& Collider::hitObject() const
{
    if (Rigidbody* rb = attachedRigidbody().get())
        return rb->gameObject();
    return gameObject();
}

void Collider::onAttach() { physicsBridge().attach(*this); }
void Collider::onDetach() { physicsBridge().detach(*this); }
void Collider::onActiveInHierarchyChanged(bool active) { physicsBridge().activeChanged(*this, active); }
void Collider::onTransformChanged(bool own) { physicsBridge().transformChanged(*this, own); }

namespace {
template <class T>
void colliderFields(TypeBuilder<T>& t)
{
    t.field("enabled", &T::enabled);
    t.field("isTrigger", &T::isTrigger);
    t.field("takesRays", &T::takesRays);
    t.field("center", &T::center);
    t.field("friction", &T::friction);
    t.field("bounciness", &T::bounciness);
}
} // namespace

HR_REGISTER(Rigidbody)
{
    t.field("mass", &Rigidbody::mass);
    t.field("isKinematic", &Rigidbody::isKinematic);
    t.field("useGravity", &Rigidbody::useGravity);
    t.field("continuous", &Rigidbody::continuous);
    t.field("drag", &Rigidbody::drag);
    t.field("angularDrag", &Rigidbody::angularDrag);
    t.field("initialSpeed", &Rigidbody::initialSpeed);
    t.field("freezeRotation", &Rigidbody::freezeRotation);
}
HR_REGISTER(BoxCollider)
{
    colliderFields(t);
    t.field("size", &BoxCollider::size);
}
HR_REGISTER(SphereCollider)
{
    colliderFields(t);
    t.field("radius", &SphereCollider::radius);
}
HR_REGISTER(CapsuleCollider)
{
    colliderFields(t);
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
    t.field("direction", &CapsuleCollider::direction);
}

} // namespace hr
