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

// The smallest moment of inertia of a dynamic body; a body that does not turn counts as infinite.
float turnResistance(const btRigidBody& rb)
{
    btVector3 inv = rb.getInvInertiaDiagLocal();
    float most = std::max({inv.x(), inv.y(), inv.z()});
    return rb.getInvMass() > 0.0f && most > 0.0f ? 1.0f / most : 0.0f;
}

} // namespace

void PhysicsWorld::Impl::fitSprings(float h)
{
    // An explicit spring sampled at step h is stable while its natural frequency stays near
    // 1/h; Bullet's own cap (a quarter of that) leaves a standing character too weak to stand.
    for (JointRec& j : joints.recs) {
        if (!j.live || j.kind != JointKind::spring)
            continue;
        float ia = turnResistance(*bodies.recs[j.a].rb);
        float ib = j.b == none ? 0.0f : turnResistance(*bodies.recs[j.b].rb);
        float inertia = ia > 0.0f && ib > 0.0f ? ia * ib / (ia + ib) : std::max(ia, ib);
        float stiffness = j.spring.angularStiffness;
        if (inertia > 0.0f)
            stiffness = std::min(stiffness, inertia / (h * h));
        auto& c = static_cast<btGeneric6DofSpring2Constraint&>(*j.constraint);
        for (int axis = 3; axis < 6; ++axis)
            c.setStiffness(axis, stiffness, false);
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
        // quickly and the joint gets more solver passes than the contacts need.
        for (int axis = 0; axis < 3; ++axis)
            j.constraint->setParam(BT_CONSTRAINT_ERP, 0.8f, axis);
        j.constraint->setOverrideNumSolverIterations(40);
    }
    // Joined parts overlap at the joint; they must not push each other apart.
    w.world.addConstraint(j.constraint.get(), rb != nullptr);
    ra->joints.push_back(slot);
    ra->rb->activate(true);
    if (rb != nullptr) {
        rb->joints.push_back(slot);
        rb->rb->activate(true);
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
                            // Lower above upper: free.
                            c->setLinearLowerLimit(btVector3(1, 1, 1));
                            c->setLinearUpperLimit(btVector3(-1, -1, -1));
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

void PhysicsWorld::removeJoint(JointId id)
{
    if (impl_->joints.find(id) != nullptr)
        impl_->removeJoint(id.index);
}

bool PhysicsWorld::alive(JointId id) const { return impl_->joints.find(id) != nullptr; }

} // namespace hr::phys
