// One step: forces in, Bullet's step, swept detection for fast bodies, then the new touching pairs.
#include "platform/physics/detail/world_impl.h"

#include <algorithm>
#include <cmath>

namespace hr::phys {

namespace {
// A jointed part spinning fast drifts off its pivot within a step (the step turns it about its own
// centre and moves it along a straight line, while the pivot goes round an arc): about the pivot's
// distance times the square of the turning per step, half. Struck hard at its tip, an arm would
// turn 30 rad/s and come loose by centimetres; no faster than this, a part stays within a few
// millimetres of its joints.
constexpr float jointedTurnMax = 12.0f; // rad/s
} // namespace

void PhysicsWorld::Impl::beforeStep(float h)
{
    for (BodyRec& b : bodies.recs) {
        if (!b.live)
            continue;
        btRigidBody& rb = *b.rb;
        if (!b.kinematic && !b.joints.empty()) {
            const btVector3 w = rb.getAngularVelocity();
            if (w.length2() > jointedTurnMax * jointedTurnMax)
                rb.setAngularVelocity(w * (jointedTurnMax / w.length()));
        }
        b.struck = b.hardest = 0.0f;
        if (!b.kinematic) {
            glm::vec3 dv = b.pendingForce * h / b.mass + b.pendingVelocity;
            b.struck = glm::length(dv) * b.mass; // each push one blow, together the step's total
            b.hardest = std::max(b.pendingHardestForce * h, b.pendingHardestChange * b.mass);
            if (dv != glm::vec3{0.0f}) {
                rb.setLinearVelocity(rb.getLinearVelocity() + toBt(dv));
                rb.activate(true);
            }
            b.stepStart = rb.getWorldTransform();
        }
        b.pendingForce = glm::vec3{0.0f};
        b.pendingVelocity = glm::vec3{0.0f};
        b.pendingHardestForce = b.pendingHardestChange = 0.0f;
        b.fresh = false;
        for (std::uint32_t cs : b.colliders) {
            ColliderRec& c = colliders.recs[cs];
            if (c.desc.trigger && c.inWorld)
                c.object->setWorldTransform(colliderWorld(c));
        }
    }
}

void PhysicsWorld::Impl::sweepContinuous()
{
    for (std::uint32_t slot = 0; slot < bodies.recs.size(); ++slot) {
        BodyRec& b = bodies.recs[slot];
        if (!b.live || !b.continuous || b.kinematic || b.sweepCollider == none || !b.rb->isActive())
            continue;
        btRigidBody& rb = *b.rb;
        btVector3 from = b.stepStart.getOrigin();
        btVector3 to = rb.getWorldTransform().getOrigin();
        // Both sides are squared lengths: with sweepRadius 0.1, a move of 0.05 compares 0.0025 to
        // 0.01 and is skipped.
        if ((to - from).length2() <= b.sweepRadius * b.sweepRadius)
            continue;  // moved less than its own size: the discrete contacts cannot miss
        SweepResult sweep;
        if (!sweepBody(slot, from, to, sweep))
            continue;
        // Back to where it met the surface, and the collision's impulse exchanged there.
        btTransform t = rb.getWorldTransform();
        t.setOrigin(sweep.at);
        rb.setWorldTransform(t);
        rb.setInterpolationWorldTransform(t);
        // The body was moved by hand, so its bounds are refreshed for later broadphase look-ups,
        // such as the sweep of the next body.
        world.updateSingleAabb(&rb);
        // The sweep may have met something Bullet made no manifold for, so the hit is noted here
        // and collectContacts turns it into a pair like the others.
        swept.push_back({b.sweepCollider, sweep.collider, sweep.point, sweep.normal});
        strike(slot, sweep.collider, sweep.point, sweep.pointNow, sweep.normal);
    }
}

bool PhysicsWorld::Impl::classify(std::uint32_t c0, std::uint32_t c1, FoundPair& pair) const
{
    if (c0 == none || c1 == none || c0 == c1)
        return false;
    const ColliderRec& r0 = colliders.recs[c0];
    const ColliderRec& r1 = colliders.recs[c1];
    if (!r0.live || !r1.live || !r0.desc.enabled || !r1.desc.enabled)
        return false;
    if (r0.desc.trigger && r1.desc.trigger)
        return false;
    if ((r0.body != none && r0.body == r1.body) || !collidersMeet(c0, c1))
        return false;
    pair.trigger = r0.desc.trigger || r1.desc.trigger;
    // For a trigger pair, a is the trigger; otherwise a is the collider with the lower serial. The
    // key has the lower serial first in both cases, so it does not depend on Bullet's body order.
    // If c0 is a trigger with serial 7 and c1 has serial 3, a is c0 but the key is {3, 7}.
    pair.aIsBody0 = pair.trigger ? r0.desc.trigger : r0.serial < r1.serial;
    pair.key = r0.serial < r1.serial ? PairKey{r0.serial, r1.serial} : PairKey{r1.serial, r0.serial};
    pair.a = pair.aIsBody0 ? c0 : c1;
    pair.b = pair.aIsBody0 ? c1 : c0;
    return true;
}

void PhysicsWorld::Impl::addPoints(ContactEvent& e, const FoundPair& pair) const
{
    auto add = [&](const btVector3& on0, const btVector3& on1, const btVector3& normalToward0, float distance) {
        if (e.pointCount == e.pointStore.size())
            return;
        ContactPoint& p = e.pointStore[e.pointCount++];
        p.point = toGlm((on0 + on1) * 0.5f);
        // The event's normal points toward a, so it is turned round when a sits on Bullet's body
        // 1.
        p.normal = toGlm(pair.aIsBody0 ? normalToward0 : -normalToward0);
        p.separation = distance;
    };
    // A negative source is an index into swept, shifted by one so that index 0 stays distinct from
    // manifold 0: -1 means entry 0 and -3 means entry 2.
    if (pair.source < 0) {
        const SweptHit& s = swept[static_cast<std::size_t>(-1 - pair.source)];
        add(s.point, s.point, s.normal, 0.0f);  // they touch at the point of impact
        return;
    }
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(pair.source);
    std::uint32_t first = pair.aIsBody0 ? pair.a : pair.b;
    std::uint32_t second = pair.aIsBody0 ? pair.b : pair.a;
    for (int p = 0; p < m->getNumContacts(); ++p) {
        const btManifoldPoint& pt = m->getContactPoint(p);
        // A compound's manifold may hold points of several collider pairs, and only those of this
        // pair belong in its event.
        if (colliderAt(m->getBody0(), pt.m_index0) == first && colliderAt(m->getBody1(), pt.m_index1) == second)
            add(pt.getPositionWorldOnA(), pt.getPositionWorldOnB(), pt.m_normalWorldOnB, pt.getDistance());
    }
}

void PhysicsWorld::Impl::collectContacts()
{
    found.clear();
    std::uint32_t order = 0;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0)
            continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!o0->getCollisionShape()->isCompound() && !o1->getCollisionShape()->isCompound()) {
            FoundPair pair;
            if (!classify(colliderAt(o0, -1), colliderAt(o1, -1), pair))
                continue;
            pair.order = order++;
            pair.source = i;
            for (int p = 0; p < points && !pair.penetrating; ++p)
                pair.penetrating = m->getContactPoint(p).getDistance() <= 0.0f;
            found.push_back(pair);
            continue;
        }
        // Each child pair of compounds has its own manifold, so one look at the first point
        // names the colliders; a point of another pair starts an entry of its own.
        FoundPair pair;
        std::uint32_t c0 = none;
        std::uint32_t c1 = none;
        bool valid = false;
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            std::uint32_t p0 = colliderAt(o0, pt.m_index0);
            std::uint32_t p1 = colliderAt(o1, pt.m_index1);
            // The entry closes whenever the colliders change, so points of pairs A, A, B, A give
            // three entries. The two for A share a key and are merged after the sort.
            if (p == 0 || p0 != c0 || p1 != c1) {
                if (valid)
                    found.push_back(pair);
                c0 = p0;
                c1 = p1;
                pair = FoundPair{};
                valid = classify(c0, c1, pair);
                pair.order = order++;
                pair.source = i;
            }
            pair.penetrating |= pt.getDistance() <= 0.0f;
        }
        if (valid)
            found.push_back(pair);
    }
    // Swept hits take their order numbers after all manifolds, so where a pair has both, the
    // manifold's points are added to the event first.
    for (std::size_t s = 0; s < swept.size(); ++s) {
        FoundPair pair;
        if (!classify(swept[s].mover, swept[s].hit, pair))
            continue;
        pair.order = order++;
        pair.source = -1 - static_cast<std::int32_t>(s);
        pair.penetrating = true;
        found.push_back(pair);
    }

    // Sorting by serials brings entries of one pair together and makes the order of events
    // independent of Bullet's manifold order.
    std::sort(found.begin(), found.end(), [](const FoundPair& x, const FoundPair& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });

    // A pair begins touching at a point at distance <= 0 and goes on touching while any of its
    // points lingers: Bullet keeps points a little beyond contact, and begins must not flicker.
    std::vector<PairKey>& next = nextTouching;
    next.clear();
    std::sort(forgotten.begin(), forgotten.end());
    auto isForgotten = [this](const PairKey& k) {
        return !forgotten.empty() && (std::binary_search(forgotten.begin(), forgotten.end(), k.older) ||
                                      std::binary_search(forgotten.begin(), forgotten.end(), k.younger));
    };
    auto was = touching.begin();
    for (std::size_t i = 0; i < found.size();) {
        std::size_t end = i;
        bool penetrating = false;
        while (end < found.size() && found[end].key == found[i].key)
            penetrating |= found[end++].penetrating;
        const FoundPair& first = found[i];
        // Both lists ascend by key, since touching was filled from a sorted found in the step
        // before. Each search can therefore start where the last one ended.
        was = std::lower_bound(was, touching.end(), first.key);
        // A pair with a forgotten serial counts as new: it needs a penetrating point to be listed
        // again, and then reports a fresh begin.
        bool touchedBefore = was != touching.end() && *was == first.key && !isForgotten(first.key);
        if (penetrating || touchedBefore)
            next.push_back(first.key);
        if (penetrating && !touchedBefore) {
            ContactEvent e;
            e.kind = first.trigger ? EventKind::triggerEntered : EventKind::collisionBegan;
            e.a = colliders.handle<ColliderTag>(first.a);
            e.b = colliders.handle<ColliderTag>(first.b);
            e.userA = colliders.recs[first.a].desc.userId;
            e.userB = colliders.recs[first.b].desc.userId;
            for (std::size_t k = i; k < end; ++k)
                addPoints(e, found[k]);
            events.push_back(e);
        }
        i = end;
    }
    // Pairs not found in this step drop out here without an event. The swap hands the old buffer
    // back for reuse.
    touching.swap(next);
    forgotten.clear();
    swept.clear();
}

void PhysicsWorld::Impl::gatherStrikes()
{
    auto bodyOf = [this](const btCollisionObject* o) -> BodyRec* {
        if (o->getUserIndex2() != objectBody)
            return nullptr;
        return &bodies.recs[static_cast<std::uint32_t>(o->getUserIndex())];
    };
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        BodyRec* b0 = bodyOf(m->getBody0());
        BodyRec* b1 = bodyOf(m->getBody1());
        if (b0 == nullptr || b1 == nullptr || (!b0->joints.empty() && !b1->joints.empty()))
            continue;  // the ground, a wall, or two jointed parts leaning on each other
        float impulse = 0.0f;
        for (int p = 0; p < m->getNumContacts(); ++p)
            impulse += m->getContactPoint(p).getAppliedImpulse();
        if (!(impulse > 0.0f))
            continue;
        if (b1->joints.empty())
            b0->take(impulse);
        if (b0->joints.empty())
            b1->take(impulse);
    }
}

// While a jointed part moves fast (a body falling or flung), one step would carry it deep into the
// floor before the contact is found, and its joints would strain to follow: the step is taken in
// parts then, each carrying its fastest point no further than the reach at which contacts are
// found (a shin swinging down brings its shoe faster than its centre, and a shoe is no part of the
// shin's swept sphere). Kinematic bodies were handed their pose for the end of the step; each part
// of the step takes its share of the way, so they push as hard as in one step.
void PhysicsWorld::Impl::advance(float h)
{
    constexpr float stride = 0.04f; // m a part of the step: from 2 m/s, a shoe meets the floor within 2 cm
    constexpr int mostParts = 8;
    float fastest = 0.0f;
    for (const BodyRec& b : bodies.recs) {
        if (!b.live || b.kinematic || b.joints.empty() || !b.rb->isActive())
            continue;
        btVector3 centre;
        btScalar radius = 0;
        b.rb->getCollisionShape()->getBoundingSphere(centre, radius);
        const btScalar reach = centre.length() + radius;
        fastest = std::max(fastest, float(b.rb->getLinearVelocity().length() + b.rb->getAngularVelocity().length() * reach));
    }
    const int parts = std::min(mostParts, int(std::ceil(fastest * h / stride)));
    if (parts <= 1) {
        world.stepSimulation(h, 0, h);
        return;
    }
    moving.clear();
    for (BodyRec& b : bodies.recs)
        if (b.live && b.kinematic)
            moving.push_back({b.rb.get(), b.rb->getInterpolationWorldTransform(), b.rb->getWorldTransform()});
    auto along = [](const Moving& m, float f) {
        btTransform t;
        t.setOrigin(m.from.getOrigin().lerp(m.to.getOrigin(), f));
        t.setRotation(m.from.getRotation().slerp(m.to.getRotation(), f));
        return t;
    };
    for (int i = 1; i <= parts; ++i) {
        for (const Moving& m : moving) {
            m.rb->setInterpolationWorldTransform(along(m, float(i - 1) / parts));
            m.rb->setWorldTransform(along(m, float(i) / parts));
        }
        world.stepSimulation(h / parts, 0, h / parts);
        if (i < parts) {
            if (joints.recs.size() > joints.free.size())
                closeJoints();
            gatherStrikes();
        }
    }
}

// ---------------------------------------------------------------- PhysicsWorld

void PhysicsWorld::step(float h)
{
    Impl& w = *impl_;
    w.events.clear();
    if (!(h > 0.0f))
        return;
    if (w.filterDirty)
        w.refilter();
    w.beforeStep(h);
    w.fitSprings(h);
    w.advance(h);
    w.sweepContinuous();
    if (w.joints.recs.size() > w.joints.free.size())
        w.closeJoints();
    w.gatherStrikes();
    w.collectContacts();
}

} // namespace hr::phys
