/*
 * Keeps a Bullet world in step with records of bodies, colliders and joints that callers address
 * by id; an id whose record is gone does nothing or yields a neutral value. Solid colliders on a
 * body have no Bullet object: rebuildBody folds them into the body's shape, mass, inertia and
 * layer bits. Static colliders and triggers own an object. Changes to colliders pass through
 * enterWorld and leaveWorld, which choose between the two ways and wake the neighbours. Pushes and
 * layer rules are only noted when they are set.
 */
#include "platform/physics/world_impl.h"

#include "platform/core/log.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace hr::phys {

namespace {

// The floor for a body's mass in createBody, so that dividing by the mass stays finite.
constexpr float minMass = 1e-6f;
// The floor for scales and for shape sizes: a flat or empty collider becomes very thin instead of
// having no volume.
constexpr float minScale = 1e-4f;
// Bullet's defaults (0.8 m/s, 1 rad/s) put a slowly swinging body to sleep well before it settles.
constexpr float sleepLinear = 0.1f;
constexpr float sleepAngular = 0.1f;

// Child shapes of compounds carry their world and collider slot, so that this one global hook of
// Bullet can keep colliders of layers that do not meet apart inside a compound.
bool childShapesMeet(const btCollisionShape* s0, const btCollisionShape* s1)
{
    // The hook serves every world in the process. Shapes without a world pointer, or from two
    // worlds, are not ours to judge, so their pair goes through.
    const auto* w0 = static_cast<const PhysicsWorld::Impl*>(s0->getUserPointer());
    const auto* w1 = static_cast<const PhysicsWorld::Impl*>(s1->getUserPointer());
    if (w0 == nullptr || w0 != w1 || s0->getUserIndex() < 0 || s1->getUserIndex() < 0)
        return true;
    return w0->collidersMeet(static_cast<std::uint32_t>(s0->getUserIndex()), static_cast<std::uint32_t>(s1->getUserIndex()));
}

// A jointed part that landed in the floor (a limb falling fast) is pushed back out within a step
// or two instead of over ten (Bullet takes back a fifth of the depth a step): lying there it
// would show through the floor, and its joints would hold its neighbours down with it. Only the
// parts of jointed bodies ask for this (see steadyTurning).
bool jointedContact(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int, int)
{
    // Takes back 0.8 of the depth a step: 0.1 m deep leaves about 0.02 m after one step and 0.004
    // m after two. Bullet reads this value only when the flag below is set; otherwise the world's
    // own setting applies.
    cp.m_contactERP = 0.8f;
    cp.m_contactPointFlags |= BT_CONTACT_FLAG_HAS_CONTACT_ERP;
    return true;
}

// Mirroring does not change a box, sphere or capsule, so the sign is dropped: a scale of (-2, 0,
// 1) becomes (2, 0.0001, 1).
glm::vec3 absScale(glm::vec3 s)
{
    return glm::max(glm::abs(s), glm::vec3{minScale});
}

// The scaled size of a collider, as Bullet sees it.
struct Sized {
    ShapeKind kind;
    glm::vec3 halfExtents;
    float radius;
    float halfStraight;  // capsule: half the length of the straight part
};

// Must follow the same rules as makeShape and applyScale together, or mass and sweep radius would
// no longer fit the shape that collides. A capsule of radius 0.5 and height 2 scaled by (1, 2, 3)
// gets radius 0.5 * 3 = 1.5 and a straight part of 2 - 2 * 0.5 = 1, doubled by y, so halfStraight
// is 1.
Sized sized(const ColliderDesc& d)
{
    glm::vec3 s = absScale(d.scale);
    switch (d.shape.kind) {
    case ShapeKind::box:
        return {ShapeKind::box, glm::max(d.shape.halfExtents, glm::vec3{minScale}) * s, 0.0f, 0.0f};
    case ShapeKind::sphere:
        return {ShapeKind::sphere, {}, std::max(d.shape.radius, minScale) * std::max({s.x, s.y, s.z}), 0.0f};
    case ShapeKind::capsule: {
        float r = std::max(d.shape.radius, minScale);
        float straight = std::max(d.shape.height - 2.0f * r, 0.0f);
        return {ShapeKind::capsule, {}, r * std::max(s.x, s.z), 0.5f * straight * s.y};
    }
    }
    return {};
}

// The two caps of a capsule add up to one sphere. With radius 0.5 and halfStraight 0.5 that is
// 0.785 for the cylinder plus 0.524 for the caps, about 1.309.
float volumeOf(const Sized& s)
{
    constexpr float pi = glm::pi<float>();
    switch (s.kind) {
    case ShapeKind::box: return 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
    case ShapeKind::sphere: return 4.0f / 3.0f * pi * s.radius * s.radius * s.radius;
    case ShapeKind::capsule:
        return pi * s.radius * s.radius * (2.0f * s.halfStraight) + 4.0f / 3.0f * pi * s.radius * s.radius * s.radius;
    }
    return 0.0f;
}

// Radius of the largest sphere that fits in the shape: what a sweep may stand for.
float innerRadius(const Sized& s)
{
    switch (s.kind) {
    case ShapeKind::box: return std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
    case ShapeKind::sphere:
    case ShapeKind::capsule: return s.radius;
    }
    return 0.0f;
}

// Both q and -q stand for the same rotation, hence the absolute value of w. For a unit quaternion
// w is the cosine of half the angle, so turns below roughly 0.16 degrees count as none.
bool isIdentity(const glm::quat& q)
{
    return std::abs(std::abs(q.w) - 1.0f) < 1e-6f;
}

void fitBoxMargin(btBoxShape& box)
{
    // The margin lies inside a box's extents; keep it well below the thinnest one.
    btVector3 half = box.getHalfExtentsWithMargin();
    // A thinnest half extent of 0.05 gives a margin of 0.01; from 0.2 upwards the margin stays at
    // 0.04. This depends on the scaled size, so it has to run again after each change of scale.
    float thinnest = std::min({half.x(), half.y(), half.z()});
    box.setMargin(std::min(0.04f, 0.2f * thinnest));
}

} // namespace

// ---------------------------------------------------------------- filter

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const
{
    // Both sides must accept each other's group. This cheap test comes before any record is looked
    // up.
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
        return false;
    auto i0 = world_.info(static_cast<const btCollisionObject*>(p0->m_clientObject));
    auto i1 = world_.info(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (i0.owner != none && i0.owner == i1.owner)
        return false;  // a body's triggers never report its own colliders
    // One direction is enough, because setLayersMeet keeps the rows symmetric. A body's bits join
    // the layers of all its solid colliders, so the pair passes when any of them may meet;
    // childShapesMeet then sorts out the single children.
    return (i0.meetBits & i1.layerBits) != 0;
}

// ---------------------------------------------------------------- impl

PhysicsWorld::Impl::Impl()
{
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // At the start each layer meets every layer, itself included.
    meetRows.fill(~0u);
    // These hooks are globals of Bullet: the first world installs them and later worlds find them
    // set. A hook that is already there is left in place.
    if (gCompoundChildShapePairCallback == nullptr)
        gCompoundChildShapePairCallback = childShapesMeet;
    if (gCompoundCompoundChildShapePairCallback == nullptr)
        gCompoundCompoundChildShapePairCallback = childShapesMeet;
    if (gContactAddedCallback == nullptr)
        gContactAddedCallback = jointedContact;
}

PhysicsWorld::Impl::~Impl()
{
    // The records own the Bullet objects, so the world has to let go of them before the records
    // are destroyed. Constraints go first, because they refer to the bodies.
    for (auto& j : joints.recs)
        if (j.live)
            world.removeConstraint(j.constraint.get());
    for (auto& b : bodies.recs)
        if (b.live)
            world.removeRigidBody(b.rb.get());
    for (auto& c : colliders.recs)
        if (c.live && c.inWorld)
            world.removeCollisionObject(c.object.get());
}

// Turns a Bullet object back into its record by way of the two user indices: the second says which
// pool, the first which slot. A body is its own owner, and a trigger on it reports the same owner,
// which is how the filter recognises the two as one. Static colliders report none.
PhysicsWorld::Impl::ObjectInfo PhysicsWorld::Impl::info(const btCollisionObject* object) const
{
    auto slot = static_cast<std::uint32_t>(object->getUserIndex());
    switch (object->getUserIndex2()) {
    case objectBody: {
        const BodyRec& b = bodies.recs[slot];
        return {slot, b.layerBits, b.meetBits};
    }
    case objectCollider: {
        const ColliderRec& c = colliders.recs[slot];
        return {c.body, 1u << c.desc.layer, c.meetBits};
    }
    default: return {};
    }
}

// Finds the collider behind a hit. In a compound the child index picks the shape; for a plain
// shape the index is ignored. An index outside the children, or a shape that this world did not
// make, gives none.
std::uint32_t PhysicsWorld::Impl::colliderAt(const btCollisionObject* object, int childIndex) const
{
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes())
            return none;
        shape = compound->getChildShape(childIndex);
    }
    if (shape->getUserPointer() != this || shape->getUserIndex() < 0)
        return none;
    return static_cast<std::uint32_t>(shape->getUserIndex());
}

bool PhysicsWorld::Impl::collidersMeet(std::uint32_t a, std::uint32_t b) const
{
    // The shift binds tighter than the mask. If a meets layers 0 and 3 its bits are 1001; b on
    // layer 3 shifts that to 1, a meeting, and b on layer 1 shifts it to 100, whose last bit is 0.
    return (colliders.recs[a].meetBits >> colliders.recs[b].desc.layer & 1u) != 0;
}

// Joins the rows of each layer that is set: bits 101 give row 0 | row 2. A body without solid
// colliders has no layer bits, gets 0 and so pairs with nothing.
std::uint32_t PhysicsWorld::Impl::meetBitsOf(std::uint32_t layerBits) const
{
    std::uint32_t bits = 0;
    for (int layer = 0; layer < layerCount; ++layer)
        if ((layerBits >> layer & 1u) != 0)
            bits |= meetRows[layer];
    return bits;
}

void PhysicsWorld::Impl::refilter()
{
    filterDirty = false;
    // The cached bits must be renewed before the proxies are, because the pair filter reads them
    // while the broadphase pairs again.
    for (auto& c : colliders.recs)
        if (c.live)
            c.meetBits = meetRows[c.desc.layer];
    for (auto& b : bodies.recs)
        if (b.live)
            b.meetBits = meetBitsOf(b.layerBits);
    // New proxies make the broadphase pair everything again under the new rules.
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        world.refreshBroadphaseProxy(objects[i]);
        // A sleeping body may just have lost what it rests on, so it has to be simulated again to
        // notice.
        if (!objects[i]->isStaticOrKinematicObject())
            objects[i]->activate(true);
    }
}

// ---------------------------------------------------------------- bodies

btTransform PhysicsWorld::Impl::objectTransform(const BodyRec& b) const
{
    // Bullet places a body by its centre of mass, while callers think of the object's origin. With
    // com (0, 1, 0) and an unrotated Bullet body at (0, 5, 0), the object is at (0, 4, 0).
    return b.rb->getWorldTransform() * offset(-b.com);
}

void PhysicsWorld::Impl::addBodyToWorld(BodyRec& b)
{
    // No pairs have been worked out for the new proxy yet, which lets rebuildBody skip its costly
    // clean-up.
    b.fresh = true;
    if (b.kinematic)
        world.addRigidBody(b.rb.get(), groupKinematic, maskKinematic);
    else
        world.addRigidBody(b.rb.get(), groupDynamic, maskDynamic);
    // A body with gravity switched off must hold none once it is in the world, whatever it carried
    // before.
    if (!b.gravity)
        b.rb->setGravity(btVector3(0, 0, 0));
}

// Derives all that a body takes from its solid colliders: centre of mass, inertia, shape, surface,
// layer bits and sweep sizes. It has to run after any change to the set, pose, scale or enabled
// state of those colliders. The object's origin stays where it is throughout; only the centre of
// mass moves under it.
void PhysicsWorld::Impl::rebuildBody(std::uint32_t slot)
{
    BodyRec& b = bodies.recs[slot];
    btRigidBody& rb = *b.rb;
    // Both poses are read with the old centre of mass, so they must be taken before b.com is
    // overwritten.
    const btTransform objectNow = objectTransform(b);
    const btTransform objectBefore = rb.getInterpolationWorldTransform() * offset(-b.com);
    const glm::vec3 oldCom = b.com;

    struct Part {
        std::uint32_t slot;
        Sized size;
        float volume;
    };
    std::vector<Part> parts;
    // Triggers and disabled colliders add neither mass nor shape. leaveWorld relies on this to
    // take a collider out.
    for (std::uint32_t cs : b.colliders) {
        const ColliderRec& c = colliders.recs[cs];
        if (c.desc.enabled && !c.desc.trigger) {
            Sized s = sized(c.desc);
            parts.push_back({cs, s, volumeOf(s)});
        }
    }

    // Centre of mass and inertia: the solid colliders share the mass by volume.
    float total = 0.0f;
    glm::vec3 com{0.0f};
    // Sums the centres weighted by volume. Volumes 1 at x = 0 and 3 at x = 4 put the centre at x =
    // 12 / 4 = 3, and a mass of 8 is then shared as 2 and 6.
    for (const Part& p : parts) {
        total += p.volume;
        com += p.volume * colliders.recs[p.slot].desc.pose.position;
    }
    com = total > 0.0f ? com / total : glm::vec3{0.0f};
    glm::mat3 inertia{0.0f};
    for (const Part& p : parts) {
        const ColliderRec& c = colliders.recs[p.slot];
        // Sizes have a floor above zero, so total is positive whenever this loop runs; without
        // parts it does not run at all.
        float m = b.mass * p.volume / total;
        btVector3 local;
        c.shape->calculateLocalInertia(m, local);
        glm::mat3 r = glm::mat3_cast(c.desc.pose.rotation);
        // Turns the collider's own moments from its axes into the body's.
        glm::mat3 own = r * glm::mat3(glm::vec3{local.x(), 0, 0}, glm::vec3{0, local.y(), 0}, glm::vec3{0, 0, local.z()}) *
                        glm::transpose(r);
        glm::vec3 d = c.desc.pose.position - com;
        // The parallel axis theorem moves the part's inertia to the common centre. A part of mass
        // 2 that lies 3 away along x adds nothing about x and 2 * 9 = 18 about y and z.
        inertia += own + m * (glm::dot(d, d) * glm::mat3{1.0f} - glm::outerProduct(d, d));
    }
    // Bullet takes one moment for each axis of the body, so only the diagonal is passed on. A body
    // without solid colliders gets a tenth of its mass on each axis, the same as in createBody, so
    // that it can still turn.
    glm::vec3 diagonal = parts.empty() ? glm::vec3{0.1f * b.mass} : glm::vec3{inertia[0][0], inertia[1][1], inertia[2][2]};
    b.com = com;

    // One unrotated collider is the body's shape itself; anything else goes into a compound.
    btCollisionShape* shape = &emptyShape;
    // With a single part the centre of mass is that collider's own position, so the shape needs no
    // offset and only a rotation calls for a compound.
    if (parts.size() == 1 && isIdentity(colliders.recs[parts[0].slot].desc.pose.rotation)) {
        shape = colliders.recs[parts[0].slot].shape.get();
    } else if (!parts.empty()) {
        if (!b.compound)
            b.compound = std::make_unique<btCompoundShape>();
        btCompoundShape& compound = *b.compound;
        // The compound is kept between rebuilds and emptied from the end. Adding the children
        // afresh also makes it work out its bounds again after a change of scale.
        while (compound.getNumChildShapes() > 0)
            compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
        for (const Part& p : parts) {
            const ColliderRec& c = colliders.recs[p.slot];
            // Children are placed from the centre of mass, because that is the origin of the
            // Bullet body.
            compound.addChildShape(offset(-com) * toBt(c.desc.pose), c.shape.get());
        }
        shape = &compound;
    }
    rb.setCollisionShape(shape);

    // Keep the body's origin where it was; its centre of mass moves with the colliders.
    rb.setWorldTransform(objectNow * offset(com));
    // The earlier pose is shifted as well; otherwise the change of centre would look like movement
    // between the two poses.
    rb.setInterpolationWorldTransform(objectBefore * offset(com));
    if (!b.kinematic) {
        // A spinning body's new centre moves at a different speed from the old one, so this term
        // keeps the motion of the whole body unchanged. Spinning at 2 rad/s about y, with the
        // centre shifted by 1 along x, the linear velocity changes by -2 along z.
        btVector3 shift = rb.getWorldTransform().getBasis() * toBt(com - oldCom);
        rb.setLinearVelocity(rb.getLinearVelocity() + rb.getAngularVelocity().cross(shift));
        rb.setMassProps(b.mass, toBt(diagonal));
        // The inertia in world axes depends on the new moments and on the rotation, so it is
        // renewed after both are set.
        rb.updateInertiaTensor();
    }
    // Bullet keeps one friction and one restitution for the body, and the first solid collider in
    // its list supplies them. Without one the old values stay.
    if (!parts.empty()) {
        const ColliderDesc& first = colliders.recs[parts[0].slot].desc;
        rb.setFriction(first.friction);
        rb.setRestitution(first.restitution);
    }

    // The sweep uses the collider with the smallest inner radius, while thickness records the
    // largest. Inner radii of 0.5 and 0.1 give a thickness of 0.5 and a sweepRadius of 0.1. On a
    // tie the earlier collider keeps the sweep.
    b.layerBits = 0;
    b.sweepCollider = none;
    b.sweepRadius = 0.0f;
    b.thickness = 0.0f;
    for (const Part& p : parts) {
        b.layerBits |= 1u << colliders.recs[p.slot].desc.layer;
        float r = innerRadius(p.size);
        b.thickness = std::max(b.thickness, r);
        if (b.sweepCollider == none || r < b.sweepRadius) {
            b.sweepCollider = p.slot;
            b.sweepRadius = r;
        }
    }
    b.meetBits = meetBitsOf(b.layerBits);
    if (!b.kinematic && !b.joints.empty())
        steadyTurning(b);

    // A body outside the world has no broadphase handle, and so no pairs or bounds to bring up to
    // date.
    if (rb.getBroadphaseHandle() != nullptr) {
        // Drop the cached pair algorithms: they were made for the old shape. Cleaning walks
        // Bullet's whole pair cache, so a body not stepped since it was added skips it.
        if (!b.fresh)
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(rb.getBroadphaseHandle(), &dispatcher);
        world.updateSingleAabb(&rb);
    }
    // Bullet measures joint frames from the centre of mass, so they have to follow it or the
    // pivots would shift on the body.
    updateJointFrames(b);
    if (!b.kinematic)
        rb.activate(true);
}

// ---------------------------------------------------------------- colliders

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::makeShape(std::uint32_t slot, const ColliderDesc& d)
{
    // Builds the shape unscaled; applyScale has to follow. Bullet's capsule takes the distance
    // between its cap centres rather than the full height: height 2 with radius 0.5 gives 1, and a
    // height below twice the radius gives 0, a sphere in effect.
    std::unique_ptr<btCollisionShape> shape;
    switch (d.shape.kind) {
    case ShapeKind::box:
        shape = std::make_unique<btBoxShape>(toBt(glm::max(d.shape.halfExtents, glm::vec3{minScale})));
        break;
    case ShapeKind::sphere: shape = std::make_unique<btSphereShape>(std::max(d.shape.radius, minScale)); break;
    case ShapeKind::capsule: {
        float r = std::max(d.shape.radius, minScale);
        shape = std::make_unique<btCapsuleShape>(r, std::max(d.shape.height - 2.0f * r, 0.0f));
        break;
    }
    }
    // The mark by which childShapesMeet and colliderAt get from a bare shape back to its collider.
    shape->setUserPointer(this);
    shape->setUserIndex(static_cast<int>(slot));
    return shape;
}

// A sphere cannot be stretched, so it takes the largest axis of the scale. A capsule takes the
// larger of x and z for its radius and y for its length. A box follows all three axes and then
// needs its margin fitted to the new size.
void PhysicsWorld::Impl::applyScale(ColliderRec& c)
{
    glm::vec3 s = absScale(c.desc.scale);
    switch (c.desc.shape.kind) {
    case ShapeKind::box:
        c.shape->setLocalScaling(toBt(s));
        fitBoxMargin(static_cast<btBoxShape&>(*c.shape));
        break;
    case ShapeKind::sphere: {
        float m = std::max({s.x, s.y, s.z});
        c.shape->setLocalScaling(btVector3(m, m, m));
        break;
    }
    case ShapeKind::capsule: {
        float r = std::max(s.x, s.z);
        c.shape->setLocalScaling(btVector3(r, s.y, r));
        break;
    }
    }
}

btTransform PhysicsWorld::Impl::colliderWorld(const ColliderRec& c) const
{
    // The stored pose means two things: a world pose for a static collider, and a pose relative to
    // the object's origin for one on a body.
    if (c.body == none)
        return toBt(c.desc.pose);
    return objectTransform(bodies.recs[c.body]) * toBt(c.desc.pose);
}

// Gives the collider an object of its own or takes it away, depending on its trigger flag and its
// body. Call it after either has changed and before enterWorld, which relies on the object being
// there.
void PhysicsWorld::Impl::ensureOwnObject(std::uint32_t slot)
{
    ColliderRec& c = colliders.recs[slot];
    bool needsOwn = c.desc.trigger || c.body == none;
    if (needsOwn && !c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setUserIndex(static_cast<int>(slot));
        c.object->setUserIndex2(objectCollider);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        // Overlaps are still found, but the solver pushes nothing apart.
        if (c.desc.trigger)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.object->setCollisionFlags(flags);
        // Triggers stay awake so that they see sleeping bodies; static colliders sleep like Bullet's own.
        c.object->forceActivationState(c.desc.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    } else if (!needsOwn && c.object) {
        // The world must not hold the object any more at this point, so callers run leaveWorld
        // first for an enabled collider.
        c.object.reset();
    }
    if (c.object) {
        c.object->setFriction(c.desc.friction);
        c.object->setRestitution(c.desc.restitution);
    }
}

// The enabled flag has to be set already, because for a solid collider on a body rebuildBody
// passes over disabled ones. An object that is already in the world is not added twice.
void PhysicsWorld::Impl::enterWorld(std::uint32_t slot)
{
    ColliderRec& c = colliders.recs[slot];
    if (c.solidOnBody()) {
        rebuildBody(c.body);
        return;
    }
    if (c.inWorld)
        return;
    // The pose comes before the adding, since Bullet works out the object's bounds and pairs from
    // it.
    c.object->setWorldTransform(colliderWorld(c));
    c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
    if (c.desc.trigger)
        world.addCollisionObject(c.object.get(), groupTrigger, maskTrigger);
    else
        world.addCollisionObject(c.object.get(), groupStatic, maskStatic);
    c.inWorld = true;
    // Sleeping bodies near the new collider have to wake, or they would not react to it.
    if (!c.desc.trigger)
        wakeAround(*c.object);
}

void PhysicsWorld::Impl::leaveWorld(std::uint32_t slot)
{
    ColliderRec& c = colliders.recs[slot];
    forgetPairs(c.serial);
    if (c.inWorld) {
        if (!c.desc.trigger)
            wakeAround(*c.object);  // what rested on it falls
        world.removeCollisionObject(c.object.get());
        c.inWorld = false;
    }
    if (c.solidOnBody()) {
        // The flag is off just long enough for rebuildBody to build the body without this
        // collider. It is put back afterwards, so the caller finds it unchanged.
        bool enabled = c.desc.enabled;
        c.desc.enabled = false;
        btRigidBody& rb = *bodies.recs[c.body].rb;
        // This uses the body's bounds, so it has to run while the old shape is still in place.
        if (rb.getBroadphaseHandle() != nullptr)
            wakeAround(rb);
        rebuildBody(c.body);
        c.desc.enabled = enabled;
    }
}

void PhysicsWorld::Impl::forgetPairs(std::uint64_t serial)
{
    // Settled at the next step, so that leaving costs the same however many pairs touch.
    forgotten.push_back(serial);
}

// Wakes the dynamic bodies whose bounds touch those of the object, widened by 5 cm on each side,
// since resting bodies may leave a small gap. Static and kinematic objects are left alone. Call it
// before an object is taken away, while its bounds still tell where it was.
void PhysicsWorld::Impl::wakeAround(const btCollisionObject& object)
{
    struct Waker final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override
        {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!o->isStaticOrKinematicObject())
                o->activate(true);
            return true;
        }
    } waker;
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    btVector3 slack(0.05f, 0.05f, 0.05f);
    broadphase.aabbTest(lo - slack, hi + slack, waker);
}

// ---------------------------------------------------------------- PhysicsWorld: world

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(glm::vec3 gravity)
{
    impl_->world.setGravity(toBt(gravity));
    // Bullet only tells awake bodies.
    for (auto& b : impl_->bodies.recs)
        if (b.live && b.gravity && !b.kinematic)
            b.rb->setGravity(toBt(gravity));
}

glm::vec3 PhysicsWorld::gravity() const { return toGlm(impl_->world.getGravity()); }

void PhysicsWorld::setLayersMeet(int a, int b, bool meet)
{
    // Layers out of range are ignored, which also keeps the shifts and the row indices valid.
    if (a < 0 || a >= layerCount || b < 0 || b >= layerCount)
        return;
    auto& rows = impl_->meetRows;
    std::uint32_t before = rows[a];
    if (meet) {
        rows[a] |= 1u << b;
        rows[b] |= 1u << a;
    } else {
        rows[a] &= ~(1u << b);
        rows[b] &= ~(1u << a);
    }
    // The rows are symmetric, so when row a is unchanged row b is too. Only the flag is set here;
    // one refilter can then settle many calls at once.
    if (rows[a] != before)
        impl_->filterDirty = true;
}

const std::vector<ContactEvent>& PhysicsWorld::events() const { return impl_->events; }

// ---------------------------------------------------------------- PhysicsWorld: bodies

BodyId PhysicsWorld::createBody(const BodyDesc& desc)
{
    // The body starts without colliders, on the shared empty shape and with provisional inertia.
    // createCollider and attachCollider add solid ones later, and each of those runs rebuildBody.
    Impl& w = *impl_;
    std::uint32_t slot = w.bodies.allocate();
    BodyRec& b = w.bodies.recs[slot];
    b.mass = std::max(desc.mass, minMass);
    b.kinematic = desc.kinematic;
    b.gravity = desc.gravity;
    b.continuous = desc.continuous;

    // A kinematic body cannot be turned by anything: no inverse inertia either. Bullet takes a
    // massless body's inertia as given, and a kinematic body the solver thinks it can turn gathers
    // an angular velocity it never moves by; whatever is jointed to it then chases that phantom
    // turning and stands off its pivot.
    const btVector3 inertia = b.kinematic ? btVector3(0, 0, 0) : btVector3(0.1f, 0.1f, 0.1f) * b.mass;
    btRigidBody::btRigidBodyConstructionInfo ci(b.kinematic ? 0.0f : b.mass, nullptr, &w.emptyShape, inertia);
    ci.m_linearDamping = desc.linearDamping;
    ci.m_angularDamping = desc.angularDamping;
    ci.m_linearSleepingThreshold = sleepLinear;
    ci.m_angularSleepingThreshold = sleepAngular;
    ci.m_startWorldTransform = toBt(desc.pose);
    b.rb = std::make_unique<btRigidBody>(ci);
    btRigidBody& rb = *b.rb;
    rb.setUserIndex(static_cast<int>(slot));
    rb.setUserIndex2(objectBody);
    // Has to be set before the body is added, because Bullet hands the world's gravity to bodies
    // without this flag as they enter.
    if (!b.gravity)
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (b.kinematic) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body may be moved at any time, so it must not fall asleep. The velocities in
        // desc apply to dynamic bodies only.
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setLinearVelocity(toBt(desc.linearVelocity));
        rb.setAngularVelocity(toBt(desc.angularVelocity));
    }
    w.addBodyToWorld(b);
    return w.bodies.handle<BodyTag>(slot);
}

void PhysicsWorld::destroyBody(BodyId id)
{
    Impl& w = *impl_;
    BodyRec* b = w.bodies.find(id);
    if (b == nullptr)
        return;
    // removeJoint must take the joint off this list, which is what ends the loop. Bullet's
    // constraints point at the body, so they go before it does.
    while (!b->joints.empty())
        w.removeJoint(b->joints.back());
    w.wakeAround(*b->rb);  // what rested on it falls
    w.world.removeRigidBody(b->rb.get());
    // Serials are never reused: the pairs of these colliders simply stop being found.
    for (std::uint32_t cs : b->colliders) {
        ColliderRec& c = w.colliders.recs[cs];
        if (c.inWorld)
            w.world.removeCollisionObject(c.object.get());
        // The shapes go with their records, so this comes after the body that points at them has
        // left the world.
        w.colliders.release(cs);
    }
    w.bodies.release(id.index);
}

// Takes away only the body. A trigger or a solid collider that sat on it stays where it is in the
// world, under the same id.
void PhysicsWorld::removeBody(BodyId id)
{
    Impl& w = *impl_;
    BodyRec* b = w.bodies.find(id);
    if (b == nullptr)
        return;
    while (!b->joints.empty())
        w.removeJoint(b->joints.back());
    // Each collider keeps its world pose and becomes static; contacts it had begin afresh.
    std::vector<std::uint32_t> owned = b->colliders;
    // Works on a copy, because the body's own list is cleared and its record released before the
    // colliders enter the world again.
    for (std::uint32_t cs : owned) {
        ColliderRec& c = w.colliders.recs[cs];
        if (c.desc.enabled)
            w.leaveWorld(cs);
        // The world pose depends on the body's transform, so it is taken while the body still
        // exists. The rebuilds in leaveWorld keep the object's origin in place, so their order
        // does not change the result.
        c.desc.pose = toPose(w.colliderWorld(c));
    }
    b->colliders.clear();
    // leaveWorld puts each enabled flag back, so its last rebuild may still have included the
    // other colliders. Rebuilding with an empty list makes the body let go of all their shapes.
    w.rebuildBody(id.index);
    w.world.removeRigidBody(b->rb.get());
    w.bodies.release(id.index);
    for (std::uint32_t cs : owned) {
        ColliderRec& c = w.colliders.recs[cs];
        // With no body the collider counts as static: it gets an object of its own, and the pose
        // stored above is now read as a world pose.
        c.body = none;
        w.ensureOwnObject(cs);
        if (c.desc.enabled)
            w.enterWorld(cs);
    }
}

bool PhysicsWorld::alive(BodyId id) const { return impl_->bodies.find(id) != nullptr; }

void PhysicsWorld::setKinematic(BodyId id, bool kinematic)
{
    Impl& w = *impl_;
    BodyRec* b = w.bodies.find(id);
    if (b == nullptr || b->kinematic == kinematic)
        return;
    btRigidBody& rb = *b->rb;
    // Group, mask and kind are settled when a body is added, so it leaves the world and enters it
    // again.
    w.world.removeRigidBody(&rb);
    b->kinematic = kinematic;
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    // Without a difference between the two poses no velocity can be derived from movement before
    // the switch.
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    if (kinematic) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // A mass first: Bullet files a massless body as static when it is added.
        rb.setMassProps(b->mass, btVector3(0.1f, 0.1f, 0.1f) * b->mass);
        rb.forceActivationState(ACTIVE_TAG);
    }
    w.addBodyToWorld(*b);
    w.rebuildBody(id.index);  // mass, inertia, and fresh pairs for the new kind
}

bool PhysicsWorld::isKinematic(BodyId id) const
{
    const BodyRec* b = impl_->bodies.find(id);
    return b != nullptr && b->kinematic;
}

void PhysicsWorld::setGravityEnabled(BodyId id, bool enabled)
{
    BodyRec* b = impl_->bodies.find(id);
    if (b == nullptr)
        return;
    b->gravity = enabled;
    btRigidBody& rb = *b->rb;
    // Two things have to change: the flag decides whether the world may hand its gravity to the
    // body, and the vector is what acts on it now.
    if (enabled) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(impl_->world.getGravity());
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    if (!b->kinematic)
        rb.activate(true);
}

float PhysicsWorld::mass(BodyId id) const
{
    // The mass it was given, which a kinematic body keeps in its record although Bullet holds zero
    // for it.
    const BodyRec* b = impl_->bodies.find(id);
    return b != nullptr ? b->mass : 0.0f;
}

void PhysicsWorld::setPose(BodyId id, const Pose& pose)
{
    Impl& w = *impl_;
    BodyRec* b = w.bodies.find(id);
    if (b == nullptr)
        return;
    btRigidBody& rb = *b->rb;
    // Callers give the pose of the object's origin; Bullet wants that of the centre of mass.
    btTransform t = toBt(pose) * offset(b->com);
    if (b->kinematic) {
        if (rb.getWorldTransform() == t)
            return;  // owners hand in every kinematic body's pose every step, moved or not
        // The previous pose stays the interpolation start: the step derives the velocity from both.
        rb.setWorldTransform(t);
    } else {
        // A dynamic body jumps there and keeps its velocity. This call also renews the
        // interpolation pose and the inertia in world axes.
        rb.setCenterOfMassTransform(t);
        rb.activate(true);
    }
    w.world.updateSingleAabb(&rb);
}

void PhysicsWorld::teleport(BodyId id, const Pose& pose)
{
    Impl& w = *impl_;
    BodyRec* b = w.bodies.find(id);
    if (b == nullptr)
        return;
    btRigidBody& rb = *b->rb;
    btTransform t = toBt(pose) * offset(b->com);
    // Setting both poses alike means that no velocity is derived from the jump, unlike a kinematic
    // move through setPose.
    rb.setWorldTransform(t);
    rb.setInterpolationWorldTransform(t);
    rb.updateInertiaTensor();
    if (!b->kinematic)
        rb.activate(true);
    w.world.updateSingleAabb(&rb);
}

Pose PhysicsWorld::pose(BodyId id) const
{
    const BodyRec* b = impl_->bodies.find(id);
    return b != nullptr ? toPose(impl_->objectTransform(*b)) : Pose{};
}

void PhysicsWorld::setLinearVelocity(BodyId id, glm::vec3 velocity)
{
    BodyRec* b = impl_->bodies.find(id);
    // A kinematic body moves by the poses it is given, so a velocity is refused.
    if (b == nullptr || b->kinematic)
        return;
    b->rb->setLinearVelocity(toBt(velocity));
    // A sleeping body would otherwise lie still in spite of its new velocity.
    b->rb->activate(true);
}

glm::vec3 PhysicsWorld::linearVelocity(BodyId id) const
{
    const BodyRec* b = impl_->bodies.find(id);
    return b != nullptr ? toGlm(b->rb->getLinearVelocity()) : glm::vec3{0.0f};
}

void PhysicsWorld::setAngularVelocity(BodyId id, glm::vec3 velocity)
{
    BodyRec* b = impl_->bodies.find(id);
    if (b == nullptr || b->kinematic)
        return;
    b->rb->setAngularVelocity(toBt(velocity));
    b->rb->activate(true);
}

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const
{
    const BodyRec* b = impl_->bodies.find(id);
    return b != nullptr ? toGlm(b->rb->getAngularVelocity()) : glm::vec3{0.0f};
}

// Only gathers the pushes in the record. Forces add up on their own, since their effect depends on
// time; impulses and velocity changes share one sum of velocity. Beside each sum the single
// strongest push is kept, because opposite pushes cancel in the sum.
void PhysicsWorld::addForce(BodyId id, glm::vec3 force, ForceMode mode)
{
    BodyRec* b = impl_->bodies.find(id);
    if (b == nullptr || b->kinematic)
        return;
    // Each push is a blow of its own (see struckImpulse and hardestBlow).
    switch (mode) {
    case ForceMode::force:
        b->pendingForce += force;
        b->pendingHardestForce = std::max(b->pendingHardestForce, glm::length(force));
        break;
    case ForceMode::impulse: {
        // An impulse of 4 on a mass of 2 changes the velocity by 2. A second one of -4 brings the
        // sum back to 0, while the hardest change stays 2.
        const float m = b->mass;
        b->pendingVelocity += force / (m > 0 ? m : 1.0f);
        b->pendingHardestChange = std::max(b->pendingHardestChange, glm::length(force) / (m > 0 ? m : 1.0f));
        break;
    }
    case ForceMode::velocityChange:
        b->pendingVelocity += force;
        b->pendingHardestChange = std::max(b->pendingHardestChange, glm::length(force));
        break;
    }
}

void PhysicsWorld::addRelativeForce(BodyId id, glm::vec3 localForce, ForceMode mode)
{
    const BodyRec* b = impl_->bodies.find(id);
    if (b == nullptr)
        return;
    // The shift to the centre of mass has no rotation, so Bullet's rotation is the object's own.
    glm::quat rotation = toGlm(b->rb->getWorldTransform().getRotation());
    addForce(id, rotation * localForce, mode);
}

bool PhysicsWorld::sleeping(BodyId id) const
{
    const BodyRec* b = impl_->bodies.find(id);
    // A kinematic body is held in another activation state, so this is false for it.
    return b != nullptr && b->rb->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::sleep(BodyId id)
{
    BodyRec* b = impl_->bodies.find(id);
    if (b == nullptr || b->kinematic)
        return;
    // Sleeping does not clear the velocities by itself; left in place they would carry the body on
    // once it wakes.
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->setActivationState(ISLAND_SLEEPING);
}

float PhysicsWorld::struckImpulse(BodyId id) const
{
    const BodyRec* b = impl_->bodies.find(id);
    return b != nullptr ? b->struck : 0.0f;
}

float PhysicsWorld::hardestBlow(BodyId id) const
{
    const BodyRec* b = impl_->bodies.find(id);
    return b != nullptr ? b->hardest : 0.0f;
}

glm::vec3 PhysicsWorld::centerOfMass(BodyId id) const
{
    const BodyRec* b = impl_->bodies.find(id);
    // Relative to the object's origin and in its axes, not a point in the world.
    return b != nullptr ? b->com : glm::vec3{0.0f};
}

// ---------------------------------------------------------------- PhysicsWorld: colliders

ColliderId PhysicsWorld::createCollider(BodyId bodyId, const ColliderDesc& desc)
{
    Impl& w = *impl_;
    std::uint32_t body = none;
    // An empty id asks for a static collider. The id of a body that is gone is refused instead, so
    // the collider does not turn static unnoticed.
    if (bodyId) {
        if (w.bodies.find(bodyId) == nullptr) {
            log::warning("physics: collider for a body that is gone");
            return {};
        }
        body = bodyId.index;
    }
    std::uint32_t slot = w.colliders.allocate();
    ColliderRec& c = w.colliders.recs[slot];
    // Serials only grow, so they give the creation order even when slots are used again, and a new
    // collider never takes over the pairs of an old one.
    c.serial = w.nextSerial++;
    c.desc = desc;
    // Keeps the row index and the shift by the layer in range.
    c.desc.layer = std::clamp(desc.layer, 0, layerCount - 1);
    c.body = body;
    c.meetBits = w.meetRows[c.desc.layer];
    c.shape = w.makeShape(slot, c.desc);
    w.applyScale(c);
    // The collider must be complete and in its body's list before enterWorld, because rebuildBody
    // finds it through that list. Appending keeps the list in creation order, as this serial is
    // the highest so far.
    w.ensureOwnObject(slot);
    if (body != none)
        w.bodies.recs[body].colliders.push_back(slot);
    if (c.desc.enabled)
        w.enterWorld(slot);
    return w.colliders.handle<ColliderTag>(slot);
}

void PhysicsWorld::destroyCollider(ColliderId id)
{
    Impl& w = *impl_;
    ColliderRec* c = w.colliders.find(id);
    if (c == nullptr)
        return;
    // Comes before the list is changed, since leaveWorld needs the body to rebuild it.
    if (c->desc.enabled)
        w.leaveWorld(id.index);  // a body is rebuilt without it, so no compound points at its shape
    if (c->body != none)
        std::erase(w.bodies.recs[c->body].colliders, id.index);
    w.colliders.release(id.index);
}

bool PhysicsWorld::alive(ColliderId id) const { return impl_->colliders.find(id) != nullptr; }

void PhysicsWorld::attachCollider(ColliderId id, BodyId bodyId, const Pose& pose)
{
    Impl& w = *impl_;
    ColliderRec* c = w.colliders.find(id);
    if (c == nullptr || (bodyId && w.bodies.find(bodyId) == nullptr))
        return;
    // The collider leaves while its record still names the old body, so that this body is rebuilt
    // without it; only then do body and pose change. An empty bodyId makes it static, with pose
    // read as a world pose.
    if (c->desc.enabled)
        w.leaveWorld(id.index);
    if (c->body != none)
        std::erase(w.bodies.recs[c->body].colliders, id.index);
    c->body = bodyId ? bodyId.index : none;
    c->desc.pose = pose;
    if (c->body != none) {
        auto& list = w.bodies.recs[c->body].colliders;
        // Creation order keeps compounds, and so results, the same whatever the history.
        auto serialOf = [&w](std::uint32_t s) { return w.colliders.recs[s].serial; };
        // With serials 2, 5 and 9 in the list, a collider of serial 7 goes between 5 and 9.
        list.insert(std::upper_bound(list.begin(), list.end(), id.index,
                                     [&](std::uint32_t x, std::uint32_t y) { return serialOf(x) < serialOf(y); }),
                    id.index);
    }
    w.ensureOwnObject(id.index);
    if (c->desc.enabled)
        w.enterWorld(id.index);
}

BodyId PhysicsWorld::colliderBody(ColliderId id) const
{
    const ColliderRec* c = impl_->colliders.find(id);
    // A static collider and one that is gone both give an empty id.
    if (c == nullptr || c->body == none)
        return {};
    return impl_->bodies.handle<BodyTag>(c->body);
}

void PhysicsWorld::setColliderEnabled(ColliderId id, bool enabled)
{
    Impl& w = *impl_;
    ColliderRec* c = w.colliders.find(id);
    if (c == nullptr || c->desc.enabled == enabled)
        return;
    if (enabled) {
        // Set before entering, because rebuildBody skips colliders that are disabled.
        c->desc.enabled = true;
        w.enterWorld(id.index);
    } else {
        w.leaveWorld(id.index);
        c->desc.enabled = false;
    }
}

bool PhysicsWorld::colliderEnabled(ColliderId id) const
{
    const ColliderRec* c = impl_->colliders.find(id);
    return c != nullptr && c->desc.enabled;
}

void PhysicsWorld::setColliderPose(ColliderId id, const Pose& pose)
{
    Impl& w = *impl_;
    ColliderRec* c = w.colliders.find(id);
    if (c == nullptr || c->desc.pose == pose)
        return;  // owners may hand in every object's pose every step
    c->desc.pose = pose;
    // For a disabled collider the stored pose is enough; enterWorld reads it later.
    if (!c->desc.enabled)
        return;
    if (c->solidOnBody()) {
        w.rebuildBody(c->body);
        return;
    }
    // A static collider wakes the bodies around both its old and its new place: the first may have
    // lost their support, the second may now be touched. A trigger pushes nothing, so it wakes
    // nobody.
    bool moved = c->body == none && !c->desc.trigger;
    if (moved)
        w.wakeAround(*c->object);
    c->object->setWorldTransform(w.colliderWorld(*c));
    w.world.updateSingleAabb(c->object.get());
    if (moved)
        w.wakeAround(*c->object);
}

Pose PhysicsWorld::colliderWorldPose(ColliderId id) const
{
    const ColliderRec* c = impl_->colliders.find(id);
    return c != nullptr ? toPose(impl_->colliderWorld(*c)) : Pose{};
}

void PhysicsWorld::setColliderScale(ColliderId id, glm::vec3 scale)
{
    Impl& w = *impl_;
    ColliderRec* c = w.colliders.find(id);
    if (c == nullptr || c->desc.scale == scale)
        return;
    c->desc.scale = scale;
    // The shape is scaled even while disabled, so it has the right size when it enters the world.
    w.applyScale(*c);
    if (!c->desc.enabled)
        return;
    if (c->solidOnBody()) {
        w.rebuildBody(c->body);
        return;
    }
    w.world.updateSingleAabb(c->object.get());
    if (!c->desc.trigger)
        w.wakeAround(*c->object);
}

void PhysicsWorld::setColliderLayer(ColliderId id, int layer)
{
    Impl& w = *impl_;
    ColliderRec* c = w.colliders.find(id);
    // Clamped before the comparison, so a number past the last layer is no change for a collider
    // already on that layer.
    layer = std::clamp(layer, 0, layerCount - 1);
    if (c == nullptr || c->desc.layer == layer)
        return;
    bool enabled = c->desc.enabled;
    // Leaving and entering again has the pairs chosen under the new layer, and for a solid
    // collider the body's joined layer bits are worked out anew.
    if (enabled)
        w.leaveWorld(id.index);
    c->desc.layer = layer;
    c->meetBits = w.meetRows[layer];
    if (enabled)
        w.enterWorld(id.index);
    // An own object came back with a new proxy; a body needs one made afresh to be paired again.
    if (enabled && c->solidOnBody())
        w.world.refreshBroadphaseProxy(w.bodies.recs[c->body].rb.get());
}

std::uint64_t PhysicsWorld::colliderUserId(ColliderId id) const
{
    const ColliderRec* c = impl_->colliders.find(id);
    // A result of 0 can mean either a collider that is gone or one whose userId is 0.
    return c != nullptr ? c->desc.userId : 0;
}

} // namespace hr::phys
