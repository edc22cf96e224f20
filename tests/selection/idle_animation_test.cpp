/*
 * Runs an AnimationHandler on a lone character, with physics off, and checks which animator
 * parameters have turned true by chosen game times. A test builds the character, advances the
 * clock and calls taken(), which reads the flags and clears them, so a result covers just the
 * stretch since the previous look. In the timed tests a pair of checkpoints 0.1 s apart brackets
 * each expected step. A test that builds several characters destroys the old one and runs a frame
 * before the next build() replaces the shared pointers.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "selection/AnimationHandler.h"

using namespace hr;

namespace {

class IdleAnimation : public ::testing::Test {
protected:
    // A character whose idle behaviour is enabled at game time 0.
    void build(std::vector<std::string> names, bool policeman)
    {
        auto o = std::make_unique<GameObject>("character");
        animator = &o->add<Animator>();
        handler = &o->add<AnimationHandler>();
        handler->animatorRef = animator;
        handler->animationStates = names;
        handler->isItPoliceman = policeman;
        this->names = names;
        // Spawned last, with the handler fully set up: in random mode it picks from the list as
        // soon as it is enabled, before a frame has run.
        character = engine.world().spawn(std::move(o));
    }
    // The parameters set to true since the last look (they are put back to false).
    std::set<std::string> taken()
    {
        // A set, so a name switched on twice between two looks shows up once.
        std::set<std::string> out;
        for (const auto& n : names)
            if (animator->getBool(n)) {
                out.insert(n);
                // Without this the next look would report the same switching-on again.
                animator->setBool(n, false);
            }
        return out;
    }
    // The engine takes a duration, so the absolute target is turned into the time still to go.
    void runTo(double t) { engine.run(t - Time::game()); }

    Engine engine{[] {
        EngineOptions o;
        o.physics = false;
        return o;
    }()};
    log::Capture log;
    Animator* animator = nullptr;
    AnimationHandler* handler = nullptr;
    GameObject* character = nullptr;
    std::vector<std::string> names;
};

struct Checkpoint {
    // Absolute game time, not the time since the previous checkpoint.
    double at;
    std::set<std::string> set; // parameters set since the previous checkpoint
};

} // namespace

TEST_F(IdleAnimation, PolicemanOpensAtOneSecondAndPicksAnotherAtSevenEveryTenSeconds)
{
    build({"salute", "wave"}, true); // with two names the random step always picks entry 1
    EXPECT_TRUE(taken().empty());    // nothing at enabling
    const std::vector<Checkpoint> plan = {
        {0.95, {}}, {1.05, {"salute"}}, {6.95, {}},  {7.05, {"wave"}},
        {10.95, {}}, {11.05, {"salute"}}, {16.95, {}}, {17.05, {"wave"}},
    };
    for (const auto& c : plan) {
        SCOPED_TRACE(c.at);
        runTo(c.at);
        EXPECT_EQ(taken(), c.set);
    }
}

TEST_F(IdleAnimation, RandomModeSetsOneAtEnablingAndOneEveryTwoAndAHalfSeconds)
{
    // With a single name the random pick has one possible outcome, so the test checks timing
    // alone.
    build({"idle"}, false);
    EXPECT_EQ(taken(), std::set<std::string>{"idle"});
    const std::vector<Checkpoint> plan = {{2.45, {}}, {2.55, {"idle"}}, {4.95, {}}, {5.05, {"idle"}}};
    for (const auto& c : plan) {
        SCOPED_TRACE(c.at);
        runTo(c.at);
        EXPECT_EQ(taken(), c.set);
    }
}

TEST_F(IdleAnimation, PicksCoverTheWholeCandidateRange)
{
    struct Case {
        bool policeman;
        std::vector<std::string> names;
        std::set<std::string> candidates; // what the random steps may pick
        // One such stretch holds exactly one random step.
        double period;
    };
    const std::vector<Case> cases = {
        {false, {"a", "b", "c"}, {"a", "b", "c"}, 2.5},
        {true, {"open", "b", "c", "d"}, {"b", "c", "d"}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.policeman ? "policeman" : "random");
        build(c.names, c.policeman);
        // Whatever was picked at enabling is thrown away first, so each look in the loop covers
        // one period.
        std::set<std::string> seen;
        (void)taken();
        // If picks are even, 30 rounds miss one of three names about once in 60000 runs.
        for (int i = 0; i < 30; ++i) {
            runTo(Time::game() + c.period);
            std::set<std::string> step = taken();
            // A policeman's ten seconds hold the fixed opening gesture and one random pick. The
            // opening is taken out so that a single name must remain.
            step.erase(c.policeman ? "open" : "");
            ASSERT_EQ(step.size(), 1u);
            EXPECT_TRUE(c.candidates.count(*step.begin()));
            seen.insert(*step.begin());
        }
        EXPECT_EQ(seen, c.candidates);
        engine.world().destroy(character);
        engine.frames(1);
    }
}

TEST_F(IdleAnimation, ReactivatingTheCharacterStartsTheCycleOver)
{
    build({"salute", "wave"}, true);
    runTo(4);
    // Hidden between the opening at 1 s and the pick at 7 s, so the old cycle still has a step
    // ahead of it that must not happen.
    character->setActive(false);
    runTo(5);
    character->setActive(true);
    (void)taken();
    // Times count from re-enabling at 5 s: the opening falls at 5 + 1 = 6 and the pick at 5 + 7 =
    // 12.
    const std::vector<Checkpoint> plan = {
        {5.95, {}}, {6.05, {"salute"}}, // 1 s after re-enabling
        {7.5, {}},                      // the old chain's 7 s step never comes
        {11.95, {}}, {12.05, {"wave"}},
    };
    for (const auto& c : plan) {
        SCOPED_TRACE(c.at);
        runTo(c.at);
        EXPECT_EQ(taken(), c.set);
    }
}

TEST_F(IdleAnimation, AnEmptyListSetsNothingAndKeepsWaiting)
{
    for (bool policeman : {false, true}) {
        SCOPED_TRACE(policeman ? "policeman" : "random");
        build({}, policeman);
        runTo(Time::game() + 30);
        // One routine after 30 s means the behaviour has neither given up nor piled up waits. In
        // the second round it also shows that the first character's routine is gone.
        EXPECT_EQ(engine.world().routineCount(), 1u);
        EXPECT_EQ(log.count(log::Level::error), 0);
        engine.world().destroy(character);
        engine.frames(1);
    }
}
