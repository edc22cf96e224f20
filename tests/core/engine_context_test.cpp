// Engines keep their state to themselves: a second engine alive beside the first neither resets
// nor reads the first's clock, generator, screen, input or objects, and engines may end in any
// order.
#include <gtest/gtest.h>

#include "platform/app/engine.h"
#include "platform/core/context.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"

using namespace hr;

namespace {

EngineOptions options(std::uint64_t seed, int width, int height, double fixedStep)
{
    EngineOptions o;
    o.seed = seed;
    o.width = width;
    o.height = height;
    o.fixedStep = fixedStep;
    return o;
}

// What an engine's behaviours would read, read inside that engine.
struct Reading {
    double game, fixedStep;
    int width, height;
    bool pointerDown;
    glm::vec2 pointer;
    long long frame;
};

Reading read(Engine& engine)
{
    ContextScope scope(engine.context());
    return {Time::game(), Time::fixedStep(), screen::width(), screen::height(), input::pointerIsDown(),
            input::pointerPosition(), Time::frame()};
}

} // namespace

TEST(EngineContext, ASecondEngineLeavesTheFirstsClockSeedScreenAndInputAlone)
{
    Engine first(options(5, 1280, 720, 0.02));
    GameObject* mine = first.world().createObject("mine");
    const Handle<GameObject> held(mine);
    first.run(0.5);
    input::queue({input::RawEvent::pointerDown, {100, 200}, {}});
    first.frames(1);
    const Reading before = read(first);
    ASSERT_TRUE(before.pointerDown);

    {
        Engine second(options(9, 720, 1280, 0.01));
        EXPECT_EQ(Engine::current(), &second);
        // The second engine's own state: its options, a fresh clock and input, its own objects.
        const Reading fresh = read(second);
        EXPECT_EQ(fresh.game, 0.0);
        EXPECT_EQ(fresh.fixedStep, 0.01);
        EXPECT_EQ(fresh.width, 720);
        EXPECT_FALSE(fresh.pointerDown);
        EXPECT_EQ(second.world().findPath("mine"), Handle<GameObject>{});
        for (int i = 0; i < 50; ++i)
            second.world().createObject("theirs");
        input::queue({input::RawEvent::pointerUp, {5, 5}, {}});
        second.run(1.0);
        {
            ContextScope scope(second.context());
            hr::random().range(0, 100); // the second engine's draws are its own
        }

        const Reading now = read(first);
        EXPECT_EQ(now.game, before.game) << "the first engine's clock stood still";
        EXPECT_EQ(now.frame, before.frame);
        EXPECT_EQ(now.fixedStep, 0.02);
        EXPECT_EQ(now.width, 1280);
        EXPECT_EQ(now.height, 720);
        EXPECT_TRUE(now.pointerDown) << "the second engine's release is not the first's";
        EXPECT_EQ(now.pointer, glm::vec2(100, 200));
        {
            ContextScope scope(first.context());
            EXPECT_EQ(held.get(), mine) << "a handle of the first engine still finds its object";
            Random seeded(5);
            EXPECT_EQ(hr::random().range(0, 1000000), seeded.range(0, 1000000)) << "the first engine's seed held";
        }
        EXPECT_EQ(first.world().liveObjectCount(), 1u);
    }

    // With the second gone, the first runs on from where it was.
    EXPECT_EQ(Engine::current(), &first);
    first.frames(1, 0.25);
    EXPECT_DOUBLE_EQ(read(first).game, before.game + 0.25);
    EXPECT_EQ(held.get(), mine);
}

TEST(EngineContext, EnginesEndInAnyOrderAndTheNewestLeftIsCurrent)
{
    auto a = std::make_unique<Engine>();
    auto b = std::make_unique<Engine>();
    auto c = std::make_unique<Engine>();
    for (Engine* e : {a.get(), b.get(), c.get()}) {
        e->world().createObject("x");
        e->frames(2);
    }
    EXPECT_EQ(Engine::current(), c.get());
    b.reset(); // the middle one first
    EXPECT_EQ(Engine::current(), c.get());
    EXPECT_EQ(World::current().liveObjectCount(), 1u);
    a.reset(); // then the oldest, whose context the newest does not run in
    EXPECT_EQ(Engine::current(), c.get());
    c->frames(1);
    EXPECT_EQ(Time::frame(), 3);
    auto d = std::make_unique<Engine>();
    EXPECT_EQ(Engine::current(), d.get());
    d.reset();
    EXPECT_EQ(Engine::current(), c.get());
    c.reset();
    EXPECT_EQ(Engine::current(), nullptr);
}
