/*
 * Checks that an object copied into a running world gets its start before its other hooks. A
 * spawner makes one copy from its own start and one from its first frame hook; each copy's probe
 * counts hooks that arrive too soon, and the counts are read after three frames.
 */
#include <gtest/gtest.h>

#include "platform/core/json_codecs.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "tests/support/test_types.h"

using namespace hr;

namespace {

// Counts hooks that run before its own start.
struct EarlyProbe : Behaviour {
    int early = 0;
    int fixed = 0;
    void onStart() override { startedAt = true; }
    // The bool adds 0 or 1, so only calls made before start are counted.
    void onFixedStep() override { early += !startedAt; ++fixed; }
    void onFrame() override { early += !startedAt; }
    void onLateFrame() override { early += !startedAt; }
    bool startedAt = false;
};

// Makes a copy of another object when it starts (as a weapon summoning a tank does), and another
// from its frame hook.
struct Spawner : Behaviour {
    GameObject* original = nullptr;
    EarlyProbe* fromStart = nullptr;
    EarlyProbe* fromFrame = nullptr;
    void onStart() override { fromStart = instantiate(*original)->get<EarlyProbe>().get(); }
    void onFrame() override
    {
        if (!fromFrame)
            fromFrame = instantiate(*original)->get<EarlyProbe>().get();
    }
};

} // namespace

TEST(CoreStartOrder, ObjectsMadeWhileOthersStartOrRunStartBeforeTheirFirstHook)
{
    engineClock() = Clock{};
    World world;
    // The original stays outside the world, so only its copies are run.
    auto proto = std::make_unique<GameObject>("probe");
    proto->add<EarlyProbe>();
    GameObject* s = world.createObject("spawner");
    auto& sp = s->add<Spawner>();
    sp.original = proto.get();
    for (int i = 0; i < 3; ++i)
        world.frame(0.02);
    ASSERT_NE(sp.fromStart, nullptr);
    ASSERT_NE(sp.fromFrame, nullptr);
    EXPECT_EQ(sp.fromStart->early, 0);
    EXPECT_EQ(sp.fromFrame->early, 0);
    // Without this, a copy that never heard a hook would pass with a count of 0.
    EXPECT_GE(sp.fromStart->fixed, 1);
}

void registerCoreStartBeforeHooksTestTypes(hr::TypeRegistry& r)
{
    hr::addType<EarlyProbe>(r, "EarlyProbe");
    hr::addType<Spawner>(r, "Spawner");
}
