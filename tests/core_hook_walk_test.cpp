#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/core/json_codecs.h"
#include "tests/test_types.h"

using namespace hr;

namespace {

std::vector<std::string>* stepLog = nullptr;

// Takes only the per-frame hook: the step walk learns to pass its object by.
struct FrameOnly : Behaviour {
    int frames = 0;
    void onFrame() override { ++frames; }
};

// Takes the step hook and writes its object's name to the log.
struct StepLogger : Behaviour {
    void onFixedStep() override
    {
        if (stepLog)
            stepLog->push_back(gameObject().name);
    }
};

} // namespace

void registerCoreHookWalkTestTypes(hr::TypeRegistry& r)
{
    hr::addType<FrameOnly>(r, "FrameOnly");
    hr::addType<StepLogger>(r, "StepLogger");
}

// Objects and behaviours the walks have learned to pass by must be called again as soon as
// something that takes the hook appears on them, and the walk keeps the frame order.
TEST(CoreHookWalk, PassedByObjectsHearTheHookOnceSomethingTakesIt)
{
    struct Case {
        const char* what;
        std::function<void(GameObject& quiet, World& world)> before; // while the walks learn
        std::function<void(GameObject& quiet)> after;                 // then this makes it take the step
        int framesBefore;                                             // frame hooks heard meanwhile
    };
    const std::vector<Case> cases = {
        {"a step behaviour added later", [](GameObject&, World&) {}, [](GameObject& q) { q.add<StepLogger>(); }, 5},
        {"a disabled step behaviour enabled",
         [](GameObject& q, World&) { q.add<StepLogger>().setEnabled(false); },
         [](GameObject& q) { q.get<StepLogger>()->setEnabled(true); }, 5},
        {"a hidden object shown",
         [](GameObject& q, World&) {
             q.add<StepLogger>();
             q.setActive(false);
         },
         [](GameObject& q) { q.setActive(true); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engineClock() = Clock{};
        World world;
        std::vector<std::string> log;
        stepLog = &log;
        world.createObject("first")->add<StepLogger>();
        GameObject* quiet = world.createObject("quiet");
        auto& frameOnly = quiet->add<FrameOnly>();
        world.createObject("bare"); // no behaviour at all
        world.createObject("last")->add<StepLogger>();
        c.before(*quiet, world);
        for (int i = 0; i < 5; ++i)
            world.frame(0.02);
        EXPECT_EQ(frameOnly.frames, c.framesBefore);
        ASSERT_EQ(log.size(), 10u);
        for (std::size_t i = 0; i < log.size(); ++i)
            EXPECT_EQ(log[i], i % 2 == 0 ? "first" : "last");

        c.after(*quiet);
        log.clear();
        for (int i = 0; i < 3; ++i)
            world.frame(0.02);
        // Started at the next step's start point, then called at each step in object order.
        const std::vector<std::string> expected = {"first", "quiet", "last", "first", "quiet",
                                                   "last",  "first", "quiet", "last"};
        EXPECT_EQ(log, expected);
        EXPECT_EQ(frameOnly.frames, c.framesBefore + 3);
        stepLog = nullptr;
    }
}
