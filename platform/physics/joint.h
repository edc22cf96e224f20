// Joints between two rigid bodies (a ragdoll's limbs): cone-twist, hinge or fixed, with an
// optional angular spring that pulls the pair back to the pose they had when joined.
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
    float swingLimit = 30;           // degrees
    float twistLimit = 20;           // degrees
    float spring = 0;                // angular stiffness toward the rest pose (0: none)
    float damper = 0.5f;

    // The rest pose: the joint's frame on the connected body (or in the world), taken when the
    // pair was first joined. A joint made again (its object hidden and shown) keeps it, so the
    // springs stand the pair back to the pose they were built in, not to wherever it was hidden.
    bool restTaken = false;
    glm::vec3 restPosition{0.0f};
    glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};

    void onAttach() override;
    void onDetach() override;
    void onActiveInHierarchyChanged(bool active) override;
};

} // namespace hr
