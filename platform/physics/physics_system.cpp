/*
 * Links game components to a phys::PhysicsWorld: rigid bodies, colliders, joints and pose drives
 * get counterparts there, tracked in tables keyed by component or in lists. Attaching, showing and
 * hiding components fills and empties these records. physicsStep makes waiting joints, refreshes
 * drives, feeds kinematic transforms in, steps the world and writes dynamic poses back to the game
 * objects; physicsNotify turns the world's contact events into collision and trigger messages. The
 * writingBack_ flag keeps transform notices raised by that write-back from being fed into the
 * world again.
 */
#include "platform/physics/physics_system.h"

#include <algorithm>

#include <glm/gtx/quaternion.hpp>

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace hr {
namespace {

// The slot fills the high 32 bits and the generation the low ones: slot 5, generation 2 gives
// 0x0000000500000002. Widening comes before the shift, since a 32-bit value cannot be shifted by
// 32.
std::uint64_t packUser(const Entity& e) { return (std::uint64_t(e.slot()) << 32) | e.generation(); }

Collider* unpackCollider(std::uint64_t id)
{
    // The exact reverse of packUser, so the two must change together. The cast gives null for an
    // entity that is not a Collider and passes a null lookup through, so callers have to test the
    // result.
    Entity* e = Entity::lookup(std::uint32_t(id >> 32), std::uint32_t(id & 0xffffffffu));
    return dynamic_cast<Collider*>(e);
}

phys::Pose worldPose(const GameObject& o) { return {o.position(), o.rotation()}; }

bool liveAndActive(const Component& c)
{
    // Gates the creation of bodies, colliders, joints and drive springs. attached() comes first,
    // before the component is asked for its game object.
    return c.attached() && !c.removalPending() && c.gameObject().activeInHierarchy() && !c.gameObject().removalPending();
}

// Game layers: projectiles do not meet weapons, each other, casings, coins and effects.
constexpr int kWeapons = 2, kProjectiles = 3, kCasings = 4, kCoins = 5;

} // namespace

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<phys::PhysicsWorld>())
{
    // world_ already exists here because the initializer list made it, and applyLayerSettings
    // writes straight into it.
    applyLayerSettings();
    setPhysicsBridge(this);
}

PhysicsSystem::~PhysicsSystem()
{
    // Another system may have registered itself since; clearing the bridge without this test would
    // cut that one off.
    if (&physicsBridge() == this)
        setPhysicsBridge(nullptr);
}

void PhysicsSystem::applyLayerSettings()
{
    // Start with every pair meeting, so that pairs set apart by an earlier scene do not linger
    // when this runs again from sceneLoaded.
    for (int a = 0; a < phys::layerCount; ++a)
        for (int b = 0; b < phys::layerCount; ++b)
            world_->setLayersMeet(a, b, true);
    // The list contains kProjectiles itself, which is what keeps two projectiles from meeting.
    for (int other : {kWeapons, kProjectiles, kCasings, kCoins})
        world_->setLayersMeet(kProjectiles, other, false);
    world_->setLayersMeet(kCoins, kCoins, false);
    world_->setLayersMeet(kCasings, kCoins, false);
    // A scene may list further pairs that do not meet: "settings": {"layersApart": [[a, b], ...]}.
    const auto& s = content::sceneSettings();
    // s is const, and operator[] on a const json needs the key to exist, so contains has to be
    // asked first. A malformed entry in the list is skipped and the rest still count.
    if (s.contains("layersApart") && s["layersApart"].is_array())
        for (const auto& p : s["layersApart"])
            if (p.is_array() && p.size() == 2 && p[0].is_number_integer() && p[1].is_number_integer()) {
                // Read wide: a huge number must not wrap round into a layer.
                auto layer = [](const nlohmann::json& n) -> long long {
                    // For example 4294967299 would become layer 3 if cut to 32 bits; here it turns
                    // into -1 and fails the range test below. Negative numbers take the signed
                    // path and fail there too.
                    if (n.is_number_unsigned())
                        return n.get<unsigned long long>() < 64 ? static_cast<long long>(n.get<unsigned long long>()) : -1;
                    return n.get<long long>();
                };
                const long long a = layer(p[0]), b = layer(p[1]);
                if (a >= 0 && a < phys::layerCount && b >= 0 && b < phys::layerCount)
                    world_->setLayersMeet(int(a), int(b), false);
            }
}

void PhysicsSystem::sceneLoaded()
{
    applyLayerSettings();
    // "settings": {"killHeight": Y} moves the height below which falling bodies are removed.
    const auto& s = content::sceneSettings();
    // Reset first, so a scene without a numeric killHeight gets the default and not the previous
    // scene's value.
    killHeight_ = kDefaultKillHeight;
    if (s.contains("killHeight") && s["killHeight"].is_number())
        killHeight_ = s["killHeight"].get<double>();
}

// Null means the component has no body in the world at present, for example while its object is
// hidden. The methods below treat that as a normal state.
PhysicsSystem::BodyEntry* PhysicsSystem::body(const Rigidbody& rb)
{
    auto it = bodies_.find(&rb);
    return it == bodies_.end() ? nullptr : &it->second;
}
const PhysicsSystem::BodyEntry* PhysicsSystem::body(const Rigidbody& rb) const
{
    auto it = bodies_.find(&rb);
    return it == bodies_.end() ? nullptr : &it->second;
}
PhysicsSystem::ColliderEntry* PhysicsSystem::collider(const Collider& c)
{
    auto it = colliders_.find(&c);
    return it == colliders_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- bodies
void PhysicsSystem::createBody(Rigidbody& rb)
{
    // Makes repeated calls harmless: attach and activeChanged may both ask for the same body, and
    // the second request finds it and stops.
    if (body(rb) || !liveAndActive(rb))
        return;
    const GameObject& o = rb.gameObject();
    phys::BodyDesc d;
    d.pose = worldPose(o);
    // A mass of zero or less is replaced by 1, so the world is not handed a non-positive mass from
    // here.
    d.mass = rb.mass > 0 ? rb.mass : 1.0f;
    d.kinematic = rb.isKinematic;
    d.gravity = rb.useGravity;
    d.linearDamping = rb.drag;
    d.angularDamping = rb.angularDrag;
    d.continuous = rb.continuous;
    // The launch speed runs along the object's forward direction. It is applied at each creation,
    // so a body hidden and shown again starts with this velocity, not the one it had.
    d.linearVelocity = o.forward() * rb.initialSpeed;
    const phys::BodyId id = world_->createBody(d);
    BodyEntry& e = bodies_[&rb];
    e = BodyEntry{Handle<Rigidbody>(&rb), id, {}, {}};
    if (rb.isKinematic)
        kinematic_.push_back({&rb, id});
    // Depth is the number of ancestors: 0 for a root object, 2 for a grandchild. writeBack uses it
    // to handle parents before children.
    int depth = 0;
    for (const GameObject* p = o.parentPtr(); p; p = p->parentPtr())
        ++depth;
    const WriteBack w{depth, rb.serial(), &rb, id};
    if (!writeOrder_.empty()) {
        const WriteBack& last = writeOrder_.back();
        // Comparing with the last entry is enough while the list is sorted. If the last has depth
        // 2 and the new one depth 0, the flag drops and writeBack sorts; a later serial at the
        // same depth keeps the order.
        if (last.depth != w.depth ? w.depth < last.depth : w.serial < last.serial)
            writeOrderSorted_ = false;
    }
    writeOrder_.push_back(w);
    // Colliders already in the world under this object now belong to the body.
    std::vector<Collider*> mine;
    // Walks the object and its descendants with an explicit stack, gathering the colliders before
    // any of them is changed.
    std::vector<const GameObject*> stack{&o};
    while (!stack.empty()) {
        const GameObject* g = stack.back();
        stack.pop_back();
        for (const auto& c : g->components())
            if (auto* col = dynamic_cast<Collider*>(c.get()))
                mine.push_back(col);
        for (const GameObject* ch : g->children())
            stack.push_back(ch);
    }
    for (Collider* col : mine) {
        // A collider below a nested rigid body belongs to that nearer body and is left alone.
        if (col->attachedRigidbody().get() != &rb)
            continue;
        if (ColliderEntry* ce = collider(*col)) {
            // Both directions are recorded: destroyCollider finds the body through owner, and
            // destroyBody finds the colliders through the body's list.
            ce->owner = Handle<Rigidbody>(&rb);
            e.colliders.push_back(col);
            world_->attachCollider(ce->id, e.id, relativePose(*col, &rb));
        } else {
            // Not in the world yet, so make it now. createCollider finds the new entry in bodies_
            // and adds itself to the list; it refuses colliders that are hidden or going away.
            createCollider(*col);
        }
    }
}

void PhysicsSystem::destroyBody(Rigidbody& rb, bool keepColliders)
{
    // e points into bodies_, so it stays in use until the entry is erased as the very last step.
    BodyEntry* e = body(rb);
    if (!e)
        return;
    // Joints on the body go with it, in creation order (the solver's order follows removals).
    std::vector<const Joint*> involved = std::move(e->joints);
    std::sort(involved.begin(), involved.end(), [](const Joint* a, const Joint* b) { return a->serial() < b->serial(); });
    for (const Joint* j : involved) {
        auto it = joints_.find(j);
        if (it == joints_.end())
            continue;
        for (auto id : it->second.ids)
            world_->removeJoint(id);
        // The far end may be null, for a joint to the world, or rb itself. A real second body must
        // forget the joint, or it would list it twice once the joint is made again.
        const Rigidbody* other = it->second.a == &rb ? it->second.b : it->second.a;
        if (BodyEntry* oe = other && other != &rb ? body(*other) : nullptr)
            std::erase(oe->joints, j);
        // Back into the queue, so that physicsStep can make the joint again when its bodies have
        // returned. Its rest pose survives in the Joint component.
        pendingJoints_.push_back(it->second.j);
        joints_.erase(it);
    }
    if (keepColliders) {
        world_->removeBody(e->id);
        for (const Collider* c : e->colliders)
            if (ColliderEntry* ce = collider(*c)) {
                // Without an owner, later moves place the collider in world space through
                // placeCollider.
                ce->owner.reset();
                if (Collider* col = ce->c.get())
                    world_->setColliderPose(ce->id, relativePose(*col, nullptr));
            }
    } else {
        // Only the records are dropped here; the colliders themselves are left to the world's
        // destroyBody below. A later destroyCollider for one of them finds no entry and returns.
        for (const Collider* c : e->colliders)
            colliders_.erase(c);
        world_->destroyBody(e->id);
    }
    // The kinematic and write-back lists drop the body at the next step: its id is gone.
    bodies_.erase(&rb);
}

void PhysicsSystem::attach(Rigidbody& rb) { createBody(rb); }

void PhysicsSystem::detach(Rigidbody& rb)
{
    // The component alone was removed: its colliders stay as static ones.
    destroyBody(rb, !rb.gameObject().removalPending());
}

// Hiding does not pause a body but ends it, colliders included. Showing builds a new one from the
// component's fields and the object's current pose, under a new id.
void PhysicsSystem::activeChanged(Rigidbody& rb, bool active)
{
    if (active)
        createBody(rb);
    else
        destroyBody(rb, false);
}

void PhysicsSystem::transformChanged(Rigidbody& rb, bool own)
{
    // During writeBack the transform comes from the world itself; sending it back would set poses
    // the world has just computed.
    if (writingBack_)
        return;
    BodyEntry* e = body(rb);
    if (!e)
        return;
    // A dynamic body moves in world space whatever its parent does; setting its own position
    // moves it there. Kinematic bodies follow their transform in every step anyway.
    if (own || rb.isKinematic)
        world_->setPose(e->id, worldPose(rb.gameObject()));
}

// Of the component's settings, the kinematic state and gravity reach a living body here. Mass and
// damping are read in createBody.
void PhysicsSystem::bodyChanged(Rigidbody& rb)
{
    BodyEntry* e = body(rb);
    if (!e)
        return;
    if (world_->isKinematic(e->id) != rb.isKinematic) {
        world_->setKinematic(e->id, rb.isKinematic);
        const phys::BodyId id = e->id;
        // Stale entries leave kinematic_ only in physicsStep. A body switched to dynamic and back
        // between two steps is therefore still listed, and must not be added twice.
        if (rb.isKinematic && std::none_of(kinematic_.begin(), kinematic_.end(), [&](const Kinematic& k) { return k.id == id; }))
            kinematic_.push_back({&rb, id});
    }
    world_->setGravityEnabled(e->id, rb.useGravity);
}

// This and the following accessors accept a component without a body: queries answer zero or
// false, commands do nothing.
float PhysicsSystem::struckImpulse(const Rigidbody& rb) const
{
    const BodyEntry* e = body(rb);
    return e ? world_->struckImpulse(e->id) : 0.0f;
}

float PhysicsSystem::hardestBlow(const Rigidbody& rb) const
{
    const BodyEntry* e = body(rb);
    return e ? world_->hardestBlow(e->id) : 0.0f;
}

void PhysicsSystem::sleep(Rigidbody& rb)
{
    if (const BodyEntry* e = body(rb))
        world_->sleep(e->id);
}

bool PhysicsSystem::sleeping(const Rigidbody& rb) const
{
    const BodyEntry* e = body(rb);
    return e && world_->sleeping(e->id);
}

glm::vec3 PhysicsSystem::velocity(const Rigidbody& rb) const
{
    const BodyEntry* e = body(rb);
    return e ? world_->linearVelocity(e->id) : glm::vec3(0.0f);
}
void PhysicsSystem::setVelocity(Rigidbody& rb, const glm::vec3& v)
{
    if (BodyEntry* e = body(rb))
        world_->setLinearVelocity(e->id, v);
}

void PhysicsSystem::addForce(Rigidbody& rb, const glm::vec3& f, ForceMode mode)
{
    BodyEntry* e = body(rb);
    if (!e)
        return;
    world_->addForce(e->id, f, mode);
}

// ---------------------------------------------------------------- colliders
glm::vec3 PhysicsSystem::shapeScale(const Collider& c) const { return glm::abs(c.gameObject().lossyScale()); }

// Gives the collider's centre and rotation in the body's space, or in world space when rb is null.
// With an unturned body at (10, 0, 0) and a collider object at (12, 0, 0) whose centre is (0, 1,
// 0) at scale 1, the result is (2, 1, 0).
phys::Pose PhysicsSystem::relativePose(const Collider& c, const Rigidbody* rb) const
{
    const GameObject& o = c.gameObject();
    const GameObject& bo = rb ? rb->gameObject() : o;
    // On the body's own object the place is exact: a turned body must not look like a moved collider.
    if (rb && &bo == &o)
        return {c.center * o.lossyScale(), glm::quat(1, 0, 0, 0)};
    // The centre is scaled first and then turned, because it is given in the object's own unscaled
    // axes.
    const glm::vec3 centerWorld = o.position() + o.rotation() * (c.center * o.lossyScale());
    if (!rb)
        return {centerWorld, o.rotation()};
    const glm::quat inv = glm::inverse(bo.rotation());
    // Normalizing removes the rounding error that the quaternion product picks up.
    return {inv * (centerWorld - bo.position()), glm::normalize(inv * o.rotation())};
}

// Fills everything except the pose, which createCollider adds because it depends on the owning
// body.
phys::ColliderDesc PhysicsSystem::describe(const Collider& c) const
{
    phys::ColliderDesc d;
    // The box shape takes half extents: a size of 2 becomes 1 on each side of the centre.
    if (auto* b = dynamic_cast<const BoxCollider*>(&c))
        d.shape = phys::Shape::box(b->size * 0.5f);
    else if (auto* s = dynamic_cast<const SphereCollider*>(&c))
        d.shape = phys::Shape::sphere(s->radius);
    else if (auto* k = dynamic_cast<const CapsuleCollider*>(&c))
        d.shape = phys::Shape::capsule(k->radius, std::max(k->height, 2 * k->radius));
    // Magnitudes only: a mirrored scale of (-2, 1, 1) gives a shape scaled by (2, 1, 1). The sign
    // still counts in relativePose, where it mirrors the centre.
    d.scale = shapeScale(c);
    d.trigger = c.isTrigger;
    d.takesRays = c.takesRays;
    d.enabled = c.enabled;
    // Clamped because the layer comes from the game object unchecked; a negative one becomes 0 and
    // one too high the last layer.
    d.layer = std::clamp(c.gameObject().layer, 0, phys::layerCount - 1);
    d.userId = packUser(c);
    d.friction = c.friction;
    d.restitution = c.bounciness;
    return d;
}

void PhysicsSystem::createCollider(Collider& c)
{
    if (collider(c) || !liveAndActive(c))
        return;
    Rigidbody* rb = c.attachedRigidbody().get();
    // The rigid body component may exist before its body does. The collider then enters the world
    // without an owner, and createBody takes it over later.
    BodyEntry* be = rb ? body(*rb) : nullptr;
    phys::ColliderDesc d = describe(c);
    d.pose = relativePose(c, be ? rb : nullptr);
    // A capsule along x or z turns its pose so the shape's own y runs along that axis.
    if (auto* k = dynamic_cast<const CapsuleCollider*>(&c)) {
        // A quarter turn about z carries y onto the x line, and one about x carries y onto z. It
        // is multiplied on the right so that it acts in the collider's own frame; a capsule looks
        // the same from both ends, so the sign does not matter.
        if (k->direction == 0)
            d.pose.rotation = d.pose.rotation * glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
        else if (k->direction == 2)
            d.pose.rotation = d.pose.rotation * glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    }
    ColliderEntry e{Handle<Collider>(&c), world_->createCollider(be ? be->id : phys::BodyId{}, d),
                    be ? Handle<Rigidbody>(rb) : Handle<Rigidbody>()};
    colliders_[&c] = e;
    if (be)
        be->colliders.push_back(&c);
}

void PhysicsSystem::destroyCollider(Collider& c)
{
    ColliderEntry* e = collider(c);
    if (!e)
        return;
    world_->destroyCollider(e->id);
    // The owner's list holds plain pointers, so the collider has to leave it here, before its own
    // entry goes.
    if (const Rigidbody* owner = e->owner.get())
        if (BodyEntry* be = body(*owner))
            std::erase(be->colliders, &c);
    colliders_.erase(&c);
}

// Refreshes place and size together, since a transform change can alter both. The capsule turn is
// repeated because relativePose knows nothing of the direction.
void PhysicsSystem::placeCollider(Collider& c, ColliderEntry& e)
{
    phys::Pose p = relativePose(c, e.owner.get());
    if (auto* k = dynamic_cast<const CapsuleCollider*>(&c)) {
        if (k->direction == 0)
            p.rotation = p.rotation * glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
        else if (k->direction == 2)
            p.rotation = p.rotation * glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    }
    world_->setColliderPose(e.id, p);
    world_->setColliderScale(e.id, shapeScale(c));
}

void PhysicsSystem::attach(Collider& c) { createCollider(c); }
void PhysicsSystem::detach(Collider& c) { destroyCollider(c); }

void PhysicsSystem::activeChanged(Collider& c, bool active)
{
    if (active)
        createCollider(c);
    else
        destroyCollider(c);
}

void PhysicsSystem::transformChanged(Collider& c, bool own)
{
    // A body being written back carries its colliders along, so their places on it stay the same.
    if (writingBack_)
        return;
    ColliderEntry* e = collider(c);
    if (!e)
        return;
    // On a body, only a move of the collider's own object (or one between it and the body)
    // changes its place on the body.
    Rigidbody* rb = e->owner.get();
    if (rb && !own && &c.gameObject() == &rb->gameObject())
        return;
    placeCollider(c, *e);
}

void PhysicsSystem::colliderChanged(Collider& c)
{
    if (ColliderEntry* e = collider(c))
        world_->setColliderEnabled(e->id, c.enabled);
}

// ---------------------------------------------------------------- joints
void PhysicsSystem::attach(Joint& j) { pendingJoints_.push_back(Handle<Joint>(&j)); }

void PhysicsSystem::detach(Joint& j) { destroyJoint(j); }

// The ids include the extra spring if there is one, so this loop removes that too. Both ends then
// forget the joint.
void PhysicsSystem::destroyJoint(Joint& j)
{
    auto it = joints_.find(&j);
    if (it == joints_.end())
        return;
    for (auto id : it->second.ids)
        world_->removeJoint(id);
    for (const Rigidbody* end : {it->second.a, it->second.b})
        if (BodyEntry* be = end ? body(*end) : nullptr)
            std::erase(be->joints, &j);
    joints_.erase(it);
}

// Gives up silently while an end is not ready; physicsStep checks joints_ afterwards to see
// whether it worked.
void PhysicsSystem::createJoint(Joint& j)
{
    if (joints_.count(&j) || !liveAndActive(j))
        return;
    Rigidbody* a = j.gameObject().get<Rigidbody>().get();
    Rigidbody* b = j.connectedBody.get();
    BodyEntry* ea = a ? body(*a) : nullptr;
    BodyEntry* eb = b ? body(*b) : nullptr;
    // The joint's own object must have a body. No connected body means a joint to the world, but a
    // connected one without a body yet makes the joint wait.
    if (!ea || (b && !eb))
        return;
    const GameObject& oa = a->gameObject();
    // The joint frame: at the anchor, its x along the axis, both bodies as they stand now.
    const glm::vec3 axis = glm::length(j.axis) > 1e-6f ? glm::normalize(j.axis) : glm::vec3(1, 0, 0);
    const glm::quat frameRotA = glm::rotation(glm::vec3(1, 0, 0), axis);
    phys::Pose fa{j.anchor, frameRotA};
    const glm::vec3 anchorWorld = oa.position() + oa.rotation() * j.anchor;
    const glm::quat frameWorld = oa.rotation() * frameRotA;
    phys::Pose fb{anchorWorld, frameWorld};
    if (b) {
        const GameObject& ob = b->gameObject();
        const glm::quat inv = glm::inverse(ob.rotation());
        // The same world frame seen from b, so the joint starts without strain. With a at the
        // origin, anchor (1, 0, 0) and b at (3, 0, 0), none of them turned, b's anchor is (-2, 0,
        // 0).
        fb = {inv * (anchorWorld - ob.position()), glm::normalize(inv * frameWorld)};
    }
    // Joined again (shown after it was hidden): the pose it was first joined in stays its rest.
    if (j.restTaken) {
        fb = {j.restPosition, j.restRotation};
    } else {
        // Taken at the first joining only. Recomputing it later would make whatever pose the
        // bodies had drifted into the new rest.
        j.restTaken = true;
        j.restPosition = fb.position;
        j.restRotation = fb.rotation;
    }
    JointEntry e{Handle<Joint>(&j), {}, a, b};
    if (j.kind == 1) {
        // Both limits at zero mean no explicit range, and the swing limit applies to both sides:
        // 30 gives -30 to 30 degrees, about 0.52 radians each way. Limits of -10 and 45 are used
        // as they are.
        const bool range = j.lowerLimit != 0 || j.upperLimit != 0;
        const float lower = glm::radians(range ? j.lowerLimit : -j.swingLimit);
        const float upper = glm::radians(range ? j.upperLimit : j.swingLimit);
        // Hinge turns about the frames' z: point that along the axis instead.
        const glm::quat toZ = glm::rotation(glm::vec3(0, 0, 1), glm::vec3(1, 0, 0));
        phys::Pose ha{fa.position, fa.rotation * toZ}, hb{fb.position, fb.rotation * toZ};
        e.ids.push_back(world_->addHingeJoint(ea->id, eb ? eb->id : phys::BodyId{}, ha, hb, lower, upper));
    } else if (j.kind == 2) {
        phys::SpringParams sp;
        sp.angularStiffness = 1e5f;
        sp.angularDamping = 100;
        e.ids.push_back(world_->addSpringJoint(ea->id, eb ? eb->id : phys::BodyId{}, fa, fb, sp));
    } else {
        phys::ConeTwistLimits l;
        l.swing1 = l.swing2 = glm::radians(j.swingLimit);
        // swingLimit2 replaces the first swing only when positive: limits of 40 and 20 give swing1
        // 20 and swing2 40 degrees, while 0 leaves both at 40.
        if (j.swingLimit2 > 0)
            l.swing1 = glm::radians(j.swingLimit2);
        l.twist = glm::radians(j.twistLimit);
        e.ids.push_back(world_->addConeTwistJoint(ea->id, eb ? eb->id : phys::BodyId{}, fa, fb, l));
    }
    // A second constraint beside the hinge or cone. It leaves linear motion unlocked, as the main
    // joint already holds the anchors together.
    if (j.spring > 0 && j.kind != 2) {
        phys::SpringParams sp;
        sp.angularStiffness = j.spring;
        sp.angularDamping = j.damper;
        sp.lockLinear = false;
        e.spring = world_->addSpringJoint(ea->id, eb ? eb->id : phys::BodyId{}, fa, fb, sp);
        e.springA = fa;
        e.springB = fb;
        // Listed among the ids as well, so that removing the joint also removes its spring.
        e.ids.push_back(e.spring);
        applySpring(j, e);
    }
    joints_[&j] = e;
    ea->joints.push_back(&j);
    // A joint with the same body at both ends is listed once.
    if (eb && eb != ea)
        eb->joints.push_back(&j);
}

// A joint's spring at the joint's strength, pulling toward its rest turned by its target.
void PhysicsSystem::applySpring(const Joint& j, const JointEntry& e)
{
    if (!e.spring)
        return;
    phys::SpringParams sp;
    // Strength scales stiffness and damping together: spring 200 at strength 0.5 pulls with 100,
    // and at 0 the joint goes limp. Negative values count as 0.
    const float s = std::max(j.strength, 0.0f);
    sp.angularStiffness = j.spring * s;
    sp.angularDamping = j.damper * s;
    sp.lockLinear = false;
    world_->setSpring(e.spring, sp);
    // The body at rest turned by the target in its own frame: frame B turned by the target
    // as seen from frame A.
    const glm::quat q = e.springA.rotation;
    // With an identity target the two q terms cancel and the stored rest remains. Otherwise they
    // carry the target from the body's axes into those of the joint frame.
    world_->setSpringTarget(e.spring, {e.springB.position,
                                       glm::normalize(e.springB.rotation * glm::inverse(q) * j.targetRotation * q)});
}

void PhysicsSystem::jointChanged(Joint& j)
{
    auto it = joints_.find(&j);
    if (it != joints_.end())
        applySpring(j, it->second);
}

// ---------------------------------------------------------------- drives
void PhysicsSystem::attach(PoseDrive& d) { drives_.push_back({Handle<PoseDrive>(&d), {}, {}}); }

void PhysicsSystem::detach(PoseDrive& d)
{
    for (auto it = drives_.begin(); it != drives_.end(); ++it)
        if (it->d.get() == &d) {
            world_->removeJoint(it->id);
            drives_.erase(it);
            // Leave at once: erase has made the iterator invalid.
            return;
        }
}

void PhysicsSystem::applyDrive(const PoseDrive& d, const DriveEntry& e)
{
    phys::SpringParams sp;
    const float s = std::max(d.strength, 0.0f);
    sp.lockLinear = false;
    sp.linearStiffness = d.spring * s;
    sp.linearDamping = d.damper * s;
    sp.angularStiffness = d.angularSpring * s;
    sp.angularDamping = d.angularDamper * s;
    world_->setSpring(e.id, sp);
    world_->setSpringTarget(e.id, {d.target, d.targetRotation});
}

void PhysicsSystem::driveChanged(PoseDrive& d)
{
    // A drive without a living spring is passed over; updateDrives applies its current settings
    // when it makes one.
    for (const DriveEntry& e : drives_)
        if (e.d.get() == &d && world_->alive(e.id))
            applyDrive(d, e);
}

// Each drive holds its body while both are in the world and the body is dynamic; a body made
// again (hidden and shown) is held again.
void PhysicsSystem::updateDrives()
{
    // Must come before the loop, which dereferences the handles without testing them.
    std::erase_if(drives_, [](const DriveEntry& e) { return !e.d; });
    for (DriveEntry& e : drives_) {
        PoseDrive& d = *e.d;
        Rigidbody* rb = d.gameObject().get<Rigidbody>().get();
        const BodyEntry* be = rb && liveAndActive(d) ? body(*rb) : nullptr;
        const bool holds = be && !world_->isKinematic(be->id);
        // Lets go when the drive or body is hidden, when the body turns kinematic, or when the
        // body was made again under a new id.
        if (world_->alive(e.id) && (!holds || be->id != e.body)) {
            world_->removeJoint(e.id);
            e.id = {};
        }
        if (!holds || world_->alive(e.id))
            continue;
        e.body = be->id;
        phys::SpringParams sp;
        sp.lockLinear = false;
        sp.linearSpring = true;
        // The other end is the world, so target and targetRotation are in world space, while the
        // anchor is on the body. The stiffness follows from applyDrive.
        e.id = world_->addSpringJoint(be->id, {}, {d.anchor, glm::quat(1, 0, 0, 0)}, {d.target, d.targetRotation}, sp);
        applyDrive(d, e);
    }
}

// ---------------------------------------------------------------- the step
void PhysicsSystem::physicsStep(double h)
{
    if (!pendingJoints_.empty()) {
        // The queue is emptied first, because the loop may push joints back onto it while it runs.
        auto pending = std::exchange(pendingJoints_, {});
        for (auto& hj : pending)
            if (Joint* j = hj.get()) {
                createJoint(*j);
                // A live joint that could not be made, for instance because its connected body is
                // hidden, is tried again in the next step.
                if (!joints_.count(j) && liveAndActive(*j))
                    pendingJoints_.push_back(hj);
            }
    }
    if (!drives_.empty())
        updateDrives();
    // Purge before use, so that k.rb is followed only for bodies still in the world and still
    // kinematic.
    std::erase_if(kinematic_, [this](const Kinematic& k) { return !world_->alive(k.id) || !world_->isKinematic(k.id); });
    for (const Kinematic& k : kinematic_)
        world_->setPose(k.id, worldPose(k.rb->gameObject()));

    // Joints, drives and kinematic poses have to be in place by now to count in this step; the
    // results are read back right after it.
    world_->step(float(h));
    writeBack();
}

void PhysicsSystem::writeBack()
{
    // Dynamic bodies write their transforms back; moving them drags their children along, so
    // parents go first and a child body then takes its own pose. Within a depth, creation order:
    // an order that hung on addresses would make the same input play differently.
    bool sorted = writeOrderSorted_;
    std::size_t kept = 0;
    // Compacts the list in place: kept never passes i, so no entry is overwritten before it has
    // been read.
    for (std::size_t i = 0; i < writeOrder_.size(); ++i) {
        WriteBack w = writeOrder_[i];
        if (!world_->alive(w.id))
            continue;
        int depth = 0;
        for (const GameObject* o = w.rb->gameObject().parentPtr(); o; o = o->parentPtr())
            ++depth;
        // The object was given another place in the hierarchy since the last step, so its position
        // in the order may be wrong.
        if (depth != w.depth) {
            w.depth = depth;
            sorted = false;
        }
        writeOrder_[kept++] = w;
    }
    writeOrder_.resize(kept);
    if (!sorted)
        std::sort(writeOrder_.begin(), writeOrder_.end(), [](const WriteBack& a, const WriteBack& b) {
            return a.depth != b.depth ? a.depth < b.depth : a.serial < b.serial;
        });
    // Set before the transforms are written: a body created by a hook during the loop can then
    // clear it again, and the next step sorts.
    writeOrderSorted_ = true;
    writingBack_ = true;
    std::vector<Handle<GameObject>> fallen;
    // By index: a hook that makes a body while the transforms are written appends to the list.
    const std::size_t n = writeOrder_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Copied, not referenced, since an append may move the list's storage.
        const WriteBack w = writeOrder_[i];
        // A kinematic body takes its pose from the transform, not the other way round, and a
        // sleeping one has not moved.
        if (w.rb->isKinematic || !world_->alive(w.id) || world_->sleeping(w.id))
            continue;
        const phys::Pose p = world_->pose(w.id);
        w.rb->gameObject().setPositionAndRotation(p.position, p.rotation);
        // Only noted here and destroyed after the loop, so that the hierarchy is not taken apart
        // while poses are still being written.
        if (double(p.position.y) < killHeight_)
            fallen.emplace_back(&w.rb->gameObject());
    }
    writingBack_ = false;
    // A body that has fallen out of the room (a knife thrown past the walls touches nothing and
    // would fall, and be simulated, for the rest of the run) goes with its object.
    for (const Handle<GameObject>& o : fallen)
        if (o && !o->removalPending())
            World::current().destroy(o.get());
}

void PhysicsSystem::physicsNotify()
{
    // Kept in a vector of its own, so handlers that change the world while being told do not
    // disturb the loop.
    const std::vector<phys::ContactEvent> events = world_->events();
    lastEvents_ = events.size();
    World& w = World::current();
    for (const phys::ContactEvent& ev : events) {
        Collider* a = unpackCollider(ev.userA);
        Collider* b = unpackCollider(ev.userB);
        // Ids are resolved at delivery, so events whose colliders are gone, or were marked for
        // removal by an earlier handler, are dropped.
        if (!a || !b || a->removalPending() || b->removalPending())
            continue;
        if (ev.kind == phys::EventKind::collisionBegan) {
            const std::vector<ContactPoint> points(ev.points().begin(), ev.points().end());
            auto tell = [&](Collider& self, Collider& other, bool flip) {
                // Asked again for the second call, as the first side's handler may have destroyed
                // either object.
                if (self.removalPending() || other.removalPending())
                    return;
                GameObject& otherObj = other.hitObject();
                Collision col;
                col.other = Handle<GameObject>(&otherObj);
                col.otherCollider = Handle<Component>(&other);
                col.otherTag = otherObj.tag;
                col.contacts = points;
                if (flip)
                    for (auto& p : col.contacts)
                        p.normal = -p.normal;
                GameObject& mine = self.hitObject();
                w.deliverCollision(mine, col);
                // A collider on a child object tells both the object that hitObject names and the
                // child itself; when they are the same, one message is enough.
                if (&self.gameObject() != &mine)
                    w.deliverCollision(self.gameObject(), col);
            };
            tell(*a, *b, false);
            tell(*b, *a, true);
        } else {
            // Here a alone is told about b, first on its own object and then on its hitObject if
            // that differs. The message names b's own object, where a collision names the
            // hitObject.
            TriggerContact t;
            t.other = Handle<GameObject>(&b->gameObject());
            t.otherCollider = Handle<Component>(b);
            t.otherTag = b->gameObject().tag;
            w.deliverTrigger(a->gameObject(), t);
            GameObject& bodyObj = a->hitObject();
            if (&bodyObj != &a->gameObject())
                w.deliverTrigger(bodyObj, t);
        }
    }
}

bool PhysicsSystem::raycast(const Ray& ray, RaycastHit& hit)
{
    // Returns false and leaves hit untouched when nothing is struck or the id no longer leads to a
    // collider.
    auto r = world_->raycast(ray.origin, ray.direction);
    if (!r)
        return false;
    Collider* c = unpackCollider(r->userId);
    if (!c)
        return false;
    // The object and tag come from hitObject, while hit.collider keeps the exact collider struck;
    // for a compound body these may sit on different objects.
    GameObject& o = c->hitObject();
    hit.object = Handle<GameObject>(&o);
    hit.collider = Handle<Collider>(c);
    hit.tag = o.tag;
    hit.point = r->point;
    hit.normal = r->normal;
    hit.distance = r->distance;
    return true;
}


} // namespace hr
