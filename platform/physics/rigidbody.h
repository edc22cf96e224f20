// Rigid bodies and colliders as components of scene objects.
#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/entity.h"
#include "platform/physics/force_mode.h"

namespace hr {

class Rigidbody : public Component {
public:
    float mass = 1;
    bool isKinematic = false;
    bool useGravity = true;
    bool continuous = false;    // continuous collision detection, for small fast bodies
    float drag = 0;
    float angularDrag = 0.05f;
    float initialSpeed = 0;     // velocity along the forward axis when the body enters the world
    bool freezeRotation = false;

    void setKinematic(bool kinematic);
    void setUseGravity(bool on);
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    // Force along the body's own axes.
    void addRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::force);
    void addForce(const glm::vec3& worldForce, ForceMode mode = ForceMode::force);
    // The impulse (N·s) the body took in the last physics step from what struck it: loose bodies
    // (projectiles, thrown or dropped things) and the forces code gave it; not the ground, the
    // room or the bodies it is jointed with.
    float struckImpulse() const;
    // The largest single blow of those: a shell, not a hail of bullets.
    float hardestBlow() const;
    // Puts the body, at rest, to sleep: it keeps its pose exactly until it is touched, pushed or
    // a joint on it changes (see PhysicsWorld::sleep).
    void sleep();
    bool sleeping() const;

    // Engine side (the physics system).
    void onAttach() override;
    void onDetach() override;
    void onActiveInHierarchyChanged(bool active) override;
    void onTransformChanged(bool own) override;
};

class Collider : public Component {
public:
    bool enabled = true;
    bool isTrigger = false;
    bool takesRays = true;   // false: ray casts pass through (held weapons, projectiles, effects)
    glm::vec3 center{0.0f};  // offset in the object's own frame
    float friction = 0.6f;
    float bounciness = 0.1f;

    void setEnabled(bool on);
    bool isEnabled() const { return enabled; }
    // The rigid body this collider belongs to: on its object or the nearest ancestor.
    Handle<Rigidbody> attachedRigidbody() const;
    // The object collisions name for this collider: its body's object, else its own.
    GameObject& hitObject() const;

    // Engine side.
    void onAttach() override;
    void onDetach() override;
    void onActiveInHierarchyChanged(bool active) override;
    void onTransformChanged(bool own) override;
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1; // 0 = x, 1 = y, 2 = z
};

} // namespace hr
