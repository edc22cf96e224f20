// The characters' gestures as a player sees them, in the shipped scenes: every switching-on of a
// parameter plays its gesture once and the character returns to standing.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/app/engine.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/store/prefs.h"
#include "platform/ui/immediate.h"
#include "selection/AnimationHandler.h"
#include "widgets/KrennoDemoGUI.h"

using namespace hr;

namespace {

struct Played {
    std::string state;
    double at; // game time the state was first seen
};

std::string describe(const std::vector<Played>& seq)
{
    std::ostringstream out;
    for (const auto& p : seq)
        out << "  " << p.at << " " << p.state << "\n";
    return out.str();
}

// Compares state by state; start times within a couple of frames.
void expectSequence(const std::vector<Played>& played, const std::vector<Played>& expected)
{
    SCOPED_TRACE("played:\n" + describe(played) + "expected:\n" + describe(expected));
    ASSERT_EQ(played.size(), expected.size());
    for (std::size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(played[i].state, expected[i].state) << "entry " << i;
        EXPECT_NEAR(played[i].at, expected[i].at, 0.05) << "entry " << i << " " << expected[i].state;
    }
}

float clipLength(const Animator& a, const std::string& state)
{
    for (const auto& c : a.clips)
        if (c.name == state)
            return c.length;
    ADD_FAILURE() << "no clip " << state;
    return 0;
}

class ShippedGestures : public ::testing::Test {
protected:
    ShippedGestures()
    {
        Prefs::setBackend(nullptr);
        Prefs::resetMemory();
        content::clearTemplates(); // other tests' stand-ins must not replace the real templates
        log.mute();
    }
    ~ShippedGestures() override { Prefs::resetMemory(); }

    // Runs frames until game time `until`, noting each state change of `a`.
    void record(const Animator& a, double until, std::vector<Played>& out)
    {
        while (Time::game() < until - 1e-9) {
            engine.frames(1);
            if (out.empty() || out.back().state != a.state())
                out.push_back({a.state(), Time::game()});
        }
    }

    log::Capture log;
    Engine engine;
};

} // namespace

// Over 30 s of the selection scene each character plays exactly the gestures its idle behaviour
// picks, at the moments it picks them, each once, standing idle in between; a pick that repeats
// the previous one plays that gesture again.
TEST_F(ShippedGestures, EachCharacterPlaysEveryPickOnceOverThirtySeconds)
{
    struct Case {
        int player;
        const char* path;
        bool policeman;
    };
    for (const Case& c : {Case{0, "players/hero", false}, Case{1, "players/policeman", true},
                          Case{2, "players/robot", false}}) {
        SCOPED_TRACE(c.path);
        Prefs::setInt("CurrentPlayer", c.player);
        ASSERT_TRUE(engine.loadScene("charSelect"));
        const double shown = Time::game(); // the shown character is enabled as the scene starts
        engine.frames(1);
        Handle<GameObject> character = engine.world().findPath(c.path);
        ASSERT_TRUE(character);
        auto animator = character->get<Animator>();
        auto handler = character->get<AnimationHandler>();
        ASSERT_TRUE(animator && handler);
        ASSERT_EQ(handler->isItPoliceman, c.policeman);
        const std::vector<std::string> names(handler->animationStates.begin(), handler->animationStates.end());
        ASSERT_GE(names.size(), 2u);

        // The first random pick is made when the character is shown; from here on its behaviour
        // is the only user of the shared generator, so a copy foretells the later picks.
        Random foretell = hr::random();
        std::vector<Played> played{{"idle", shown}};
        if (animator->state() != "idle")
            played.push_back({animator->state(), Time::game()});
        record(*animator, shown + 29.9, played);

        std::vector<Played> expected{{"idle", shown}};
        auto gesture = [&](const std::string& name, double at) {
            expected.push_back({name, at});
            expected.push_back({"idle", at + clipLength(*animator, name)});
        };
        if (c.policeman) {
            for (double cycle = 0; cycle < 30; cycle += 10) {
                gesture(names[0], shown + cycle + 1);
                gesture(names[std::size_t(foretell.range(1, int(names.size())))], shown + cycle + 7);
            }
        } else {
            ASSERT_GE(played.size(), 2u);
            EXPECT_TRUE(std::count(names.begin(), names.end(), played[1].state)) << played[1].state;
            gesture(played[1].state, played[1].at); // whichever was picked at showing
            for (double at = 2.5; at < 29.9; at += 2.5)
                gesture(names[std::size_t(foretell.range(0, int(names.size())))], shown + at);
        }
        expectSequence(played, expected);

        // Every name comes up, and with this seed some pick repeats the one before it.
        std::vector<std::string> gestures;
        for (const auto& p : played)
            if (p.state != "idle")
                gestures.push_back(p.state);
        for (std::size_t i = c.policeman ? 1 : 0; i < names.size(); ++i)
            EXPECT_TRUE(std::count(gestures.begin(), gestures.end(), names[i])) << names[i];
        if (!c.policeman) {
            bool repeat = false;
            for (std::size_t i = 1; i < gestures.size(); ++i)
                repeat = repeat || gestures[i] == gestures[i - 1];
            EXPECT_TRUE(repeat);
        }
    }
    EXPECT_EQ(log.count(log::Level::error), 0);
}

// On the preview screen each button plays its state whenever it is pressed: after another
// button, a second time, during another state (after which it plays), and on the next character.
TEST_F(ShippedGestures, PreviewButtonsEachPlayTheirStateWhateverWasPressedBefore)
{
    ASSERT_TRUE(engine.loadScene("preview"));
    engine.frames(1);
    auto p = engine.world().findPath("Preview")->get<KrennoDemoGUI>();
    ASSERT_TRUE(p && p->anim);

    struct Press {
        const char* button;
        double wait; // game seconds to watch after the press
    };
    const std::vector<Press> session = {
        {"Attack1", 1.0},        {"Jump", 1.0},      {"Jump", 1.0}, // the same button again
        {"Death_backward", 0.5}, {"Walk_left", 3.0},                // pressed while another plays
        {"Hit_from_front", 0.1}, {"Hit_from_front", 1.0},           // again while it plays
        {"NEXT", 0.3},           {"Melee_attack_kick", 1.0}, {"Run_forward", 1.0},
    };
    constexpr double frame = 1.0 / 60;
    std::vector<Played> played{{"idle", Time::game()}};
    std::vector<Played> expected{{"idle", Time::game()}};
    double standing = Time::game(); // when the playing state ends and the character stands
    for (const Press& press : session) {
        SCOPED_TRACE(press.button);
        const Animator* before = p->anim.get();
        imgui::headless().click(KrennoDemoGUI::shownName(press.button)); // the button reads as words
        engine.frames(1); // the click is taken in this frame's interface pass, played from the next
        const double pressed = Time::game();
        if (p->anim.get() != before) {
            ASSERT_TRUE(p->anim);
            played.push_back({"(next character)", pressed});
            played.push_back({p->anim->state().empty() ? "idle" : p->anim->state(), pressed});
            expected.push_back({"(next character)", pressed});
            expected.push_back({"idle", pressed});
            standing = pressed;
        } else {
            // A press while a state plays waits for it to end: one frame standing, then its own.
            const double start = std::max(pressed, standing) + frame;
            expected.push_back({press.button, start});
            standing = start + clipLength(*p->anim, press.button);
            expected.push_back({"idle", standing});
        }
        record(*p->anim, pressed + press.wait, played);
    }
    record(*p->anim, standing + 0.2, played);
    expectSequence(played, expected);
    EXPECT_EQ(log.count(log::Level::error), 0);
}
