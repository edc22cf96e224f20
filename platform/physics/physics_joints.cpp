// Joints between bodies: what holds a character's body parts together and stands it back up.
#include "platform/physics/world_impl.h"

#include "platform/core/log.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>

namespace hr::phys {

namespace {

// Bullet wants joint frames relative to each body's centre of mass.
btTransform frameFor(const PhysicsWorld::Impl& w, std::uint32_t body, const Pose& frame)
{
    if (body == none)
        return toBt(frame);
    return offset(-w.bodies.recs[body].com) * toBt(frame);
}

} // namespace

void PhysicsWorld::Impl::updateJointFrames(const BodyRec& b)
{
    for (std::uint32_t js : b.joints) {
        JointRec& j = joints.recs[js];
        btTransform fa = frameFor(*this, j.a, j.frameA);
        btTransform fb = frameFor(*this, j.b, j.frameB);
        switch (j.kind) {
        case JointKind::coneTwist: static_cast<btConeTwistConstraint&>(*j.constraint).setFrames(fa, fb); break;
        case JointKind::hinge: static_cast<btHingeConstraint&>(*j.constraint).setFrames(fa, fb); break;
        case JointKind::spring: static_cast<btGeneric6DofSpring2Constraint&>(*j.constraint).setFrames(fa, fb); break;
        }
    }
}

namespace {

// How hard a dynamic body is to turn about a world axis through a world point: its moment about
// the parallel axis through its centre of mass plus mass times the squared distance between the
// two. A body that cannot turn (kinematic, static, or locked about that axis) counts as infinite: 0.
float turnResistance(const btRigidBody& rb, const btVector3& pivot, const btVector3& axis)
{
    if (!(rb.getInvMass() > 0.0f))
        return 0.0f;
    const btVector3 inv = rb.getInvInertiaDiagLocal();
    const btVector3 local = rb.getWorldTransform().getBasis().transpose() * axis;
    float moment = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (!(inv[i] > 0.0f))
            return 0.0f;
        moment += local[i] * local[i] / inv[i];
    }
    const btVector3 r = rb.getCenterOfMassPosition() - pivot;
    const btVector3 across = r - axis * r.dot(axis);
    return moment + across.length2() / rb.getInvMass();
}

} // namespace

void PhysicsWorld::Impl::fitSprings(float h)
{
    // An explicit spring sampled at step h is stable while its natural frequency stays near 1/h,
    // and its damper while it takes less than the whole turning speed out in one step. Each of
    // the three turning axes is fitted on its own, about the joint's pivot: a limb swings about
    // its shoulder (heavy to turn) and twists about its own length (light to turn). Fitting all
    // three to the lightest, or leaving it to Bullet (a quarter of that frequency, and a damper
    // bound that ignores the pivot), leaves a character too weak to stand and a swing that rings
    // on for seconds. A linear spring is fitted the same way to the mass it moves.
    for (JointRec& j : joints.recs) {
        if (!j.live || j.kind != JointKind::spring)
            continue;
        auto& c = static_cast<btGeneric6DofSpring2Constraint&>(*j.constraint);
        c.calculateTransforms();
        const btVector3 pivot = c.getCalculatedTransformA().getOrigin();
        const btRigidBody& ra = *bodies.recs[j.a].rb;
        const btRigidBody* rb = j.b == none ? nullptr : bodies.recs[j.b].rb.get();
        for (int axis = 0; axis < 3; ++axis) {
            const btVector3 along = c.getAxis(axis).normalized();
            const float ia = turnResistance(ra, pivot, along);
            const float ib = rb == nullptr ? 0.0f : turnResistance(*rb, pivot, along);
            const float inertia = ia > 0.0f && ib > 0.0f ? ia * ib / (ia + ib) : std::max(ia, ib);
            float stiffness = j.spring.angularStiffness;
            float damping = j.spring.angularDamping;
            if (inertia > 0.0f) {
                stiffness = std::min(stiffness, inertia / (h * h));
                damping = std::min(damping, inertia / h);
            }
            c.setStiffness(3 + axis, stiffness, false);
            c.setDamping(3 + axis, damping, false);
        }
        if (!j.spring.lockLinear && j.spring.linearSpring) {
            const float ma = ra.getInvMass() > 0.0f ? 1.0f / ra.getInvMass() : 0.0f;
            const float mb = rb != nullptr && rb->getInvMass() > 0.0f ? 1.0f / rb->getInvMass() : 0.0f;
            const float mass = ma > 0.0f && mb > 0.0f ? ma * mb / (ma + mb) : std::max(ma, mb);
            float stiffness = j.spring.linearStiffness;
            float damping = j.spring.linearDamping;
            if (mass > 0.0f) {
                stiffness = std::min(stiffness, mass / (h * h));
                damping = std::min(damping, mass / h);
            }
            for (int axis = 0; axis < 3; ++axis) {
                c.setStiffness(axis, stiffness, false);
                c.setDamping(axis, damping, false);
            }
        }
    }
}

// A limb is a thin solid: turning about its own length it is a tenth as heavy as swinging it.
// Struck off its axis it spins about its length faster than one step can follow, and the joint's
// twist limit and pivot then fight each other until the limb comes loose; and a part turning fast
// about two axes at once drifts off its pivot within one step (the step turns it along a straight
// line). A jointed body turns as a rounder solid of the same mass: no moment below two thirds of
// its largest.
//
// A jointed part falling or flung onto the floor must not sink into it within a step. Moving
// further in a step than a quarter of its thickness, it stops where a sphere as thick as it first
// meets something (Bullet's swept motion; a limb's sphere is as thick as the limb, not its shoe).
void PhysicsWorld::Impl::steadyTurning(BodyRec& b)
{
    btRigidBody& rb = *b.rb;
    if (b.kinematic || !(rb.getInvMass() > 0.0f))
        return;
    rb.setCcdMotionThreshold(0.25f * b.thickness);
    rb.setCcdSweptSphereRadius(b.thickness);
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    const btVector3 inv = rb.getInvInertiaDiagLocal();
    btVector3 moments(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0);
    const btScalar least = moments[moments.maxAxis()] / 1.5f;
    bool raised = false;
    for (int i = 0; i < 3; ++i)
        if (moments[i] > 0 && moments[i] < least) {
            moments[i] = least;
            raised = true;
        }
    if (!raised)
        return;
    rb.setMassProps(1 / rb.getInvMass(), moments);
    rb.updateInertiaTensor();
}

// After the step, every joint that holds its pivots together is closed again. The solver holds
// joints by velocity and takes a gap back over the next steps; a part struck hard, stopped by the
// floor or spinning fast would otherwise stand off its pivot for a few steps, by a centimetre or
// more. First a few passes over all joints move the two parts of each toward each other by their
// shares of the gap (the lighter part further), never moving a part into the floor or a wall it
// lies on (its partner goes the rest of the way); what is still open then (two parts both held
// back by the floor) closes as each part goes to the pivot of the part it hangs from, from the
// root of each jointed body outward. Joints whose parts all sleep are left as they are.
void PhysicsWorld::Impl::closeJoints()
{
    // Where each body touches the room: the normals of its contacts with static colliders.
    for (std::uint32_t slot : touched)
        if (slot < bodies.recs.size())
            bodies.recs[slot].restsOn.clear();
    touched.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const bool firstMoves = o0->getUserIndex2() == objectBody && o1->isStaticObject();
        const bool secondMoves = o1->getUserIndex2() == objectBody && o0->isStaticObject();
        if (!firstMoves && !secondMoves)
            continue;
        BodyRec& b = bodies.recs[static_cast<std::uint32_t>((firstMoves ? o0 : o1)->getUserIndex())];
        if (b.joints.empty())
            continue;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > 0.01f || b.restsOn.size() >= 4)
                continue;
            if (b.restsOn.empty())
                touched.push_back(static_cast<std::uint32_t>((firstMoves ? o0 : o1)->getUserIndex()));
            b.restsOn.push_back(firstMoves ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB);
        }
    }
    // The part of a move that does not push the body into what it rests on.
    auto allowed = [](const BodyRec& b, btVector3 by) {
        for (const btVector3& n : b.restsOn) {
            const btScalar into = by.dot(n);
            if (into < 0)
                by -= n * into;
        }
        return by;
    };
    auto shift = [this](BodyRec& body, const btVector3& by) {
        btTransform t = body.rb->getWorldTransform();
        t.setOrigin(t.getOrigin() + by);
        body.rb->setWorldTransform(t);
        body.rb->setInterpolationWorldTransform(t);
        body.rb->activate(true); // written back to its object
        world.updateSingleAabb(body.rb.get());
    };
    constexpr int passes = 3;
    for (int pass = 0; pass < passes; ++pass) {
        bool open = false;
        for (JointRec& j : joints.recs) {
            if (!j.live || (j.kind == JointKind::spring && !j.spring.lockLinear))
                continue;
            BodyRec& a = bodies.recs[j.a];
            BodyRec* b = j.b == none ? nullptr : &bodies.recs[j.b];
            const bool aMoves = !a.kinematic && a.rb->getInvMass() > 0.0f;
            const bool bMoves = b != nullptr && !b->kinematic && b->rb->getInvMass() > 0.0f;
            if ((!aMoves || !a.rb->isActive()) && (!bMoves || !b->rb->isActive()))
                continue; // nothing that moves, or all of it asleep: as it was
            const btVector3 pa = a.rb->getWorldTransform() * frameFor(*this, j.a, j.frameA).getOrigin();
            const btVector3 pb = b != nullptr ? b->rb->getWorldTransform() * frameFor(*this, j.b, j.frameB).getOrigin()
                                              : toBt(j.frameB.position);
            const btVector3 gap = pb - pa; // a moves along it, b against it
            if (gap.length2() < 1e-8f)
                continue;
            open = true;
            const float wa = aMoves ? a.rb->getInvMass() : 0.0f;
            const float wb = bMoves ? b->rb->getInvMass() : 0.0f;
            btVector3 byA = aMoves ? allowed(a, gap * (wa / (wa + wb))) : btVector3(0, 0, 0);
            btVector3 byB(0, 0, 0);
            if (bMoves) {
                byB = allowed(*b, byA - gap); // the rest of the way
                if (aMoves) // what b could not take, a takes as far as it can
                    byA = allowed(a, gap + byB);
            }
            if (aMoves)
                shift(a, byA);
            if (bMoves)
                shift(*b, byB);
        }
        if (!open)
            return;
    }
    order.clear();
    for (std::uint32_t slot = 0; slot < joints.recs.size(); ++slot) {
        const JointRec& j = joints.recs[slot];
        if (j.live && j.b != none && !(j.kind == JointKind::spring && !j.spring.lockLinear))
            order.push_back(slot);
    }
    auto depth = [this](std::uint32_t body) {
        int d = 0;
        for (bool up = true; up && d < 32;) {
            up = false;
            for (std::uint32_t js : bodies.recs[body].joints) {
                const JointRec& j = joints.recs[js];
                if (j.a == body && j.b != none && !(j.kind == JointKind::spring && !j.spring.lockLinear)) {
                    body = j.b;
                    ++d;
                    up = true;
                    break;
                }
            }
        }
        return d;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t x, std::uint32_t y) { return depth(joints.recs[x].a) < depth(joints.recs[y].a); });
    for (std::uint32_t slot : order) {
        JointRec& j = joints.recs[slot];
        BodyRec& a = bodies.recs[j.a];
        if (a.kinematic || !(a.rb->getInvMass() > 0.0f) || (!a.rb->isActive() && !bodies.recs[j.b].rb->isActive()))
            continue;
        const btVector3 pa = a.rb->getWorldTransform() * frameFor(*this, j.a, j.frameA).getOrigin();
        const btVector3 pb = bodies.recs[j.b].rb->getWorldTransform() * frameFor(*this, j.b, j.frameB).getOrigin();
        if ((pb - pa).length2() > 1e-8f)
            shift(a, pb - pa);
    }
}

void PhysicsWorld::Impl::removeJoint(std::uint32_t slot)
{
    JointRec& j = joints.recs[slot];
    world.removeConstraint(j.constraint.get());
    for (std::uint32_t body : {j.a, j.b}) {
        if (body == none)
            continue;
        BodyRec& b = bodies.recs[body];
        std::erase(b.joints, slot);
        if (!b.kinematic)
            b.rb->activate(true);
    }
    joints.release(slot);
}

namespace {

template <class Build>
JointId addJoint(PhysicsWorld::Impl& w, JointKind kind, BodyId a, BodyId b, const Pose& frameA, const Pose& frameB,
                 Build build)
{
    BodyRec* ra = w.bodies.find(a);
    BodyRec* rb = b ? w.bodies.find(b) : nullptr;
    if (ra == nullptr || (b && rb == nullptr) || a == b) {
        log::warning("physics: joint between bodies that are gone or the same");
        return {};
    }
    std::uint32_t slot = w.joints.allocate();
    JointRec& j = w.joints.recs[slot];
    j.kind = kind;
    j.a = a.index;
    j.b = b ? b.index : none;
    j.frameA = frameA;
    j.frameB = frameB;
    btRigidBody& bodyB = rb != nullptr ? *rb->rb : btTypedConstraint::getFixedBody();
    j.constraint = build(*ra->rb, bodyB, frameFor(w, j.a, frameA), frameFor(w, j.b, frameB));
    if (kind != JointKind::spring) {
        // A limb struck hard must not come loose at its pivot: the pivot's error is taken back
        // quickly and the joint gets more solver passes than the contacts need. (A hinge takes
        // its pivot's error rate for all its rows at once, a cone-twist per axis.)
        if (kind == JointKind::hinge)
            j.constraint->setParam(BT_CONSTRAINT_ERP, 1.0f, -1);
        else
            for (int axis = 0; axis < 3; ++axis)
                j.constraint->setParam(BT_CONSTRAINT_ERP, 1.0f, axis);
        j.constraint->setOverrideNumSolverIterations(15);
    }
    // Joined parts overlap at the joint; they must not push each other apart.
    w.world.addConstraint(j.constraint.get(), rb != nullptr);
    ra->joints.push_back(slot);
    ra->rb->activate(true);
    w.steadyTurning(*ra);
    if (rb != nullptr) {
        rb->joints.push_back(slot);
        rb->rb->activate(true);
        w.steadyTurning(*rb);
    }
    return w.joints.handle<JointTag>(slot);
}

} // namespace

JointId PhysicsWorld::addConeTwistJoint(BodyId a, BodyId b, const Pose& frameA, const Pose& frameB,
                                        const ConeTwistLimits& limits)
{
    return addJoint(*impl_, JointKind::coneTwist, a, b, frameA, frameB,
                    [&](btRigidBody& ra, btRigidBody& rb, const btTransform& fa, const btTransform& fb) {
                        auto c = std::make_unique<btConeTwistConstraint>(ra, rb, fa, fb);
                        c->setLimit(limits.swing1, limits.swing2, limits.twist);
                        return std::unique_ptr<btTypedConstraint>(std::move(c));
                    });
}

JointId PhysicsWorld::addHingeJoint(BodyId a, BodyId b, const Pose& frameA, const Pose& frameB, float lower, float upper)
{
    return addJoint(*impl_, JointKind::hinge, a, b, frameA, frameB,
                    [&](btRigidBody& ra, btRigidBody& rb, const btTransform& fa, const btTransform& fb) {
                        auto c = std::make_unique<btHingeConstraint>(ra, rb, fa, fb);
                        c->setLimit(lower, upper);
                        return std::unique_ptr<btTypedConstraint>(std::move(c));
                    });
}

JointId PhysicsWorld::addSpringJoint(BodyId a, BodyId b, const Pose& frameA, const Pose& frameB, const SpringParams& params)
{
    JointId id = addJoint(*impl_, JointKind::spring, a, b, frameA, frameB,
                    [&](btRigidBody& ra, btRigidBody& rb, const btTransform& fa, const btTransform& fb) {
                        auto c = std::make_unique<btGeneric6DofSpring2Constraint>(ra, rb, fa, fb, RO_XYZ);
                        if (params.lockLinear) {
                            c->setLinearLowerLimit(btVector3(0, 0, 0));
                            c->setLinearUpperLimit(btVector3(0, 0, 0));
                        } else {
                            // Lower above upper: free, or pulled together by a spring.
                            c->setLinearLowerLimit(btVector3(1, 1, 1));
                            c->setLinearUpperLimit(btVector3(-1, -1, -1));
                            for (int axis = 0; params.linearSpring && axis < 3; ++axis) {
                                c->enableSpring(axis, true);
                                c->setStiffness(axis, params.linearStiffness, false);
                                c->setDamping(axis, params.linearDamping, false);
                                c->setEquilibriumPoint(axis, 0.0f);
                            }
                        }
                        c->setAngularLowerLimit(btVector3(1, 1, 1));
                        c->setAngularUpperLimit(btVector3(-1, -1, -1));
                        for (int axis = 3; axis < 6; ++axis) {
                            c->enableSpring(axis, true);
                            c->setStiffness(axis, params.angularStiffness, false);  // fitted to the step later
                            c->setDamping(axis, params.angularDamping);
                            c->setEquilibriumPoint(axis, 0.0f);
                        }
                        return std::unique_ptr<btTypedConstraint>(std::move(c));
                    });
    if (JointRec* j = impl_->joints.find(id)) {
        j->spring = params;
        // Bullet puts a body to sleep once it moves slower than a walk; a sprung limb still
        // swinging slowly back would freeze where it is, away from its rest. Sprung bodies sleep
        // only once they are still.
        for (std::uint32_t body : {j->a, j->b})
            if (body != none)
                impl_->bodies.recs[body].rb->setSleepingThresholds(0.01f, 0.02f);
    }
    return id;
}

void PhysicsWorld::setSpring(JointId id, const SpringParams& params)
{
    JointRec* j = impl_->joints.find(id);
    if (j == nullptr || j->kind != JointKind::spring)
        return;
    const bool locked = j->spring.lockLinear;
    const bool linear = j->spring.linearSpring;
    j->spring = params;
    j->spring.lockLinear = locked;  // both as made; the strengths are fitted to the step before the next one
    j->spring.linearSpring = linear;
    for (std::uint32_t body : {j->a, j->b})
        if (body != none && !impl_->bodies.recs[body].kinematic)
            impl_->bodies.recs[body].rb->activate(true);
}

void PhysicsWorld::setSpringTarget(JointId id, const Pose& frameB)
{
    Impl& w = *impl_;
    JointRec* j = w.joints.find(id);
    if (j == nullptr || j->kind != JointKind::spring || j->frameB == frameB)
        return;
    j->frameB = frameB;
    static_cast<btGeneric6DofSpring2Constraint&>(*j->constraint)
        .setFrames(frameFor(w, j->a, j->frameA), frameFor(w, j->b, j->frameB));
    for (std::uint32_t body : {j->a, j->b})
        if (body != none && !w.bodies.recs[body].kinematic)
            w.bodies.recs[body].rb->activate(true);
}

void PhysicsWorld::removeJoint(JointId id)
{
    if (impl_->joints.find(id) != nullptr)
        impl_->removeJoint(id.index);
}

bool PhysicsWorld::alive(JointId id) const { return impl_->joints.find(id) != nullptr; }

} // namespace hr::phys
