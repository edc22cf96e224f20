/*
 * Registers the physics content types with the type registry: one addType call for each type,
 * whose lambda lists the members that belong to it. The collider lambdas first run one shared list
 * and then add the sizes of their own shape, so a field listed there reaches the box, the sphere
 * and the capsule alike.
 */
#include "platform/physics/physics_types.h"

#include "platform/core/json_codecs.h"
#include "platform/physics/joint.h"
#include "platform/physics/pose_drive.h"
#include "platform/physics/rigidbody.h"

namespace hr {

namespace {
// The fields every collider shape shares.
template <class B>
void colliderFields(B& t)
{
    // A template, because the three generic lambdas below each pass in their own t.
    HR_FIELD(t, enabled);
    HR_FIELD(t, isTrigger);
    HR_FIELD(t, takesRays);
    HR_FIELD(t, center);
    HR_FIELD(t, friction);
    HR_FIELD(t, bounciness);
}
} // namespace

void registerPhysicsTypes(TypeRegistry& r)
{
    // Only members listed here reach the registry, so a new member of a type needs a line of its
    // own in that type's lambda.
    addType<Rigidbody>(r, "Rigidbody", [](auto& t) {
        HR_FIELD(t, mass);
        HR_FIELD(t, isKinematic);
        HR_FIELD(t, useGravity);
        HR_FIELD(t, continuous);
        HR_FIELD(t, drag);
        HR_FIELD(t, angularDrag);
        HR_FIELD(t, initialSpeed);
        HR_FIELD(t, freezeRotation);
    });
    addType<BoxCollider>(r, "BoxCollider", [](auto& t) {
        colliderFields(t);
        HR_FIELD(t, size);
    });
    addType<SphereCollider>(r, "SphereCollider", [](auto& t) {
        colliderFields(t);
        HR_FIELD(t, radius);
    });
    addType<CapsuleCollider>(r, "CapsuleCollider", [](auto& t) {
        colliderFields(t);
        HR_FIELD(t, radius);
        HR_FIELD(t, height);
        HR_FIELD(t, direction);
    });
    addType<Joint>(r, "Joint", [](auto& t) {
        HR_FIELD(t, connectedBody);
        HR_FIELD(t, anchor);
        HR_FIELD(t, axis);
        HR_FIELD(t, kind);
        HR_FIELD(t, swingLimit);
        HR_FIELD(t, swingLimit2);
        HR_FIELD(t, twistLimit);
        HR_FIELD(t, lowerLimit);
        HR_FIELD(t, upperLimit);
        HR_FIELD(t, spring);
        HR_FIELD(t, damper);
        HR_FIELD(t, strength);
    });
    addType<PoseDrive>(r, "PoseDrive", [](auto& t) {
        HR_FIELD(t, anchor);
        HR_FIELD(t, target);
        HR_FIELD(t, spring);
        HR_FIELD(t, damper);
        HR_FIELD(t, angularSpring);
        HR_FIELD(t, angularDamper);
        HR_FIELD(t, strength);
    });
}

} // namespace hr
