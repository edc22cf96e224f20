// Joints between two rigid bodies (a ragdoll's limbs): cone-twist, hinge or fixed, with an
// optional angular spring that pulls the pair back to the pose they had when joined, or to a pose
// turned from it; its strength can change while it acts (a body weakened by blows, limp, getting up).
#pragma once
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/entity.h"
#include "platform/physics/rigidbody.h"

namespace hr {

class Joint : public Component {
public:
    Handle<Rigidbody> connectedBody; // the other body (on another object)
    glm::vec3 anchor{0.0f};          // pivot in this object's own frame
    glm::vec3 axis{1.0f, 0.0f, 0.0f}; // hinge axis / twist axis, own frame
    int kind = 0;                    // 0 cone-twist, 1 hinge, 2 fixed
    float swingLimit = 30;           // degrees the axis swings, every way
    float swingLimit2 = 0;           // if above 0: degrees it swings about its frame's z instead (a hip swings far forward, less to the side)
    float twistLimit = 20;           // degrees
    // A hinge's range about its axis, in degrees; both 0: -swingLimit to +swingLimit.
    float lowerLimit = 0;
    float upperLimit = 0;
    float spring = 0;                // angular stiffness toward the rest pose (0: none)
    float damper = 0.5f;
    float strength = 1;              // scales spring and damper while the joint acts
    // The pose the spring turns toward: this body turned so from its rest, in its own frame.
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};

    // The rest pose: the joint's frame on the connected body (or in the world), taken when the
    // pair was first joined. A joint made again (its object hidden and shown) keeps it, so the
    // springs stand the pair back to the pose they were built in, not to wherever it was hidden.
    bool restTaken = false;
    glm::vec3 restPosition{0.0f};
    glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};

    // Changed while the joint acts: taken by the simulation from the next step on.
    void setStrength(float s);
    void setTargetRotation(const glm::quat& q);

    void onAttach() override;
    void onDetach() override;
    void onActiveInHierarchyChanged(bool active) override;
};

} // namespace hr
