// Ray casts.
#include "platform/physics/detail/world_impl.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <glm/geometric.hpp>

namespace hr::phys {

namespace {

// Long enough to count as unlimited in any room; Bullet's ray-convex test stays precise to
// a few micrometres at room distances (the hit fraction is solved for, not sampled).
constexpr float rayLength = 10000.0f;

// Keeps the closest hit that passes two filters: needsCollision drops whole objects before their
// shapes are tested, and addSingleResult then drops single colliders, since one compound object
// can hold several with different layers and flags.
class RayCallback final : public btCollisionWorld::ClosestRayResultCallback {
public:
    RayCallback(const PhysicsWorld::Impl& w, const btVector3& from, const btVector3& to, std::uint32_t layerMask,
                bool precise)
        : ClosestRayResultCallback(from, to), w_(w), layerMask_(layerMask)
    {
        if (precise)
            m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if ((proxy->m_collisionFilterGroup & groupTrigger) != 0)
            return false;
        return (w_.info(static_cast<const btCollisionObject*>(proxy->m_clientObject)).layerBits & layerMask_) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        // For a compound, Bullet passes the child's index in m_triangleIndex; -1 stands for an
        // object with a single shape.
        int child = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        std::uint32_t c = w_.colliderAt(r.m_collisionObject, child);
        if (c == none)
            return m_closestHitFraction;
        const ColliderDesc& d = w_.colliders.recs[c].desc;
        // Returning the closest fraction unchanged leaves the ray its full length, so a collider
        // behind a rejected one can still be hit. The shift binds before the &: mask 8 with layer
        // 3 gives 8 >> 3 & 1 = 1, a match.
        if (d.trigger || !d.takesRays || !d.enabled || (layerMask_ >> d.layer & 1u) == 0)
            return m_closestHitFraction;
        // Bullet reports only hits no farther than the closest so far, so the last collider stored
        // belongs to the final m_closestHitFraction.
        hit = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    std::uint32_t hit = none;

private:
    const PhysicsWorld::Impl& w_;
    std::uint32_t layerMask_;
};

} // namespace

std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, std::uint32_t layerMask) const
{
    const Impl& w = *impl_;
    float length = glm::length(direction);
    // Written negated so that a NaN length is refused along with a zero one, before the division.
    if (!(length > 1e-12f))
        return std::nullopt;
    glm::vec3 dir = direction / length;
    btVector3 from = toBt(origin);
    btVector3 to = toBt(origin + dir * rayLength);
    RayCallback ray(w, from, to, layerMask, false);
    w.world.rayTest(from, to, ray);
    if (!ray.hasHit() || ray.hit == none)
        return std::nullopt;

    // The quick sub-simplex cast misses round shapes by up to 2% of their radius: the object it
    // found is cast at again with the exact (and dearer) GJK cast.
    RayCallback exact(w, from, to, layerMask, true);
    const btCollisionObject* object = ray.m_collisionObject;
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
                                    const_cast<btCollisionObject*>(object), object->getCollisionShape(),
                                    object->getWorldTransform(), exact);
    // A ray that only grazes the object may miss in the exact cast; the quick result then stands.
    const RayCallback& best = exact.hasHit() && exact.hit != none ? exact : ray;
    // The fraction is of the whole ray: 0.0005 gives a distance of 5, whatever the length of the
    // direction passed in.
    float distance = best.m_closestHitFraction * rayLength;
    std::uint32_t collider = best.hit;
    glm::vec3 normal = toGlm(best.m_hitNormalWorld);

    const ColliderRec& c = w.colliders.recs[collider];
    RayHit hit;
    hit.collider = w.colliders.handle<ColliderTag>(collider);
    if (c.body != none)
        hit.body = w.bodies.handle<BodyTag>(c.body);
    hit.userId = c.desc.userId;
    hit.distance = distance;
    hit.point = origin + dir * distance;
    // A zero normal is passed on as it is, since normalizing it would give NaN.
    hit.normal = glm::length(normal) > 0.0f ? glm::normalize(normal) : normal;
    return hit;
}

} // namespace hr::phys
