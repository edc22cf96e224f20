// The physics layer: rigid bodies, colliders, joints, contact events and ray casts over Bullet.
//
// It knows nothing of scene objects: the owner maps its objects to bodies and colliders through
// handles and per-collider user ids. World space is left-handed, +Y up, forward = local +Z.
// Every call with a stale handle (destroyed, or never created) does nothing; getters then return
// zero / identity / false. Nothing here is thread-safe; the world is stepped on one thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/contact_point.h"
#include "platform/physics/force_mode.h"

namespace hr::phys {

// Names a body, collider or joint of one physics world: a slot index plus that slot's
// generation; generation 0 never names anything live. (Scene objects are named by hr::Handle.)
template <class Tag>
struct SlotId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(SlotId, SlotId) = default;
};
using BodyId = SlotId<struct BodyTag>;
using ColliderId = SlotId<struct ColliderTag>;
using JointId = SlotId<struct JointTag>;

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    friend bool operator==(const Pose&, const Pose&) = default;
};

enum class ShapeKind : std::uint8_t { box, sphere, capsule };

// A collider's shape in its own unscaled space, centred on the collider's pose.
struct Shape {
    ShapeKind kind = ShapeKind::box;
    glm::vec3 halfExtents{0.5f}; // box
    float radius = 0.5f;         // sphere, capsule
    float height = 2.0f;         // capsule: tip to tip along local Y (at least 2 × radius)

    static Shape box(glm::vec3 halfExtents) { return {ShapeKind::box, halfExtents, 0.0f, 0.0f}; }
    static Shape sphere(float radius) { return {ShapeKind::sphere, glm::vec3{0.0f}, radius, 0.0f}; }
    static Shape capsule(float radius, float height) { return {ShapeKind::capsule, glm::vec3{0.0f}, radius, height}; }
};

inline constexpr int layerCount = 32;

struct ColliderDesc {
    Shape shape;
    Pose pose;               // relative to the body's origin; the world pose for a static collider
    glm::vec3 scale{1.0f};   // multiplies the shape's size (a capsule: radius by max(|x|,|z|), straight part by |y|)
    bool trigger = false;    // reports entering colliders and never pushes anything
    bool takesRays = true;   // false: ray casts pass through it
    bool enabled = true;
    int layer = 0;           // 0..31, see PhysicsWorld::setLayersMeet
    std::uint64_t userId = 0;
    float friction = 0.5f;   // a body uses the values of its first enabled solid collider
    float restitution = 0.0f;
};

struct BodyDesc {
    Pose pose;
    float mass = 1.0f;
    bool kinematic = false;  // follows the poses it is given, pushes dynamic bodies, ignores forces
    bool gravity = true;
    glm::vec3 linearVelocity{0.0f};
    glm::vec3 angularVelocity{0.0f};  // radians per second, world axes
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    // Swept collision detection, for small fast bodies: each step a sphere as thick as the body's
    // thinnest solid collider is swept from where its centre of mass was, and the body stops where
    // that sphere first met something.
    bool continuous = false;
};


enum class EventKind : std::uint8_t { collisionBegan, triggerEntered };

// One pair that began touching in the last step. Handles may be stale by the time they are read.
struct ContactEvent {
    EventKind kind = EventKind::collisionBegan;
    ColliderId a;  // collision: the older collider of the pair; trigger: the trigger
    ColliderId b;  // collision: the younger collider; trigger: the collider that entered
    std::uint64_t userA = 0;  // user ids of a and b as they were when the step ended
    std::uint64_t userB = 0;
    std::array<ContactPoint, 4> pointStore{};  // normals point from collider b toward collider a
    std::uint8_t pointCount = 0;

    std::span<const ContactPoint> points() const { return {pointStore.data(), pointCount}; }
};

struct RayHit {
    ColliderId collider;
    BodyId body;  // the collider's body; empty for a static collider
    std::uint64_t userId = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

// Angles in radians. The twist axis is the joint frame's local X; swing1 turns about its Z, swing2 about its Y.
struct ConeTwistLimits {
    float swing1 = 0.7f;
    float swing2 = 0.7f;
    float twist = 0.3f;
};

// Springs pulling two frames back into line (the pose they had when the joint was made with
// frames that coincide). Angular stiffness is torque per radian, damping torque per radian per
// second; linear stiffness force per metre, damping force per metre per second.
struct SpringParams {
    float angularStiffness = 50.0f;
    float angularDamping = 2.0f;
    bool lockLinear = true;  // the frames' origins stay together; false when another joint holds them
    // With lockLinear false: whether a spring pulls the origins together (a drive toward a place;
    // fixed when the joint is made), and how hard.
    bool linearSpring = false;
    float linearStiffness = 0.0f;
    float linearDamping = 0.0f;
};

class PhysicsWorld {
public:
    PhysicsWorld();   // empty, with the default gravity
    ~PhysicsWorld();  // frees every body, collider and joint
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- world ---
    // World gravity, default (0, -9.81, 0); bodies with gravity on follow changes at once.
    void setGravity(glm::vec3 gravity);
    glm::vec3 gravity() const;
    // Runs exactly one simulation step of h seconds and refills events().
    void step(float h);
    // Pairs that began touching in the last step, sorted by (older collider, other collider).
    const std::vector<ContactEvent>& events() const;
    // Nearest hit along the ray, no distance limit; triggers, colliders that take no rays and layers outside the mask are passed.
    std::optional<RayHit> raycast(glm::vec3 origin, glm::vec3 direction, std::uint32_t layerMask = ~0u) const;
    // Whether colliders of layers a and b meet (collide and trigger); all pairs meet by default.
    void setLayersMeet(int a, int b, bool meet);

    // --- bodies ---
    // A body with no colliders yet (it moves, but touches nothing until it gets some).
    BodyId createBody(const BodyDesc& desc);
    // Destroys the body together with its colliders and joints.
    void destroyBody(BodyId body);
    // Removes the body and its joints; its colliders stay where they are, as static colliders.
    void removeBody(BodyId body);
    bool alive(BodyId body) const;  // false once destroyed or removed
    // Switches between kinematic and dynamic; both switches start the body at rest.
    void setKinematic(BodyId body, bool kinematic);
    bool isKinematic(BodyId body) const;
    // Whether world gravity pulls the body.
    void setGravityEnabled(BodyId body, bool enabled);
    // Mass of a dynamic body (kept through kinematic spells), shared by its solid colliders by volume.
    float mass(BodyId body) const;
    // Dynamic: teleports now. Kinematic: moves there in the next step, with the velocity that implies.
    void setPose(BodyId body, const Pose& pose);
    // Puts the body there now with no implied motion, kinematic or not (placing, not moving).
    void teleport(BodyId body, const Pose& pose);
    Pose pose(BodyId body) const;  // world pose of the body's origin
    // Velocities are set on dynamic bodies only; a kinematic body's come from its motion.
    void setLinearVelocity(BodyId body, glm::vec3 velocity);
    glm::vec3 linearVelocity(BodyId body) const;
    void setAngularVelocity(BodyId body, glm::vec3 velocity);  // radians per second about world axes
    glm::vec3 angularVelocity(BodyId body) const;
    // A force along world axes, acting in the next step.
    void addForce(BodyId body, glm::vec3 force, ForceMode mode = ForceMode::force);
    // A force along the body's own axes (as it is turned now), acting in the next step.
    void addRelativeForce(BodyId body, glm::vec3 localForce, ForceMode mode = ForceMode::force);
    bool sleeping(BodyId body) const;  // at rest and skipped by the simulation until touched
    // Stops a dynamic body and puts it to sleep: it keeps its pose exactly until something
    // touches it, a force pushes it or a joint or drive on it changes. The bodies jointed to it
    // should sleep with it, or they wake it again.
    void sleep(BodyId body);
    // The impulse (N·s) the body took in the last step from what struck it: contacts with loose
    // bodies (ones with no joint: projectiles, thrown or dropped things), swept hits, and the
    // forces and impulses handed to it. Not the ground, walls, or the bodies it is jointed with.
    float struckImpulse(BodyId body) const;
    // The largest single one of those: one contact, one swept hit or the pushes (N·s).
    float hardestBlow(BodyId body) const;
    // Local centre of mass, from the enabled solid colliders (their volumes weigh).
    glm::vec3 centerOfMass(BodyId body) const;

    // --- colliders ---
    // Adds a collider to the body, or a static collider when the body is empty.
    ColliderId createCollider(BodyId body, const ColliderDesc& desc);
    void destroyCollider(ColliderId collider);  // leaves contacts and ray casts at once
    bool alive(ColliderId collider) const;
    // Moves the collider to another body (or makes it static when body is empty), at the given pose.
    void attachCollider(ColliderId collider, BodyId body, const Pose& pose);
    BodyId colliderBody(ColliderId collider) const;  // empty for a static collider
    // Disabling takes the collider out of contacts and ray casts at once; enabling brings it back.
    void setColliderEnabled(ColliderId collider, bool enabled);
    bool colliderEnabled(ColliderId collider) const;
    // Pose relative to the body, or the world pose of a static collider.
    void setColliderPose(ColliderId collider, const Pose& pose);
    Pose colliderWorldPose(ColliderId collider) const;  // where it is now, body or not
    // The object's world scale, followed as often as it changes (a growing beam every step).
    void setColliderScale(ColliderId collider, glm::vec3 scale);
    // Layer 0..31; what it meets is set by setLayersMeet.
    void setColliderLayer(ColliderId collider, int layer);
    std::uint64_t colliderUserId(ColliderId collider) const;  // 0 once the collider is gone

    // --- joints (frames are poses relative to each body's origin; an empty b means the world) ---
    // A ball joint with a cone of swing and a range of twist (shoulders, hips, neck).
    JointId addConeTwistJoint(BodyId a, BodyId b, const Pose& frameA, const Pose& frameB, const ConeTwistLimits& limits);
    // Turns about the frames' local Z, between lower and upper radians.
    JointId addHingeJoint(BodyId a, BodyId b, const Pose& frameA, const Pose& frameB, float lower, float upper);
    // Springs turning a back into line with b (or the world): what stands a knocked character up.
    // Stiffness beyond what the step can carry (about inertia / h²) is capped to keep it stable.
    JointId addSpringJoint(BodyId a, BodyId b, const Pose& frameA, const Pose& frameB, const SpringParams& params);
    // A spring joint's strengths, changed while it acts (how locked its origins are stays as made).
    void setSpring(JointId joint, const SpringParams& params);
    // Moves the frame on b (or in the world) that a spring joint pulls a's frame toward: a pose to
    // turn a limb to, or a place to drag a body to.
    void setSpringTarget(JointId joint, const Pose& frameB);
    void removeJoint(JointId joint);
    bool alive(JointId joint) const;  // false once removed, or gone with one of its bodies

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace hr::phys
