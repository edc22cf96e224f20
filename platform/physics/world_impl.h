// Internals of PhysicsWorld, shared by its source files. The only place that sees Bullet.
//
// How it maps onto Bullet:
// - A body is one btRigidBody. Its shape is its one unturned solid collider, or a compound of
//   all its enabled solid colliders placed around the centre of mass, or nothing.
// - Triggers and static colliders are btCollisionObjects of their own; a body's triggers are
//   moved to it before each step. Broadphase groups and masks keep apart what never meets.
// - Layers are checked per object in the broadphase and per child inside compounds.
// - After a step the dispatcher's manifolds (and the swept hits) are read, never changed, to
//   find the pairs that began touching; nothing is altered from inside a Bullet callback.
#pragma once

#include "platform/physics/pair_cache.h"
#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace hr::phys {

inline btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Rotations from outside are normalised; a zero quaternion (what `glm::quat{}` gives) is no turn.
inline btQuaternion toBt(const glm::quat& q)
{
    float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(n > 1e-12f))
        return btQuaternion::getIdentity();
    float inv = 1.0f / std::sqrt(n);
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform toBt(const Pose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }
inline Pose toPose(const btTransform& t) { return {toGlm(t.getOrigin()), toGlm(t.getRotation())}; }
inline btTransform offset(glm::vec3 v) { return btTransform(btQuaternion::getIdentity(), toBt(v)); }

inline constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

// Broadphase groups. Masks keep trigger-trigger, static-static and kinematic-static/kinematic apart.
enum Group : int { groupDynamic = 1, groupKinematic = 2, groupStatic = 4, groupTrigger = 8 };
inline constexpr int maskDynamic = groupDynamic | groupKinematic | groupStatic | groupTrigger;
inline constexpr int maskKinematic = groupDynamic | groupTrigger;
inline constexpr int maskStatic = groupDynamic | groupTrigger;
inline constexpr int maskTrigger = groupDynamic | groupKinematic | groupStatic;

// What a Bullet collision object stands for: user index = slot, user index 2 = this kind.
enum ObjectKind : int { objectBody = 1, objectCollider = 2 };

template <class Rec>
struct Slots {
    std::vector<Rec> recs;
    std::vector<std::uint32_t> free;

    std::uint32_t allocate()
    {
        std::uint32_t index;
        if (!free.empty()) {
            index = free.back();
            free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(recs.size());
            recs.emplace_back();
        }
        Rec& rec = recs[index];
        std::uint32_t generation = rec.generation + 1;
        rec = Rec{};
        rec.generation = generation == 0 ? 1 : generation;
        rec.live = true;
        return index;
    }
    void release(std::uint32_t index)
    {
        std::uint32_t generation = recs[index].generation;
        recs[index] = Rec{};
        recs[index].generation = generation;
        free.push_back(index);
    }
    template <class Tag>
    Rec* find(SlotId<Tag> h)
    {
        if (h.index >= recs.size() || !recs[h.index].live || recs[h.index].generation != h.generation)
            return nullptr;
        return &recs[h.index];
    }
    template <class Tag>
    const Rec* find(SlotId<Tag> h) const { return const_cast<Slots*>(this)->find(h); }
    template <class Tag>
    SlotId<Tag> handle(std::uint32_t index) const { return {index, recs[index].generation}; }
};

struct ColliderRec {
    std::uint32_t generation = 0;
    bool live = false;
    std::uint64_t serial = 0;  // creation order, never reused: orders events and names pairs
    ColliderDesc desc;
    std::uint32_t body = none;
    std::uint32_t meetBits = 0;  // layers this collider meets
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // own object: triggers and static colliders
    bool inWorld = false;                       // own object added to the Bullet world

    bool solidOnBody() const { return body != none && !desc.trigger; }
};

struct BodyRec {
    std::uint32_t generation = 0;
    bool live = false;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;  // made when the body needs one
    std::vector<std::uint32_t> colliders;       // in creation order
    std::vector<std::uint32_t> joints;
    glm::vec3 com{0.0f};  // centre of mass, relative to the body's origin
    float mass = 1.0f;
    bool kinematic = false;
    bool gravity = true;
    bool continuous = false;
    glm::vec3 pendingForce{0.0f};
    glm::vec3 pendingVelocity{0.0f};
    float pendingHardestForce = 0.0f;   // the largest single force handed to it for the next step
    float pendingHardestChange = 0.0f;  // and the largest single impulse or velocity change, as a velocity change
    float struck = 0.0f;   // impulse taken in the last step from what struck it (see struckImpulse)
    float hardest = 0.0f;  // the largest single blow of those
    void take(float impulse)
    {
        struck += impulse;
        hardest = std::max(hardest, impulse);
    }
    std::uint32_t layerBits = 0;  // layers of the enabled solid colliders
    std::uint32_t meetBits = 0;
    std::uint32_t sweepCollider = none;  // solid collider standing for the body in swept detection
    float sweepRadius = 0.0f;
    float thickness = 0.0f;  // the largest sphere inside any of its solid colliders (a limb's own radius)
    btTransform stepStart = btTransform::getIdentity();  // where the step found it
    std::vector<btVector3> restsOn;  // jointed: normals of the room surfaces it touches, after a step
    // Added to Bullet since the last step: its pairs have no collision algorithms yet, so a
    // rebuild need not clean them out of the pair cache.
    bool fresh = false;
};

enum class JointKind : std::uint8_t { coneTwist, hinge, spring };

struct JointRec {
    std::uint32_t generation = 0;
    bool live = false;
    JointKind kind = JointKind::coneTwist;
    std::uint32_t a = none;
    std::uint32_t b = none;  // none: the world
    Pose frameA;
    Pose frameB;
    SpringParams spring;  // spring joints
    std::unique_ptr<btTypedConstraint> constraint;
};

// A pair of colliders, by creation serial, older first.
struct PairKey {
    std::uint64_t older = 0;
    std::uint64_t younger = 0;
    friend auto operator<=>(const PairKey&, const PairKey&) = default;
};

// A touching pair found after a step: where its points are, and the roles of its colliders.
struct FoundPair {
    PairKey key;
    std::uint32_t order = 0;  // position in the walk: ties break the same way every time
    std::uint32_t a = none;   // event roles, see ContactEvent
    std::uint32_t b = none;
    std::int32_t source = 0;  // a dispatcher manifold, or -1 - an index into `swept`
    bool aIsBody0 = true;     // a is on the manifold's first body
    bool trigger = false;
    bool penetrating = false;
};

// The first thing a swept body met in a step.
struct SweepResult {
    std::uint32_t collider = none;
    btScalar fraction = 1;  // of the step's motion
    btVector3 point;        // on the surface met
    btVector3 normal;       // from that surface toward the mover
    btVector3 at;           // the mover's centre when they met
    btVector3 pointNow;     // the point met, on the surface where it is at the end of the step
};

struct SweptHit {
    std::uint32_t mover = none;
    std::uint32_t hit = none;
    btVector3 point;
    btVector3 normal;  // from the hit collider toward the mover
};

class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorld::Impl& world) : world_(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

private:
    const PhysicsWorld::Impl& world_;
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    // Bullet's pieces, in construction order.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    IndexedPairCache pairs;
    btDbvtBroadphase broadphase{&pairs};
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter{*this};
    btEmptyShape emptyShape;

    Slots<BodyRec> bodies;
    Slots<ColliderRec> colliders;
    Slots<JointRec> joints;
    std::uint64_t nextSerial = 1;
    std::array<std::uint32_t, layerCount> meetRows{};
    bool filterDirty = false;

    std::vector<ContactEvent> events;
    std::vector<PairKey> touching;  // sorted; the pairs touching after the last step
    // Colliders that left the world since the last step: their pairs begin afresh if found again.
    std::vector<std::uint64_t> forgotten;
    std::vector<PairKey> nextTouching;
    std::vector<FoundPair> found;
    std::vector<SweptHit> swept;
    std::vector<const btCollisionObject*> sweepCandidates;
    std::vector<std::uint32_t> touched;  // bodies whose restsOn holds normals from the last step
    std::vector<std::uint32_t> order;    // joints, from the root of each jointed body outward
    struct Moving {
        btRigidBody* rb;
        btTransform from, to;
    };
    std::vector<Moving> moving;  // kinematic bodies during a step taken in parts

    // --- lookups ---
    struct ObjectInfo {
        std::uint32_t owner = none;  // body slot
        std::uint32_t layerBits = ~0u;
        std::uint32_t meetBits = ~0u;
    };
    ObjectInfo info(const btCollisionObject* object) const;
    // The collider behind a contact or hit on `object`; childIndex names the child of a compound.
    std::uint32_t colliderAt(const btCollisionObject* object, int childIndex) const;
    bool collidersMeet(std::uint32_t a, std::uint32_t b) const;
    std::uint32_t meetBitsOf(std::uint32_t layerBits) const;

    // --- bodies ---
    btTransform objectTransform(const BodyRec& b) const;  // the body's origin, not its centre of mass
    void rebuildBody(std::uint32_t body);
    void addBodyToWorld(BodyRec& b);
    void updateJointFrames(const BodyRec& b);
    void fitSprings(float h);
    void steadyTurning(BodyRec& b);
    void closeJoints();
    void removeJoint(std::uint32_t joint);

    // --- colliders ---
    std::unique_ptr<btCollisionShape> makeShape(std::uint32_t slot, const ColliderDesc& desc);
    void applyScale(ColliderRec& c);
    btTransform colliderWorld(const ColliderRec& c) const;
    void ensureOwnObject(std::uint32_t slot);
    void enterWorld(std::uint32_t slot);
    void leaveWorld(std::uint32_t slot);
    void forgetPairs(std::uint64_t serial);
    void wakeAround(const btCollisionObject& object);
    void refilter();

    // --- stepping ---
    void beforeStep(float h);
    void sweepContinuous();
    // The first solid collider the body's sweep sphere meets moving from `from` to `to`.
    bool sweepBody(std::uint32_t body, const btVector3& from, const btVector3& to, SweepResult& out);
    // Exchanges the impulse of a swept hit between the mover and the body it met.
    void strike(std::uint32_t mover, std::uint32_t hitCollider, const btVector3& point, const btVector3& pointOnHit,
                const btVector3& normal);
    // Bullet's step of h seconds, in parts while a jointed body moves fast.
    void advance(float h);
    void collectContacts();
    // Adds the impulses of the step's contacts with loose bodies to what each body was struck by.
    void gatherStrikes();
    // Fills roles and key for colliders c0 (first body) and c1; false when the pair is not reported.
    bool classify(std::uint32_t c0, std::uint32_t c1, FoundPair& pair) const;
    void addPoints(ContactEvent& event, const FoundPair& pair) const;
};

} // namespace hr::phys
