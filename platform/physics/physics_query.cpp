// Ray casts.
#include "platform/physics/world_impl.h"

#include <glm/geometric.hpp>

namespace hr::phys {

namespace {

// Long enough to count as unlimited in any room; a second, short cast restores the precision.
constexpr float rayLength = 10000.0f;
constexpr float refineHalfLength = 1.0f;

class RayCallback final : public btCollisionWorld::ClosestRayResultCallback {
public:
    RayCallback(const PhysicsWorld::Impl& w, const btVector3& from, const btVector3& to, std::uint32_t layerMask)
        : ClosestRayResultCallback(from, to), w_(w), layerMask_(layerMask)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if ((proxy->m_collisionFilterGroup & groupTrigger) != 0)
            return false;
        return (w_.info(static_cast<const btCollisionObject*>(proxy->m_clientObject)).layerBits & layerMask_) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        int child = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        std::uint32_t c = w_.colliderAt(r.m_collisionObject, child);
        if (c == none)
            return m_closestHitFraction;
        const ColliderDesc& d = w_.colliders.recs[c].desc;
        if (d.trigger || !d.takesRays || !d.enabled || (layerMask_ >> d.layer & 1u) == 0)
            return m_closestHitFraction;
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
    if (!(length > 1e-12f))
        return std::nullopt;
    glm::vec3 dir = direction / length;
    btVector3 from = toBt(origin);
    RayCallback far(w, from, toBt(origin + dir * rayLength), layerMask);
    w.world.rayTest(from, far.m_rayToWorld, far);
    if (!far.hasHit() || far.hit == none)
        return std::nullopt;

    // A fraction of a 10 km ray is only good to about a millimetre: cast again over the last metres.
    float distance = far.m_closestHitFraction * rayLength;
    std::uint32_t collider = far.hit;
    glm::vec3 normal = toGlm(far.m_hitNormalWorld);
    float start = std::max(0.0f, distance - refineHalfLength);
    float end = distance + refineHalfLength;
    btVector3 nearFrom = toBt(origin + dir * start);
    btVector3 nearTo = toBt(origin + dir * end);
    RayCallback near(w, nearFrom, nearTo, layerMask);
    const btCollisionObject* object = far.m_collisionObject;
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), nearFrom),
                                    btTransform(btQuaternion::getIdentity(), nearTo), const_cast<btCollisionObject*>(object),
                                    object->getCollisionShape(), object->getWorldTransform(), near);
    if (near.hasHit() && near.hit != none) {
        distance = start + near.m_closestHitFraction * (end - start);
        collider = near.hit;
        normal = toGlm(near.m_hitNormalWorld);
    }

    const ColliderRec& c = w.colliders.recs[collider];
    RayHit hit;
    hit.collider = w.colliders.handle<ColliderTag>(collider);
    if (c.body != none)
        hit.body = w.bodies.handle<BodyTag>(c.body);
    hit.userId = c.desc.userId;
    hit.distance = distance;
    hit.point = origin + dir * distance;
    hit.normal = glm::length(normal) > 0.0f ? glm::normalize(normal) : normal;
    return hit;
}

} // namespace hr::phys
