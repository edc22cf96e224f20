// The scene's physics: maps rigid bodies, colliders and joints of live objects onto the physics
// world, steps it in the fixed step, writes dynamic bodies back and hands out contact events.
#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/system.h"
#include "platform/physics/physics_bridge.h"
#include "platform/physics/physics_world.h"

namespace hr {

class PhysicsSystem : public EngineSystem, public PhysicsBridge {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    phys::PhysicsWorld& world() { return *world_; }

    // EngineSystem
    void physicsStep(double h) override;
    void physicsNotify() override;
    void sceneLoaded() override;

    // PhysicsBridge
    void attach(Rigidbody& rb) override;
    void detach(Rigidbody& rb) override;
    void attach(Collider& c) override;
    void detach(Collider& c) override;
    void attach(Joint& j) override;
    void detach(Joint& j) override;
    void jointChanged(Joint& j) override;
    void attach(PoseDrive& d) override;
    void detach(PoseDrive& d) override;
    void driveChanged(PoseDrive& d) override;
    void activeChanged(Rigidbody& rb, bool active) override;
    void activeChanged(Collider& c, bool active) override;
    void transformChanged(Rigidbody& rb, bool own) override;
    void transformChanged(Collider& c, bool own) override;
    void bodyChanged(Rigidbody& rb) override;
    void colliderChanged(Collider& c) override;
    glm::vec3 velocity(const Rigidbody& rb) const override;
    void setVelocity(Rigidbody& rb, const glm::vec3& v) override;
    void addForce(Rigidbody& rb, const glm::vec3& f, ForceMode mode) override;
    float struckImpulse(const Rigidbody& rb) const override;
    float hardestBlow(const Rigidbody& rb) const override;
    void sleep(Rigidbody& rb) override;
    bool sleeping(const Rigidbody& rb) const override;
    bool raycast(const Ray& ray, RaycastHit& hit) override;

    std::size_t bodyCount() const { return bodies_.size(); }

    // Far below any room: a body that falls from the floor passes it after about 4.5 s.
    static constexpr double kDefaultKillHeight = -100;
    double killHeight() const { return killHeight_; }
    std::size_t lastEventCount() const { return lastEvents_; }

private:
    // Each body lists what hangs on it, so that removing one costs the same in any scene.
    struct BodyEntry {
        Handle<Rigidbody> rb;
        phys::BodyId id;
        std::vector<const Collider*> colliders; // colliders whose owner is this body
        std::vector<const Joint*> joints;       // joints made with this body, either end
    };
    struct ColliderEntry {
        Handle<Collider> c;
        phys::ColliderId id;
        Handle<Rigidbody> owner; // the body it sits on, none when static
    };
    struct JointEntry {
        Handle<Joint> j;
        std::vector<phys::JointId> ids;
        const Rigidbody* a = nullptr; // the bodies it was made with
        const Rigidbody* b = nullptr;
        phys::JointId spring;         // the spring among ids, if it has one
        phys::Pose springA, springB;  // its frames as made: on a, and the rest on b (or the world)
    };
    // A drive is a spring joint from its body to the world, made again whenever its body is.
    struct DriveEntry {
        Handle<PoseDrive> d;
        phys::JointId id;
        phys::BodyId body;
    };
    // Bodies in write-back order: parents before children, then creation order. Kept across
    // steps and sorted only when a body arrives out of order or changes depth.
    struct WriteBack {
        int depth;
        std::uint64_t serial;
        Rigidbody* rb; // valid while the world's body `id` lives
        phys::BodyId id;
    };
    struct Kinematic {
        Rigidbody* rb; // valid while `id` lives and the entry for rb holds it
        phys::BodyId id;
    };

    void createBody(Rigidbody& rb);
    void destroyBody(Rigidbody& rb, bool keepColliders);
    void createCollider(Collider& c);
    void destroyCollider(Collider& c);
    void placeCollider(Collider& c, ColliderEntry& e);
    void createJoint(Joint& j);
    void destroyJoint(Joint& j);
    void applySpring(const Joint& j, const JointEntry& e);
    void updateDrives();
    void applyDrive(const PoseDrive& d, const DriveEntry& e);
    phys::ColliderDesc describe(const Collider& c) const;
    phys::Pose relativePose(const Collider& c, const Rigidbody* rb) const;
    glm::vec3 shapeScale(const Collider& c) const;
    BodyEntry* body(const Rigidbody& rb);
    const BodyEntry* body(const Rigidbody& rb) const;
    ColliderEntry* collider(const Collider& c);
    void applyLayerSettings();
    void writeBack();

    std::unique_ptr<phys::PhysicsWorld> world_;
    std::unordered_map<const Rigidbody*, BodyEntry> bodies_;
    std::unordered_map<const Collider*, ColliderEntry> colliders_;
    std::unordered_map<const Joint*, JointEntry> joints_;
    std::vector<Handle<Joint>> pendingJoints_;
    std::vector<DriveEntry> drives_; // in the order they were attached
    std::vector<Kinematic> kinematic_;
    std::vector<WriteBack> writeOrder_;
    bool writeOrderSorted_ = true;
    bool writingBack_ = false;
    std::size_t lastEvents_ = 0;
    double killHeight_ = kDefaultKillHeight; // dynamic bodies below it are removed with their object
};

} // namespace hr
