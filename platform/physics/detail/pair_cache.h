// Bullet's hashed pair cache, with each object's pairs listed. Bullet drops an object's pairs by
// walking every pair in the world, twice, for each object removed: with a thousand bullets lying
// about and forty going each step that walk was the largest cost that grew with the scene. Here
// it visits only the object's own pairs, in the order the walk would have met them, so what the
// simulation does next is the same.
#pragma once

#include <btBulletCollisionCommon.h>

#include <vector>

namespace hr::phys {

class IndexedPairCache final : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // The proxies paired with this one; null when it is not listed (it carries no slot).
    const std::vector<btBroadphaseProxy*>* partnersOf(const btBroadphaseProxy* proxy) const;

private:
    // An object's place in `partners_`, from the slot and kind its collision object carries; -1
    // for an object that carries none (its pairs are still listed under its partners).
    static int keyOf(const btBroadphaseProxy* proxy);
    std::vector<btBroadphaseProxy*>* listOf(const btBroadphaseProxy* proxy);
    // The positions in the pair array of the proxy's pairs, lowest first.
    void positionsOf(btBroadphaseProxy* proxy, std::vector<int>& out);

    std::vector<std::vector<btBroadphaseProxy*>> partners_;
    std::vector<int> positions_;
    std::vector<btBroadphaseProxy*> none_;
};

} // namespace hr::phys
