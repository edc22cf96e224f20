// A body held to a pose in the world by springs: the soft hold that keeps a standing figure's
// hips at their place, or a finger dragging a point of a body along.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"

namespace hr {

// On an object with a dynamic rigid body (on a kinematic one it waits until the body is dynamic).
class PoseDrive : public Component {
public:
    glm::vec3 anchor{0.0f};                         // the point held, in this object's own frame
    glm::vec3 target{0.0f};                         // where that point is pulled, in the world
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f}; // the world rotation the body is turned to
    float spring = 0;         // pull per metre away from the target (N/m); 0: none
    float damper = 0;         // N per m/s
    float angularSpring = 0;  // turn per radian (N·m/rad); 0: the body turns freely
    float angularDamper = 0;
    float strength = 1;       // scales all four

    // Changed while the drive acts: taken by the simulation from the next step on.
    void setTarget(const glm::vec3& point, const glm::quat& rotation);
    void setTarget(const glm::vec3& point);
    void setStrength(float s);

    void onAttach() override;
    void onDetach() override;
};

} // namespace hr
