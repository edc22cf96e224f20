// Swept detection for fast bodies: a sphere moved along the step's motion, tested in closed form
// against the boxes, spheres and capsules it passes (each grown by the sphere's radius), among what
// the broadphase paired it with (or, when the sweep leaves its bounds, what the swept box overlaps).
#include "platform/physics/detail/world_impl.h"

#include <algorithm>
#include <cmath>

namespace hr::phys {

namespace {

// The first t in [0, 1] where o + t·m enters the sphere (c, r); false when it starts inside.
bool raySphere(const btVector3& o, const btVector3& m, const btVector3& c, btScalar r, btScalar& t)
{
    const btVector3 f = o - c;
    const btScalar cc = f.dot(f) - r * r;
    if (cc <= 0)
        return false;
    const btScalar a = m.dot(m);
    const btScalar b = f.dot(m);
    if (b >= 0)
        return false;  // moving away
    const btScalar disc = b * b - a * cc;
    if (disc < 0)
        return false;
    t = (-b - std::sqrt(disc)) / a;
    return t <= 1;
}

// The first t in [0, 1] where o + t·m enters the capsule around segment p–q with radius r.
bool rayCapsule(const btVector3& o, const btVector3& m, const btVector3& p, const btVector3& q, btScalar r, btScalar& t)
{
    const btVector3 ba = q - p;
    const btVector3 oa = o - p;
    const btScalar baba = ba.dot(ba);
    const btScalar bard = ba.dot(m);
    const btScalar baoa = ba.dot(oa);
    const btScalar a = baba * m.dot(m) - bard * bard;
    const btScalar b = baba * m.dot(oa) - baoa * bard;
    const btScalar c = baba * oa.dot(oa) - baoa * baoa - r * r * baba;
    bool found = false;
    btScalar best = 2;
    if (a > SIMD_EPSILON * baba && c > 0) {
        const btScalar h = b * b - a * c;
        if (h >= 0 && b < 0) {
            const btScalar s = (-b - std::sqrt(h)) / a;
            const btScalar y = baoa + s * bard;
            if (s <= 1 && y > 0 && y < baba) {
                best = s;
                found = true;
            }
        }
    }
    btScalar s;
    if (raySphere(o, m, p, r, s) && s < best) {
        best = s;
        found = true;
    }
    if (raySphere(o, m, q, r, s) && s < best) {
        best = s;
        found = true;
    }
    if (found)
        t = best;
    return found;
}

btVector3 closestOnSegment(const btVector3& x, const btVector3& p, const btVector3& q)
{
    const btVector3 d = q - p;
    const btScalar len2 = d.dot(d);
    const btScalar s = len2 > 0 ? std::clamp((x - p).dot(d) / len2, btScalar(0), btScalar(1)) : btScalar(0);
    return p + d * s;
}

// Entry of o + t·m into the axis-aligned box of half extents e: t and the axis entered through.
bool raySlabs(const btVector3& o, const btVector3& m, const btVector3& e, btScalar& t, int& axis)
{
    btScalar enter = -1e30f, leave = 1e30f;
    axis = -1;
    for (int k = 0; k < 3; ++k) {
        if (std::abs(m[k]) < 1e-12f) {
            if (o[k] < -e[k] || o[k] > e[k])
                return false;
            continue;
        }
        btScalar t0 = (-e[k] - o[k]) / m[k];
        btScalar t1 = (e[k] - o[k]) / m[k];
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = k;
        }
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    if (axis < 0 || enter < 0 || enter > 1)
        return false;  // inside from the start, or not within the motion
    t = enter;
    return true;
}

// A sphere of radius r against a box of half extents e, in the box's frame: the box grown by r
// with rounded edges is its faces pushed out by r plus a capsule along each of the twelve edges.
bool sweepBox(const btVector3& o, const btVector3& m, const btVector3& e, btScalar r, btScalar& t, btVector3& normal)
{
    btScalar s;
    int axis;
    if (!raySlabs(o, m, e + btVector3(r, r, r), s, axis))
        return false;  // misses even the square-edged grown box
    const btVector3 outside = (o.absolute() - e);
    const btVector3 gap(std::max(outside.x(), btScalar(0)), std::max(outside.y(), btScalar(0)),
                        std::max(outside.z(), btScalar(0)));
    if (gap.length2() <= r * r)
        return false;  // touching from the start
    // Where the grown box is entered through a face whose other coordinates stay within the box,
    // the rounded box is entered there too.
    const btVector3 at = o + m * s;
    bool onFace = true;
    for (int k = 0; k < 3; ++k)
        if (k != axis && std::abs(at[k]) > e[k])
            onFace = false;
    if (onFace) {
        t = s;
        normal = btVector3(0, 0, 0);
        normal[axis] = m[axis] < 0 ? 1 : -1;
        return true;
    }
    bool found = false;
    btScalar best = 2;
    for (int k = 0; k < 3; ++k) {
        btVector3 grown = e;
        grown[k] += r;
        int entered;
        if (raySlabs(o, m, grown, s, entered) && entered == k && s < best) {
            best = s;
            normal = btVector3(0, 0, 0);
            normal[k] = m[k] < 0 ? 1 : -1;
            found = true;
        }
    }
    // Edges along axis k, at the four sign combinations of the other two axes.
    for (int k = 0; k < 3; ++k) {
        const int i = (k + 1) % 3, j = (k + 2) % 3;
        for (int corner = 0; corner < 4; ++corner) {
            btVector3 p, q;
            p[i] = q[i] = (corner & 1) ? e[i] : -e[i];
            p[j] = q[j] = (corner & 2) ? e[j] : -e[j];
            p[k] = -e[k];
            q[k] = e[k];
            if (rayCapsule(o, m, p, q, r, s) && s < best) {
                best = s;
                normal = (o + m * s - closestOnSegment(o + m * s, p, q)).normalized();
                found = true;
            }
        }
    }
    if (found)
        t = best;
    return found;
}

// One convex shape placed at `place`; false for shapes swept detection does not know.
bool sweepShape(const btCollisionShape& shape, const btTransform& place, const btVector3& from, const btVector3& motion,
                btScalar r, btScalar& t, btVector3& normal)
{
    switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
        const auto& sphere = static_cast<const btSphereShape&>(shape);
        const btVector3& c = place.getOrigin();
        if (!raySphere(from, motion, c, sphere.getRadius() + r, t))
            return false;
        normal = (from + motion * t - c).normalized();
        return true;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        const btVector3 axis = place.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
        const btVector3 p = place.getOrigin() - axis, q = place.getOrigin() + axis;
        const btScalar grown = capsule.getRadius() + r;
        if ((closestOnSegment(from, p, q) - from).length2() <= grown * grown)
            return false;  // touching from the start
        if (!rayCapsule(from, motion, p, q, grown, t))
            return false;
        const btVector3 at = from + motion * t;
        normal = (at - closestOnSegment(at, p, q)).normalized();
        return true;
    }
    case BOX_SHAPE_PROXYTYPE: {
        const auto& box = static_cast<const btBoxShape&>(shape);
        const btMatrix3x3& basis = place.getBasis();
        const btVector3 o = (from - place.getOrigin()) * basis;
        const btVector3 m = motion * basis;
        btVector3 local;
        if (!sweepBox(o, m, box.getHalfExtentsWithMargin(), r, t, local))
            return false;
        normal = basis * local;
        return true;
    }
    default: return false;
    }
}

} // namespace

bool PhysicsWorld::Impl::sweepBody(std::uint32_t slot, const btVector3& from, const btVector3& to, SweepResult& out)
{
    const BodyRec& b = bodies.recs[slot];
    const btScalar r = b.sweepRadius;
    const btVector3 motion = to - from;

    // Only what a dynamic body meets in the broadphase: dynamic, kinematic and static.
    auto candidate = [](const btBroadphaseProxy* proxy) {
        return (proxy->m_collisionFilterGroup & (groupDynamic | groupKinematic | groupStatic)) != 0 &&
               (proxy->m_collisionFilterMask & groupDynamic) != 0;
    };
    struct Gather final : btBroadphaseAabbCallback {
        std::vector<const btCollisionObject*>* found;
        decltype(candidate)* wanted;
        bool process(const btBroadphaseProxy* proxy) override
        {
            if ((*wanted)(proxy))
                found->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    } gather;
    sweepCandidates.clear();
    gather.found = &sweepCandidates;
    gather.wanted = &candidate;
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    const btVector3 grow(r, r, r);
    const btDbvtVolume swept = btDbvtVolume::FromMM(lo - grow, hi + grow);
    // The broadphase has already paired the mover with everything its bounds over the step
    // overlap. While the swept box lies within those bounds, the mover's own pairs hold all that
    // a look into the whole tree would find, for a fraction of the cost in a crowded scene.
    const auto* own = static_cast<const btDbvtProxy*>(b.rb->getBroadphaseHandle());
    const std::vector<btBroadphaseProxy*>* paired = own != nullptr ? pairs.partnersOf(own) : nullptr;
    if (paired != nullptr && !broadphase.m_deferedcollide && own->leaf != nullptr && own->leaf->volume.Contain(swept)) {
        for (const btBroadphaseProxy* p : *paired) {
            const auto* other = static_cast<const btDbvtProxy*>(p);
            if (candidate(p) && other->leaf != nullptr && Intersect(other->leaf->volume, swept))
                sweepCandidates.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
        }
    } else {
        broadphase.aabbTest(lo - grow, hi + grow, gather);
    }

    bool hit = false;
    out.fraction = 1;
    const btScalar length = motion.length();
    // `carry` takes a point from `place` to where the shape is at the end of the step.
    auto consider = [&](const btCollisionShape& shape, const btTransform& place, const btTransform& carry,
                        std::uint32_t collider) {
        if (collider == none || !collidersMeet(b.sweepCollider, collider))
            return;
        btScalar t;
        btVector3 n;
        if (!sweepShape(shape, place, from, motion, r, t, n))
            return;
        // A surface touched from the start is the discrete contacts' business; stopping there would stick.
        if (t >= out.fraction || t * length < 0.05f * r || n.dot(motion) >= 0)
            return;
        out.fraction = t;
        out.collider = collider;
        out.normal = n;
        out.at = from + motion * t;
        out.point = out.at - n * r;
        out.pointNow = carry * out.point;
        hit = true;
    };
    for (const btCollisionObject* other : sweepCandidates) {
        if (!other->hasContactResponse())
            continue;
        const ObjectInfo i = info(other);
        if (i.owner == slot || (b.meetBits & i.layerBits) == 0 || !b.rb->checkCollideWith(other))
            continue;
        const btCollisionShape* shape = other->getCollisionShape();
        // A body that moved in this step is met where the step found it, as the step's own contacts
        // and the solver met it: a part knocked across the path within the step was in the way when
        // the mover set off. Its end of the step is no better a guess at where it was when the mover
        // passed, and may be a point the solver's joint correction put it at, or (another swept body)
        // one it was put back to or one beyond what it went through.
        const btTransform& now = other->getWorldTransform();
        const BodyRec* owner = i.owner != none ? &bodies.recs[i.owner] : nullptr;
        const bool moved = owner != nullptr && owner->live && !owner->kinematic;
        const btTransform& start = moved ? owner->stepStart : now;
        const btTransform carry = moved ? now * start.inverse() : btTransform::getIdentity();
        if (moved && shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            // Two moving spheres (bullets among bullets) meet where both are at the same moment:
            // the mover sweeps the other's motion taken off its own.
            const std::uint32_t collider = colliderAt(other, -1);
            if (collider == none || !collidersMeet(b.sweepCollider, collider))
                continue;
            const btVector3 otherMotion = now.getOrigin() - start.getOrigin();
            const btVector3 relative = motion - otherMotion;
            const btScalar grown = static_cast<const btSphereShape*>(shape)->getRadius() + r;
            btScalar t;
            if (!raySphere(from, relative, start.getOrigin(), grown, t))
                continue;
            const btVector3 centre = start.getOrigin() + otherMotion * t;
            const btVector3 n = (from + motion * t - centre).normalized();
            if (t >= out.fraction || t * relative.length() < 0.05f * r || n.dot(relative) >= 0)
                continue;
            out.fraction = t;
            out.collider = collider;
            out.normal = n;
            out.at = from + motion * t;
            out.point = out.at - n * r;
            out.pointNow = now.getOrigin() + (out.point - centre);
            hit = true;
            continue;
        }
        if (shape->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int c = 0; c < compound->getNumChildShapes(); ++c)
                consider(*compound->getChildShape(c), start * compound->getChildTransform(c), carry, colliderAt(other, c));
        } else {
            consider(*shape, start, carry, colliderAt(other, -1));
        }
    }
    return hit;
}

} // namespace hr::phys
