// What the physics components ask of the physics system. Until a system is installed, a null
// bridge keeps plain state (velocity) so code runs without a simulation.
#pragma once
#include <glm/glm.hpp>

#include "platform/physics/raycast.h"
#include "platform/physics/joint.h"
#include "platform/physics/pose_drive.h"
#include "platform/physics/rigidbody.h"

namespace hr {

class PhysicsBridge {
public:
    virtual ~PhysicsBridge() = default;
    virtual void attach(Rigidbody&) {}
    virtual void detach(Rigidbody&) {}
    virtual void attach(Collider&) {}
    virtual void detach(Collider&) {}
    virtual void attach(Joint&) {}
    virtual void detach(Joint&) {}
    virtual void jointChanged(Joint&) {}
    virtual void attach(PoseDrive&) {}
    virtual void detach(PoseDrive&) {}
    virtual void driveChanged(PoseDrive&) {}
    virtual void activeChanged(Rigidbody&, bool) {}
    virtual void activeChanged(Collider&, bool) {}
    virtual void transformChanged(Rigidbody&, bool /*own*/) {}
    virtual void transformChanged(Collider&, bool /*own*/) {}
    virtual void bodyChanged(Rigidbody&) {}
    virtual void colliderChanged(Collider&) {}
    virtual glm::vec3 velocity(const Rigidbody&) const { return {}; }
    virtual void setVelocity(Rigidbody&, const glm::vec3&) {}
    virtual void addForce(Rigidbody&, const glm::vec3&, ForceMode) {}
    virtual float struckImpulse(const Rigidbody&) const { return 0; }
    virtual float hardestBlow(const Rigidbody&) const { return 0; }
    virtual void sleep(Rigidbody&) {}
    virtual bool sleeping(const Rigidbody&) const { return false; }
    virtual bool raycast(const Ray&, RaycastHit&) { return false; }
};

PhysicsBridge& physicsBridge();
void setPhysicsBridge(PhysicsBridge* bridge); // null: the do-nothing bridge

} // namespace hr
