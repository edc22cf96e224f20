// A fast body's impact, found by the swept detection, resolved at the moment it is found.
#include "platform/physics/world_impl.h"

namespace hr::phys {

// The swept detection stops a fast body on the surface it met and reports the hit at once; the
// one who hears of it may switch its collider off or remove it before the next step's contacts
// would push the two apart, and then the mover's momentum never reached what it hit. So the
// collision's impulse is exchanged here: along the normal, with the pair's bounciness, at the
// point of impact (a hit off centre turns the part too).
// `pointOnHit` is the same point of impact carried along with what was hit, if it moved on
// within the step since they met.
void PhysicsWorld::Impl::strike(std::uint32_t mover, std::uint32_t hitCollider, const btVector3& point,
                                const btVector3& pointOnHit, const btVector3& normal)
{
    BodyRec& a = bodies.recs[mover];
    const ColliderRec& hit = colliders.recs[hitCollider];
    btRigidBody& ra = *a.rb;
    btRigidBody* rb = nullptr;
    if (hit.body != none && !bodies.recs[hit.body].kinematic)
        rb = bodies.recs[hit.body].rb.get();

    const btVector3 relA = point - ra.getCenterOfMassPosition();
    btVector3 closing = ra.getVelocityInLocalPoint(relA);
    btVector3 relB(0, 0, 0);
    if (hit.body != none) {
        btRigidBody& other = *bodies.recs[hit.body].rb;
        relB = pointOnHit - other.getCenterOfMassPosition();
        closing -= other.getVelocityInLocalPoint(relB);
    }
    const btScalar approach = closing.dot(normal); // negative: moving into the surface
    if (!(approach < 0))
        return;
    float bounce = hit.desc.restitution;
    if (a.sweepCollider != none)
        bounce *= colliders.recs[a.sweepCollider].desc.restitution;
    btScalar resistance = ra.computeImpulseDenominator(point, normal);
    if (rb != nullptr)
        resistance += rb->computeImpulseDenominator(pointOnHit, normal);
    if (!(resistance > 0))
        return;
    const btVector3 impulse = normal * (-(1 + bounce) * approach / resistance);
    ra.applyImpulse(impulse, relA);
    if (rb != nullptr) {
        rb->applyImpulse(-impulse, relB);
        rb->activate(true);
        BodyRec& b = bodies.recs[hit.body];
        if (a.joints.empty())
            b.take(impulse.length());
        if (b.joints.empty())
            a.take(impulse.length());
    }
}

} // namespace hr::phys
