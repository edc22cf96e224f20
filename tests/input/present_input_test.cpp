// The window's SDL events as the game's raw input, and a recorded session that replays
// headless to the same state.
#include <gtest/gtest.h>

#include <sstream>

#include <SDL.h>

#include "platform/app/detail/recorder.h"
#include "platform/app/runner.h"
#include "platform/app/script.h"
#include "platform/core/json_codecs.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"
#include "platform/store/prefs.h"
#include "tests/support/test_types.h"
#include "tests/support/ui_fixture.h"

using namespace hr;
using input::RawEvent;
using present::SdlInput;

namespace {

// Positions are in SDL's window coordinates, with y growing downwards. A which of 0 stands for a
// real mouse; SDL_TOUCH_MOUSEID marks one that SDL makes up from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMove(int x, int y, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives touch positions as fractions of the window, 0 to 1 from the top-left corner, not as
// pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false)
{
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The meaning of what follows the type: an axis, a button, or for the device events the device
// itself, in which case the which argument is ignored. SDL names a device by its index when it is
// added but by its instance id when it is removed.
SDL_Event pad(Uint32 type, SDL_JoystickID which, int what, Sint16 value = 0)
{
    SDL_Event e{};
    e.type = type;
    if (type == SDL_CONTROLLERAXISMOTION) {
        e.caxis.which = which;
        e.caxis.axis = Uint8(what);
        e.caxis.value = value;
    } else if (type == SDL_CONTROLLERDEVICEADDED || type == SDL_CONTROLLERDEVICEREMOVED) {
        e.cdevice.which = what;
    } else {
        e.cbutton.which = which;
        e.cbutton.button = Uint8(what);
    }
    return e;
}

RawEvent raw(RawEvent::Kind kind, glm::vec2 position = glm::vec2(0.0f), std::string keyName = "")
{
    RawEvent e;
    e.kind = kind;
    e.position = position;
    e.key = std::move(keyName);
    return e;
}

// Turns events into one line of text, separated by spaces, so that a whole translation can be
// compared with a literal. No events give an empty string, which is how the tables below say that
// an SDL event is dropped.
std::string describe(const std::vector<RawEvent>& events)
{
    std::string s;
    for (const RawEvent& e : events) {
        // Indexed by the event's kind, so the names must stay in the order of RawEvent::Kind.
        static const char* kinds[] = {"down", "up", "move", "keyDown", "keyUp", "padDown", "padUp", "stick", "connected", "disconnected"};
        s += std::string(s.empty() ? "" : " ") + kinds[e.kind];
        // The comparison takes in the pointer kinds because they come first in the enum; a kind
        // inserted before pointerMove would be printed with a position too.
        if (e.kind <= RawEvent::pointerMove || e.kind == RawEvent::stick)
            s += "(" + present::Recorder::number(e.position.x) + "," + present::Recorder::number(e.position.y) + ")";
        if (!e.key.empty())
            s += "(" + e.key + ")";
    }
    return s;
}

} // namespace

TEST(PresentInput, MouseAndFingersAreOnePointerInDrawablePixelsFromTheBottomLeft)
{
    SdlInput in;
    // A high-density window: 640 x 360 screen coordinates over 1280 x 720 pixels.
    in.setSizes({640, 360}, {1280, 720});
    struct Step {
        SDL_Event event;
        const char* raw;
    };
    // The steps share one SdlInput and build on each other, so their order matters. Mouse
    // positions are doubled and flipped: (10,20) becomes x = 20 and y = 720 - 40 = 680. Finger
    // fractions are scaled by the drawable size: (0.5,0.25) becomes x = 640 and y = 720 - 180 =
    // 540.
    const Step steps[] = {
        {mouseMove(10, 20), "move(20,680)"},
        {mouseButton(SDL_MOUSEBUTTONDOWN, 100, 60), "down(200,600)"},
        {mouseButton(SDL_MOUSEBUTTONDOWN, 100, 60), ""}, // already down
        {mouseButton(SDL_MOUSEBUTTONDOWN, 100, 60, SDL_BUTTON_RIGHT), ""},
        {mouseButton(SDL_MOUSEBUTTONUP, 101, 61), "up(202,598)"},
        // A touch arrives twice, as a finger and as a mouse: the mouse copy is dropped.
        {finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), "down(640,540)"},
        {mouseButton(SDL_MOUSEBUTTONDOWN, 320, 90, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), ""},
        {mouseMove(5, 5), ""},                               // the real mouse waits while a finger is down
        {finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), ""},         // a second finger is not the pointer
        {finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f), ""},
        {finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f), "move(960,360)"},
        {finger(SDL_FINGERUP, 8, 0.1f, 0.1f), ""},
        {finger(SDL_FINGERUP, 7, 1.5f, -0.5f), "up(1280,720)"}, // clamped to the screen
        {mouseMove(320, 180), "move(640,360)"},
    };
    int n = 0;
    for (const Step& s : steps)
        EXPECT_EQ(describe(in.translate(s.event)), s.raw) << "step " << n++;
}

TEST(PresentInput, KeysByLowerCaseNameWithoutRepeats)
{
    SdlInput in;
    struct Case {
        SDL_Event event;
        const char* raw;
    };
    // The names are SDL's own key names in lower case, spaces included, so a script has to quote
    // one such as "left shift". Only the event with the repeat flag is dropped.
    const Case cases[] = {
        {key(SDL_KEYDOWN, SDLK_SPACE), "keyDown(space)"},
        {key(SDL_KEYDOWN, SDLK_SPACE, true), ""},
        {key(SDL_KEYUP, SDLK_SPACE), "keyUp(space)"},
        {key(SDL_KEYDOWN, SDLK_ESCAPE), "keyDown(escape)"},
        {key(SDL_KEYDOWN, SDLK_F12), "keyDown(f12)"},
        {key(SDL_KEYDOWN, SDLK_a), "keyDown(a)"},
        {key(SDL_KEYDOWN, SDLK_LSHIFT), "keyDown(left shift)"},
        {key(SDL_KEYDOWN, SDLK_AC_BACK), "keyDown(ac back)"},
        {key(SDL_KEYDOWN, SDLK_RETURN), "keyDown(return)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(in.translate(c.event)), c.raw);
}

TEST(PresentInput, TheFirstControllerIsSlotZero)
{
    SdlInput in;
    int opened = 0;
    // Stands in for opening a real device. The id it returns, 40 for index 0, differs from the
    // index on purpose: the steps below then pass only if events are matched by instance id.
    in.setOpener([&](int index) -> std::optional<std::int32_t> {
        ++opened;
        return 40 + index;
    });
    EXPECT_EQ(describe(in.translate(pad(SDL_CONTROLLERDEVICEADDED, 0, 0))), "connected");
    EXPECT_EQ(describe(in.translate(pad(SDL_CONTROLLERDEVICEADDED, 0, 1))), "") << "a second controller is not used";
    // The second controller was turned away before any attempt to open it.
    EXPECT_EQ(opened, 1);
    struct Step {
        SDL_Event event;
        const char* raw;
    };
    // A stick event carries both axes, so moving one repeats the other's last value: after x
    // reaches 1, pushing up gives (1,1). SDL's y axis grows downwards and is negated. The d-pad
    // reports through the same stick event, and releasing one direction leaves the other held.
    // Removing id 41 changes nothing; after id 40 is removed its buttons are ignored.
    const Step steps[] = {
        {pad(SDL_CONTROLLERBUTTONDOWN, 40, SDL_CONTROLLER_BUTTON_A), "padDown"},
        {pad(SDL_CONTROLLERBUTTONUP, 40, SDL_CONTROLLER_BUTTON_A), "padUp"},
        {pad(SDL_CONTROLLERBUTTONDOWN, 41, SDL_CONTROLLER_BUTTON_A), ""}, // not ours
        {pad(SDL_CONTROLLERBUTTONDOWN, 40, SDL_CONTROLLER_BUTTON_B), ""},
        {pad(SDL_CONTROLLERAXISMOTION, 40, SDL_CONTROLLER_AXIS_LEFTX, 3000), ""}, // inside the dead zone
        {pad(SDL_CONTROLLERAXISMOTION, 40, SDL_CONTROLLER_AXIS_LEFTX, 32767), "stick(1,0)"},
        {pad(SDL_CONTROLLERAXISMOTION, 40, SDL_CONTROLLER_AXIS_LEFTY, -32768), "stick(1,1)"}, // pushed up is +y
        {pad(SDL_CONTROLLERAXISMOTION, 40, SDL_CONTROLLER_AXIS_RIGHTX, 32767), ""},
        {pad(SDL_CONTROLLERAXISMOTION, 40, SDL_CONTROLLER_AXIS_LEFTX, 0), "stick(0,1)"},
        {pad(SDL_CONTROLLERAXISMOTION, 40, SDL_CONTROLLER_AXIS_LEFTY, 0), "stick(0,0)"},
        {pad(SDL_CONTROLLERBUTTONDOWN, 40, SDL_CONTROLLER_BUTTON_DPAD_LEFT), "stick(-1,0)"},
        {pad(SDL_CONTROLLERBUTTONDOWN, 40, SDL_CONTROLLER_BUTTON_DPAD_DOWN), "stick(-1,-1)"},
        {pad(SDL_CONTROLLERBUTTONUP, 40, SDL_CONTROLLER_BUTTON_DPAD_LEFT), "stick(0,-1)"},
        {pad(SDL_CONTROLLERBUTTONUP, 40, SDL_CONTROLLER_BUTTON_DPAD_DOWN), "stick(0,0)"},
        {pad(SDL_CONTROLLERDEVICEREMOVED, 0, 41), ""},
        {pad(SDL_CONTROLLERDEVICEREMOVED, 0, 40), "disconnected"},
        {pad(SDL_CONTROLLERBUTTONDOWN, 40, SDL_CONTROLLER_BUTTON_A), ""},
    };
    int n = 0;
    for (const Step& s : steps)
        EXPECT_EQ(describe(in.translate(s.event)), s.raw) << "step " << n++;

    // Part-way deflections are rescaled past the dead zone and land on 1/1024 steps.
    for (Sint16 raw : {Sint16(-32768), Sint16(-20000), Sint16(6553), Sint16(6554), Sint16(16000), Sint16(32767)}) {
        // The values sit at the edges: -32768 is one further from zero than 32767 and must still
        // not pass -1, while 6553 and 6554 lie on either side of a fifth of the full range.
        const float v = present::stickAxis(raw);
        EXPECT_LE(std::abs(v), 1.0f);
        // Multiplying a float by a power of two is exact here, so plain equality shows that the
        // value is a whole number of 1/1024 steps.
        EXPECT_EQ(v * 1024, std::round(v * 1024)) << raw;
    }
    EXPECT_EQ(present::stickAxis(6553), 0.0f);
    EXPECT_GT(present::stickAxis(16000), 0.0f);
}

TEST(PresentInput, ADialogTakingThePointerEndsThePressInTheGame)
{
    SdlInput in;
    in.setSizes({1280, 720}, {1280, 720});
    // With nothing pressed there is no press to end, so no event may come out.
    EXPECT_TRUE(in.release().empty());
    in.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    // The made-up release carries the pointer's position, (100, 720 - 100), and clears the pressed
    // state. That is why the real button-up that follows is dropped instead of ending the press
    // twice.
    EXPECT_EQ(describe(in.release()), "up(100,620)");
    EXPECT_FALSE(in.pointerDown());
    EXPECT_EQ(describe(in.translate(mouseButton(SDL_MOUSEBUTTONUP, 100, 100))), "") << "the real release adds nothing";
}

TEST(PresentRecorder, WritesTheSessionAsAScriptTheRunnerReadsBack)
{
    std::ostringstream text;
    present::Recorder rec(text);
    rec.program = "hitroom";
    // The starting store is written as "set pref" lines. The key with a quote in it is left out of
    // the expected text, while the other two are kept.
    rec.header(7, 1280, 720, "game", {{"coin", 120}, {"atkObj3", 1}, {"bad\"key", 1}});
    // The script counts y from the top, so the height is passed along: 720 - 620 gives "down 300
    // 100".
    rec.input(raw(RawEvent::pointerDown, {300, 620}), 720);
    rec.step(0.016723456789);
    rec.input(raw(RawEvent::keyDown, {}, "left shift"), 720);
    // A bare # starts a comment in a script, as the header line does, so this key must be written
    // in quotes to survive parsing.
    rec.input(raw(RawEvent::keyDown, {}, "#"), 720);
    // A quote cannot be written inside a quoted name, so the recorder refuses the key, returns
    // false and adds no line.
    EXPECT_FALSE(rec.input(raw(RawEvent::keyDown, {}, "\""), 720));
    rec.input(raw(RawEvent::stick, {0.5f, -0.25f}), 720);
    // A newly connected pad is written as a centred stick, the "stick 0 0" line.
    rec.input(raw(RawEvent::padConnected), 720);
    rec.command("focus lost");
    rec.step(1.0 / 3);

    const std::string expected = "# hitroom --seed 7 --size 1280x720 --scene game\n"
                                 "set pref coin 120\n"
                                 "set pref atkObj3 1\n"
                                 "down 300 100\n"
                                 "step 0.016723456789\n"
                                 "key down \"left shift\"\n"
                                 "key down \"#\"\n"
                                 "stick 0.5 -0.25\n"
                                 "stick 0 0\n"
                                 "focus lost\n"
                                 "step 0.3333333333333333\n";
    EXPECT_EQ(text.str(), expected);

    std::vector<ScriptCommand> commands;
    ScriptError error;
    ASSERT_TRUE(parseScript(text.str(), commands, error)) << error.message();
    // The header is a comment and yields no command; the other ten lines yield one each.
    ASSERT_EQ(commands.size(), 10u);
    // Counted from 0, command 5 is the second key line.
    EXPECT_EQ(commands[5].args, (std::vector<std::string>{"down", "#"}));
    EXPECT_EQ(std::stod(commands[9].args[0]), 1.0 / 3) << "frame lengths read back exactly";
}

namespace {

// Turns input into saved state: every press adds where it happened and a random number.
struct RecordedTapper : Behaviour {
    void onFrame() override
    {
        if (input::pointerWentDown()) {
            const glm::vec2 p = input::pointerPosition();
            // Position and chance are folded into one number: a press at (300,500) adds 300500
            // plus the random draw. A replay that moves a press, loses one or draws other random
            // numbers ends with a different sum.
            Prefs::setInt("sum", Prefs::getInt("sum") + int(p.x) * 1000 + int(p.y) + hr::random().range(0, 100));
        }
        if (input::keyWentDown("space"))
            Prefs::setInt("keys", Prefs::getInt("keys") + 1);
        // These two catch a replay with a missing or extra frame, or with frame lengths that
        // differ from the recorded ones.
        Prefs::setInt("frames", Prefs::getInt("frames") + 1);
        Prefs::setInt("ms", int(Time::real() * 1000));
    }
};

} // namespace

TEST(PresentRecorder, ARecordedSessionReplaysHeadlessToTheSameStore)
{
    // The "window" session: raw input as the window queues it, frames of uneven real length.
    std::ostringstream text;
    // Kept outside the block because the store itself is wiped before the replay.
    std::vector<std::pair<std::string, int>> live;
    {
        Prefs::resetMemory();
        // Set before the header is written, so it reaches the replay only through the script's
        // "set pref" line.
        Prefs::setInt("coin", 40);
        Engine engine(uitest::logicOnly());
        engine.world().createObject("tapper")->add<RecordedTapper>();
        present::Recorder rec(text);
        // The store has to be captured before the first frame, while it still holds the starting
        // values.
        rec.header(1, 1280, 720, "fixture", Prefs::all());
        const double frames[] = {0.016, 0.0171, 0.05, 0.0333, 0.016, 0.2, 0.016};
        int i = 0;
        for (double dt : frames) {
            std::vector<RawEvent> inputs;
            if (i == 1)
                inputs.push_back(raw(RawEvent::pointerDown, {300, 500}));
            if (i == 2)
                inputs.push_back(raw(RawEvent::pointerUp, {310, 505}));
            // Two events in one frame, to show that both survive. The second press counts because
            // frame 2 released the first.
            if (i == 3) {
                inputs.push_back(raw(RawEvent::keyDown, {}, "space"));
                inputs.push_back(raw(RawEvent::pointerDown, {7, 9}));
            }
            // Input is recorded ahead of the step that uses it, the same order in which the live
            // world gets it. Recording the step first would make each press land one frame late in
            // the replay.
            for (const RawEvent& e : inputs) {
                input::queue(e);
                rec.input(e, 720);
            }
            engine.world().frame(dt);
            rec.step(dt);
            ++i;
        }
        live = Prefs::all();
    }
    // The replay: a fresh store, the same seed, the script through the runner.
    Prefs::resetMemory();
    std::vector<ScriptCommand> commands;
    ScriptError error;
    ASSERT_TRUE(parseScript(text.str(), commands, error)) << error.message();
    // Built from the same options as the live engine, so both runs start from the same random
    // state. The live engine is gone by now, as its block has ended.
    Engine engine(uitest::logicOnly());
    engine.world().createObject("tapper")->add<RecordedTapper>();
    HeadlessDriver driver(engine.world());
    ScriptRunner runner(engine, driver, [](const std::string&) {}, 1.0 / 60);
    EXPECT_EQ(runner.run(commands), 0);
    // The whole store is compared: coin from the header, and sum, keys, frames and ms from the
    // tapper.
    EXPECT_EQ(Prefs::all(), live);
    // Guards against both runs agreeing only because neither saw the key.
    EXPECT_EQ(Prefs::getInt("keys"), 1);
    // The store is shared by the whole process, so it is left empty for the next test.
    Prefs::resetMemory();
}

#include "platform/app/detail/scene_guard.h"

TEST(PresentSceneGuard, BackToAScenePlayedAWhileOtherwiseTheQuitQuestion)
{
    using Action = present::SceneGuard::Action;
    struct Step {
        const char* scene;
        long long loaded, failed;
        double now;
        Action expected;
        const char* good;
    };
    // Boot leads on to the selection at once; the battle is played, then its shop fails twice.
    const Step steps[] = {
        {"boot", 1, 0, 0.1, Action::none, "boot"},
        {"charSelect", 2, 0, 0.5, Action::none, "charSelect"},
        {"game", 3, 0, 4.0, Action::none, "game"},
        {"game", 3, 0, 9.0, Action::none, "game"},
        {"shop", 4, 1, 9.1, Action::goBack, "game"},
    };
    present::SceneGuard g;
    g.start("boot", 1, 0, 0);
    for (const Step& s : steps)
        EXPECT_EQ(g.afterFrame(s.scene, s.loaded, s.failed, s.now), s.expected) << s.scene << " " << s.now;
    EXPECT_EQ(g.goodScene(), "game");
    // Tells the guard the new totals and the time of the return, from which the next stay is
    // measured. The failure at 9.5 comes 0.3 s later and asks to quit; after the return at 9.6,
    // the one at 20 comes 10.4 s later and goes back.
    g.wentBack(5, 1, 9.2);
    EXPECT_EQ(g.afterFrame("shop", 6, 2, 9.5), Action::askQuit) << "the battle had only just come back";
    g.wentBack(7, 2, 9.6);
    EXPECT_EQ(g.afterFrame("shop", 8, 3, 20), Action::goBack) << "after a while of play it is worth going back again";

    present::SceneGuard boot;
    boot.start("boot", 1, 0, 0);
    // Going back to boot would only lead into the failing scene again.
    EXPECT_EQ(boot.afterFrame("charSelect", 2, 1, 0.3), Action::askQuit) << "a scene that leads on at once";
    present::SceneGuard same;
    same.start("game", 1, 0, 0);
    // Thirty seconds of play do not help here, since the scene to go back to is the one that
    // cannot load.
    EXPECT_EQ(same.afterFrame("game", 2, 1, 30), Action::askQuit) << "the good scene itself fails to load again";
}

// Lives here because RecordedTapper is in an unnamed namespace and cannot be named from another
// source file.
void registerPresentInputTestTypes(hr::TypeRegistry& r)
{
    hr::addType<RecordedTapper>(r, "RecordedTapper");
}
