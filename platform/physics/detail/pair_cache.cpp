/*
 * Keeps, beside Bullet's pair array, a list of partners for each body and collider, and uses it to
 * find one object's pairs without a full walk. Adding and removing a pair update the lists on both
 * sides. Removing or cleaning all of an object's pairs first turns its list into sorted array
 * positions, then works through those.
 */
#include "platform/physics/detail/pair_cache.h"

#include "platform/physics/detail/world_impl.h"

#include <algorithm>

namespace hr::phys {

// Slot 5 gives key 10 for a body and 11 for a collider. An object's slot and kind must stay the
// same while it has pairs, or a removal would search the wrong list.
int IndexedPairCache::keyOf(const btBroadphaseProxy* proxy)
{
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == nullptr || object->getUserIndex() < 0)
        return -1;
    // User index 2 names the kind: two keys per slot.
    const int kind = object->getUserIndex2();
    if (kind != objectBody && kind != objectCollider)
        return -1;
    return object->getUserIndex() * 2 + (kind == objectCollider ? 1 : 0);
}

// May grow partners_, so the returned pointer holds only until the next call.
std::vector<btBroadphaseProxy*>* IndexedPairCache::listOf(const btBroadphaseProxy* proxy)
{
    const int key = keyOf(proxy);
    if (key < 0)
        return nullptr;
    if (static_cast<std::size_t>(key) >= partners_.size())
        partners_.resize(static_cast<std::size_t>(key) + 1);
    return &partners_[static_cast<std::size_t>(key)];
}

const std::vector<btBroadphaseProxy*>* IndexedPairCache::partnersOf(const btBroadphaseProxy* proxy) const
{
    const int key = keyOf(proxy);
    // A const lookup cannot grow partners_, so a slot not reached yet gets the shared empty list:
    // no partners, as opposed to not listed.
    if (key < 0 || static_cast<std::size_t>(key) >= partners_.size())
        return key < 0 ? nullptr : &none_;
    return &partners_[static_cast<std::size_t>(key)];
}

btBroadphasePair* IndexedPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1)
{
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    // The count tells a new pair from one that already existed or was filtered out; listing those
    // would leave duplicate or false partners.
    if (getNumOverlappingPairs() != before) {
        if (auto* list = listOf(proxy0))
            list->push_back(proxy1);
        if (auto* list = listOf(proxy1))
            list->push_back(proxy0);
    }
    return pair;
}

void* IndexedPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher)
{
    const int before = getNumOverlappingPairs();
    void* data = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (getNumOverlappingPairs() != before) {
        auto drop = [](std::vector<btBroadphaseProxy*>* list, btBroadphaseProxy* other) {
            if (list == nullptr)
                return;
            // The last entry fills the gap, so a list has no lasting order; positionsOf() sorts
            // for that reason.
            auto it = std::find(list->begin(), list->end(), other);
            if (it != list->end()) {
                *it = list->back();
                list->pop_back();
            }
        };
        drop(listOf(proxy0), proxy1);
        drop(listOf(proxy1), proxy0);
    }
    return data;
}

void IndexedPairCache::positionsOf(btBroadphaseProxy* proxy, std::vector<int>& out)
{
    out.clear();
    const std::vector<btBroadphaseProxy*>* list = listOf(proxy);
    // Leaving here also keeps the next line from indexing an empty pair array.
    if (list == nullptr || list->empty())
        return;
    const btBroadphasePair* first = &getOverlappingPairArray()[0];
    for (btBroadphaseProxy* other : *list)
        if (const btBroadphasePair* pair = findPair(proxy, other))
            out.push_back(static_cast<int>(pair - first));
    std::sort(out.begin(), out.end());
}

void IndexedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    // Without a list Bullet's own walk does the work; it removes through the override above, so
    // the partners' lists stay right.
    if (keyOf(proxy) < 0) {
        btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
        return;
    }
    // The walk removes in array order, and each removal moves the last pair into the gap, where
    // the walk looks again: removing the lowest-placed pair each time, with the moved pair taking
    // the gap's place in the list, removes the same pairs in the same order.
    positionsOf(proxy, positions_);
    // Entries from next up to end are our pairs still to go, in rising order. With 7 pairs and
    // ours at 1, 4 and 6: removing 1 brings 6 into its place, so end drops and 1 is removed again;
    // pair 5, not ours, then fills it, and 4 goes last.
    std::size_t next = 0;
    std::size_t end = positions_.size();
    while (next < end) {
        const int at = positions_[next];
        const int last = getNumOverlappingPairs() - 1;
        btBroadphasePair& pair = getOverlappingPairArray()[at];
        // The proxies are passed as pointers by value, since the removal may overwrite the entry
        // that pair refers to.
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        if (last != at && positions_[end - 1] == last) {
            --end;  // one of ours moved into the gap: it is the lowest now
        } else {
            ++next;
        }
    }
}

void IndexedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    if (keyOf(proxy) < 0) {
        btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
        return;
    }
    positionsOf(proxy, positions_);
    // Cleaning releases what a pair holds for the dispatcher but leaves the pair in the array, so
    // the positions stay valid throughout.
    for (int at : positions_)
        cleanOverlappingPair(getOverlappingPairArray()[at], dispatcher);
}

} // namespace hr::phys
