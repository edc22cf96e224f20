// Transitions on a boolean parameter's switching-on: each setting to true starts the state once,
// while the parameter itself stays true.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/app/engine.h"
#include "platform/core/world.h"

using namespace hr;

namespace {

AnimClip clip(const std::string& name, float length, bool loop = false)
{
    AnimClip c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    return c;
}

// The target state's name doubles as the parameter's, so setting the boolean "wave" to true is
// what leads into the state "wave".
AnimTransition onSwitch(const std::string& from, const std::string& to)
{
    AnimTransition t;
    t.from = from;
    t.to = to;
    t.boolSet = to;
    return t;
}

AnimTransition atEnd(const std::string& from)
{
    AnimTransition t;
    t.from = from;
    t.to = "idle";
    t.atEnd = true;
    return t;
}

} // namespace

TEST(AnimatorSwitch, EachSwitchingOnPlaysOnce)
{
    struct Case {
        const char* name;
        std::function<void(Animator&, const std::function<void(double)>& run)> act;
        std::vector<std::string> states; // in the order played, over 3 s
    };
    const std::vector<Case> cases = {
        {"once", [](Animator& a, auto&) { a.setBool("wave", true); }, {"idle", "wave", "idle"}},
        {"again while it plays: played after it, from standing",
         [](Animator& a, auto& run) {
             a.setBool("wave", true);
             run(0.2);
             // wave is entered only from idle, so this second setting waits: the first wave
             // finishes its 0.5 s, idle follows, and then wave plays again.
             a.setBool("wave", true);
         },
         {"idle", "wave", "idle", "wave", "idle"}},
        {"switched off before it was taken",
         [](Animator& a, auto&) {
             a.setBool("wave", true);
             // No frame runs between the two settings, so the animator never gets to act on the
             // first.
             a.setBool("wave", false);
         },
         {"idle"}},
        {"from any state: cuts the playing one short",
         [](Animator& a, auto& run) {
             a.setBool("wave", true);
             run(0.2);
             // Set 0.2 s into a wave of 0.5 s; jump may start from any state, so it does not wait
             // for the clip to end.
             a.setBool("jump", true);
         },
         {"idle", "wave", "jump", "idle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine{[] {
            EngineOptions o;
            o.physics = false;
            return o;
        }()};
        GameObject* o = engine.world().createObject("character");
        Animator& a = o->add<Animator>();
        a.defaultState = "idle";
        a.clips = {clip("idle", 1, true), clip("wave", 0.5), clip("jump", 0.5)};
        a.transitions = {onSwitch("idle", "wave"), onSwitch("any", "jump"), atEnd("wave"), atEnd("jump")};
        // Lets the animator enter its default state before played takes its first entry.
        engine.frames(1);

        std::vector<std::string> played{a.state()};
        auto run = [&](double seconds) {
            // Counts frames at 60 per second, the 0.5 rounding to the nearest: 0.2 s gives 12
            // frames and 3 s gives 180.
            for (int i = 0; i < int(seconds * 60 + 0.5); ++i) {
                engine.frames(1);
                // Only changes are recorded, so a state that restarted directly into itself would
                // not appear twice.
                if (played.back() != a.state())
                    played.push_back(a.state());
            }
        };
        c.act(a, run);
        run(3);
        EXPECT_EQ(played, c.states);
    }
}
