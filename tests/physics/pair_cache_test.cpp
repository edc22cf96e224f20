// The indexed pair cache drops a removed object's pairs without walking every pair, and must
// leave the pair list exactly as Bullet's own walk would: the order of pairs decides the order
// of contacts, and so what the simulation does next.
#include "platform/physics/detail/pair_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hr::phys {
namespace {

// A cluster of small spheres, each overlapping several others, in a collision world.
struct Cluster {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    std::unique_ptr<btOverlappingPairCache> cache;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btCollisionWorld> world;
    btSphereShape sphere{0.3f};
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    Cluster(std::unique_ptr<btOverlappingPairCache> pairs, int count, int unlisted)
        : cache(std::move(pairs))
    {
        broadphase = std::make_unique<btDbvtBroadphase>(cache.get());
        world = std::make_unique<btCollisionWorld>(&dispatcher, broadphase.get(), &config);
        for (int i = 0; i < count; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&sphere);
            // A 4 x 3 grid 0.5 m apart: neighbours and diagonals overlap.
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.5f * (i % 4), 0.5f * (i / 4 % 3), 0.1f * i)));
            // Slot in user index, kind (1 = body) in user index 2; one object carries no slot.
            o->setUserIndex(i == unlisted ? -1 : i);
            o->setUserIndex2(i == unlisted ? 0 : 1);
            o->setCollisionFlags(0);  // not static: the broadphase pairs them all
            world->addCollisionObject(o.get(), 1, -1);
            objects.push_back(std::move(o));
        }
        world->performDiscreteCollisionDetection();  // pairs get their algorithms and manifolds
    }
    ~Cluster()
    {
        for (auto& o : objects)
            if (o->getBroadphaseHandle() != nullptr)
                world->removeCollisionObject(o.get());
    }

    // The pairs in array order, named by the objects' places in the cluster.
    std::vector<std::pair<int, int>> pairs() const
    {
        std::vector<std::pair<int, int>> out;
        const btBroadphasePairArray& all = cache->getOverlappingPairArray();
        for (int i = 0; i < all.size(); ++i)
            out.emplace_back(place(all[i].m_pProxy0), place(all[i].m_pProxy1));
        return out;
    }
    int place(const btBroadphaseProxy* p) const
    {
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (objects[i].get() == p->m_clientObject)
                return int(i);
        return -1;
    }
};

struct RemovalCase {
    const char* name;
    int unlisted;  // the object without a slot, or -1
    std::vector<int> removals;
};

class IndexedPairCacheRemoval : public testing::TestWithParam<RemovalCase> {};

TEST_P(IndexedPairCacheRemoval, LeavesThePairsAsBulletsOwnWalkDoes)
{
    const RemovalCase& c = GetParam();
    Cluster plain(std::make_unique<btHashedOverlappingPairCache>(), 12, c.unlisted);
    Cluster indexed(std::make_unique<IndexedPairCache>(), 12, c.unlisted);
    ASSERT_GT(plain.pairs().size(), 20u);  // a crowded cluster, or the case shows nothing
    ASSERT_EQ(indexed.pairs(), plain.pairs());
    for (int r : c.removals) {
        plain.world->removeCollisionObject(plain.objects[std::size_t(r)].get());
        indexed.world->removeCollisionObject(indexed.objects[std::size_t(r)].get());
        EXPECT_EQ(indexed.pairs(), plain.pairs()) << "after removing " << r;
        for (const auto& [a, b] : indexed.pairs())
            EXPECT_TRUE(a != r && b != r) << "a pair of removed " << r << " is left";
        // What is left still collides as before (algorithms of the survivors intact).
        indexed.world->performDiscreteCollisionDetection();
        plain.world->performDiscreteCollisionDetection();
        EXPECT_EQ(indexed.dispatcher.getNumManifolds(), plain.dispatcher.getNumManifolds()) << "after removing " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, IndexedPairCacheRemoval,
                         testing::Values(RemovalCase{"MiddleFirst", -1, {5, 6, 0, 11, 1}},
                                         RemovalCase{"NewestFirst", -1, {11, 10, 9, 8}},
                                         RemovalCase{"OldestFirst", -1, {0, 1, 2, 3, 4}},
                                         RemovalCase{"NextToOneWithoutSlot", 5, {6, 5, 4, 9}}),
                         [](const testing::TestParamInfo<RemovalCase>& i) { return std::string(i.param.name); });

TEST(IndexedPairCache, ListsEachObjectsPartnersBothWays)
{
    Cluster indexed(std::make_unique<IndexedPairCache>(), 12, -1);
    const auto& cache = static_cast<const IndexedPairCache&>(*indexed.cache);
    std::size_t listed = 0;
    for (const auto& o : indexed.objects)
        listed += cache.partnersOf(o->getBroadphaseHandle())->size();
    EXPECT_EQ(listed, 2 * indexed.pairs().size());
    for (const auto& [a, b] : indexed.pairs()) {
        const auto* partners = cache.partnersOf(indexed.objects[std::size_t(a)]->getBroadphaseHandle());
        EXPECT_NE(std::find(partners->begin(), partners->end(), indexed.objects[std::size_t(b)]->getBroadphaseHandle()),
                  partners->end());
    }
}

} // namespace
} // namespace hr::phys
